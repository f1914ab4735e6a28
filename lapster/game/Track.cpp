/*
 * Loads a track scene, checks its segments, chains them into a loop and answers position queries
 * by passing them to the segment concerned. setUpTrack fills the node list that segmentAt indexes,
 * so until it has succeeded the queries fall back to fixed results. The grid counts tie the start
 * to the finish: assignStartingPosition raises them, and atFinishLine measures its window from
 * them. Cars hang under a separator of their own, added after the track's geometry.
 */
#include "game/Track.h"

#include "game/Car.h"
#include "game/Curve.h"
#include "game/TrackSegment.h"
#include "platform/SceneReader.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The negated test sends NaN to lane 0 together with negatives. Fractions are cut, 2.7 giving 2,
// and the off-road lanes 6 and 7 count as 5.
int laneIndex(float lane) {
    if (!(lane >= 0))
        return 0;
    return std::min(int(lane), 5);
}

// A motion step longer than this many track units is no car's: without a
// bound a huge or broken rate would recurse across segments without end.
constexpr double longestStep = 1000;

} // namespace

Track::Track() {}

Track::~Track() {}

SoSeparator *Track::getTrack(int shortTrack) {
    if (trackRoot != nullptr)
        return trackRoot;
    const char *fileName = shortTrack ? "ShortTrack.iv" : "LongTrack.iv";
    std::string error;
    SoSeparator *root = platform::readSceneFile(fileName, error);
    if (root == nullptr) {
        platform::printReadReason(error);
        return nullptr;
    }
    // The search in setUpTrack takes and drops references to the root; without this one the count
    // would fall back to zero and delete the scene. unrefNoDelete later gives it up without
    // deleting.
    root->ref();
    if (setUpTrack(root, error) == nullptr) {
        fprintf(stderr, "%s: %s\n", fileName, error.c_str());
        root->unref();
        return nullptr;
    }
    root->unrefNoDelete();
    return trackRoot;
}

SoSeparator *Track::setUpTrack(SoSeparator *root, std::string &error) {
    SoSearchAction search;
    search.setType(TrackSegment::getClassTypeId(), TRUE);
    search.setInterest(SoSearchAction::ALL);
    search.apply(root);
    const SoPathList &paths = search.getPaths();
    SoNodeList found;
    for (int i = 0; i < paths.getLength(); i++) {
        SoNode *tail = paths[i]->getTail();
        // A segment used twice in the file would be linked twice, to
        // different neighbours; the loop has one place for each.
        if (found.find(tail) >= 0) {
            error = "a track segment is used twice";
            return nullptr;
        }
        TrackSegment *segment = static_cast<TrackSegment *>(tail);
        if (segment->isOfType(Curve::getClassTypeId()) &&
            !(std::fabs(static_cast<Curve *>(segment)->angle.getValue()) <= Curve::MOST_TURNS)) {
            error = "track segment " + std::to_string(i + 1) + " bends more than " +
                    std::to_string(int(Curve::MOST_TURNS)) + " turns";
            return nullptr;
        }
        // Every lane a car can take, on and off the road, must have a
        // length: a bend whose centre lies under the road has none there.
        const float inner = segment->getCurvature(TrackPosition(0, -1));
        const float outer = segment->getCurvature(TrackPosition(0, 7));
        for (float lane : {-1.0f, 7.0f}) {
            const float length = std::fabs(segment->getLength(TrackPosition(0, lane)));
            // The product test wants the same sign at both outer lanes. Radii of 20 and -60 put
            // the bend's centre between them and give -1200, which is refused. The negated
            // comparisons catch NaN as well.
            if (!(length > 0.01f) || !std::isfinite(length) || !(inner * outer > 0)) {
                error = "track segment " + std::to_string(i + 1) + " has no usable length";
                return nullptr;
            }
        }
        found.append(tail);
    }
    if (found.getLength() == 0) {
        error = "no track segments";
        return nullptr;
    }
    // The old list is replaced only now, after every check, so a refused scene leaves the track as
    // it was.
    truncate(0);
    for (int i = 0; i < found.getLength(); i++)
        append(found[i]);
    const int n = getLength();
    SbVec3f position(0, 0, 0);
    SbRotation heading(SbVec3f(0, 1, 0), 0);
    // Each link moves position and heading on to the start of the next, so the order matters. With
    // four segments, the first has the last (3) as its previous and the last has 0 as its next.
    for (int i = 0; i < n; i++)
        static_cast<TrackSegment *>((*this)[i])
            ->link(position, heading, static_cast<TrackSegment *>((*this)[(i + 1) % n]),
                   static_cast<TrackSegment *>((*this)[(n + i - 1) % n]), i);

    trackRoot = root;
    carsSeparator = new SoSeparator;
    carsSeparator->renderCaching = SoSeparator::OFF;
    trackRoot->addChild(carsSeparator);
    // Placed ahead of the cars, which are added later, so that it applies to them.
    SoLightModel *phong = new SoLightModel;
    phong->model = SoLightModel::PHONG;
    carsSeparator->addChild(phong);
    SoSFInt32 *type = static_cast<SoSFInt32 *>(SoDB::getGlobalField("trackType"));
    if (type != nullptr && type->isOfType(SoSFInt32::getClassTypeId()) && type->getValue() == 2)
        carsSeparator->addChild(new SoTexture2); // the cars are drawn untextured on the textured track
    return trackRoot;
}

TrackSegment *Track::segmentAt(float distance) const {
    const int n = getLength();
    if (n == 0 || !std::isfinite(distance))
        return nullptr;
    const double whole = std::floor(double(distance));
    // The remainder is taken before the conversion, so a large distance still fits an int. With 5
    // segments, 12.3 gives 2, while -0.5 floors to -1 and wraps to 4.
    int index = int(std::fmod(whole, double(n)));
    if (index < 0)
        index += n;
    return static_cast<TrackSegment *>((*this)[index]);
}

void Track::getNewPosition(const TrackPosition &position, const TrackPosition &rate, const SbTime &elapsed,
                           TrackPosition &newPosition, float &speedLimit) const {
    // Set before the checks, so a refused step leaves the car where it was, with a limit of 1000.
    newPosition = position;
    speedLimit = 1000;
    TrackSegment *segment = segmentAt(position.distance);
    const double dt = elapsed.getValue();
    if (segment == nullptr || !std::isfinite(position.lane) || !std::isfinite(rate.distance) ||
        !std::isfinite(rate.lane) || !std::isfinite(dt) || std::fabs(rate.distance * dt) > longestStep)
        return;
    segment->getNewPosition(position, rate, elapsed, newPosition, speedLimit);
}

void Track::getWorldPosition(const TrackPosition &position, WorldPosition &result) const {
    TrackSegment *segment = segmentAt(position.distance);
    if (segment == nullptr || !std::isfinite(position.lane)) {
        result = WorldPosition();
        return;
    }
    segment->getWorldPosition(position, result);
}

float Track::getCurvature(const TrackPosition &position) const {
    TrackSegment *segment = segmentAt(position.distance);
    return segment != nullptr ? segment->getCurvature(position) : 1000;
}

float Track::getSegmentLength(const TrackPosition &position) const {
    TrackSegment *segment = segmentAt(position.distance);
    return segment != nullptr ? segment->getLength(position) : 0;
}

SbBool Track::atFinishLine(const TrackPosition &position) const {
    const int n = getLength();
    if (n == 0 || !std::isfinite(position.distance) || position.distance < n)
        return FALSE;
    const float r = std::fmod(position.distance, float(n));
    // The window is one segment long and ends behind the lane's last grid slot. With 10 segments
    // and two cars in the lane, e is 9.4: distance 19 is inside, while the slots at 19.99 and
    // 19.69 are past it, so a waiting car does not count as finishing.
    const float e = float(n) - 0.3f * float(laneGridCounts[laneIndex(position.lane)]);
    return e - 1 < r && r < e;
}

void Track::assignStartingPosition(const TrackPosition &requested, TrackPosition &gridSlot) {
    const int lane = laneIndex(requested.lane);
    const int n = getLength();
    gridSlot.lane = float(lane);
    // Slots lie at the end of the second lap, 0.3 apart: 19.99, then 19.69 with 10 segments. The
    // 0.3 must match the one in atFinishLine.
    gridSlot.distance = 2 * float(n) - 0.01f - 0.3f * float(laneGridCounts[lane]);
    laneGridCounts[lane]++;
}

// This also moves the finish windows, which are measured from the same counts.
void Track::clearStartingPositions() { std::fill(std::begin(laneGridCounts), std::end(laneGridCounts), 0); }

void Track::addCar(Car *car) {
    if (carsSeparator != nullptr)
        carsSeparator->addChild(car->getCarRoot());
}

void Track::removeCar(Car *car) {
    if (carsSeparator == nullptr)
        return;
    int index = carsSeparator->findChild(car->getCarRoot());
    if (index >= 0)
        carsSeparator->removeChild(index);
}
