/*
 * Implements the simplest track segment: a line along the heading it is given, with one shared
 * geometry stretched to length. link fixes the start position and orientation, and
 * getWorldPosition builds on them, so it gives useful results only after linking.
 */
#include "game/Straight.h"

#include "platform/SceneReader.h"

#include <Inventor/nodes/SoTransform.h>

#include <cstdio>

SO_NODE_SOURCE(Straight);

SoSeparator *Straight::sharedStuff = nullptr;

void Straight::initClass() {
    TrackSegment::initClass();
    if (classTypeId == SoType::badType())
        SO_NODE_INIT_CLASS(Straight, TrackSegment, "TrackSegment");
}

Straight::Straight() {
    SO_NODE_CONSTRUCTOR(Straight);
    SO_NODE_ADD_FIELD(length, (1));
    renderCaching = OFF;
}

Straight::Straight(float value) : Straight() {
    // Assigning even an equal value would mark the field as no longer default, and it would then
    // be written out.
    if (value != length.getValue())
        length = value;
    constructSceneGraph();
}

Straight::~Straight() {}

SoSeparator *Straight::readSharedGeometry(const char *fileName) {
    std::string error;
    SoSeparator *geometry = platform::readSceneFile(fileName, error);
    if (geometry == nullptr) {
        fprintf(stderr, "Couldn't open %s\n", fileName);
        if (!error.empty())
            platform::printReadReason(error);
        geometry = new SoSeparator;
    }
    geometry->renderCaching = SoSeparator::OFF;
    geometry->setName(generatedName);
    geometry->ref(); // kept for the process, shared by every segment of the class
    return geometry;
}

void Straight::constructSceneGraph() {
    if (sharedStuff == nullptr)
        sharedStuff = readSharedGeometry("Straight.iv");
    placement = new SoTransform;
    placement->setName(generatedName);
    // A transform affects only the siblings after it, so it has to stand before the shared
    // geometry.
    placement->scaleFactor.setValue(1, 1, length.getValue());
    insertChild(placement, 0);
    addChild(sharedStuff);
}

void Straight::link(SbVec3f &position, SbRotation &heading, TrackSegment *next, TrackSegment *previous, int index) {
    storeLink(position, heading, next, previous, index);
    SbVec3f along;
    // Length 2 with an identity heading moves the position by (0, 0, -200). The heading stays as
    // it is for the next segment.
    startOrientation.multVec(SbVec3f(0, 0, -100 * length.getValue()), along);
    position += along;
}

float Straight::advance(const TrackPosition &position, const TrackPosition &rate, double seconds,
                       float &speedLimit) {
    // At 3 track units per second, 0.5 s on a segment of length 2 gives 0.75 of it. speedLimit is
    // left alone.
    return float(rate.distance * seconds / length.getValue());
}

void Straight::getWorldPosition(const TrackPosition &position, WorldPosition &result) {
    const float f = fraction(position.distance);
    // For distance 4.25, lane 3 and length 2 the local point is (5, 0, -50).
    SbVec3f local(laneOffset(position.lane), 0, -100 * f * length.getValue()), world;
    startOrientation.multVec(local, world);
    result.position = startPosition + world;
    result.orientation = startOrientation;
}

float Straight::getCurvature(const TrackPosition &) { return 1000; }

float Straight::getLength(const TrackPosition &) { return length.getValue(); }
