/*
 * Keeps a rectangle and a grid of lines in step with six float fields. The constructor makes the
 * parts and one sensor per field, then setUpConnections builds the first geometry and attaches the
 * sensors. From then on a change of a field runs fieldSensorCB, which moves both height placers
 * and rewrites the coordinates and vertex counts from the current values. The callback reads only
 * the fields and keeps no state between runs, so it can be called at any time.
 */
#include "workspace/GraphPaper.h"

#include <Inventor/nodekits/SoAppearanceKit.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoNormal.h>
#include <Inventor/nodes/SoNormalBinding.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/sensors/SoFieldSensor.h>

#include <cmath>

SO_KIT_SOURCE(GraphPaper);

void GraphPaper::initClass() {
    SO_KIT_INIT_CLASS(GraphPaper, SoBaseKit, "BaseKit");
}

GraphPaper::GraphPaper() {
    SO_KIT_CONSTRUCTOR(GraphPaper);
    isBuiltIn = TRUE;

    // In these entries the first flag says whether a part starts out null and the last whether it
    // is public. Only the two appearances are public, so the geometry parts below are fetched with
    // getAnyPart or through their own fields.
    SO_KIT_ADD_CATALOG_ENTRY(paperSeparator, SoSeparator, TRUE, this, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(paperHeightPlacer, SoTranslation, FALSE, paperSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(paperAppearance, SoAppearanceKit, TRUE, paperSeparator, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(paperCoordinate3, SoCoordinate3, FALSE, paperSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(paperFaceSet, SoFaceSet, FALSE, paperSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(lineSeparator, SoSeparator, TRUE, this, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(lineHeightPlacer, SoTranslation, FALSE, lineSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(lineAppearance, SoAppearanceKit, TRUE, lineSeparator, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(lineNormalBinding, SoNormalBinding, FALSE, lineSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(lineNormal, SoNormal, FALSE, lineSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(lineCoordinate3, SoCoordinate3, FALSE, lineSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(lineLineSet, SoLineSet, FALSE, lineSeparator, , FALSE);

    SO_KIT_ADD_FIELD(left, (-4));
    SO_KIT_ADD_FIELD(right, (4));
    SO_KIT_ADD_FIELD(near, (4));
    SO_KIT_ADD_FIELD(far, (-4));
    SO_KIT_ADD_FIELD(paperHeight, (0));
    SO_KIT_ADD_FIELD(lineHeight, (0.01f));
    SO_KIT_INIT_INSTANCE();

    // getByName gives null when no node has that name, and the part then stays empty. A node that
    // is found is shared, not copied, between all papers.
    setAnyPart("paperAppearance", SoNode::getByName("graphPaperPaperAppearance"), TRUE);
    setAnyPart("lineAppearance", SoNode::getByName("graphPaperLineAppearance"), TRUE);

    // One upward normal serves the whole grid, so the lines take the light as a flat horizontal
    // sheet does.
    SoNormalBinding *binding =
        static_cast<SoNormalBinding *>(getAnyPart("lineNormalBinding", TRUE, FALSE, FALSE));
    binding->value = SoNormalBinding::OVERALL;
    SoNormal *normal = static_cast<SoNormal *>(getAnyPart("lineNormal", TRUE, FALSE, FALSE));
    normal->vector.set1Value(0, SbVec3f(0, 1, 0));

    SoSFFloat *fields[6] = {&left, &right, &near, &far, &paperHeight, &lineHeight};
    for (int i = 0; i < 6; i++) {
        sensedFields[i] = fields[i];
        fieldSensors[i] = new SoFieldSensor(GraphPaper::fieldSensorCB, this);
        // Priority 0 makes the sensor fire at once, inside the call that sets the field, instead
        // of waiting in the delay queue. Setting left and then right therefore rebuilds twice.
        fieldSensors[i]->setPriority(0);
    }

    setUpConnections(TRUE, TRUE);
}

GraphPaper::~GraphPaper() {
    for (SoFieldSensor *sensor : fieldSensors)
        delete sensor;
}

// A call that asks for the present state returns it and does nothing, unless doItAlways is set.
// Switching on returns FALSE; switching off returns what the base class reports.
SbBool GraphPaper::setUpConnections(SbBool onOff, SbBool doItAlways) {
    if (!doItAlways && connectionsSetUp == onOff)
        return onOff;
    if (onOff) {
        SoBaseKit::setUpConnections(TRUE, FALSE);
        // Changes made while the sensors were detached went unnoticed, so the geometry is brought
        // up to date here before they are attached.
        fieldSensorCB(this, nullptr);
        for (int i = 0; i < 6; i++)
            if (fieldSensors[i]->getAttachedField() != sensedFields[i])
                fieldSensors[i]->attach(sensedFields[i]);
        connectionsSetUp = TRUE;
        return FALSE;
    }
    for (SoFieldSensor *sensor : fieldSensors)
        sensor->detach();
    return SoBaseKit::setUpConnections(FALSE, FALSE);
}

namespace {

// The whole-numbered span lo..hi (each truncated towards zero) and its
// number of lines. Bounds that are not finite, or would give more lines
// than the grid may hold, give none: a huge or broken bound must not make
// the kit allocate without limit.
struct GridSpan {
    double first = 0, last = -1;
    int count = 0;
    bool finite = false;
};

// Truncation pulls bounds of either sign towards zero: -2.7 and 3.9 become -2 and 3, which is 6
// lines. The default -4 and 4 give 9.
GridSpan gridSpan(float lo, float hi) {
    GridSpan span;
    span.finite = std::isfinite(lo) && std::isfinite(hi);
    if (!span.finite)
        return span;
    span.first = std::trunc(double(lo));
    span.last = std::trunc(double(hi));
    double lines = span.last - span.first + 1;
    // The count is checked as a double, before the conversion to int, so a huge span cannot
    // overflow it. Reversed bounds such as 4 and -4 give -7 and so no lines. In both cases first,
    // last and finite stay set, because the other direction still needs the end points.
    if (lines > 0 && lines <= GraphPaper::maxLinesPerDirection)
        span.count = int(lines);
    return span;
}

void placeAtHeight(SoNode *placer, float height) {
    if (!placer)
        return;
    SoSFVec3f &translation = static_cast<SoTranslation *>(placer)->translation;
    // Written only when different, so that an unchanged height does not notify the scene.
    SbVec3f wanted(0, height, 0);
    if (translation.getValue() != wanted)
        translation.setValue(wanted);
}

} // namespace

void GraphPaper::fieldSensorCB(void *data, SoSensor *) {
    GraphPaper *paper = static_cast<GraphPaper *>(data);

    placeAtHeight(paper->paperHeightPlacer.getValue(), paper->paperHeight.getValue());
    placeAtHeight(paper->lineHeightPlacer.getValue(), paper->lineHeight.getValue());

    float l = paper->left.getValue();
    float r = paper->right.getValue();
    float n = paper->near.getValue();
    float f = paper->far.getValue();

    if (SoNode *node = paper->paperCoordinate3.getValue()) {
        SoMFVec3f &point = static_cast<SoCoordinate3 *>(node)->point;
        if (point.getNum() != 4)
            point.setNum(4);
        // Counterclockwise seen from above, so the face points up.
        SbVec3f *p = point.startEditing();
        p[0].setValue(l, 0, f);
        p[1].setValue(l, 0, n);
        p[2].setValue(r, 0, n);
        p[3].setValue(r, 0, f);
        point.finishEditing();
    }
    if (SoNode *node = paper->paperFaceSet.getValue()) {
        SoFaceSet *faces = static_cast<SoFaceSet *>(node);
        if (faces->startIndex.getValue() != 0)
            faces->startIndex = 0;
        // Values a resize adds hold nothing yet: they are written, not compared.
        const bool resized = faces->numVertices.getNum() != 1;
        if (resized)
            faces->numVertices.setNum(1);
        if (resized || faces->numVertices[0] != SO_FACE_SET_USE_REST_OF_VERTICES)
            faces->numVertices.set1Value(0, SO_FACE_SET_USE_REST_OF_VERTICES);
    }

    // Lines of constant z run between the x bounds and lines of constant x
    // between the z bounds, so both directions need the other's bounds too.
    GridSpan xs = gridSpan(l, r);
    GridSpan zs = gridSpan(f, n);
    // Only the other span's finiteness matters, not its count. With x from -1500 to 1500 there
    // would be 3001 lines of constant x, so nx is 0, yet the lines of constant z are still drawn
    // across that width.
    int nz = xs.finite ? zs.count : 0;
    int nx = zs.finite ? xs.count : 0;

    if (SoNode *node = paper->lineCoordinate3.getValue()) {
        SoMFVec3f &point = static_cast<SoCoordinate3 *>(node)->point;
        int wanted = 2 * (nz + nx);
        if (point.getNum() != wanted)
            point.setNum(wanted);
        // Fetched after setNum, since a resize may move the array. The edit sends one notification
        // at the end rather than one for each point.
        SbVec3f *p = point.startEditing();
        int k = 0;
        // Each line takes two consecutive points. With the defaults the first runs from (-4, 0,
        // -4) to (4, 0, -4), and 9 lines each way fill 36 points.
        for (int i = 0; i < nz; i++) {
            float z = float(zs.first + i);
            p[k++].setValue(float(xs.first), 0, z);
            p[k++].setValue(float(xs.last), 0, z);
        }
        for (int i = 0; i < nx; i++) {
            float x = float(xs.first + i);
            p[k++].setValue(x, 0, float(zs.first));
            p[k++].setValue(x, 0, float(zs.last));
        }
        point.finishEditing();
    }
    if (SoNode *node = paper->lineLineSet.getValue()) {
        SoLineSet *lines = static_cast<SoLineSet *>(node);
        if (lines->startIndex.getValue() != 0)
            lines->startIndex = 0;
        int wanted = nz + nx;
        // Taken before the resize, so the loop below can tell old entries from new ones, which
        // must be written without being read.
        const int had = lines->numVertices.getNum();
        if (had != wanted)
            lines->numVertices.setNum(wanted);
        int32_t *counts = lines->numVertices.startEditing();
        for (int i = 0; i < wanted; i++)
            if (i >= had || counts[i] != 2)
                counts[i] = 2;
        lines->numVertices.finishEditing();
    }
}
