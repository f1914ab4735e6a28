// One input as a track file, as a fuzz target: whatever the bytes, the
// guarded reader and the track's set-up refuse them with a reason or give a
// loop on which positions move, map into the world and take grid slots,
// and a robot car drives a few seconds, without a fault. Seeds: the shipped
// tracks and the tracks of the tests, good and refused.

#include "fuzz/FuzzRace.h"
#include "game/Track.h"
#include "platform/SceneReader.h"
#include "testing/FuzzReplay.h"

#include <Inventor/nodes/SoSeparator.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

void initOnce() {
    static bool done = false;
    if (done)
        return;
    done = true;
    enterFuzzFolder();
    suitetest::limitReadsForFuzzing();
}

void moveAround(Track &track) {
    const float n = float(track.segmentCount());
    const float distances[] = {0, 0.5f, n - 0.01f, 2 * n + 0.3f, -0.7f, 7 * n};
    const float lanes[] = {-1, 0, 2.5f, 5, 7};
    const float rates[] = {0, 3, -3, 40, -40, 999};
    for (float d : distances)
        for (float lane : lanes) {
            const TrackPosition at(d, lane);
            for (float rate : rates) {
                TrackPosition moved;
                float limit;
                track.getNewPosition(at, TrackPosition(rate, 1), SbTime(1.0), moved, limit);
            }
            WorldPosition world;
            track.getWorldPosition(at, world);
            track.getCurvature(at);
            track.getSegmentLength(at);
            track.atFinishLine(at);
            TrackPosition slot;
            track.assignStartingPosition(at, slot);
        }
    track.clearStartingPositions();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    initOnce();
    std::string error;
    SoSeparator *root = platform::readSceneBuffer(data, size, "fuzz track", error);
    if (root == nullptr)
        return 0;
    root->ref();
    {
        Track track;
        if (track.setUpTrack(root, error) != nullptr) {
            moveAround(track);
            FuzzRace race(&track);
            for (int i = 0; i < 150; i++)
                race.frame();
        }
    }
    root->unref();
    return 0;
}

suitetest::FuzzSeeds fuzzSeeds() {
    suitetest::FuzzSeeds seeds;
    for (const char *shipped : {"ShortTrack.iv", "LongTrack.iv"}) {
        std::ifstream in(std::string(LAPSTER_SOURCE_DIR "/data/") + shipped, std::ios::binary);
        seeds.emplace_back(shipped, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    const std::string header = "#Inventor V2.0 ascii\n";
    const char *const tracks[][2] = {
        {"loop.iv", "Separator { StartFinish { length 1 } Curve { radius 1 angle 0.5 }"
                    " Straight { length 1 } Curve { radius 1 angle 0.5 } }"},
        {"right-bends.iv", "Separator { StartFinish { length 2 } Curve { radius -1 angle -0.5 } Straight { length 2 }"
                           " Curve { radius -1 angle -0.5 } }"},
        {"circle.iv", "Separator { Curve { radius 2 angle 1 } }"},
        {"short-segments.iv", "Separator { StartFinish { length 0.02 } Straight { length 0.02 } }"},
        {"shared.iv", "Separator { DEF s Straight { length 1 } USE s }"},
        {"no-segment.iv", "Separator { Cube {} }"},
        {"no-length.iv", "Separator { Straight { length 0 } }"},
        {"tight-bend.iv", "Separator { Curve { radius 0.1 angle 0.25 } }"},
        {"broken.iv", "Separator { Curve { radius } }"},
    };
    for (const auto &track : tracks)
        seeds.emplace_back(track[0], header + track[1] + "\n");
    return seeds;
}
