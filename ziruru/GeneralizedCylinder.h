#ifndef ZIRURU_GENERALIZED_CYLINDER_H
#define ZIRURU_GENERALIZED_CYLINDER_H

#include <Inventor/SbLinear.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFShort.h>
#include <Inventor/nodekits/SoSeparatorKit.h>

#include <vector>

class NurbMaker;
class SoCoordinate3;
class SoIndexedFaceSet;
class SoNodeSensor;
class SoSensor;

// One ziruru: a surface swept from four input curves (profile, cross
// section, spine, twist) kept in a private switch. The kit rebuilds its
// generated parts (coordinates, one side shape, caps, texture nodes) from
// its own sensors whenever a field or a curve changes; only the inputs are
// written to files.
class GeneralizedCylinder : public SoSeparatorKit {

    SO_KIT_HEADER(GeneralizedCylinder);

    SO_KIT_CATALOG_ENTRY_HEADER(inputSwitch);
    SO_KIT_CATALOG_ENTRY_HEADER(profileCoords);
    SO_KIT_CATALOG_ENTRY_HEADER(crossSectionCoords);
    SO_KIT_CATALOG_ENTRY_HEADER(spineCoords);
    SO_KIT_CATALOG_ENTRY_HEADER(twistCoords);
    SO_KIT_CATALOG_ENTRY_HEADER(outputGrp);
    SO_KIT_CATALOG_ENTRY_HEADER(shapeHints);
    SO_KIT_CATALOG_ENTRY_HEADER(textureBinding);
    SO_KIT_CATALOG_ENTRY_HEADER(textureCoords);
    SO_KIT_CATALOG_ENTRY_HEADER(texture2);
    SO_KIT_CATALOG_ENTRY_HEADER(coords);
    SO_KIT_CATALOG_ENTRY_HEADER(faceSet);
    SO_KIT_CATALOG_ENTRY_HEADER(quadMesh);
    SO_KIT_CATALOG_ENTRY_HEADER(nurbsSurfaceGroup);
    SO_KIT_CATALOG_ENTRY_HEADER(triangleStripSet);
    SO_KIT_CATALOG_ENTRY_HEADER(capTextureBinding);
    SO_KIT_CATALOG_ENTRY_HEADER(capTextureCoords);
    SO_KIT_CATALOG_ENTRY_HEADER(topCapCoords);
    SO_KIT_CATALOG_ENTRY_HEADER(topCapFaces);
    SO_KIT_CATALOG_ENTRY_HEADER(bottomCapCoords);
    SO_KIT_CATALOG_ENTRY_HEADER(bottomCapFaces);

  public:
    enum RenderShapeType {
        FACE_SET,
        TRIANGLE_STRIP_SET,
        QUAD_MESH,
        BEZIER_SURFACE,
        CUBIC_SPLINE_SURFACE,
        CUBIC_TO_EDGE_SURFACE
    };

    GeneralizedCylinder();

    static void initClass();

    SoSFEnum renderShapeType;
    SoSFShort profileClosed;
    SoSFShort crossSectionClosed;
    SoSFShort spineClosed;
    SoSFShort twistClosed;
    SoSFShort minNumRows;
    SoSFShort minNumCols;
    SoSFShort withSides;
    SoSFShort withTopCap;
    SoSFShort withBottomCap;
    SoSFShort normsFlipped;
    SoSFShort withTextureCoords;

    // Rebuilds every generated part from the curves and fields.
    void updateSurface();

    // A new plain separator (reference count zero) sharing the kit's
    // current parts, for files of toolkit nodes only.
    SoSeparator *makeVanillaVersion();

    // Turns "transform" into a manipulator of the given type, or back into
    // a plain transform for any type that is not a transform manipulator.
    void changeTransformType(SoType newType);
    void updateSurroundingManip();

    // The sweep, run by updateSurface.
    void initUpdateInfo();
    void calculateFullProfile();
    void calculateFullCrossSection();
    void initSpineKeyPointRotations();
    void getSpineInfo(float t, SbVec3f &point, SbRotation &frame);
    SbRotation getSpinePointRotation(int i, int j, float f);
    void getTwistInfo(float t, SbRotation &twist);
    void loadRow(int row, SbVec3f *out);
    // Row -1 gives the caps' texture coordinates.
    void loadTextureRow(int row, SbVec2f *out);

    // Largest number of rows or columns the subdivision adds up to: the
    // toolkit's normal generation takes seconds beyond about 256 by 256.
    static constexpr int MAX_SUBDIVISION = 256;
    // The crease angle of a new kit's shape hints, in radians.
    static constexpr float DEFAULT_CREASE_ANGLE = 0.5235988f;

    // Working values of the last rebuild.
    SoCoordinate3 *fullProfile;
    SoCoordinate3 *fullCrossSection;
    float profileMinY, profileHeight, profileHeightInverse;
    float crossSectionMinX, crossSectionWidth, crossSectionMinZ, crossSectionDepth;
    float twistMinY, twistMaxY;
    float spineLength;
    float *spineParams;
    // Arc length from the first spine point to each point, not normalized.
    std::vector<float> spineArcLengths;
    float profileLength, crossSectionLength;
    SbRotation *spineKeyPointRotations;
    int spineKeyPointRotationsSize;

  protected:
    virtual ~GeneralizedCylinder();

    virtual SbBool setUpConnections(SbBool onOff, SbBool doItAlways = FALSE);
    virtual void setDefaultOnNonWritingFields();

    void changeCurveClosure(const char *partName, int flag);
    void changeWithTextureCoords(int flag);

    static void fieldsChangedCB(void *data, SoSensor *sensor);
    static void inputChangedCB(void *data, SoSensor *sensor);

  private:
    SoCoordinate3 *curve(const char *partName);
    bool isOwnField(const SoField *field) const;
    // False, with one message until the curves are finite again, when a
    // curve or a length of the last sweep is not a finite number.
    bool curvesAreFinite();
    void removePart(const char *partName);
    void buildCap(SoCoordinate3 *capCoords, SoIndexedFaceSet *capFaces, SoIndexedFaceSet *outline, int row,
                  bool top);

    // The ends of each curve as it was last swept: a closed curve whose last
    // point was not its first (as a file may have it) is closed by an edit
    // with one more point, instead of the first put over its last.
    struct CurveEnds {
        bool known = false;
        SbVec3f first, last;
    };
    CurveEnds curveEnds[4];
    void rememberEnds(int which);

    NurbMaker *nurbMaker;
    SoIndexedFaceSet *topCapOutline, *bottomCapOutline;
    int lastProfileClosed, lastCrossSectionClosed, lastSpineClosed, lastTwistClosed, lastWithTextureCoords;
    SoNodeSensor *kitSensor;
    SoNodeSensor *inputSensor;
    // Set while a rebuild runs: the row buffers serve one rebuild at a time.
    bool rebuilding;
    bool reportedNonFinite;
};

#endif
