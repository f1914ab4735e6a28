#ifndef COGBENCH_SHADOW_KIT_H
#define COGBENCH_SHADOW_KIT_H

// ShadowKit: draws its `stuff` a second time through a Shadow, flat and in
// one dark grey whatever the stuff's own materials, and can be shown or
// hidden. The projection stays in effect after the kit, so it belongs last
// under its parent.

#include <Inventor/nodekits/SoBaseKit.h>

class ShadowKit : public SoBaseKit {
    SO_KIT_HEADER(ShadowKit);

    SO_KIT_CATALOG_ENTRY_HEADER(topSwitch);
    SO_KIT_CATALOG_ENTRY_HEADER(shadow);
    SO_KIT_CATALOG_ENTRY_HEADER(separator);
    SO_KIT_CATALOG_ENTRY_HEADER(lightModel);
    SO_KIT_CATALOG_ENTRY_HEADER(material);
    SO_KIT_CATALOG_ENTRY_HEADER(stuff);

  public:
    static void initClass();
    ShadowKit();

    void show();
    void hide();
    SbBool isShown();

  protected:
    virtual ~ShadowKit();
};

#endif
