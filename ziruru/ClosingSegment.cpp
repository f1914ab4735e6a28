/*
 * Keeps a dashed line in step with one curve of a ziruru. A sensor on the kit runs update(), which
 * puts the followed curve's own coordinate node in front of the line set and switches the pair on
 * or off; follow() chooses the curve and its flag and runs the first update itself. from() and
 * to() read the indices update() last wrote, so they mean something only while isShown() holds.
 */
#include "ziruru/ClosingSegment.h"

#include "ziruru/GeneralizedCylinder.h"

#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoPickStyle.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/sensors/SoNodeSensor.h>

ClosingSegment::ClosingSegment()
    : root(new SoSeparator), shown(new SoSwitch), points(new SoCoordinate3), line(new SoIndexedLineSet),
      sensor(new SoNodeSensor(changedCB, this)), part(nullptr), flag(nullptr) {
    root->ref();
    points->ref(); // kept while a curve stands in its place
    // Not a segment of the editor's: clicks go through it.
    SoPickStyle *pickStyle = new SoPickStyle;
    pickStyle->style = SoPickStyle::UNPICKABLE;
    root->addChild(pickStyle);
    SoDrawStyle *dashed = new SoDrawStyle;
    dashed->linePattern = 0xf0f0;
    root->addChild(dashed);
    shown->whichChild = SO_SWITCH_NONE;
    root->addChild(shown);
    points->point.deleteValues(0);
    shown->addChild(points);
    shown->addChild(line);
    // At priority 0 the sensor fires with the change itself, not later from the delay queue.
    sensor->setPriority(0);
}

ClosingSegment::~ClosingSegment() {
    delete sensor;
    root->unref();
    points->unref();
}

void ClosingSegment::follow(GeneralizedCylinder *ziruru, const char *partName, SoSFShort GeneralizedCylinder::*closed) {
    sensor->detach();
    // Only the pointer is kept, so the string must outlive the following.
    part = partName;
    flag = closed;
    if (ziruru)
        sensor->attach(ziruru);
    update();
}

void ClosingSegment::changedCB(void *data, SoSensor *) { static_cast<ClosingSegment *>(data)->update(); }

void ClosingSegment::update() {
    // A deleted ziruru detaches the sensor.
    GeneralizedCylinder *ziruru = static_cast<GeneralizedCylinder *>(sensor->getAttachedNode());
    SoCoordinate3 *curve = ziruru ? static_cast<SoCoordinate3 *>(ziruru->getPart(part, FALSE)) : nullptr;
    if (!curve || !curve->isOfType(SoCoordinate3::getClassTypeId()))
        curve = points;
    if (shown->getChild(0) != curve)
        shown->replaceChild(0, curve);
    const SoMFVec3f &p = curve->point;
    const int n = p.getNum();
    // As the sweep has it: any nonzero flag closes the curve.
    const bool unseen = ziruru && (ziruru->*flag).getValue() != 0 && n >= 3 && p[n - 1] != p[0];
    // Five points give the indices 4, 0, -1. With two points the closing line would lie on the
    // curve itself. Fields are written only on a difference, to spare needless redraws.
    if (unseen) {
        if (line->coordIndex.getNum() != 3 || line->coordIndex[0] != n - 1) {
            const int32_t indices[3] = {n - 1, 0, -1};
            line->coordIndex.setValues(0, 3, indices);
        }
        if (shown->whichChild.getValue() != SO_SWITCH_ALL)
            shown->whichChild = SO_SWITCH_ALL;
    } else if (shown->whichChild.getValue() != SO_SWITCH_NONE) {
        shown->whichChild = SO_SWITCH_NONE;
    }
}

bool ClosingSegment::isShown() const { return shown->whichChild.getValue() == SO_SWITCH_ALL; }
int ClosingSegment::from() const { return line->coordIndex[0]; }
int ClosingSegment::to() const { return line->coordIndex[1]; }
