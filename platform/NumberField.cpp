#include "platform/NumberField.h"

#include <X11/IntrinsicP.h>
#include <Xm/Text.h>

#include <string>
#include <unordered_map>

namespace platform {

namespace {

struct NumberField {
    XtCallbackProc take;
    XtPointer data;
    std::string shown; // what the program last wrote into the field
};

// By widget, so that showNumberText needs no more than the field.
std::unordered_map<Widget, NumberField *> &fields() {
    static std::unordered_map<Widget, NumberField *> all;
    return all;
}

std::string textOf(Widget field) {
    char *text = XmTextGetString(field);
    std::string copy = text != nullptr ? text : "";
    XtFree(text);
    return copy;
}

void entered(Widget field, XtPointer clientData, XtPointer callData) {
    NumberField *number = static_cast<NumberField *>(clientData);
    number->take(field, number->data, callData);
}

void leaving(Widget field, XtPointer clientData, XtPointer callData) {
    NumberField *number = static_cast<NumberField *>(clientData);
    // A field that goes with its window loses the focus too, while what it
    // belongs to may be half gone already.
    if (field->core.being_destroyed || textOf(field) == number->shown)
        return;
    number->take(field, number->data, callData);
}

void destroyed(Widget field, XtPointer clientData, XtPointer) {
    fields().erase(field);
    delete static_cast<NumberField *>(clientData);
}

} // namespace

void makeNumberField(Widget field, XtCallbackProc take, XtPointer data) {
    NumberField *number = new NumberField{take, data, textOf(field)};
    fields()[field] = number;
    XtAddCallback(field, XmNactivateCallback, entered, number);
    XtAddCallback(field, XmNlosingFocusCallback, leaving, number);
    XtAddCallback(field, XmNdestroyCallback, destroyed, number);
}

void showNumberText(Widget field, const char *text) {
    XmTextSetString(field, const_cast<char *>(text));
    XmTextSetInsertionPosition(field, XmTextGetLastPosition(field));
    auto found = fields().find(field);
    if (found != fields().end())
        found->second->shown = textOf(field);
}

} // namespace platform
