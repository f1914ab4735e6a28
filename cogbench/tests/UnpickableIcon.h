#ifndef COGBENCH_TESTS_UNPICKABLE_ICON_H
#define COGBENCH_TESTS_UNPICKABLE_ICON_H

// A palette icon as the application makes them: a cube of the given width
// in which nothing can be picked, so a press goes to the strip's backing.

#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoPickStyle.h>
#include <Inventor/nodes/SoSeparator.h>

inline SoSeparator *unpickableIcon(float width = 1) {
    SoSeparator *sep = new SoSeparator;
    SoPickStyle *style = new SoPickStyle;
    style->style = SoPickStyle::UNPICKABLE;
    style->setOverride(TRUE);
    sep->addChild(style);
    SoCube *cube = new SoCube;
    cube->width = cube->height = cube->depth = width;
    sep->addChild(cube);
    return sep;
}

#endif
