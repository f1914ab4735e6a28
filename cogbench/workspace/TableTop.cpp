/*
 * Keeps a resizable box, its drag handles and its decorations in step, with the table's fields as
 * the only record of its size. A change to a sensed field fires a sensor at once, which restores
 * non-finite values, enforces the limits and then places every part. A user's drag takes the other
 * way in: the handle's callback copies its position into the fields, and the sensor does the rest.
 * Placing a handle calls that callback again, so the loop ends only because values are written
 * when they differ. The constructor builds the parts, records the defaults and then connects
 * callbacks and sensors, in that order.
 */
#include "workspace/TableTop.h"

#include "workspace/GraphPaper.h"

#include <Inventor/draggers/SoTranslate1Dragger.h>
#include <Inventor/draggers/SoTranslate2Dragger.h>
#include <Inventor/nodes/SoRotationXYZ.h>
#include <Inventor/nodes/SoScale.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/sensors/SoFieldSensor.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

SO_KIT_SOURCE(TableTop);

namespace {

// The seven handles: their parts, their callbacks and the prefix of their
// resource nodes, in the order they are fetched and wired.
struct Handle {
    const char *part;
    SoDraggerCB *valueChanged;
    const char *resourcePrefix;
};

// The set-up code counts seven rows by number, so a row added here needs those loops and the
// dragger array changed too.
const Handle handles[] = {
    {"nearLeftDragger", TableTop::nearLeftVCCB, "tableNearLeft"},
    {"farLeftDragger", TableTop::farLeftVCCB, "tableFarLeft"},
    {"nearRightDragger", TableTop::nearRightVCCB, "tableNearRight"},
    {"farRightDragger", TableTop::farRightVCCB, "tableFarRight"},
    {"bottomDragger", TableTop::bottomVCCB, "tableBottom"},
    {"activePlaneDragger", TableTop::activePlaneVCCB, "tableActivePlane"},
    {"topDragger", TableTop::topVCCB, "tableTop"},
};

// Looking the field up by name lets one function serve both the one-axis and the two-axis
// draggers.
SoSFVec3f *translationOf(SoNode *dragger) {
    return dragger ? static_cast<SoSFVec3f *>(dragger->getField("translation")) : nullptr;
}

// The exact comparison is what ends the circle of field, sensor, handle and callback: a value
// coming back unchanged is not written, so no sensor fires.
void setIfDifferent(SoSFFloat &field, float value) {
    if (field.getValue() != value)
        field.setValue(value);
}

void setIfDifferent(SoSFVec3f &field, const SbVec3f &value) {
    if (field.getValue() != value)
        field.setValue(value);
}

// Writing a dragger's position makes it report a value change; an exact
// test keeps placement from disturbing a handle that is already in place.
void placeHandle(SoNode *dragger, const SbVec3f &translation) {
    if (SoSFVec3f *field = translationOf(dragger))
        setIfDifferent(*field, translation);
}

// Returns a copy, which stays as dragged even when placement moves the handle afterwards.
SbVec3f draggedTo(SoDragger *dragger) {
    SoSFVec3f *field = translationOf(dragger);
    return field ? field->getValue() : SbVec3f(0, 0, 0);
}

} // namespace

// Must run before the first table is made, and after the classes named in the catalog, GraphPaper
// among them, are registered.
void TableTop::initClass() {
    SO_KIT_INIT_CLASS(TableTop, SoBaseKit, "BaseKit");
}

TableTop::TableTop() {
    SO_KIT_CONSTRUCTOR(TableTop);
    isBuiltIn = TRUE;

    // A parent must be entered before its children, and children are drawn in the order entered,
    // so each rotation or placer stands before the dragger it turns. A part marked TRUE after its
    // class starts out null; six of the seven draggers do, and are made when connections are set
    // up.
    SO_KIT_ADD_CATALOG_ENTRY(topSeparator, SoSeparator, TRUE, this, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(nearLeftSep, SoSeparator, FALSE, topSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(nearLeftDraggerRot, SoRotationXYZ, FALSE, nearLeftSep, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(nearLeftDragger, SoTranslate2Dragger, TRUE, nearLeftSep, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(farLeftSep, SoSeparator, FALSE, topSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(farLeftDraggerRot, SoRotationXYZ, FALSE, farLeftSep, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(farLeftDragger, SoTranslate2Dragger, TRUE, farLeftSep, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(nearRightSep, SoSeparator, FALSE, topSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(nearRightDraggerRot, SoRotationXYZ, FALSE, nearRightSep, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(nearRightDragger, SoTranslate2Dragger, TRUE, nearRightSep, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(farRightSep, SoSeparator, FALSE, topSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(farRightDraggerRot, SoRotationXYZ, FALSE, farRightSep, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(farRightDragger, SoTranslate2Dragger, TRUE, farRightSep, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(surfaceSep, SoSeparator, FALSE, topSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(graphPaper, GraphPaper, FALSE, surfaceSep, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(bottomDraggerPlacer, SoTranslation, FALSE, surfaceSep, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(bottomDraggerScale, SoScale, FALSE, surfaceSep, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(bottomDraggerRot, SoRotationXYZ, FALSE, surfaceSep, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(bottomDragger, SoTranslate1Dragger, TRUE, surfaceSep, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(activePlaneDraggerSep, SoSeparator, FALSE, topSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(activePlaneDraggerPlacer, SoTransform, FALSE, activePlaneDraggerSep, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(activePlaneDragger, SoTranslate1Dragger, FALSE, activePlaneDraggerSep, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(activePlaneGeomSep, SoSeparator, FALSE, topSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(activePlaneGeomFitter, SoTransform, FALSE, activePlaneGeomSep, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(activePlaneGeom, SoSeparator, TRUE, activePlaneGeomSep, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(topSep, SoSeparator, FALSE, topSeparator, , FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(topDraggerPlacer, SoTransform, FALSE, topSep, , TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(topDragger, SoTranslate1Dragger, TRUE, topSep, , TRUE);

    SO_KIT_ADD_FIELD(activePlane, (0));
    SO_KIT_ADD_FIELD(left, (-5));
    SO_KIT_ADD_FIELD(right, (5));
    SO_KIT_ADD_FIELD(near, (5));
    SO_KIT_ADD_FIELD(far, (-5));
    SO_KIT_ADD_FIELD(bottom, (0));
    SO_KIT_ADD_FIELD(top, (10));
    SO_KIT_ADD_FIELD(smallestBoxMin, (-2, 0, -2));
    SO_KIT_ADD_FIELD(smallestBoxMax, (2, 4, 2));
    // Comes after all entries and fields, since it builds the default parts from the finished
    // catalog.
    SO_KIT_INIT_INSTANCE();

    // The toolkit's set takes writable strings.
    static const char *const fixedValues[][2] = {
        {"nearLeftDraggerRot", "axis X angle 1.57079"},
        {"farLeftDraggerRot", "axis X angle 1.57079"},
        {"nearRightDraggerRot", "axis X angle 1.57079"},
        {"farRightDraggerRot", "axis X angle 1.57079"},
        {"bottomDraggerRot", "axis Z angle 1.57079"},
        {"topDraggerPlacer", "rotation 0 0 1 1.57079"},
        {"activePlaneDraggerPlacer", "rotation 0 1 0 -1.57079"},
    };
    // These quarter turns decide which world axis a handle's own axes mean. About X, local y
    // becomes world z and local z becomes world -y; about Z, local x becomes height; about Y by
    // the negative angle, local x becomes depth. The placement code and the callbacks rely on
    // this.
    for (const auto &entry : fixedValues) {
        std::string part(entry[0]), value(entry[1]);
        set(&part[0], &value[0]);
    }

    // The named node must have been read before a table is made; if none has that name the lookup
    // gives null and the part stays empty.
    setAnyPart("activePlaneGeom", SoNode::getByName("tableActivePlaneGeom"), TRUE);

    // The index in this list also picks the field's sensor and its row in lastFinite.
    SoField *fields[NUM_SENSED] = {&activePlane, &left,   &right, &near,           &far,
                                   &bottom,      &top,    &smallestBoxMin, &smallestBoxMax};
    for (int i = 0; i < NUM_SENSED; i++) {
        sensedFields[i] = fields[i];
        fieldSensors[i] = new SoFieldSensor(TableTop::fieldSensorCB, this);
        // Priority 0 makes a sensor fire inside the setValue call itself instead of waiting in the
        // queue. The nested corrections depend on it.
        fieldSensors[i]->setPriority(0);
    }
    // Records the defaults, so that lastFinite holds usable numbers before any sensor can need
    // them.
    keepFinite();

    // Named with its class because a virtual call in a constructor would not reach a subclass
    // anyway; forced so that the state flag cannot skip it.
    TableTop::setUpConnections(TRUE, TRUE);
}

TableTop::~TableTop() {
    for (SoFieldSensor *sensor : fieldSensors)
        delete sensor;
}

SbBool TableTop::setUpConnections(SbBool onOff, SbBool doItAlways) {
    if (!doItAlways && connectionsSetUp == onOff)
        return onOff;

    SoDragger *draggers[7];
    // Makes draggers that do not exist yet, so the loops below have a node for every handle.
    for (int i = 0; i < 7; i++)
        draggers[i] = static_cast<SoDragger *>(getAnyPart(handles[i].part, TRUE, FALSE, FALSE));

    if (onOff) {
        SoBaseKit::setUpConnections(TRUE, FALSE);
        for (int i = 0; i < 7; i++) {
            std::string prefix(handles[i].resourcePrefix);
            // The first handle looks for "tableNearLeftTranslator" and
            // "tableNearLeftTranslatorActive". Where a name is not found, the dragger keeps the
            // part it has.
            if (SoNode *plain = SoNode::getByName((prefix + "Translator").c_str()))
                draggers[i]->setPart("translator", plain);
            if (SoNode *active = SoNode::getByName((prefix + "TranslatorActive").c_str()))
                draggers[i]->setPart("translatorActive", active);
        }
        for (int i = 0; i < 7; i++) {
            // Removed first so that a forced set-up never registers it twice.
            draggers[i]->removeValueChangedCallback(handles[i].valueChanged, this);
            draggers[i]->addValueChangedCallback(handles[i].valueChanged, this);
        }
        for (int i = 0; i < NUM_SENSED; i++)
            if (fieldSensors[i]->getAttachedField() != sensedFields[i])
                fieldSensors[i]->attach(sensedFields[i]);
        // Attaching a sensor does not fire it, so the callback is run by hand to check and place
        // whatever the fields hold now, including changes made while disconnected.
        fieldSensorCB(this, nullptr);
        connectionsSetUp = TRUE;
        return FALSE;
    }

    for (int i = 0; i < 7; i++)
        draggers[i]->removeValueChangedCallback(handles[i].valueChanged, this);
    // From here on a field can change without being checked or placed, until the next set-up.
    for (SoFieldSensor *sensor : fieldSensors)
        sensor->detach();
    return SoBaseKit::setUpConnections(FALSE, FALSE);
}

void TableTop::getLimits(float &xMin, float &xMax, float &zMin, float &zMax, float &yMin,
                         float &yMax) {
    SbVec3f boxMin = smallestBoxMin.getValue();
    SbVec3f boxMax = smallestBoxMax.getValue();
    xMin = boxMin[0];
    xMax = boxMax[0];
    yMin = boxMin[1];
    yMax = boxMax[1];
    zMin = boxMin[2];
    zMax = boxMax[2];
    // The plane is always kept inside the table: with a box from -2 to 2 and the plane at 3, zMax
    // becomes 3 and near may not be less.
    float plane = activePlane.getValue();
    if (plane > zMax)
        zMax = plane;
    if (plane < zMin)
        zMin = plane;
}

// Each correction fires that field's sensor at once, so placement runs
// nested before the next test; each test reads the field as it is then.
void TableTop::constrainToLimits() {
    // Reading the limits once is enough, since the corrections change only the table's edges. An
    // edge set to its limit passes the same test in the nested run, so the nesting ends. For
    // example, left dragged to -1 with xMin -2 goes back to -2.
    float xMin, xMax, zMin, zMax, yMin, yMax;
    getLimits(xMin, xMax, zMin, zMax, yMin, yMax);
    if (left.getValue() > xMin)
        left = xMin;
    if (right.getValue() < xMax)
        right = xMax;
    if (far.getValue() > zMin)
        far = zMin;
    if (near.getValue() < zMax)
        near = zMax;
    if (bottom.getValue() > yMin)
        bottom = yMin;
    if (top.getValue() < yMax)
        top = yMax;
}

// A NaN compares unequal to itself, so a table holding one would place its
// handles, hear them move and place them again for ever; an infinity would
// rule infinitely many lines. Neither is let in.
void TableTop::keepFinite() {
    for (int i = 0; i < NUM_SENSED; i++) {
        SoField *field = sensedFields[i];
        const bool isVector = field->isOfType(SoSFVec3f::getClassTypeId());
        // Number fields use only the first slot; the zeros in the others pass the finite test.
        float value[3] = {0, 0, 0};
        if (isVector) {
            const SbVec3f v = static_cast<SoSFVec3f *>(field)->getValue();
            for (int k = 0; k < 3; k++)
                value[k] = v[k];
        } else {
            value[0] = static_cast<SoSFFloat *>(field)->getValue();
        }
        // One bad component rejects the whole vector, so a restored corner never mixes old and new
        // values.
        if (std::isfinite(value[0]) && std::isfinite(value[1]) && std::isfinite(value[2])) {
            std::copy(value, value + 3, lastFinite[i]);
            continue;
        }
        SbName name;
        getFieldName(field, name);
        fprintf(stderr, "TableTop: %s is not a finite number; the table keeps its size\n", name.getString());
        // Fires this field's sensor at once, with the finite value.
        if (isVector)
            static_cast<SoSFVec3f *>(field)->setValue(lastFinite[i]);
        else
            static_cast<SoSFFloat *>(field)->setValue(lastFinite[i][0]);
    }
}

// The order matters: a NaN fails every comparison and would slip through the limits, and handles
// must be placed from values already corrected.
void TableTop::fieldSensorCB(void *data, SoSensor *) {
    TableTop *table = static_cast<TableTop *>(data);
    table->keepFinite();
    table->constrainToLimits();
    table->placeParts();
}

void TableTop::placeParts() {
    float l = left.getValue(), r = right.getValue();
    float n = near.getValue(), f = far.getValue();
    float b = bottom.getValue(), t = top.getValue();
    float a = activePlane.getValue();

    // The corner handles' local axes are x, depth and minus height. With l = -5, n = 5 and b = -1
    // the handle is given (-5, 5, 1), which its rotation carries to (-5, -1, 5) in the table's
    // space.
    placeHandle(nearLeftDragger.getValue(), SbVec3f(l, n, -b));
    placeHandle(farLeftDragger.getValue(), SbVec3f(l, f, -b));
    placeHandle(nearRightDragger.getValue(), SbVec3f(r, n, -b));
    placeHandle(farRightDragger.getValue(), SbVec3f(r, f, -b));
    placeHandle(bottomDragger.getValue(), SbVec3f(b, 0, 0));
    placeHandle(topDragger.getValue(), SbVec3f(t, 0, 0));
    placeHandle(activePlaneDragger.getValue(), SbVec3f(a, 0, 0));

    if (SoNode *node = bottomDraggerPlacer.getValue())
        static_cast<SoTranslation *>(node)->translation.setValue((l + r) / 2, 0, (n + f) / 2);
    // Half extents, so a width of 10 gives a factor of 5. The height factor stays 1, or the bottom
    // handle's travel would no longer equal the bottom field.
    if (SoNode *node = bottomDraggerScale.getValue())
        static_cast<SoScale *>(node)->scaleFactor.setValue((r - l) / 2, 1, (n - f) / 2);

    if (SoNode *node = graphPaper.getValue()) {
        GraphPaper *paper = static_cast<GraphPaper *>(node);
        // The paper is inset by one unit on each side: a table from -5 to 5 gets paper from -4 to
        // 4.
        setIfDifferent(paper->left, l + 1);
        setIfDifferent(paper->right, r - 1);
        setIfDifferent(paper->near, n - 1);
        setIfDifferent(paper->far, f + 1);
        // The paper lies just above the floor and its lines just above the paper, so the surfaces
        // do not coincide. Both stay under the 0.05 at which WorldInfo puts the shadow plane when
        // the bottom handle moves.
        setIfDifferent(paper->paperHeight, float(double(b) + 0.01));
        setIfDifferent(paper->lineHeight, float(double(b) + 0.03));
    }

    if (SoNode *node = activePlaneGeomFitter.getValue()) {
        SoTransform *fitter = static_cast<SoTransform *>(node);
        // A shape reaching from -1 to 1 would fill the box exactly: with bottom 0 and top 10 it is
        // scaled by 5 and centred at 5.
        fitter->scaleFactor.setValue((r - l) / 2, (t - b) / 2, 1);
        fitter->translation.setValue((l + r) / 2, (b + t) / 2, a);
    }
    if (SoNode *node = activePlaneDraggerPlacer.getValue())
        static_cast<SoTransform *>(node)->translation.setValue(l, b, 0);
    if (SoNode *node = topDraggerPlacer.getValue()) {
        SoTransform *placer = static_cast<SoTransform *>(node);
        placer->translation.setValue((l + r) / 2, 0, a);
        // A transform scales before it rotates, so the table's width goes on local y, which the
        // quarter turn lays along x. Local x, the handle's travel, stays unscaled.
        placer->scaleFactor.setValue(1, (r - l) / 2, 1);
    }
}

void TableTop::nearLeftVCCB(void *data, SoDragger *dragger) {
    TableTop *table = static_cast<TableTop *>(data);
    // Both coordinates must be read before either field is written. Dragged from (-5, 5) to (-6,
    // 7), the handle is put back to (-5, 7) as soon as near is set, because left is still -5; the
    // copy still holds -6 for the second write.
    SbVec3f moved = draggedTo(dragger);
    setIfDifferent(table->near, moved[1]);
    setIfDifferent(table->left, moved[0]);
}

void TableTop::farLeftVCCB(void *data, SoDragger *dragger) {
    TableTop *table = static_cast<TableTop *>(data);
    SbVec3f moved = draggedTo(dragger);
    setIfDifferent(table->far, moved[1]);
    setIfDifferent(table->left, moved[0]);
}

void TableTop::nearRightVCCB(void *data, SoDragger *dragger) {
    TableTop *table = static_cast<TableTop *>(data);
    SbVec3f moved = draggedTo(dragger);
    setIfDifferent(table->near, moved[1]);
    setIfDifferent(table->right, moved[0]);
}

void TableTop::farRightVCCB(void *data, SoDragger *dragger) {
    TableTop *table = static_cast<TableTop *>(data);
    SbVec3f moved = draggedTo(dragger);
    setIfDifferent(table->far, moved[1]);
    setIfDifferent(table->right, moved[0]);
}

// Turned upright, the handle's local x is the height. WorldInfo's callback on this handle reads
// the bottom field, not the handle, so it counts on this one having run first.
void TableTop::bottomVCCB(void *data, SoDragger *dragger) {
    setIfDifferent(static_cast<TableTop *>(data)->bottom, draggedTo(dragger)[0]);
}

// The plane itself has no limit: dragged to 6 while near is 5, it pushes near out to 6.
void TableTop::activePlaneVCCB(void *data, SoDragger *dragger) {
    setIfDifferent(static_cast<TableTop *>(data)->activePlane, draggedTo(dragger)[0]);
}

// A top dragged below the smallest box is raised again by the sensor, which also moves the handle
// back.
void TableTop::topVCCB(void *data, SoDragger *dragger) {
    setIfDifferent(static_cast<TableTop *>(data)->top, draggedTo(dragger)[0]);
}
