/*
 * Builds the two Motif panels and moves values between their widgets and the ziruru they hold.
 * setZiruru carries values from the ziruru to the widgets; the static callbacks get their panel
 * through the client data and carry the user's changes back. Setting the sliders and the texture
 * toggle from setZiruru runs no callback, so showing a ziruru does not write to it through them.
 * With no ziruru held the panels show defaults, and the callbacks change nothing in the scene.
 */
#include "ziruru/app/ZiruruGizmos.h"

#include "ziruru/GeneralizedCylinder.h"
#include "ziruru/PanelValues.h"
#include "ziruru/app/ZiruruSlider.h"

#include "platform/NumberField.h"

#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoTexture2Transform.h>
#include <Xm/LabelG.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>
#include <Xm/Text.h>
#include <Xm/ToggleBG.h>

#include <cstdio>

namespace {

Widget label(Widget parent, const char *name, const char *text) {
    XmString string = XmStringCreateLocalized(const_cast<char *>(text));
    Widget w = XtVaCreateManagedWidget(name, xmLabelGadgetClass, parent, XmNlabelString, string, NULL);
    // The label gadget keeps its own copy of the string, so this one can go at once.
    XmStringFree(string);
    return w;
}

// Makes a slider that starts at value and runs from min to max; the panel that asked for it has to
// delete it.
ZiruruSlider *slider(Widget parent, float value, float min, float max) {
    ZiruruSlider *s = new ZiruruSlider(parent, nullptr, TRUE, -1000, 1000);
    XtVaSetValues(s->getWidget(), XmNwidth, 200, NULL);
    // The limits are set after the value, so the range the slider ends up with is the one asked
    // for and not the one it was constructed with.
    s->setValue(value);
    s->setMin(min);
    s->setMax(max);
    s->show();
    return s;
}

void showNumber(Widget field, int value) {
    // The longest 32-bit int, -2147483648, takes 11 characters and the closing zero, so 16 are
    // enough.
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    platform::showNumberText(field, text);
}

// Holds the shown ziruru, so that it lives while a panel can still edit it.
void hold(GeneralizedCylinder *&shown, GeneralizedCylinder *ziruru) {
    // The new ziruru gains its reference before the old one loses its own. If both are the same
    // node and this panel has the only reference, the other order would delete it before it is
    // stored again.
    if (ziruru)
        ziruru->ref();
    if (shown)
        shown->unref();
    shown = ziruru;
}

} // namespace

// ---- Surface panel ----

ZiruruSurfaceGizmo::ZiruruSurfaceGizmo(Widget parent, const char *name, SbBool buildInsideParent)
    : SoXtComponent(parent, name, buildInsideParent) {
    // The widgets must exist before setZiruru, which writes to them.
    setBaseWidget(buildWidget(getParentWidget()));
    setZiruru(nullptr);
}

ZiruruSurfaceGizmo::~ZiruruSurfaceGizmo() {
    // Gives back the panel's reference; if it was the last one, the ziruru is deleted here.
    hold(shownZiruru, nullptr);
    delete creaseSlider;
}

Widget ZiruruSurfaceGizmo::buildWidget(Widget parent) {
    Widget rows = XtVaCreateManagedWidget(getWidgetName() ? getWidgetName() : "surfaceGizmo", xmRowColumnWidgetClass,
                                          parent, NULL);
    XmString flipText = XmStringCreateLocalized(const_cast<char *>("Flip Normals"));
    flipButton = XtVaCreateManagedWidget("flip", xmPushButtonGadgetClass, rows, XmNlabelString, flipText, NULL);
    XmStringFree(flipText);
    XtAddCallback(flipButton, XmNactivateCallback, flipNormCallback, this);
    label(rows, "Crease Angle", "Crease Angle:");
    // This slider works in degrees, while the shape hints keep the angle in radians, so setZiruru
    // and creaseCallback convert between them.
    creaseSlider = slider(rows, 30, 0, 90);
    creaseSlider->addValueChangedCallback(creaseCallback, this);
    label(rows, "Min num rows", "Min num rows:");
    minNumRowsEdit = XtVaCreateManagedWidget("minNumRowsEdit", xmTextWidgetClass, rows, XmNcolumns, 3, NULL);
    platform::makeNumberField(minNumRowsEdit, minNumRowsCallback, this);
    label(rows, "Min num cols", "Min num cols:");
    minNumColsEdit = XtVaCreateManagedWidget("minNumColsEdit", xmTextWidgetClass, rows, XmNcolumns, 3, NULL);
    platform::makeNumberField(minNumColsEdit, minNumColsCallback, this);
    return rows;
}

// Shows the ziruru's values, or 1, 1 and the default crease angle for null. Call it whenever the
// panel should turn to another ziruru, as the callbacks write to whichever one is held.
void ZiruruSurfaceGizmo::setZiruru(GeneralizedCylinder *ziruru) {
    hold(shownZiruru, ziruru);
    showNumber(minNumRowsEdit, ziruru ? ziruru->minNumRows.getValue() : 1);
    showNumber(minNumColsEdit, ziruru ? ziruru->minNumCols.getValue() : 1);
    float crease = GeneralizedCylinder::DEFAULT_CREASE_ANGLE;
    if (ziruru)
        crease = SO_GET_PART(ziruru, "shapeHints", SoShapeHints)->creaseAngle.getValue();
    // An angle of 0.5236 radians shows as about 30 degrees. The setter runs no listener, so the
    // angle is not written back after rounding.
    creaseSlider->setValue(radiansToDegrees(crease));
}

void ZiruruSurfaceGizmo::flipNormCallback(Widget, XtPointer clientData, XtPointer) {
    GeneralizedCylinder *ziruru = static_cast<ZiruruSurfaceGizmo *>(clientData)->shownZiruru;
    if (ziruru)
        ziruru->normsFlipped = ziruru->normsFlipped.getValue() == 1 ? 0 : 1;
}

// Runs while the user drags as well as at the end, so the surface follows the slider. SO_GET_PART
// makes the part if the kit does not have it yet.
void ZiruruSurfaceGizmo::creaseCallback(void *userData, void *s) {
    GeneralizedCylinder *ziruru = static_cast<ZiruruSurfaceGizmo *>(userData)->shownZiruru;
    if (ziruru)
        SO_GET_PART(ziruru, "shapeHints", SoShapeHints)->creaseAngle =
            degreesToRadians(static_cast<ZiruruSlider *>(s)->getValue());
}

// Takes over a typed number for the rows or the columns, then rewrites the text from the field.
// What the user sees afterwards is the stored number, including whatever minNumFromNumber made of
// the typed one.
void ZiruruSurfaceGizmo::takeMinNum(Widget field, bool rows) {
    char *text = XmTextGetString(field);
    float value = 0;
    const bool isNumber = readNumber(text, value);
    // Freed before the early return below, so the string from Motif does not leak when no ziruru
    // is held.
    XtFree(text);
    if (!shownZiruru)
        return;
    // A reference, so that the assignment below changes the ziruru's own field and not a copy.
    SoSFShort &target = rows ? shownZiruru->minNumRows : shownZiruru->minNumCols;
    // Text that is no number leaves the field as the ziruru has it.
    if (isNumber)
        target = short(minNumFromNumber(value));
    showNumber(field, target.getValue());
}

void ZiruruSurfaceGizmo::minNumRowsCallback(Widget w, XtPointer clientData, XtPointer) {
    static_cast<ZiruruSurfaceGizmo *>(clientData)->takeMinNum(w, true);
}

void ZiruruSurfaceGizmo::minNumColsCallback(Widget w, XtPointer clientData, XtPointer) {
    static_cast<ZiruruSurfaceGizmo *>(clientData)->takeMinNum(w, false);
}

// ---- Texture panel ----

namespace {
struct SliderDef {
    const char *name, *text;
    float value, min, max;
};
// The rows stand in the order of the enum Value, because buildWidget turns the row index into the
// Value: row 3 is Y_TRANSL. A new row needs its enumerator at the same place. The rotation is in
// radians and ends at one full turn.
const SliderDef TEXTURE_SLIDERS[5] = {{"X repeat", "X repeat:", 1, 0, 30},
                                      {"Y repeat", "Y repeat:", 1, 0, 30},
                                      {"X transl", "X transl:", 0, -1, 1},
                                      {"Y transl", "Y transl:", 0, -1, 1},
                                      {"Rotation", "Rotation:", 0, 0, 6.2831855f}};
} // namespace

ZiruruTextureGizmo::ZiruruTextureGizmo(Widget parent, const char *name, SbBool buildInsideParent)
    : SoXtComponent(parent, name, buildInsideParent) {
    setBaseWidget(buildWidget(getParentWidget()));
    setZiruru(nullptr);
}

ZiruruTextureGizmo::~ZiruruTextureGizmo() {
    // The reference goes first; the sliders belong to this panel and are deleted one by one.
    hold(shownZiruru, nullptr);
    for (ZiruruSlider *s : sliders)
        delete s;
}

Widget ZiruruTextureGizmo::buildWidget(Widget parent) {
    Widget rows = XtVaCreateManagedWidget(getWidgetName() ? getWidgetName() : "textureGizmo", xmRowColumnWidgetClass,
                                          parent, NULL);
    XmString toggleText = XmStringCreateLocalized(const_cast<char *>("TextureOnOff"));
    textureOnOff =
        XtVaCreateManagedWidget("textureOnOff", xmToggleButtonGadgetClass, rows, XmNlabelString, toggleText, NULL);
    XmStringFree(toggleText);
    XtAddCallback(textureOnOff, XmNvalueChangedCallback, textureToggleCallback, this);
    for (int i = 0; i < NUM_VALUES; i++) {
        const SliderDef &d = TEXTURE_SLIDERS[i];
        label(rows, d.name, d.text);
        sliders[i] = slider(rows, d.value, d.min, d.max);
        // The listener gets a pointer to this entry, so the entry must live as long as the slider.
        // It is a member array for that reason; a local would be gone after the loop.
        targets[i] = {this, Value(i)};
        sliders[i]->addValueChangedCallback(valueCallback, &targets[i]);
    }
    return rows;
}

void ZiruruTextureGizmo::setZiruru(GeneralizedCylinder *ziruru) {
    hold(shownZiruru, ziruru);
    // The last False keeps Motif from running textureToggleCallback, which would write the state
    // straight back to the ziruru.
    XmToggleButtonGadgetSetState(textureOnOff, ziruru && ziruru->withTextureCoords.getValue(), False);
    // Shown when there is no ziruru: each repeat is 1, and the translations and the rotation are
    // 0, the same values the sliders were built with.
    float values[NUM_VALUES] = {1, 1, 0, 0, 0};
    if (ziruru) {
        SoTexture2Transform *t = SO_GET_PART(ziruru, "texture2Transform", SoTexture2Transform);
        values[X_REPEAT] = t->scaleFactor.getValue()[0];
        values[Y_REPEAT] = t->scaleFactor.getValue()[1];
        values[X_TRANSL] = t->translation.getValue()[0];
        values[Y_TRANSL] = t->translation.getValue()[1];
        values[ROTATION] = t->rotation.getValue();
    }
    for (int i = 0; i < NUM_VALUES; i++)
        sliders[i]->setValue(values[i]); // a value outside the range widens it
}

void ZiruruTextureGizmo::textureToggleCallback(Widget w, XtPointer clientData, XtPointer) {
    GeneralizedCylinder *ziruru = static_cast<ZiruruTextureGizmo *>(clientData)->shownZiruru;
    if (ziruru)
        ziruru->withTextureCoords = XmToggleButtonGadgetGetState(w) ? 1 : 0;
}

void ZiruruTextureGizmo::valueCallback(void *userData, void *s) {
    // The one listener serves all five sliders; the target says which value has moved.
    Target *target = static_cast<Target *>(userData);
    target->gizmo->write(target->which, static_cast<ZiruruSlider *>(s)->getValue());
}

// Writes one slider's value into the texture transform.
void ZiruruTextureGizmo::write(Value which, float value) {
    if (!shownZiruru)
        return;
    SoTexture2Transform *t = SO_GET_PART(shownZiruru, "texture2Transform", SoTexture2Transform);
    // Repeats and translations are stored in pairs, so the half that did not move is read first
    // and written back. With a scale of (2, 3), moving X repeat to 5 gives (5, 3).
    SbVec2f scale = t->scaleFactor.getValue(), move = t->translation.getValue();
    switch (which) {
    case X_REPEAT: t->scaleFactor.setValue(value, scale[1]); break;
    case Y_REPEAT: t->scaleFactor.setValue(scale[0], value); break;
    case X_TRANSL: t->translation.setValue(value, move[1]); break;
    case Y_TRANSL: t->translation.setValue(move[0], value); break;
    // Only ROTATION gets here; it is a single number with no other half to keep.
    default: t->rotation = value; break;
    }
}
