/*
 * Runs a race test in a scratch folder: small data files are written there, the process changes
 * into it, and a track is parsed from text on request. The scratch folder is the current directory
 * from SetUp to TearDown, so readTrack can write a file that the game then finds by its bare name.
 */
#include "tests/LapsterFixture.h"

#include "game/Car.h"
#include "game/CarPlayer.h"
#include "game/Curve.h"
#include "game/LODD.h"
#include "game/Setup.h"
#include "game/Sky.h"
#include "game/StartFinish.h"
#include "game/Straight.h"
#include "game/Track.h"

#include <Inventor/SoDB.h>
#include <Inventor/fields/SoSFInt32.h>

#include <climits>
#include <unistd.h>

const char *const loopTrack = "Separator { StartFinish { length 1 } Curve { radius 1 angle 0.5 }"
                              " Straight { length 1 } Curve { radius 1 angle 0.5 } }";

namespace {

const char *const carGeometry = "#Inventor V2.0 ascii\nSeparator { Cube { width 5.6 height 6 depth 16 } }\n";

} // namespace

void LapsterTest::SetUpTestSuite() {
    InventorTest::SetUpTestSuite();
    initGameClasses();
    // Tests send from a made-up host, so no route is looked up.
    if (CarPlayer::hostAddr == 0)
        CarPlayer::hostAddr = 0x0a000001;
}

void LapsterTest::SetUp() {
    folder = std::make_unique<suitetest::TempDir>();
    char here[PATH_MAX];
    // The old directory is noted before chdir, as TearDown needs it to step out before the folder
    // is destroyed.
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    startFolder = here;
    folder->write("Straight.iv", "#Inventor V2.0 ascii\nSeparator { Info { string \"straight\" } }\n");
    folder->write("StartFinish.iv", "#Inventor V2.0 ascii\nSeparator { Info { string \"line\" } }\n");
    for (int i = 1; i <= 8; i++)
        folder->write("car" + std::to_string(i) + ".iv", carGeometry);
    folder->write("robotCar.iv", carGeometry);
    ASSERT_EQ(chdir(folder->path().c_str()), 0);
    setTrackType(1);
}

void LapsterTest::TearDown() {
    delete track;
    track = nullptr;
    EXPECT_EQ(chdir(startFolder.c_str()), 0);
    folder.reset();
}

// A second call deletes the first track, so older pointers to it dangle; a text that yields no
// root gives null and leaves track null.
Track *LapsterTest::readTrack(const std::string &text) {
    folder->write("ShortTrack.iv", "#Inventor V2.0 ascii\n" + text + "\n");
    delete track;
    track = new Track;
    SoSeparator *root = track->getTrack(1);
    if (root == nullptr) {
        delete track;
        track = nullptr;
        return nullptr;
    }
    root->ref(); // kept for the test process: the cars hang in it
    return track;
}

void LapsterTest::setTrackType(int type) {
    // Yields the existing field when one of this name and type is there, so repeated calls set one
    // value.
    SoSFInt32 *field = static_cast<SoSFInt32 *>(SoDB::createGlobalField("trackType", SoSFInt32::getClassTypeId()));
    field->setValue(type);
}
