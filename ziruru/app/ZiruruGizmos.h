#ifndef ZIRURU_APP_ZIRURU_GIZMOS_H
#define ZIRURU_APP_ZIRURU_GIZMOS_H

#include <Inventor/Xt/SoXtComponent.h>

class GeneralizedCylinder;
class ZiruruSlider;

// The two panels of the Gizmos menu. Each shows one ziruru (or none), which
// it holds a reference to, and edits its fields and parts.

// Flip normals, crease angle, and the least numbers of rows and columns.
class ZiruruSurfaceGizmo : public SoXtComponent {
  public:
    ZiruruSurfaceGizmo(Widget parent = nullptr, const char *name = nullptr, SbBool buildInsideParent = TRUE);
    ~ZiruruSurfaceGizmo();
    void setZiruru(GeneralizedCylinder *ziruru);

  private:
    Widget buildWidget(Widget parent);
    static void flipNormCallback(Widget, XtPointer clientData, XtPointer);
    static void creaseCallback(void *userData, void *slider);
    static void minNumRowsCallback(Widget, XtPointer clientData, XtPointer);
    static void minNumColsCallback(Widget, XtPointer clientData, XtPointer);
    void takeMinNum(Widget field, bool rows);

    Widget flipButton = nullptr;
    ZiruruSlider *creaseSlider = nullptr;
    Widget minNumRowsEdit = nullptr, minNumColsEdit = nullptr;
    GeneralizedCylinder *shownZiruru = nullptr;
};

// Texture on and off, and the texture transform's repeats, translations
// and rotation.
class ZiruruTextureGizmo : public SoXtComponent {
  public:
    ZiruruTextureGizmo(Widget parent = nullptr, const char *name = nullptr, SbBool buildInsideParent = TRUE);
    ~ZiruruTextureGizmo();
    void setZiruru(GeneralizedCylinder *ziruru);

  private:
    enum Value { X_REPEAT, Y_REPEAT, X_TRANSL, Y_TRANSL, ROTATION, NUM_VALUES };
    Widget buildWidget(Widget parent);
    static void textureToggleCallback(Widget, XtPointer clientData, XtPointer);
    static void valueCallback(void *userData, void *slider);
    void write(Value which, float value);

    Widget textureOnOff = nullptr;
    ZiruruSlider *sliders[NUM_VALUES] = {};
    // A slider's listener data: the panel and the value it writes.
    struct Target {
        ZiruruTextureGizmo *gizmo;
        Value which;
    } targets[NUM_VALUES] = {};
    GeneralizedCylinder *shownZiruru = nullptr;
};

#endif
