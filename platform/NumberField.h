#ifndef PLATFORM_NUMBER_FIELD_H
#define PLATFORM_NUMBER_FIELD_H

// The suite's text fields that hold a number. A field takes what was typed
// when the user presses Enter and when it loses the keyboard focus (Tab, a
// click elsewhere), as users of Motif programs expect; leaving a field that
// shows what the program last wrote into it takes nothing, so that passing
// through a field changes no value it rounds for display. The program
// writes its own form of the value back with showNumberText, which leaves
// the insertion cursor after the text, where typing goes on.

#include <X11/Intrinsic.h>

namespace platform {

// Makes the XmText `field` call take(field, data) on Enter and, when its
// text was changed since the program last showed one, on losing the
// keyboard focus. The take reads the field and shows the value it keeps.
void makeNumberField(Widget field, XtCallbackProc take, XtPointer data);

// Shows the text in the field, the insertion cursor at its end; for a
// number field, the text that leaving the field leaves alone.
void showNumberText(Widget field, const char *text);

} // namespace platform

#endif
