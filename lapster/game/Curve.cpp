/*
 * Turns a radius and an angle into an arc of track, as arithmetic for the cars and as a drawn
 * road. Both work in a frame that starts on the centre line, with travel towards -z and the
 * turning centre at x = -R, where R is 100 times the radius field. link() passes the pose at the
 * arc's end on to the next segment and must run before world positions are asked for. The road is
 * built from the field values at the moment constructSceneGraph() runs.
 */
#include "game/Curve.h"

#include "game/LODD.h"

#include <Inventor/SoDB.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoIndexedTriangleStripSet.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoTriangleStripSet.h>

#include <cmath>
#include <vector>

SO_NODE_SOURCE(Curve);

void Curve::initClass() {
    TrackSegment::initClass();
    LODD::initClass();
    if (classTypeId == SoType::badType())
        SO_NODE_INIT_CLASS(Curve, TrackSegment, "TrackSegment");
}

Curve::Curve() {
    SO_NODE_CONSTRUCTOR(Curve);
    SO_NODE_ADD_FIELD(radius, (1));
    SO_NODE_ADD_FIELD(angle, (0.25));
    renderCaching = OFF;
}

Curve::Curve(float r, float a) : Curve() {
    // Assigning a field clears its default flag even when the value is the same, and Inventor
    // writes non-default fields to files; hence the comparison.
    if (r != radius.getValue())
        radius = r;
    if (a != angle.getValue())
        angle = a;
    constructSceneGraph();
}

Curve::~Curve() {}

// Moves position and heading on to the arc's end, after storeLink() has been given them as the
// start. With radius 1 and angle 0.25, a is a quarter turn and R is 100, so the local step is
// (-100, 0, -100).
void Curve::link(SbVec3f &position, SbRotation &heading, TrackSegment *next, TrackSegment *previous, int index) {
    storeLink(position, heading, next, previous, index);
    const float a = float(2 * M_PI) * angle.getValue();
    const float R = 100 * radius.getValue();
    SbVec3f along;
    startOrientation.multVec(SbVec3f(R * std::cos(a) - R, 0, -R * std::sin(a)), along);
    position += along;
    heading *= SbRotation(SbVec3f(0, 1, 0), a);
}

// With radius 1 and a lane offset of 0 the limit is 150. Car compares it with 40 x speed, so this
// host's racing cars crash there above a speed of 3.75.
float Curve::speedLimit(float lane) const {
    return 1.5f * std::fabs(100 * (radius.getValue() + laneOffset(lane) / 100));
}

// Gives the share of the segment covered, not a distance: at length 1.57 and speed 1, half a
// second covers about 0.32. The limit passed in can only be lowered, so a stricter one met earlier
// stands.
float Curve::advance(const TrackPosition &position, const TrackPosition &rate, double seconds, float &limit) {
    const float length = std::fabs(getLength(position));
    limit = std::min(limit, speedLimit(position.lane));
    return float(rate.distance * seconds / length);
}

void Curve::getWorldPosition(const TrackPosition &position, WorldPosition &result) {
    const float t = float(2 * M_PI) * angle.getValue() * fraction(position.distance);
    const float r = getCurvature(position);
    const float R = 100 * radius.getValue();
    SbVec3f local(r * std::cos(t) - R, 0, -r * std::sin(t)), world;
    startOrientation.multVec(local, world);
    result.position = startPosition + world;
    result.orientation = SbRotation(SbVec3f(0, 1, 0), t) * startOrientation;
}

// The signed radius of the lane in world units, not its inverse: getWorldPosition() follows the
// arc with it, and Car::beginCrash() uses its sign to pick the side a car is thrown to.
float Curve::getCurvature(const TrackPosition &position) {
    return 100 * radius.getValue() + laneOffset(position.lane);
}

float Curve::getLength(const TrackPosition &position) {
    return float(2 * M_PI) * (radius.getValue() + laneOffset(position.lane) / 100) * angle.getValue();
}

int Curve::arcSteps(float a) {
    if (!(std::fabs(a) <= MOST_TURNS))
        return 0;
    // Rounds up at 24 steps a turn: 0.25 gives int(6.99) = 6, while 0.26 gives int(7.23) = 7.
    return int(24 * std::fabs(a) + 0.99f);
}

namespace {

int trackDetail() {
    SoSFInt32 *type = static_cast<SoSFInt32 *>(SoDB::getGlobalField("trackType"));
    if (type == nullptr || !type->isOfType(SoSFInt32::getClassTypeId()))
        return 1;
    return type->getValue();
}

SoBaseColor *colour(float r, float g, float b) {
    SoBaseColor *c = new SoBaseColor;
    c->rgb.setValue(r, g, b);
    return c;
}

} // namespace

void Curve::constructSceneGraph() {
    placement = new SoTransform;
    placement->setName(generatedName);
    insertChild(placement, 0);

    const int n = arcSteps(angle.getValue());
    const float A = angle.getValue();
    const float R = 100 * radius.getValue();
    const bool textured = trackDetail() == 2;
    if (n < 1)
        return; // no arc to build a road on

    // For n = 6 there are 42 points: 0 to 13 are the tarmac's edges, two a step, and 14 to 41 the
    // shoulders, four a step in order of r. The index sums below rest on this layout, and the
    // unindexed tarmac strip needs its points first.
    std::vector<SbVec3f> points(size_t(6 * (n + 1)));
    auto at = [&](float r, float y, float t) { return SbVec3f(r * std::cos(t) - R, y, -r * std::sin(t)); };
    for (int i = 0; i <= n; i++) {
        const float t = float(2 * M_PI) * A * float(i) / float(n);
        points[size_t(2 * i)] = at(R - 32.5f, 0, t);
        points[size_t(2 * i + 1)] = at(R + 32.5f, 0, t);
        points[size_t(2 * n + 2 + 4 * i)] = at(R - 50.5f, -1, t);
        points[size_t(2 * n + 3 + 4 * i)] = at(R - 36.5f, -0.5f, t);
        points[size_t(2 * n + 4 + 4 * i)] = at(R + 36.5f, -0.5f, t);
        points[size_t(2 * n + 5 + 4 * i)] = at(R + 50.5f, -1, t);
    }

    SoSeparator *road = new SoSeparator;
    road->setName(generatedName);
    addChild(road);
    SoCoordinate3 *coordinates = new SoCoordinate3;
    coordinates->point.setValues(0, int(points.size()), points.data());
    road->addChild(coordinates);
    road->addChild(textured ? colour(0.9f, 0.9f, 0.9f) : colour(0.6f, 0.6f, 0.6f));
    SoTriangleStripSet *tarmac = new SoTriangleStripSet;
    tarmac->numVertices.setValue(2 * n + 2);
    road->addChild(tarmac);

    road->addChild(textured ? colour(0.8f, 0.8f, 0.8f) : colour(0.3f, 0.1f, 0.0f));
    if (textured) {
        SoTexture2 *dirt = new SoTexture2;
        dirt->filename = "dirt.rgb";
        road->addChild(dirt);
    }
    std::vector<int32_t> shoulders;
    for (int side = 0; side < 2; side++) {
        for (int i = 0; i <= n; i++) {
            shoulders.push_back(2 * n + 2 + 2 * side + 4 * i);
            shoulders.push_back(2 * n + 3 + 2 * side + 4 * i);
        }
        shoulders.push_back(-1);
    }
    SoIndexedTriangleStripSet *shoulderStrips = new SoIndexedTriangleStripSet;
    shoulderStrips->coordIndex.setValues(0, int(shoulders.size()), shoulders.data());
    road->addChild(shoulderStrips);
    if (textured) {
        // A texture stays in force for later siblings, so the shared node of this name, when there
        // is one, replaces the dirt before the kerbs are drawn.
        SoNode *off = SoNode::getByName("OffTexture");
        if (off != nullptr && off->isOfType(SoTexture2::getClassTypeId()))
            road->addChild(off);
    }

    // The inner kerb alternates red and white quads, one per arc step.
    for (int parity = 0; parity < 2; parity++) {
        road->addChild(parity == 0 ? colour(1, 0, 0) : colour(1, 1, 1));
        std::vector<int32_t> quads;
        for (int i = parity; i + 1 <= n; i += 2) {
            // A negative R puts the centre on the right, so the inner edge is then the one at R +
            // 32.5.
            if (R > 0)
                quads.insert(quads.end(), {2 * n + 3 + 4 * i, 2 * i, 2 * i + 2, 2 * n + 7 + 4 * i, -1});
            else
                quads.insert(quads.end(), {2 * i + 1, 2 * n + 4 + 4 * i, 2 * n + 8 + 4 * i, 2 * i + 3, -1});
        }
        SoIndexedFaceSet *kerb = new SoIndexedFaceSet;
        kerb->coordIndex.setValues(0, int(quads.size()), quads.data());
        road->addChild(kerb);
    }
    // One unbroken strip on the side away from the centre; it takes the white left in force by the
    // second kerb pass.
    std::vector<int32_t> outer;
    for (int i = 0; i <= n; i++) {
        if (R >= 0) {
            outer.push_back(2 * i + 1);
            outer.push_back(2 * n + 4 + 4 * i);
        } else {
            outer.push_back(2 * n + 3 + 4 * i);
            outer.push_back(2 * i);
        }
    }
    outer.push_back(-1);
    SoIndexedTriangleStripSet *outerKerb = new SoIndexedTriangleStripSet;
    outerKerb->coordIndex.setValues(0, int(outer.size()), outer.data());
    road->addChild(outerKerb);

    road->addChild(colour(0, 0, 0));
    const int slotPoints = 3 * n + 1;
    std::vector<SbVec3f> slots(size_t(6 * slotPoints));
    for (int j = 0; j < 6; j++) {
        const float r = R - 25 + 10 * float(j);
        for (int i = 0; i < slotPoints; i++) {
            // The slots start a little before the segment, so no gap shows at the joint.
            const float t = i == 0 ? -0.015f / radius.getValue() : float(2 * M_PI) * A * float(i) / float(3 * n);
            slots[size_t(j * slotPoints + i)] = at(r, 0.7f, t);
        }
    }
    // Replaces the road's points for what follows, so it has to come after the shapes that index
    // them.
    SoCoordinate3 *slotCoordinates = new SoCoordinate3;
    slotCoordinates->point.setValues(0, int(slots.size()), slots.data());
    road->addChild(slotCoordinates);
    SoLineSet *slotLines = new SoLineSet;
    for (int j = 0; j < 6; j++)
        slotLines->numVertices.set1Value(j, slotPoints);
    road->addChild(slotLines);
}
