/*
 * Sweeps a cross section along a spine, scaled by a profile and turned by a twist curve, and keeps
 * the resulting shape, caps and texture coordinates as parts of an Inventor node kit. One sensor
 * watches the kit's fields and one the input curves; both lead to updateSurface(). That first has
 * initUpdateInfo() derive lengths, ranges, spine frames and the refined curves, which the row
 * loaders then read from members, so the order cannot be turned round. Each row of points comes
 * from one matrix in loadRow(), and emitRows() lays out pairs of neighbouring rows for the chosen
 * shape type.
 */
#include "ziruru/GeneralizedCylinder.h"

#include "ziruru/NurbMaker.h"
#include "ziruru/Triangulator.h"

#include <Inventor/SoPath.h>
#include <Inventor/draggers/SoDragger.h>
#include <Inventor/manips/SoTransformManip.h>
#include <Inventor/nodekits/SoNodekitCatalog.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoQuadMesh.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoSurroundScale.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoTexture2Transform.h>
#include <Inventor/nodes/SoTextureCoordinate2.h>
#include <Inventor/nodes/SoTextureCoordinateBinding.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoTriangleStripSet.h>
#include <Inventor/sensors/SoNodeSensor.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

SO_KIT_SOURCE(GeneralizedCylinder);

namespace {

// The index into this table is shared: the closure flags in both sensor callbacks and curveEnds
// follow the same order, and index 0 selects the radius rule for the profile.
const char *const CURVE_PARTS[4] = {"profileCoords", "crossSectionCoords", "spineCoords", "twistCoords"};
// The first three are indexed by renderShapeType itself, so their order must match the enum values
// FACE_SET, TRIANGLE_STRIP_SET and QUAD_MESH. The last serves the three surface types together.
const char *const SIDE_PARTS[4] = {"faceSet", "triangleStripSet", "quadMesh", "nurbsSurfaceGroup"};

// Beyond this many side points the surface is not built at all: the
// toolkit's normal generation would hold the window for seconds. The finest
// subdivision (MAX_SUBDIVISION each way) stays well below it.
const int64_t MAX_SURFACE_POINTS = int64_t(1) << 20;

// Two rows of swept points and of texture coordinates, shared by every kit:
// a rebuild never needs more, and rebuilds never overlap.
std::vector<SbVec3f> lowerRow, upperRow;
std::vector<SbVec2f> lowerTexRow, upperTexRow;
// The column count the four rows are sized for. No curve has -1 columns, so the first rebuild
// sizes them; after that a kit with another column count sizes them anew.
int rowBufferLength = -1;

// Inventor multiplies row vectors from the left, so the matrix rows are the images of the axes:
// local x goes to x, y to t and z to n. The three must be perpendicular unit vectors with x = t
// cross n, or the matrix is no rotation.
SbRotation frame(const SbVec3f &x, const SbVec3f &t, const SbVec3f &n) {
    return SbRotation(SbMatrix(x[0], x[1], x[2], 0, t[0], t[1], t[2], 0, n[0], n[1], n[2], 0, 0, 0, 0, 1));
}

// Works on a copy, so differences and const points can be normalized inside an expression.
SbVec3f normalized(SbVec3f v) {
    v.normalize();
    return v;
}

const SbVec3f ZERO(0, 0, 0);

// The range of one coordinate over a curve, taken from its own points: a
// curve lying wholly beyond fixed starting bounds would get the bound as
// one end. A curve without points keeps the bounds 1e8 and -1e8.
void rangeOf(const SoMFVec3f &points, int axis, float &min, float &max) {
    min = 1e8f;
    max = -1e8f;
    if (points.getNum() > 0)
        min = max = points[0][axis];
    for (int i = 1; i < points.getNum(); i++) {
        min = std::min(min, points[i][axis]);
        max = std::max(max, points[i][axis]);
    }
}

// Fewer than two points give 0. Coordinates too large to sum give a value that is not finite,
// which curvesAreFinite() finds later.
float polylineLength(const SoMFVec3f &points) {
    float length = 0;
    for (int i = 1; i < points.getNum(); i++)
        length += (points[i] - points[i - 1]).length();
    return length;
}

// Cuts every segment into pieces of length step (the last piece of each at
// most step long). A step too small to move a point ends that segment, and
// the number of added points is bounded, so the walk always ends.
void subdivide(std::vector<SbVec3f> &points, float step, size_t maxAdded) {
    if (points.size() < 2)
        return;
    std::vector<SbVec3f> cut;
    cut.reserve(points.size() + maxAdded);
    size_t added = 0;
    for (size_t k = 0; k + 1 < points.size(); k++) {
        SbVec3f a = points[k];
        const SbVec3f b = points[k + 1];
        cut.push_back(a);
        // A segment of length 1 with step 0.4 gets points at 0.4 and 0.8 and keeps a last piece of
        // 0.2. Each segment starts anew at its own first point, so the original points all stay in
        // the curve and corners are not cut off.
        while (added < maxAdded && step < (b - a).length()) {
            const SbVec3f p = a + normalized(b - a) * step;
            if (p == a || p == b)
                break;
            cut.push_back(p);
            added++;
            a = p;
        }
    }
    // The loop adds the starting point of each segment, which leaves out the end of the last one.
    cut.push_back(points.back());
    points.swap(cut);
}

void storePoints(SoMFVec3f &field, const std::vector<SbVec3f> &points) {
    // The count changes silently and finishEditing() announces count and values together, so
    // nobody is told of a field that still holds old or unset points.
    field.enableNotify(FALSE);
    field.setNum(int(points.size()));
    field.enableNotify(TRUE);
    SbVec3f *out = field.startEditing();
    std::copy(points.begin(), points.end(), out);
    field.finishEditing();
}

// Sets a field's count with no notification of its own: the values are
// rewritten at once and announced then.
template <class Field> void resizeQuietly(Field &field, int num) {
    if (field.getNum() == num)
        return;
    if (num == 0) { // nothing will be written, so this change is the one announced
        field.deleteValues(0);
        return;
    }
    field.enableNotify(FALSE);
    field.setNum(num);
    field.enableNotify(TRUE);
}

// Appends the vertices of one row pair, lower row L and upper row U, in the
// pattern of the side shape; the point and texture rows share it.
template <class T>
void emitRows(int type, int flipped, bool firstPair, const std::vector<T> &L, const std::vector<T> &U, T *&out) {
    // out is a reference and moves on from one row pair to the next. What is written here must add
    // up to the count in updateSurface(), since the field was sized by it: 6 * (numCols - 1)
    // vertices a pair for face sets, 2 * numCols for strips, and numCols for grids with one more
    // row at the first pair.
    const int numCols = int(L.size());
    auto put = [&](const T &a, const T &b, const T &c) {
        out[0] = a;
        out[1] = b;
        out[2] = c;
        out += 3;
    };
    switch (type) {
    case GeneralizedCylinder::FACE_SET:
        for (int c = 0; c + 1 < numCols; c++) {
            // Two triangles fill the cell between columns c and c + 1, sharing the diagonal from
            // L[c + 1] to U[c]. Flipping reverses the corner order of each triangle, which turns
            // its normal round while the diagonal stays.
            if (!flipped) {
                put(L[c], L[c + 1], U[c]);
                put(U[c], L[c + 1], U[c + 1]);
            } else {
                put(U[c], L[c + 1], L[c]);
                put(U[c + 1], L[c + 1], U[c]);
            }
        }
        break;
    case GeneralizedCylinder::TRIANGLE_STRIP_SET:
        // One strip zigzags between the two rows. Beginning with the upper row instead of the
        // lower one reverses the winding of the whole strip.
        for (int c = 0; c < numCols; c++) {
            *out++ = flipped ? U[c] : L[c];
            *out++ = flipped ? L[c] : U[c];
        }
        break;
    default: {
        // Quad mesh and NURBS grids: whole rows, from the last column down
        // unless flipped.
        auto row = [&](const std::vector<T> &points) {
            out = flipped ? std::copy(points.begin(), points.end(), out)
                          : std::reverse_copy(points.begin(), points.end(), out);
        };
        // After the first pair the lower row is already there, as the upper row of the pair
        // before. Five rows of four columns thus make 20 vertices and not 32.
        if (firstPair)
            row(L);
        row(U);
    }
    }
}

} // namespace

// Registers the kit with Inventor's type system, which has to happen before the first instance is
// constructed.
void GeneralizedCylinder::initClass() {
    SO_KIT_INIT_CLASS(GeneralizedCylinder, SoSeparatorKit, "SoSeparatorKit");
}

GeneralizedCylinder::GeneralizedCylinder() {
    SO_KIT_CONSTRUCTOR(GeneralizedCylinder);

    SO_KIT_ADD_FIELD(renderShapeType, (FACE_SET));
    SO_KIT_ADD_FIELD(normsFlipped, (0));
    SO_KIT_ADD_FIELD(profileClosed, (0));
    SO_KIT_ADD_FIELD(crossSectionClosed, (0));
    SO_KIT_ADD_FIELD(spineClosed, (0));
    SO_KIT_ADD_FIELD(twistClosed, (0));
    // The value 1 leaves both curves as they are: a curve is subdivided only if it has at least
    // two points and fewer than the minimum.
    SO_KIT_ADD_FIELD(minNumRows, (1));
    SO_KIT_ADD_FIELD(minNumCols, (1));
    SO_KIT_ADD_FIELD(withSides, (1));
    SO_KIT_ADD_FIELD(withTopCap, (1));
    SO_KIT_ADD_FIELD(withBottomCap, (1));
    SO_KIT_ADD_FIELD(withTextureCoords, (0));

    SO_KIT_DEFINE_ENUM_VALUE(RenderShapeType, FACE_SET);
    SO_KIT_DEFINE_ENUM_VALUE(RenderShapeType, TRIANGLE_STRIP_SET);
    SO_KIT_DEFINE_ENUM_VALUE(RenderShapeType, QUAD_MESH);
    SO_KIT_DEFINE_ENUM_VALUE(RenderShapeType, BEZIER_SURFACE);
    SO_KIT_DEFINE_ENUM_VALUE(RenderShapeType, CUBIC_SPLINE_SURFACE);
    SO_KIT_DEFINE_ENUM_VALUE(RenderShapeType, CUBIC_TO_EDGE_SURFACE);
// The toolkit's macro hands a string literal to a char * parameter.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wwrite-strings"
    SO_KIT_SET_SF_ENUM_TYPE(renderShapeType, RenderShapeType);
#pragma GCC diagnostic pop

    SO_KIT_ADD_CATALOG_ENTRY(inputSwitch, SoSwitch, TRUE, topSeparator, childList, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(profileCoords, SoCoordinate3, TRUE, inputSwitch, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(crossSectionCoords, SoCoordinate3, TRUE, inputSwitch, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(spineCoords, SoCoordinate3, TRUE, inputSwitch, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(twistCoords, SoCoordinate3, TRUE, inputSwitch, , TRUE);
    // The parts of this group are traversed in the order of their entries. Bindings and
    // coordinates therefore stand before the shapes that use them, and the cap coordinates come
    // after the side shapes, which would otherwise be drawn from the points of a cap.
    SO_KIT_ADD_CATALOG_ENTRY(outputGrp, SoGroup, TRUE, topSeparator, childList, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(shapeHints, SoShapeHints, TRUE, outputGrp, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(textureBinding, SoTextureCoordinateBinding, TRUE, outputGrp, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(textureCoords, SoTextureCoordinate2, TRUE, outputGrp, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(texture2, SoTexture2, TRUE, outputGrp, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(coords, SoCoordinate3, TRUE, outputGrp, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(faceSet, SoFaceSet, TRUE, outputGrp, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(quadMesh, SoQuadMesh, TRUE, outputGrp, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(nurbsSurfaceGroup, SoGroup, TRUE, outputGrp, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(triangleStripSet, SoTriangleStripSet, TRUE, outputGrp, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(capTextureBinding, SoTextureCoordinateBinding, TRUE, outputGrp, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(capTextureCoords, SoTextureCoordinate2, TRUE, outputGrp, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(topCapCoords, SoCoordinate3, TRUE, outputGrp, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(topCapFaces, SoIndexedFaceSet, TRUE, outputGrp, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(bottomCapCoords, SoCoordinate3, TRUE, outputGrp, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(bottomCapFaces, SoIndexedFaceSet, TRUE, outputGrp, , TRUE);

    SO_KIT_INIT_INSTANCE();

    SoSwitch *inputs = new SoSwitch;
    // The curves are input to the sweep and not part of the picture, so rendering passes over
    // everything below this switch.
    inputs->whichChild = SO_SWITCH_NONE;
    setAnyPart("inputSwitch", inputs);
    // The default curves sweep three sides of a 2 by 2 by 2 box: four corners left open, a
    // constant radius of 1, a straight spine from y = -1 to 1 and a twist of angle 0 throughout.
    for (const char *part : CURVE_PARTS)
        setAnyPart(part, new SoCoordinate3);
    set(const_cast<char *>("profileCoords      { point [ 1 -1 0, 1 1  0 ] }"));
    set(const_cast<char *>("crossSectionCoords { point [ 1  0 1, 1 0 -1, -1 0 -1, -1 0 1 ] }"));
    set(const_cast<char *>("spineCoords        { point [ 0 -1 0, 0 1  0 ] }"));
    set(const_cast<char *>("twistCoords        { point [ 0 -1 0, 0 1  0 ] }"));

    // These two nodes, like the cap outlines below, are working storage outside the catalogue. The
    // kit does not hold them, so the references taken here are given back in the destructor.
    // Writing to them does not reach the kit's sensors either.
    fullProfile = new SoCoordinate3;
    fullProfile->ref();
    fullCrossSection = new SoCoordinate3;
    fullCrossSection->ref();
    // The flag values fieldsChangedCB() last acted on. They begin at the fields' defaults, so the
    // first real change is seen as one.
    lastProfileClosed = lastCrossSectionClosed = lastSpineClosed = lastTwistClosed = lastWithTextureCoords = 0;

    SoShapeHints *hints = new SoShapeHints;
    // With a known vertex ordering but an unknown shape type Inventor lights both sides and culls
    // neither, so the inside of an open sweep can be seen.
    hints->vertexOrdering = SoShapeHints::COUNTERCLOCKWISE;
    hints->shapeType = SoShapeHints::UNKNOWN_SHAPE_TYPE;
    hints->faceType = SoShapeHints::CONVEX;
    hints->creaseAngle = DEFAULT_CREASE_ANGLE;
    setAnyPart("shapeHints", hints);

    topCapOutline = new SoIndexedFaceSet;
    topCapOutline->ref();
    bottomCapOutline = new SoIndexedFaceSet;
    bottomCapOutline->ref();
    spineKeyPointRotations = nullptr;
    spineKeyPointRotationsSize = 0;
    spineParams = nullptr;
    nurbMaker = nullptr;
    profileMinY = profileHeight = profileHeightInverse = 0;
    crossSectionMinX = crossSectionWidth = crossSectionMinZ = crossSectionDepth = 0;
    twistMinY = twistMaxY = spineLength = profileLength = crossSectionLength = 0;
    rebuilding = false;
    reportedNonFinite = false;

    // Both callbacks ask which node or field set them off, and Inventor keeps that information
    // only for sensors of priority 0, which fire at once.
    kitSensor = new SoNodeSensor(fieldsChangedCB, this);
    kitSensor->setPriority(0);
    inputSensor = new SoNodeSensor(inputChangedCB, this);
    inputSensor->setPriority(0);

    // This comes last because it attaches the sensors and runs the first rebuild, which reads the
    // members set above.
    setUpConnections(TRUE, TRUE);
}

GeneralizedCylinder::~GeneralizedCylinder() {
    topCapOutline->unref();
    bottomCapOutline->unref();
    fullProfile->unref();
    fullCrossSection->unref();
    delete kitSensor;
    delete inputSensor;
    delete nurbMaker;
    delete[] spineParams;
    delete[] spineKeyPointRotations;
}

// Inventor turns the connections off while a kit is read or copied and on again afterwards.
// Turning on goes from the base class to the sensors and turning off goes the other way round.
// Changes made in between reached no sensor, so turning on ends with a rebuild.
SbBool GeneralizedCylinder::setUpConnections(SbBool onOff, SbBool doItAlways) {
    if (!doItAlways && connectionsSetUp == onOff)
        return onOff;
    if (onOff) {
        SoSeparatorKit::setUpConnections(TRUE, doItAlways);
        SoNode *inputs = getAnyPart("inputSwitch", FALSE);
        // The switch may be another node than before, for example after reading a file. The sensor
        // must then move to the new one, or edits of the curves would go unnoticed.
        if (inputs && inputSensor->getAttachedNode() != inputs) {
            if (inputSensor->getAttachedNode())
                inputSensor->detach();
            inputSensor->attach(inputs);
        }
        if (kitSensor->getAttachedNode() != this)
            kitSensor->attach(this);
        // inputChangedCB() needs the ends as they were before an edit, so they are noted before
        // the first one can come.
        for (int i = 0; i < 4; i++)
            rememberEnds(i);
        updateSurface();
    } else {
        if (kitSensor->getAttachedNode())
            kitSensor->detach();
        if (inputSensor->getAttachedNode())
            inputSensor->detach();
        SoSeparatorKit::setUpConnections(FALSE, doItAlways);
    }
    connectionsSetUp = onOff;
    return !connectionsSetUp;
}

void GeneralizedCylinder::setDefaultOnNonWritingFields() {
    // Everything generated is rebuilt after reading, so it stays out of
    // files; what the panels set is kept: shape hints of another crease
    // angle, and a texture transform that moves the texture.
    outputGrp.setDefault(TRUE);
    // The check does not create a missing part, so asking here adds nothing to the kit while it is
    // being written.
    const SoShapeHints *hints = SO_CHECK_ANY_PART(this, "shapeHints", SoShapeHints);
    if (!hints || hints->creaseAngle.getValue() == DEFAULT_CREASE_ANGLE)
        shapeHints.setDefault(TRUE);
    textureBinding.setDefault(TRUE);
    textureCoords.setDefault(TRUE);
    coords.setDefault(TRUE);
    faceSet.setDefault(TRUE);
    quadMesh.setDefault(TRUE);
    nurbsSurfaceGroup.setDefault(TRUE);
    triangleStripSet.setDefault(TRUE);
    capTextureBinding.setDefault(TRUE);
    capTextureCoords.setDefault(TRUE);
    topCapCoords.setDefault(TRUE);
    topCapFaces.setDefault(TRUE);
    bottomCapCoords.setDefault(TRUE);
    bottomCapFaces.setDefault(TRUE);
    const SoNode *textureTransform = getAnyPart("texture2Transform", FALSE);
    if (!textureTransform || textureTransform->hasDefaultValues())
        texture2Transform.setDefault(TRUE);
    SoSeparatorKit::setDefaultOnNonWritingFields();
}

// The second half tests sums worked out by initUpdateInfo(), so this must run after it. The reason
// is printed once and not again until the curves have been finite in between; otherwise dragging a
// point of a bad curve would print a line for each motion.
bool GeneralizedCylinder::curvesAreFinite() {
    // A "nan" or "inf" in a file, or coordinates so large that the lengths
    // overflow, would sweep a surface of nothing but NaN.
    const char *bad = nullptr;
    for (const char *name : CURVE_PARTS) {
        const SoMFVec3f &points = curve(name)->point;
        const float *values = points.getNum() > 0 ? points.getValues(0)->getValue() : nullptr;
        if (!std::all_of(values, values + 3 * points.getNum(), [](float v) { return std::isfinite(v); })) {
            bad = name;
            break;
        }
    }
    // Finite points are not enough. Large ones can overflow a length, and a profile only 1e-40
    // high has an inverse beyond the range of a float.
    const bool sumsFinite = std::isfinite(spineLength) && std::isfinite(profileLength) &&
                            std::isfinite(crossSectionLength) && std::isfinite(profileHeightInverse) &&
                            std::isfinite(profileHeight) && std::isfinite(crossSectionWidth) &&
                            std::isfinite(crossSectionDepth);
    if (!bad && sumsFinite) {
        reportedNonFinite = false;
        return true;
    }
    if (!reportedNonFinite) {
        if (bad)
            fprintf(stderr, "ziruru: the %s of a GeneralizedCylinder hold a number that is not finite; no surface is built\n",
                    bad);
        else
            fprintf(stderr, "ziruru: the curves of a GeneralizedCylinder are too large to sweep; no surface is built\n");
        reportedNonFinite = true;
    }
    return false;
}

// The catalogue parts are fields of the kit as well, so a part exchanged during a rebuild also
// reports the kit as its trigger node. Only the fields in this list are settings that call for
// another rebuild; a new setting has to be added here to take effect.
bool GeneralizedCylinder::isOwnField(const SoField *field) const {
    const SoField *own[] = {&renderShapeType, &normsFlipped,  &profileClosed, &crossSectionClosed,
                            &spineClosed,     &twistClosed,   &minNumRows,    &minNumCols,
                            &withSides,       &withTopCap,    &withBottomCap, &withTextureCoords};
    return field && std::find(std::begin(own), std::end(own), field) != std::end(own);
}

// Creates the part if it is missing, so callers can use the node without a null test. Code that
// must not create a curve asks getAnyPart() with FALSE instead.
SoCoordinate3 *GeneralizedCylinder::curve(const char *partName) {
    return SO_GET_ANY_PART(this, partName, SoCoordinate3);
}

// Setting the part to null takes its node out of the scene. An absent part is left alone, so no
// change is announced for it.
void GeneralizedCylinder::removePart(const char *partName) {
    if (getAnyPart(partName, FALSE))
        setAnyPart(partName, nullptr);
}

void GeneralizedCylinder::fieldsChangedCB(void *data, SoSensor *sensor) {
    GeneralizedCylinder *kit = static_cast<GeneralizedCylinder *>(data);
    SoNodeSensor *nodeSensor = static_cast<SoNodeSensor *>(sensor);
    // Changes inside the generated parts reach this sensor too.
    if (nodeSensor->getTriggerNode() != kit || !kit->isOwnField(nodeSensor->getTriggerField()))
        return;
    struct Closure {
        SoSFShort &flag;
        int &last;
    } closures[4] = {{kit->profileClosed, kit->lastProfileClosed},
                     {kit->crossSectionClosed, kit->lastCrossSectionClosed},
                     {kit->spineClosed, kit->lastSpineClosed},
                     {kit->twistClosed, kit->lastTwistClosed}};
    // The closing points are put right before the rebuild at the end, so that the sweep already
    // sees them. Comparing with the remembered flags matters because this callback also runs for
    // fields that have nothing to do with closure.
    for (int i = 0; i < 4; i++) {
        int flag = closures[i].flag.getValue();
        if (flag != closures[i].last) {
            kit->changeCurveClosure(CURVE_PARTS[i], flag);
            closures[i].last = flag;
        }
    }
    int textured = kit->withTextureCoords.getValue();
    if (textured != kit->lastWithTextureCoords) {
        kit->changeWithTextureCoords(textured);
        kit->lastWithTextureCoords = textured;
    }
    kit->updateSurface();
}

void GeneralizedCylinder::inputChangedCB(void *data, SoSensor *sensor) {
    GeneralizedCylinder *kit = static_cast<GeneralizedCylinder *>(data);
    SoNode *trigger = static_cast<SoNodeSensor *>(sensor)->getTriggerNode();
    SoSFShort *flags[4] = {&kit->profileClosed, &kit->crossSectionClosed, &kit->spineClosed, &kit->twistClosed};
    // Stays -1 when the change came from the switch itself or from a node that is none of the four
    // curves; there is nothing to correct or rebuild then.
    int which = -1;
    for (int i = 0; i < 4 && which < 0; i++)
        if (trigger && trigger == kit->getAnyPart(CURVE_PARTS[i], FALSE))
            which = i;
    if (which < 0)
        return;
    SoMFVec3f &points = static_cast<SoCoordinate3 *>(trigger)->point;

    // The last point of a closed curve follows the first.
    if (flags[which]->getValue() != 0) {
        const int n = points.getNum();
        // A copy: growing the field moves its values.
        const SbVec3f first = n > 0 ? points[0] : SbVec3f(0, 0, 0);
        // A closed curve of three points gets a fourth, the least number of points from which a
        // cap can be built. The write sets off this callback again, which then finds four points
        // with equal ends and adds no more.
        if (n == 3) {
            points.set1Value(3, first);
        } else if (n > 3 && points[n - 1] != first) {
            // A curve that did not repeat its first point before the edit
            // (as a file may close one) has no closing point to put back:
            // its last point stays, and the first follows it.
            const CurveEnds &ends = kit->curveEnds[which];
            // If A B C A has its first point dragged to P, the curve arrives here as P B C A. Its
            // ends were equal before, so the last point is overwritten and P B C P results. If the
            // curve was A B C D with the flag set, D is a real corner: P is added behind it,
            // giving P B C D P.
            const bool unrepeated = ends.known && ends.first != ends.last;
            points.set1Value(unrepeated ? n : n - 1, first);
        }
    }

    // Profile x is a radius and never negative.
    if (which == 0) {
        // A point at x = -0.2 moves to x = 0. The field is edited silently and touched once, and
        // only if a point was moved: the touch sets off this callback again, and an unconditional
        // one would do so without end.
        bool changed = false;
        points.enableNotify(FALSE);
        SbVec3f *p = points.startEditing();
        for (int i = 0; i < points.getNum(); i++)
            if (p[i][0] < 0) {
                p[i][0] = 0;
                changed = true;
            }
        points.finishEditing();
        points.enableNotify(TRUE);
        if (changed)
            points.touch();
    }
    // Taken after the corrections, so the next edit is compared with the curve as it is left here.
    kit->rememberEnds(which);
    kit->updateSurface();
}

// Does not create a missing curve. For an absent or empty one known is false, and inputChangedCB()
// then treats the last point as the closing one.
void GeneralizedCylinder::rememberEnds(int which) {
    SoNode *node = getAnyPart(CURVE_PARTS[which], FALSE);
    CurveEnds &ends = curveEnds[which];
    ends.known = node && node->isOfType(SoCoordinate3::getClassTypeId()) &&
                 static_cast<SoCoordinate3 *>(node)->point.getNum() > 0;
    if (!ends.known)
        return;
    const SoMFVec3f &points = static_cast<SoCoordinate3 *>(node)->point;
    ends.first = points[0];
    ends.last = points[points.getNum() - 1];
}

void GeneralizedCylinder::changeCurveClosure(const char *partName, int flag) {
    SoMFVec3f &points = curve(partName)->point;
    int n = points.getNum();
    if (flag == 1) {
        // An empty curve has no point to repeat, and one with equal ends is closed already. A
        // single point does get a copy of itself.
        if (n < 1 || (n > 1 && points[0] == points[n - 1]))
            return;
        const SbVec3f first = points[0]; // growing the field moves its values
        points.set1Value(n, first);
    } else {
        // Every copy of the first point at the end goes: closing a curve of
        // two points leaves two there, the closing point and the one the
        // point rule adds to a closed curve of three.
        int keep = n;
        // A B A A becomes A B. The test keep > 1 leaves one point of a curve whose points all
        // coincide.
        while (keep > 1 && points[keep - 1] == points[0])
            keep--;
        if (keep < n)
            points.deleteValues(keep, n - keep);
    }
}

void GeneralizedCylinder::changeWithTextureCoords(int flag) {
    // A caller may come here before the field holds the flag. Writing only on a difference keeps
    // the call that follows through the sensor from writing again.
    if (withTextureCoords.getValue() != flag)
        withTextureCoords = short(flag);
    if (flag) {
        set(const_cast<char *>("textureBinding { value PER_VERTEX }"));
        set(const_cast<char *>("capTextureBinding { value PER_VERTEX_INDEXED }"));
        set(const_cast<char *>("texture2 { filename \"defaultTexture.rgb\" }"));
        return;
    }
    // The file name is cleared first and the node goes only if nothing else in it differs from the
    // defaults, so other settings made on the texture survive. The transform below is treated the
    // same way.
    if (SoTexture2 *texture = SO_CHECK_ANY_PART(this, "texture2", SoTexture2)) {
        texture->filename = "";
        if (texture->hasDefaultValues())
            setAnyPart("texture2", nullptr);
    }
    if (SoNode *transform = getAnyPart("texture2Transform", FALSE))
        if (transform->hasDefaultValues())
            setAnyPart("texture2Transform", nullptr);
    removePart("textureBinding");
    removePart("capTextureBinding");
    removePart("textureCoords");
    removePart("capTextureCoords");
}

// A manipulator type takes the place of the present transform, which is created if missing so that
// there is something to replace. For other types a manipulator in place is exchanged for a plain
// transform, and a plain transform stays as it is.
void GeneralizedCylinder::changeTransformType(SoType newType) {
    SoNode *current = getAnyPart("transform", FALSE);
    if (current && current->getTypeId() == newType)
        return;
    if (newType.isDerivedFrom(SoTransformManip::getClassTypeId()) && newType.canCreateInstance()) {
        SoPath *path = (SoPath *)createPathToAnyPart("transform", TRUE);
        if (!path)
            return;
        // The new path has no owner yet. Without this reference, a ref and unref inside the
        // replacement could delete it while it is still in use.
        path->ref();
        SoTransformManip *manip = static_cast<SoTransformManip *>(newType.createInstance());
        manip->replaceNode(path);
        path->unref();
        return;
    }
    if (!current)
        return;
    SoPath *path = (SoPath *)createPathToAnyPart("transform", FALSE);
    if (!path)
        return;
    path->ref();
    // An ordinary path ends at the kit, whose children are hidden. Seen as a full path, its tail
    // is the transform node itself.
    SoNode *tail = static_cast<SoFullPath *>(path)->getTail();
    if (tail->isOfType(SoTransformManip::getClassTypeId())) {
        SoTransformManip *manip = static_cast<SoTransformManip *>(tail);
        // The kit may hold the last reference, and replaceManip() makes the kit let go of the
        // manipulator whose method is still running.
        manip->ref();
        manip->replaceManip(path, new SoTransform);
        manip->unref();
    }
    path->unref();
}

// A surround scale keeps the box it measured, so after a rebuild the manipulator would stay at the
// size of the old surface until told to measure again. Nothing happens for a plain transform or
// for a dragger without such a part.
void GeneralizedCylinder::updateSurroundingManip() {
    SoNode *transform = getAnyPart("transform", FALSE);
    if (!transform || !transform->isOfType(SoTransformManip::getClassTypeId()))
        return;
    SoDragger *dragger = static_cast<SoTransformManip *>(transform)->getDragger();
    // The catalogue is asked first because not each dragger has a part of this name, and asking
    // for an unknown part is an error.
    if (!dragger || dragger->getNodekitCatalog()->getPartNumber("surroundScale") == SO_CATALOG_NAME_NOT_FOUND)
        return;
    SoNode *scale = dragger->getPart("surroundScale", FALSE);
    if (scale && scale->isOfType(SoSurroundScale::getClassTypeId()))
        static_cast<SoSurroundScale *>(scale)->invalidate();
}

// Gathers the present parts under a plain separator, in an order where state comes before the
// shapes it affects. The nodes are shared with the kit and not copied, so a later change to one of
// them shows in both. The rebuild at the start makes the parts fit the current fields.
SoSeparator *GeneralizedCylinder::makeVanillaVersion() {
    updateSurface();
    SoSeparator *root = new SoSeparator;
    root->ref();
    const bool textured = withTextureCoords.getValue() != 0;
    auto add = [&](const char *partName) {
        if (SoNode *part = getAnyPart(partName, FALSE))
            root->addChild(part);
    };
    add("callbackList");
    add("pickStyle");
    add("appearance.lightModel");
    add("appearance.environment");
    add("appearance.drawStyle");
    add("appearance.material");
    add("appearance.complexity");
    if (textured)
        add("appearance.texture2");
    add("appearance.font");
    add("units");
    add("transform");
    if (textured)
        add("texture2Transform");
    add("shapeHints");
    if (textured) {
        add("textureBinding");
        add("textureCoords");
        add("texture2");
    }
    for (const char *side : {"coords", "faceSet", "quadMesh", "nurbsSurfaceGroup", "triangleStripSet"})
        add(side);
    // The same condition as in updateSurface(): a cap needs a closed cross section of at least
    // three corners and the closing point.
    const bool capPossible = crossSectionClosed.getValue() && fullCrossSection->point.getNum() > 3;
    if (capPossible) {
        if (textured && (withTopCap.getValue() || withBottomCap.getValue())) {
            add("capTextureBinding");
            add("capTextureCoords");
        }
        if (withTopCap.getValue()) {
            add("topCapCoords");
            add("topCapFaces");
        }
        if (withBottomCap.getValue()) {
            add("bottomCapCoords");
            add("bottomCapFaces");
        }
    }
    add("childList");
    // The root comes back with a reference count of 0, so the caller has to ref it. A plain
    // unref() would delete it here.
    root->unrefNoDelete();
    return root;
}

// ---------------------------------------------------------------------------
// The sweep: rows from the profile, columns from the cross section, frames
// along the spine and turns from the twist curve.

void GeneralizedCylinder::initUpdateInfo() {
    const SoMFVec3f &profile = curve("profileCoords")->point;
    const SoMFVec3f &section = curve("crossSectionCoords")->point;
    const SoMFVec3f &spine = curve("spineCoords")->point;
    const SoMFVec3f &twist = curve("twistCoords")->point;

    float minY, maxY;
    rangeOf(profile, 1, minY, maxY);
    // A flat profile is given the height 1, so the inverse below does not divide by zero. Its rows
    // then all lie at the start of the spine.
    if (minY == maxY)
        maxY = minY + 1;
    profileMinY = minY;
    profileHeight = maxY - minY;
    profileHeightInverse = 1.0f / profileHeight;

    const int numSpine = spine.getNum();
    delete[] spineParams;
    // At least one element, so that the array exists for an empty spine too.
    spineParams = new float[std::max(numSpine, 1)];
    spineLength = 0;
    spineArcLengths.resize(size_t(numSpine));
    if (numSpine > 0)
        spineParams[0] = spineArcLengths[0] = 0;
    // Spine segments of length 1 and 3 give the arc lengths 0, 1, 4 and, after the division below,
    // the parameters 0, 0.25, 1. Both are kept: the parameters place rows in the profile, the
    // lengths serve the search in getSpineInfo().
    for (int k = 1; k < numSpine; k++) {
        spineLength += (spine[k] - spine[k - 1]).length();
        spineParams[k] = spineArcLengths[k] = spineLength;
    }
    // If the spine points all coincide, the parameters stay 0 and do not become NaN.
    if (spineLength != 0)
        for (int k = 0; k < numSpine; k++)
            spineParams[k] /= spineLength;

    initSpineKeyPointRotations();

    profileLength = polylineLength(profile);
    crossSectionLength = polylineLength(section);

    float minX, maxX, minZ, maxZ;
    rangeOf(section, 0, minX, maxX);
    rangeOf(section, 2, minZ, maxZ);
    // Cap texture coordinates are divided by width and depth, so a cross section that is flat in
    // one direction counts as 1 wide there.
    if (minX == maxX)
        maxX = minX + 1;
    if (minZ == maxZ)
        maxZ = minZ + 1;
    crossSectionMinX = minX;
    crossSectionWidth = maxX - minX;
    crossSectionMinZ = minZ;
    crossSectionDepth = maxZ - minZ;

    rangeOf(twist, 1, twistMinY, twistMaxY);

    // These two come last because they read the lengths, the profile's range and spineParams from
    // above.
    calculateFullProfile();
    calculateFullCrossSection();
}

void GeneralizedCylinder::calculateFullProfile() {
    const SoMFVec3f &profile = curve("profileCoords")->point;
    const int numSpine = curve("spineCoords")->point.getNum();
    std::vector<SbVec3f> full(profile.getValues(0), profile.getValues(0) + profile.getNum());

    // A row through every spine key point, where the spine may bend. The
    // heights grow with the spine's arc length, so each profile segment
    // takes the distinct heights strictly inside it in one ordered run,
    // upwards or downwards with the segment.
    std::vector<float> heights(size_t(std::max(numSpine, 0)));
    for (int i = 0; i < numSpine; i++)
        heights[i] = profileMinY + spineParams[i] * profileHeight;
    // Coinciding spine points give equal heights, which would add the same row twice. Equal
    // heights stand next to each other, as unique() needs, because the parameters do not decrease.
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    if (!heights.empty() && full.size() >= 2) {
        std::vector<SbVec3f> withRows;
        withRows.reserve(full.size() + heights.size());
        for (size_t k = 0; k + 1 < full.size(); k++) {
            const SbVec3f a = full[k], b = full[k + 1];
            withRows.push_back(a);
            const float low = std::min(a[1], b[1]), high = std::max(a[1], b[1]);
            // The two searches leave out heights equal to a segment's ends, where a row exists
            // already. With a profile from y = -1 to 1 and the parameters 0, 0.25, 1 the heights
            // are -1, -0.5 and 1, and only -0.5 adds a row, a quarter of the way up. A level
            // segment gets an empty run, so the divisions by its height are not reached.
            auto first = std::upper_bound(heights.begin(), heights.end(), low);
            auto end = std::lower_bound(first, heights.end(), high);
            // Interpolated from the segment's lower end.
            if (a[1] < b[1])
                for (auto h = first; h != end; ++h)
                    withRows.push_back(a + (b - a) * ((*h - a[1]) / (b[1] - a[1])));
            else
                for (auto h = end; h != first; --h)
                    withRows.push_back(b + (a - b) * ((h[-1] - b[1]) / (a[1] - b[1])));
        }
        withRows.push_back(full.back());
        full.swap(withRows);
    }

    // The minimum is compared with the points of the profile itself, not with the rows the spine
    // added. A profile of two points and length 2 with a minimum of 4 is cut at every 0.5 into 4
    // pieces, which makes 5 rows. More can result where segments end in short pieces.
    const int rows = std::min<int>(minNumRows.getValue(), MAX_SUBDIVISION);
    if (profile.getNum() >= 2 && profile.getNum() < rows)
        subdivide(full, profileLength / rows, size_t(rows) + full.size());
    storePoints(fullProfile->point, full);
}

void GeneralizedCylinder::calculateFullCrossSection() {
    const SoMFVec3f &section = curve("crossSectionCoords")->point;
    std::vector<SbVec3f> full(section.getValues(0), section.getValues(0) + section.getNum());
    // Works like the rows of the profile, except that the spine adds no columns.
    const int cols = std::min<int>(minNumCols.getValue(), MAX_SUBDIVISION);
    if (section.getNum() >= 2 && section.getNum() < cols)
        subdivide(full, crossSectionLength / cols, size_t(cols) + full.size());
    storePoints(fullCrossSection->point, full);
}

void GeneralizedCylinder::initSpineKeyPointRotations() {
    const SoMFVec3f &spine = curve("spineCoords")->point;
    const int n = spine.getNum();
    // The array grows and does not shrink, so it may be longer than the spine. Entries from n on
    // belong to an earlier curve and must not be read.
    if (spineKeyPointRotationsSize < n) {
        delete[] spineKeyPointRotations;
        spineKeyPointRotations = new SbRotation[n];
        spineKeyPointRotationsSize = n;
    }
    SbRotation *rot = spineKeyPointRotations;
    if (n < 1)
        return;
    if (n == 1) {
        rot[0] = SbRotation::identity();
        return;
    }
    const SbVec3f *p = spine.getValues(0);
    const int last = n - 1;
    // A single segment has no bend to take a normal from. Both ends get the shortest turn from the
    // y axis to its direction.
    if (n == 2) {
        rot[0] = rot[1] = SbRotation(SbVec3f(0, 1, 0), normalized(p[1] - p[0]));
        return;
    }

    SbVec3f x, t, normal;
    bool haveFrame = false;
    // The last point of a closed spine repeats the first, so the neighbours of point 0 are p[1]
    // and p[last - 1]. The frame is built from the chord between them, as for the inner points,
    // which lets the tube pass the seam without a kink. If the three lie on one line, the start is
    // handled as for an open spine.
    if (spineClosed.getValue()) {
        normal = (p[1] - p[0]).cross(p[last - 1] - p[0]);
        if (normal != ZERO) {
            normal.normalize();
            if (normal.dot(SbVec3f(0, 0, 1)) < 0)
                normal.negate();
            x = normalized((p[1] - p[last - 1]).cross(normal));
            t = normal.cross(x);
            haveFrame = true;
        }
    }
    if (!haveFrame) {
        // Points equal to the first give no direction, so the first one apart from it is looked
        // for. If there is none, all frames are the identity.
        int first = 1;
        while (first < n && p[first] == p[0])
            first++;
        if (first == n) {
            for (int k = 0; k < n; k++)
                rot[k] = SbRotation::identity();
            return;
        }
        t = normalized(p[first] - p[0]);
        const SbVec3f back = normalized(p[0] - p[first]);
        normal = ZERO;
        // Looks along the spine for the first point off the starting line. The plane it spans with
        // that line gives the bend normal at the start.
        for (int k = first + 1; k < n && normal == ZERO; k++)
            normal = normalized(p[k] - p[first]).cross(back);
        if (normal == ZERO) {
            // A straight spine: one frame along its direction.
            const SbRotation straight(SbVec3f(0, 1, 0), t);
            for (int k = 0; k < n; k++)
                rot[k] = straight;
            return;
        }
        normal.normalize();
        // Of the two opposite normals the one facing +z is taken. A spine that starts along +y and
        // bends in the xy plane then starts with the identity frame, so the cross section keeps
        // the orientation it was drawn in.
        if (normal.dot(SbVec3f(0, 0, 1)) < 0)
            normal.negate();
        x = t.cross(normal);
    }
    rot[0] = frame(x, t, normal);
    SbVec3f previous = normal;

    // The bend normal is kept on one side from point to point and the
    // tangent follows the chord through the neighbours.
    for (int k = 1; k < last; k++) {
        const SbVec3f v1 = normalized(p[k - 1] - p[k]);
        const SbVec3f v2 = normalized(p[k + 1] - p[k]);
        normal = v2.cross(v1);
        // Where the spine runs straight on, the two directions are parallel and give no normal;
        // the one of the point before carries on.
        if (normal == ZERO)
            normal = previous;
        normal.normalize();
        // In an S-shaped spine the bend changes sides and the cross product turns round. Left so,
        // the cross section would turn by half a circle between two key points.
        if (normal.dot(previous) < 0)
            normal.negate();
        const SbVec3f chord = p[k + 1] - p[k - 1];
        // If the spine turns back on itself, both neighbours can be at the same place. There is no
        // chord then, and x stays as it was at the point before.
        if (chord != ZERO)
            x = normalized(normalized(chord).cross(normal));
        t = normal.cross(x);
        rot[k] = frame(x, t, normal);
        previous = normal;
    }

    if (spineClosed.getValue()) {
        // First and last point are the same place, so they share a frame and the two ends of the
        // tube meet.
        rot[last] = rot[0];
        return;
    }
    // The end of an open spine has one neighbour, so the tangent follows the last segment. If that
    // has no length, the tangent of the point before is used.
    const SbVec3f d = p[last] - p[last - 1];
    if (d != ZERO)
        t = d;
    t.normalize();
    normal = previous;
    x = t.cross(normal);
    rot[last] = frame(x, t, normal);
}

// Between two key points the frame turns evenly from one to the other, which spreads a bend over
// the rows lying between them.
SbRotation GeneralizedCylinder::getSpinePointRotation(int i, int j, float f) {
    if (i == j)
        return spineKeyPointRotations[i];
    return SbRotation::slerp(spineKeyPointRotations[i], spineKeyPointRotations[j], f);
}

void GeneralizedCylinder::getSpineInfo(float t, SbVec3f &point, SbRotation &frameOut) {
    const SoMFVec3f &spine = curve("spineCoords")->point;
    const int n = spine.getNum();
    // A spine without length gives no path to follow. The rows are then stacked along the y axis
    // from 0 up to the profile's own height.
    if (spineLength == 0 || n < 2) {
        point.setValue(0, t * profileHeight, 0);
        frameOut = SbRotation::identity();
        return;
    }
    // Rounding can carry t slightly past an end; such rows belong to the end point itself.
    if (t > 1) {
        point = spine[n - 1];
        frameOut = spineKeyPointRotations[n - 1];
        return;
    }
    if (t < 0) {
        point = spine[0];
        frameOut = spineKeyPointRotations[0];
        return;
    }
    // The first segment whose arc length range holds d: the sums of
    // initUpdateInfo grow along the spine, so a binary search finds it, and
    // every t in [0, 1] falls in some segment.
    const float d = t * spineLength;
    if (int(spineArcLengths.size()) == n) {
        const float *sums = spineArcLengths.data();
        // The search starts at index 1, so k - 1 is a valid index even for d = 0. With the arc
        // lengths 0, 1, 4 and t = 0.5, d is 2 and k becomes 2; f is (2 - 1) / (4 - 1), a third of
        // the way along the second segment.
        const int k = int(std::lower_bound(sums + 1, sums + n, d) - sums);
        if (k < n) {
            const float h = sums[k - 1], l = sums[k];
            const float f = l > h ? (d - h) / (l - h) : 0.0f;
            point = spine[k - 1] + (spine[k] - spine[k - 1]) * f;
            frameOut = getSpinePointRotation(k - 1, k, f);
            return;
        }
    }
    point = spine[n - 1];
    frameOut = spineKeyPointRotations[n - 1];
}

void GeneralizedCylinder::getTwistInfo(float t, SbRotation &twist) {
    const SoMFVec3f &curvePoints = curve("twistCoords")->point;
    // Height along the twist curve stands for the position along the sweep, and x is the angle in
    // radians. From (0, -1) to (2, 1), t = 0.25 gives y = -0.5 and the angle 0.5. If the curve
    // folds back, the first segment that reaches y counts; a curve of fewer than two points gives
    // no twist.
    float y = twistMinY + t * (twistMaxY - twistMinY);
    y = std::max(twistMinY, std::min(twistMaxY, y));
    for (int k = 1; k < curvePoints.getNum(); k++) {
        const SbVec3f &a = curvePoints[k - 1], &b = curvePoints[k];
        float angle;
        // A segment of no height (a flat twist curve) gives the fraction 0.
        if (a[1] <= y && y <= b[1])
            angle = a[0] + (b[1] > a[1] ? (y - a[1]) / (b[1] - a[1]) : 0.0f) * (b[0] - a[0]);
        else if (b[1] <= y && y <= a[1])
            angle = b[0] + (a[1] > b[1] ? (y - b[1]) / (a[1] - b[1]) : 0.0f) * (a[0] - b[0]);
        else
            continue;
        twist.setValue(SbVec3f(0, 1, 0), angle);
        return;
    }
    twist = SbRotation::identity();
}

// Writes one swept point for each point of the full cross section, so out must have room for all
// of them.
void GeneralizedCylinder::loadRow(int row, SbVec3f *out) {
    const SbVec3f q = fullProfile->point[row];
    const float t = (q[1] - profileMinY) * profileHeightInverse;
    SbVec3f spinePoint;
    SbRotation spineFrame, twist;
    getSpineInfo(t, spinePoint, spineFrame);
    getTwistInfo(t, twist);

    // multRight() appends, and points are row vectors, so a section point is twisted first, then
    // scaled by the profile's x, then turned into the spine's frame and finally moved. Moving
    // earlier would scale and turn the spine position too. On a straight upright spine without
    // twist, radius 2 takes (1, 0, 1) to (2, 0, 2) from the spine point.
    SbMatrix m, step;
    twist.getValue(m);
    step.setScale(q[0]);
    m.multRight(step);
    spineFrame.getValue(step);
    m.multRight(step);
    step.setTranslate(spinePoint);
    m.multRight(step);

    const SbVec3f *section = fullCrossSection->point.getValues(0);
    const int numCols = fullCrossSection->point.getNum();
    for (int i = 0; i < numCols; i++)
        m.multVecMatrix(section[i], out[i]);
}

void GeneralizedCylinder::loadTextureRow(int row, SbVec2f *out) {
    const SbVec3f *section = fullCrossSection->point.getValues(0);
    const int numCols = fullCrossSection->point.getNum();
    // Row -1 stands for the caps, whose texture is laid flat over the box around the cross
    // section. In a section from -1 to 1 both ways the corner x = 1, z = -1 gets (1, 1).
    if (row == -1) {
        for (int i = 0; i < numCols; i++)
            out[i].setValue((section[i][0] - crossSectionMinX) / crossSectionWidth,
                            1 - (section[i][2] - crossSectionMinZ) / crossSectionDepth);
        return;
    }
    // On the sides the texture runs around by length along the cross section and upwards by
    // profile height. Subdividing adds points on the segments and leaves the total length as it
    // is, up to rounding, so the last column ends at 1.
    const float v = (fullProfile->point[row][1] - profileMinY) * profileHeightInverse;
    float s = 0;
    for (int i = 0; i < numCols; i++) {
        if (i > 0)
            s += (section[i] - section[i - 1]).length();
        // A cross section of coinciding points has no length to run along.
        out[i].setValue(crossSectionLength != 0 ? s / crossSectionLength : 0.0f, v);
    }
}

// ---------------------------------------------------------------------------
// Building the generated parts.

void GeneralizedCylinder::updateSurface() {
    if (rebuilding)
        return;
    // Each return below this line has to clear the flag again, or the kit would stop rebuilding.
    rebuilding = true;

    initUpdateInfo();
    const int numRows = fullProfile->point.getNum();
    const int numCols = fullCrossSection->point.getNum();
    const int type = renderShapeType.getValue();
    const bool sides = withSides.getValue() != 0;
    const bool textured = withTextureCoords.getValue() != 0;
    const int flipped = normsFlipped.getValue() != 0;
    const bool nurbs = type >= BEZIER_SURFACE && type <= CUBIC_TO_EDGE_SURFACE;

    // Files keep no bindings, so a textured kit read from one has none until
    // now: the toolkit's default indexed binding would have the patches read
    // their texture indices past the end, and the caps take the sides'.
    if (textured && !getAnyPart("textureBinding", FALSE))
        set(const_cast<char *>("textureBinding { value PER_VERTEX }"));
    if (textured && !getAnyPart("capTextureBinding", FALSE))
        set(const_cast<char *>("capTextureBinding { value PER_VERTEX_INDEXED }"));

    // The winding of the patches is not declared, while the polygon shapes count as
    // counterclockwise. The hint is written only on a difference, since a write announces a change
    // even if the value is the same.
    if (SoShapeHints *hints = SO_CHECK_ANY_PART(this, "shapeHints", SoShapeHints)) {
        if (type >= FACE_SET && type <= CUBIC_TO_EDGE_SURFACE) {
            int ordering = nurbs ? SoShapeHints::UNKNOWN_ORDERING : SoShapeHints::COUNTERCLOCKWISE;
            if (hints->vertexOrdering.getValue() != ordering)
                hints->vertexOrdering = ordering;
        }
    }

    // Only the side part of the current type exists; the NURBS types share one.
    const char *sidePart = nullptr;
    // An unknown type leaves the name null. All side parts then go and the side point count
    // becomes 0.
    if (type >= FACE_SET && type <= QUAD_MESH)
        sidePart = SIDE_PARTS[type];
    else if (nurbs)
        sidePart = SIDE_PARTS[3];
    SoCoordinate3 *coordsNode = nullptr;
    if (sides) {
        for (const char *part : SIDE_PARTS)
            if (part != sidePart)
                removePart(part);
        // The surface group is left out here, because its maker supplies the finished group
        // further down.
        if (sidePart && !nurbs)
            getAnyPart(sidePart, TRUE);
        coordsNode = SO_GET_ANY_PART(this, "coords", SoCoordinate3);
    } else {
        for (const char *part : SIDE_PARTS)
            removePart(part);
        removePart("coords");
    }

    // Side point count in 64 bits: large grids must not wrap around.
    int64_t numPoints = 0;
    // These counts mirror what emitRows() writes. Five rows of four columns give 72 points as a
    // face set, 32 as strips and 20 as a grid.
    if (numRows >= 2 && numCols >= 2) {
        const int64_t r = numRows, c = numCols;
        if (type == FACE_SET)
            numPoints = 6 * (r - 1) * (c - 1);
        else if (type == TRIANGLE_STRIP_SET)
            numPoints = 2 * c * (r - 1);
        else if (type == QUAD_MESH || nurbs)
            numPoints = r * c;
    }
    // The patch maker receives the grid's size as shorts, so each direction has its own limit
    // besides the total.
    const bool tooLarge =
        sides && (numPoints > MAX_SURFACE_POINTS || (nurbs && (numRows > SHRT_MAX || numCols > SHRT_MAX)));
    if (tooLarge)
        fprintf(stderr, "ziruru: a surface of %d rows and %d columns is too large to build\n", numRows, numCols);
    const bool finite = curvesAreFinite();

    // The shapes go and the side points are emptied, so that no surface from earlier curves stays
    // in view. The cap coordinates can stay, since they draw nothing without their faces.
    if (numRows < 2 || numCols < 2 || tooLarge || !finite) {
        for (const char *part : SIDE_PARTS)
            removePart(part);
        removePart("topCapFaces");
        removePart("bottomCapFaces");
        if (coordsNode && coordsNode->point.getNum() > 0)
            coordsNode->point.deleteValues(0);
        updateSurroundingManip();
        rebuilding = false;
        return;
    }
    const int numSidePoints = sidePart ? int(numPoints) : 0;

    if (sides) {
        if (type == FACE_SET) {
            SoFaceSet *faces = SO_GET_ANY_PART(this, "faceSet", SoFaceSet);
            const int numFaces = 2 * (numRows - 1) * (numCols - 1);
            // The counts are all 3, so an unchanged number of faces means unchanged content and
            // the field is left alone.
            if (faces->numVertices.getNum() != numFaces) {
                resizeQuietly(faces->numVertices, numFaces);
                int32_t *counts = faces->numVertices.startEditing();
                std::fill(counts, counts + numFaces, 3);
                faces->numVertices.finishEditing();
            }
            if (faces->startIndex.getValue() != 0)
                faces->startIndex = 0;
        } else if (type == TRIANGLE_STRIP_SET) {
            SoTriangleStripSet *strips = SO_GET_ANY_PART(this, "triangleStripSet", SoTriangleStripSet);
            const int numStrips = numRows - 1;
            const int32_t *counts = strips->numVertices.getValues(0);
            // Here the number of strips is not enough: another column count changes the length of
            // each strip while their number stays. The number is compared first, so any_of() does
            // not read past the end of the field.
            if (strips->numVertices.getNum() != numStrips ||
                std::any_of(counts, counts + numStrips, [&](int32_t n) { return n != 2 * numCols; })) {
                resizeQuietly(strips->numVertices, numStrips);
                int32_t *out = strips->numVertices.startEditing();
                std::fill(out, out + numStrips, 2 * numCols);
                strips->numVertices.finishEditing();
            }
            if (strips->startIndex.getValue() != 0)
                strips->startIndex = 0;
        } else if (type == QUAD_MESH) {
            SoQuadMesh *mesh = SO_GET_ANY_PART(this, "quadMesh", SoQuadMesh);
            if (mesh->verticesPerColumn.getValue() != numRows)
                mesh->verticesPerColumn = numRows;
            if (mesh->verticesPerRow.getValue() != numCols)
                mesh->verticesPerRow = numCols;
            if (mesh->startIndex.getValue() != 0)
                mesh->startIndex = 0;
        } else if (nurbs) {
            if (!nurbMaker)
                nurbMaker = new NurbMaker;
            nurbMaker->setPatchType(type == BEZIER_SURFACE         ? NurbMaker::BEZIER
                                    : type == CUBIC_SPLINE_SURFACE ? NurbMaker::CUBIC_SPLINE
                                                                   : NurbMaker::CUBIC_TO_EDGE);
            nurbMaker->flipNormals = flipped;
            const SbVec2s closedPair(spineClosed.getValue(), crossSectionClosed.getValue());
            nurbMaker->closed = closedPair;
            nurbMaker->textured = textured;
            // The part lets go of the old group first, so that the maker can
            // tell whether anybody else still holds it.
            removePart("nurbsSurfaceGroup");
            setAnyPart("nurbsSurfaceGroup",
                       nurbMaker->createNurbsGroup(SbVec2s(short(numCols), short(numRows)), closedPair));
        }
        // The count changes silently here. The points are written and announced after the caps are
        // built.
        resizeQuietly(coordsNode->point, numSidePoints);
    }

    if (rowBufferLength != numCols) {
        lowerRow.assign(numCols, SbVec3f(0, 0, 0));
        upperRow.assign(numCols, SbVec3f(0, 0, 0));
        lowerTexRow.assign(numCols, SbVec2f(0, 0));
        upperTexRow.assign(numCols, SbVec2f(0, 0));
        rowBufferLength = numCols;
    }

    // More than three columns means at least three corners and the closing point.
    const bool capPossible = crossSectionClosed.getValue() && numCols > 3;
    const bool anyCap = withTopCap.getValue() || withBottomCap.getValue();
    if (textured && anyCap && capPossible) {
        // lowerTexRow only serves as scratch space here. The side loop loads its row 0 anew before
        // using it.
        loadTextureRow(-1, lowerTexRow.data());
        SoTextureCoordinate2 *capTexture = SO_GET_ANY_PART(this, "capTextureCoords", SoTextureCoordinate2);
        resizeQuietly(capTexture->point, numCols);
        SbVec2f *out = capTexture->point.startEditing();
        std::copy(lowerTexRow.begin(), lowerTexRow.end(), out);
        capTexture->point.finishEditing();
    } else {
        removePart("capTextureCoords");
    }

    // Creates the cap parts again if an earlier rebuild had to remove them. Caps that are not
    // wanted are emptied below and not taken out.
    SoCoordinate3 *topCoords = SO_GET_ANY_PART(this, "topCapCoords", SoCoordinate3);
    SoIndexedFaceSet *topFaces = SO_GET_ANY_PART(this, "topCapFaces", SoIndexedFaceSet);
    SoCoordinate3 *bottomCoords = SO_GET_ANY_PART(this, "bottomCapCoords", SoCoordinate3);
    SoIndexedFaceSet *bottomFaces = SO_GET_ANY_PART(this, "bottomCapFaces", SoIndexedFaceSet);
    // The two caps face opposite ways; either way turns over with the flag.
    if (withTopCap.getValue() && capPossible) {
        // The top cap lies at row 0 and the bottom cap at the last row: the order of the profile's
        // points decides, not which end is higher.
        buildCap(topCoords, topFaces, topCapOutline, 0, true);
    } else {
        topCoords->point.deleteValues(0);
        topFaces->coordIndex.deleteValues(0);
    }
    if (withBottomCap.getValue() && capPossible) {
        buildCap(bottomCoords, bottomFaces, bottomCapOutline, numRows - 1, false);
    } else {
        bottomCoords->point.deleteValues(0);
        bottomFaces->coordIndex.deleteValues(0);
    }

    if (sides) {
        SoTextureCoordinate2 *texture = nullptr;
        if (textured) {
            texture = SO_GET_ANY_PART(this, "textureCoords", SoTextureCoordinate2);
            resizeQuietly(texture->point, numSidePoints);
        } else {
            removePart("textureCoords");
        }
        if (numSidePoints > 0) {
            SbVec3f *out = coordsNode->point.startEditing();
            SbVec2f *texOut = texture ? texture->point.startEditing() : nullptr;
            for (int r = 0; r + 1 < numRows; r++) {
                if (r == 0) {
                    loadRow(0, lowerRow.data());
                    if (texture)
                        loadTextureRow(0, lowerTexRow.data());
                } else {
                    // The upper row of the last pair is the lower row of this one. Swapping saves
                    // computing it again, so five rows cost five loads and not eight.
                    lowerRow.swap(upperRow);
                    lowerTexRow.swap(upperTexRow);
                }
                loadRow(r + 1, upperRow.data());
                if (texture)
                    loadTextureRow(r + 1, upperTexRow.data());
                emitRows(type, flipped, r == 0, lowerRow, upperRow, out);
                if (texOut)
                    emitRows(type, flipped, r == 0, lowerTexRow, upperTexRow, texOut);
            }
            // Announces count and points together, once the last row is in.
            coordsNode->point.finishEditing();
            if (texture)
                texture->point.finishEditing();
            // The patches take their texture points from the finished field, so this has to wait
            // until the loop has filled it.
            if (texture && nurbs && nurbMaker)
                nurbMaker->loadTextures(texture->point);
        }
    }

    updateSurroundingManip();
    rebuilding = false;
}

void GeneralizedCylinder::buildCap(SoCoordinate3 *capCoords, SoIndexedFaceSet *capFaces, SoIndexedFaceSet *outline,
                                   int row, bool top) {
    // The triangulator works in the y = 0 plane, on the corners without the
    // closing point.
    const int numCorners = fullCrossSection->point.getNum() - 1;
    // The cap's own coordinate field serves twice: it holds the flat outline for the triangulator
    // now and the swept row at the end.
    SoMFVec3f &corners = capCoords->point;
    resizeQuietly(corners, numCorners);
    SbVec3f *flat = corners.startEditing();
    const SbVec3f *section = fullCrossSection->point.getValues(0);
    for (int i = 0; i < numCorners; i++)
        flat[i].setValue(section[i][0], 0, section[i][2]);
    corners.finishEditing();

    SoMFInt32 &ring = outline->coordIndex;
    // Four corners give the outline 0 1 2 3 -1, where -1 ends the polygon.
    resizeQuietly(ring, numCorners + 1);
    int32_t *index = ring.startEditing();
    for (int i = 0; i < numCorners; i++)
        index[i] = i;
    index[numCorners] = -1;
    ring.finishEditing();

    const int clockwise = Triangulator::clockWiseTest(corners, ring, 0, numCorners);
    SoMFInt32 &faces = capFaces->coordIndex;
    Triangulator::triangulate(corners, ring, faces);

    // Any value but 0 flips, as for the sides.
    const int flipped = normsFlipped.getValue() != 0;
    // For the same outline the top and the bottom decide differently, which makes the caps face
    // opposite ways. Drawing the cross section in the other direction or setting normsFlipped
    // turns both over.
    if (top ? flipped != clockwise : flipped == clockwise) {
        int32_t *tri = faces.startEditing();
        // Each triangle takes four entries, three corners and a -1. Exchanging the first and the
        // third reverses its winding.
        for (int i = 0; i + 2 < faces.getNum(); i += 4)
            std::swap(tri[i], tri[i + 2]);
        faces.finishEditing();
    }
    // The triangles refer to corners by number, and loadRow() writes them in the same order, so
    // the indices hold for the swept points too. It writes the closing point as well, which is why
    // the field grows by one first.
    if (faces.getNum() > 0) {
        resizeQuietly(corners, numCorners + 1);
        loadRow(row, corners.startEditing());
        corners.finishEditing();
    }
}
