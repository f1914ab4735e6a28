/*
 * Checks the start screen and the score table by sending mouse and key events through the scene
 * graph and reading the texts and switches that result. Setup, Panel and HighScore all keep static
 * state: the fixture sets Setup's, while the table tests set the finished game's level and score
 * in Panel and point HighScore at a file in a temporary folder. Calling displayHighScores then
 * enters the game, writes the file and shows the table. Reading that file again with
 * HighScore::init tells what was stored from what was drawn.
 */
#include "game/HighScore.h"
#include "game/Panel.h"
#include "game/Scene.h"
#include "game/Setup.h"

#include "tests/ScoreBytes.h"
#include "tests/VoidrunnerFixture.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoShape.h>
#include <Inventor/events/SoKeyboardEvent.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/fields/SoMFString.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTranslation.h>

#include <string>
#include <vector>

namespace {

// The callbacks capture nothing, so what they count is kept out here and set back to zero before
// each test.
int starts = 0;
int quits = 0;

// Window pixels (y upwards) of the start screen's targets in a 900 x 720 window.
const SbVec2s soundBox(124, 470), levelDown5(315, 301), levelDown1(378, 301), levelUp1(522, 301),
    levelUp5(585, 301), startButton(450, 122), emptySpace(850, 40);

class SetupTest : public VoidrunnerTest {
  protected:
    void SetUp() override {
        VoidrunnerTest::SetUp();
        Setup::init();
        Setup::startCB = [] { starts++; };
        Setup::quitCB = [] { quits++; };
        Setup::soundOn = 1;
        Setup::startLevel = 1;
        Setup::playerName = "tester";
        // The graph is asked for after the settings above, as this call brings the texts up to
        // date with them; a later test changes the player's name and calls it again for that
        // reason.
        Setup::getGraph();
        starts = quits = 0;
    }
    void TearDown() override {
        Setup::cleanUp();
        VoidrunnerTest::TearDown();
    }
    // The event goes through the graph as one from a window would. The viewport must have the 900
    // x 720 size for which the targets' pixels were taken, or the pick would land elsewhere.
    void button(SbVec2s at, SoButtonEvent::State state) {
        SoMouseButtonEvent event;
        event.setButton(SoMouseButtonEvent::BUTTON1);
        event.setState(state);
        event.setPosition(at);
        SoHandleEventAction action(SbViewportRegion(900, 720));
        action.setEvent(&event);
        action.apply(Setup::root);
    }
    // Both halves are needed, at the same place: the press saves the target and the release acts
    // on it.
    void click(SbVec2s at) {
        button(at, SoButtonEvent::DOWN);
        button(at, SoButtonEvent::UP);
    }
    void key(SoKeyboardEvent::Key k, SoButtonEvent::State state) {
        SoKeyboardEvent event;
        event.setKey(k);
        event.setState(state);
        SoHandleEventAction action(SbViewportRegion(900, 720));
        action.setEvent(&event);
        action.apply(Setup::root);
    }
};

TEST_F(SetupTest, EveryTargetOfTheFileIsFoundByItsName) {
    SoSeparator *root = static_cast<SoSeparator *>(Setup::root);
    // The names are indexed by the Hit values. The loop begins at 1, and noHit is checked by
    // itself at the end.
    for (int h = 1; h < Setup::numHits; h++) {
        SCOPED_TRACE(Setup::hitNames[h]);
        SoNode *target = Scene::findUnder(Setup::hitNames[h], root);
        ASSERT_NE(target, nullptr);
        // A pick on any shape inside the target walks up to it.
        SoSearchAction search;
        search.setType(SoShape::getClassTypeId());
        // Without this the search would skip shapes under a switch that is off.
        search.setSearchingAll(TRUE);
        search.apply(target);
        ASSERT_NE(search.getPath(), nullptr);
        // The path found belongs to the search action, so a copy is taken and held by a reference
        // of its own until it has been tested.
        SoPath *full = search.getPath()->copy();
        full->ref();
        EXPECT_EQ(Setup::getHit(full), Setup::Hit(h));
        full->unref();
    }
    EXPECT_EQ(Setup::getHit(nullptr), Setup::noHit);
}

TEST_F(SetupTest, ClicksToggleAndChangeTheStartLevelWithinOneToFifty) {
    click(soundBox);
    EXPECT_EQ(Setup::soundOn, 0);
    EXPECT_EQ(which("SetupSoundSwitch"), SO_SWITCH_NONE);
    click(soundBox);
    EXPECT_EQ(which("SetupSoundSwitch"), SO_SWITCH_ALL);

    // Steps that would leave the range stop at its ends: 48 + 5 gives 50 and 3 - 5 gives 1.
    const struct {
        int from;
        SbVec2s target;
        int to;
    } levels[] = {{1, levelUp1, 2},   {1, levelUp5, 6},    {48, levelUp5, 50}, {50, levelUp5, 50}, {50, levelUp1, 50},
                  {3, levelDown5, 1}, {1, levelDown5, 1}, {1, levelDown1, 1}, {2, levelDown1, 1}, {9, levelDown5, 4}};
    for (auto c : levels) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        Setup::startLevel = c.from;
        click(c.target);
        EXPECT_EQ(Setup::startLevel, c.to);
        // The level was set directly, without touching the text, so the text is compared where the
        // click has changed the level and so rewritten it.
        if (c.from != c.to) {
            EXPECT_EQ(strings("SetupStartLevelText")[0], std::to_string(c.to));
        }
    }
}

TEST_F(SetupTest, ATargetActsOnlyWhenPressAndReleaseMeetIt) {
    // Pressing one target and releasing over another triggers neither, and the release clears the
    // saved target. The release over the start button that follows therefore has no press to
    // match.
    button(startButton, SoButtonEvent::DOWN);
    button(levelUp1, SoButtonEvent::UP);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(Setup::startLevel, 1);
    EXPECT_EQ(Setup::saveHit, Setup::noHit);
    button(startButton, SoButtonEvent::UP);
    EXPECT_EQ(starts, 0) << "the saved target was cleared";
    click(startButton);
    EXPECT_EQ(starts, 1);
    button(startButton, SoButtonEvent::DOWN);
    button(emptySpace, SoButtonEvent::UP);
    EXPECT_EQ(Setup::saveHit, Setup::noHit) << "nothing picked clears the saved target";
}

TEST_F(SetupTest, QuitsOnTheKeyPress) {
    key(SoKeyboardEvent::A, SoButtonEvent::DOWN);
    EXPECT_EQ(quits, 0);
    // Q is sent as a press and Escape as a release, and each of them quits once; the letter A does
    // nothing.
    key(SoKeyboardEvent::Q, SoButtonEvent::DOWN);
    EXPECT_EQ(quits, 1);
    key(SoKeyboardEvent::ESCAPE, SoButtonEvent::UP);
    EXPECT_EQ(quits, 2);
}

TEST_F(SetupTest, TheScoreTableShowsTheGameAndIsSaved) {
    suitetest::TempDir folder;
    const std::string file = folder.file("scores");
    HighScore::init(file.c_str());
    HighScore::addScore("ann", 5, 9000);
    HighScore::addScore("bo", 2, 100);
    // The finished game is not added by hand: displayHighScores takes its level and score from
    // Panel and the name from Setup. With 5000 points it goes between 9000 and 100, as rank 2.
    Panel::level = 4;
    Panel::score = 5000;
    Setup::displayHighScores();
    EXPECT_EQ(which("SetupMainSwitch"), SO_SWITCH_NONE);
    EXPECT_EQ(which("SetupHighScoreSwitch"), SO_SWITCH_ALL);
    EXPECT_EQ(strings("SetupHighScoreNames"), (std::vector<std::string>{"Name", "ann", "tester", "bo"}));
    EXPECT_EQ(strings("SetupHighScoreRanks"), (std::vector<std::string>{"Rank", "1", "2", "3"}));
    EXPECT_EQ(strings("SetupHighScoreLevels"), (std::vector<std::string>{"Level", "5", "4", "2"}));
    EXPECT_EQ(strings("SetupHighScores"), (std::vector<std::string>{"Score", "9000", "5000", "100"}));
    EXPECT_EQ(which("SetupHighScoreNewSwitch"), SO_SWITCH_ALL);
    // The marker for the new entry is moved down to its row, here the second.
    EXPECT_EQ(static_cast<SoTranslation *>(Scene::find("SetupHighScoreNewTranslation"))->translation.getValue(),
              SbVec3f(0, -13.1f, 0));
    // Opening the file again replaces the table in memory, so the count of 3 comes from what was
    // written.
    HighScore::init(file.c_str());
    EXPECT_EQ(HighScore::getNumScores(), 3) << "the table was written";
    Setup::restart();
    EXPECT_EQ(which("SetupMainSwitch"), SO_SWITCH_ALL);
    EXPECT_EQ(which("SetupHighScoreSwitch"), SO_SWITCH_NONE);
}

// Another copy, or a player clearing the shared file, may leave fewer entries
// than the table showed after an earlier game: the rows past them go, not
// only their names.
TEST_F(SetupTest, AScoreFileThatShrankLeavesNoRowsOfTheEarlierTable) {
    suitetest::TempDir folder;
    const std::string file = folder.file("scores");
    HighScore::init(file.c_str());
    // The falling scores of 9000, 8999 and 8998 keep the three entries apart; with the game's 5000
    // the table has four rows below its heading.
    for (int i = 0; i < 3; i++)
        HighScore::addScore("ann", 5, 9000 - i);
    Panel::level = 4;
    Panel::score = 5000;
    Setup::displayHighScores();
    ASSERT_EQ(strings("SetupHighScores").size(), 5u);
    // The file is replaced behind the table's back by one with a single entry. As cy turns up in
    // the next table, displayHighScores must read the file anew and not go by what it has in
    // memory.
    folder.write("scores", ScoreBytes().i32(1).entry("cy", 2, 7000).data);
    Panel::level = 1;
    Panel::score = 10;
    Setup::displayHighScores();
    EXPECT_EQ(strings("SetupHighScoreNames"), (std::vector<std::string>{"Name", "cy", "tester"}));
    EXPECT_EQ(strings("SetupHighScoreRanks"), (std::vector<std::string>{"Rank", "1", "2"}));
    EXPECT_EQ(strings("SetupHighScoreLevels"), (std::vector<std::string>{"Level", "2", "1"}));
    EXPECT_EQ(strings("SetupHighScores"), (std::vector<std::string>{"Score", "7000", "10"}));
}

// The score file may hold any bytes, and a name from the command line may be
// in another encoding: what the toolkit cannot draw is shown as '?', as a
// string it cannot convert blanks every name drawn after it. The file keeps
// the names as they were.
TEST_F(SetupTest, NamesTheToolkitCannotDrawAreShownMarked) {
    suitetest::TempDir folder;
    const std::string file = folder.file("scores");
    HighScore::init(file.c_str());
    HighScore::addScore("ok", 5, 900);
    // Here 0xf6 would have to begin a longer UTF-8 sequence, but a plain r follows, so this one
    // byte becomes one mark and the rest of the name stays. The four bytes of the next name are a
    // single valid character and also give a single mark.
    HighScore::addScore("J\xf6rg", 4, 800);            // Latin-1
    HighScore::addScore("x\xf0\x9f\x98\x80y", 3, 700); // beyond U+FFFF
    Setup::playerName = "\xe9t\xe9";
    Panel::level = 1;
    Panel::score = 600;
    Setup::displayHighScores();
    EXPECT_EQ(strings("SetupHighScoreNames"), (std::vector<std::string>{"Name", "ok", "J?rg", "x?y", "?t?"}));
    // The start screen shows the player's name too and must mark it in the same way; asking for
    // the graph again puts the new name into its text.
    Setup::getGraph();
    EXPECT_EQ(strings("SetupNameText").back(), "?t?");
    HighScore::init(file.c_str());
    ASSERT_EQ(HighScore::getNumScores(), 4);
    const char *name;
    int level, score;
    // Entries are counted from 0, so 1 is the second best, and its odd byte is back unchanged
    // after a round trip through the file.
    HighScore::getScore(1, name, level, score);
    EXPECT_EQ(std::string(name), "J\xf6rg");
}

// The table's columns stay apart for any name: a name too wide for its
// column is cut where it is drawn, with "...", between two characters; the
// score file keeps every name whole.
TEST_F(SetupTest, LongNamesAreCutWhereTheyAreDrawnAndKeptWholeInTheFile) {
    suitetest::TempDir folder;
    const std::string file = folder.file("scores");
    HighScore::init(file.c_str());
    std::string umlauts;
    for (int i = 0; i < 40; i++)
        umlauts += "\xc3\x84"; // U+00C4 in UTF-8
    // Wide letters, a name of the greatest length, one that fits, one with blanks wherever it
    // might be cut, one of two-byte characters and one of separate words: each tries another side
    // of the cutting.
    const std::vector<std::string> stored = {
        std::string(25, 'W'), std::string(HighScore::maxNameLength, 'M'), "ann",
        "W W W W W W W W W W W W W W W W W W W W W W W W W", umlauts, "WWWW WWWW WWWW WWWW WWWW WWWW"};
    // The widest levels the file can hold, below every name.
    for (size_t i = 0; i < stored.size(); i++)
        HighScore::addScore(stored[i].c_str(), i % 2 ? -2147483647 - 1 : 2147483647, 1000 - int(i));
    Setup::playerName = std::string(60, 'W');
    Panel::level = 1000000000;
    Panel::score = 1;
    Setup::displayHighScores();

    const std::vector<std::string> shown = strings("SetupHighScoreNames");
    // The two extra rows are the heading and the player, who comes last with a score of 1.
    ASSERT_EQ(shown.size(), stored.size() + 2);
    EXPECT_EQ(shown[0], "Name");
    for (size_t i = 0; i < stored.size(); i++) {
        SCOPED_TRACE(stored[i]);
        const std::string &name = shown[i + 1];
        // The number of bytes kept from the stored name, which is also where it was cut. For ann
        // this would be 0, but that case leaves before it is used.
        const size_t dots = name.size() - 3;
        if (stored[i] == "ann") {
            EXPECT_EQ(name, stored[i]) << "a name that fits is left as it is";
            continue;
        }
        ASSERT_GT(name.size(), 3u);
        EXPECT_EQ(name.substr(dots), "...");
        EXPECT_EQ(stored[i].compare(0, dots, name, 0, dots), 0) << name << " is no start of the name";
        EXPECT_NE(name[dots - 1], ' ') << "no blank before the dots";
        // Bytes of the form 10xxxxxx continue a UTF-8 character. If the first byte left out were
        // one of them, the cut would have split a character such as 0xc3 0x84.
        EXPECT_NE(static_cast<unsigned char>(stored[i][dots]) & 0xc0, 0x80) << "cut inside a character";
        EXPECT_GT(dots, 5u) << "cut far too short";
    }
    EXPECT_EQ(shown.back().substr(shown.back().size() - 3), "...") << "the player's own long name";

    // Measures a node along its path from the root, so that the transformations above it count and
    // two columns can be compared. It finds nodes that are switched on, so the table must be
    // showing.
    auto box = [](const char *name) {
        SoSearchAction search;
        search.setNode(Scene::find(name));
        search.apply(Setup::root);
        SoGetBoundingBoxAction measure{SbViewportRegion(900, 720)};
        measure.apply(search.getPath());
        return measure.getBoundingBox();
    };
    // The right edge of the longest name drawn must stay left of the widest level, which is why
    // levels of up to eleven characters were stored.
    EXPECT_LT(box("SetupHighScoreNames").getMax()[0], box("SetupHighScoreLevels").getMin()[0])
        << "the names run into the levels";

    HighScore::init(file.c_str());
    ASSERT_EQ(HighScore::getNumScores(), int(stored.size()) + 1);
    for (size_t i = 0; i < stored.size(); i++) {
        const char *name;
        int level, score;
        HighScore::getScore(int(i), name, level, score);
        EXPECT_EQ(name, stored[i]) << "the file keeps the name whole";
    }
}

} // namespace
