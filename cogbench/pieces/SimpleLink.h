#ifndef COGBENCH_SIMPLE_LINK_H
#define COGBENCH_SIMPLE_LINK_H

// SimpleLink: the geometry all bar-like links share. A link runs from its
// origin in a direction of the x-y plane over some length; the parts below
// place geometry at the origin, turn it by the direction, put geometry at
// the end point and stretch geometry of unit size along x to the length.
// SimpleLink drives only the translation to the origin; subclasses drive the
// rest from their engines and fill the geometry parts.

#include "pieces/LinkBase.h"

class SimpleLink : public LinkBase {
    SO_KIT_HEADER(SimpleLink);
    SO_KIT_CATALOG_ENTRY_HEADER(originTranslator);
    SO_KIT_CATALOG_ENTRY_HEADER(originTranslateGeom);
    SO_KIT_CATALOG_ENTRY_HEADER(angleRotator);
    SO_KIT_CATALOG_ENTRY_HEADER(angleRotateGeom);
    SO_KIT_CATALOG_ENTRY_HEADER(endPointTranslateSeparator);
    SO_KIT_CATALOG_ENTRY_HEADER(endPointTranslator);
    SO_KIT_CATALOG_ENTRY_HEADER(endPointTranslateGeom);
    SO_KIT_CATALOG_ENTRY_HEADER(oneDScaleSeparator);
    SO_KIT_CATALOG_ENTRY_HEADER(oneDScaler);
    SO_KIT_CATALOG_ENTRY_HEADER(oneDScaleGeom);
    SO_KIT_CATALOG_ENTRY_HEADER(twoDScaleSeparator);
    SO_KIT_CATALOG_ENTRY_HEADER(twoDScaler);
    SO_KIT_CATALOG_ENTRY_HEADER(twoDScaleGeom);
    SO_KIT_CATALOG_ENTRY_HEADER(threeDScaleSeparator);
    SO_KIT_CATALOG_ENTRY_HEADER(threeDScaler);
    SO_KIT_CATALOG_ENTRY_HEADER(threeDScaleGeom);

  public:
    static void initClass();
    SimpleLink();

    void setZPlane(float z) override;
    SbBool undoConnections(int) override;
    SbBool setUpConnections(SbBool onOff, SbBool doItAlways = FALSE) override;
    void setDefaultOnNonWritingFields() override;

    // A part of this kit (or of a kit inside it), made if missing.
    SoNode *linkPart(const char *name) { return getAnyPart(name, TRUE, FALSE, FALSE); }

    // Gives the six geometry parts and the material, as their defaults, the
    // resource nodes named prefix + part ("strutOneDScaleGeom"). A missing
    // name leaves its part as it was, or empties it with missingEmpties.
    static void setGeometryFromResources(SimpleLink *link, const char *prefix,
                                         SbBool missingEmpties = FALSE);

  protected:
    ~SimpleLink() override;

    // What every link engine drives: the turn, the end point and the scales.
    void connectBarParts(SoEngineOutput *angle, SoEngineOutput *endPointOffset,
                         SoEngineOutput *oneDScale, SoEngineOutput *twoDScale,
                         SoEngineOutput *threeDScale);
    void disconnectBarParts();
};

#endif
