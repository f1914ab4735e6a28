#ifndef PLATFORM_BUTTON_ROW_H
#define PLATFORM_BUTTON_ROW_H

// A horizontal row column of buttons held by the sides of a form wraps its
// buttons onto further lines when the form grows too narrow for one, but
// keeps the height of a single line, so that the buttons wrapped below it
// are cut off and cannot be reached.

#include <X11/Intrinsic.h>

namespace platform {

// Makes the row as tall as the lines its buttons wrap onto, whenever its
// width changes; a form that holds it gives the rest of its height to the
// widgets attached above it. Call before the row is realized.
void keepWrappedButtonsReachable(Widget rowColumn);

} // namespace platform

#endif
