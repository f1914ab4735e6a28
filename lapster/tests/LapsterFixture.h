#ifndef LAPSTER_TESTS_LAPSTER_FIXTURE_H
#define LAPSTER_TESTS_LAPSTER_FIXTURE_H

// Headless games: the toolkit with the race's classes, run inside a
// scratch folder that holds small data files (segment, car and robot
// geometry, a four-segment track), as the game finds them in its own.

#include "game/TrackPosition.h"
#include "testing/InventorTest.h"

#include <memory>
#include <string>

class Track;

// A loop of four segments: start-finish straight, left half turn of
// radius 1, straight, left half turn; n = 4, closed at the origin.
extern const char *const loopTrack;

class LapsterTest : public suitetest::InventorTest {
  protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Reads a track from text through the game's own reading of "ShortTrack.iv".
    Track *readTrack(const std::string &text);
    // Sets the global field "trackType".
    static void setTrackType(int type);

    std::unique_ptr<suitetest::TempDir> folder;
    std::string startFolder;
    Track *track = nullptr;
};

#endif
