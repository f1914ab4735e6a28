/*
 * Runs the File commands as a user would and checks the scene, the file names and the files on
 * disk, then checks the menu table. RecordingDialogs notes each dialog and keeps its callback, so
 * a test answers by calling pendingOk or pendingChoice, or cancels by not answering. Saved scenes
 * go to a temporary folder and are read back as text. The names in fileNames decide where Save
 * writes, so many tests check them together with the scene. Some tests change process-wide state,
 * such as the file size limit or the environment, and put it back before they end.
 */
#include "main/FileCommands.h"
#include "main/MenuTable.h"
#include "tests/CogbenchFixture.h"
#include "tests/ProbePieces.h"
#include "platform/SceneReader.h"
#include "testing/HostileScenes.h"
#include "testing/RecordingDialogs.h"
#include "testing/StartFiles.h"
#include "workspace/WorldInfo.h"

#include "pieces/Wheel.h"

#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoFile.h>
#include <Inventor/nodes/SoSeparator.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>

using suitetest::RecordingDialogs;

class FileCommandsTest : public CogbenchTest {
  protected:
    // This hides the base class's static function of the same name, so that one must be called
    // here. The probe pieces are registered once, before any test creates one.
    static void SetUpTestSuite() {
        CogbenchTest::SetUpTestSuite();
        registerProbePieces();
    }
    void SetUp() override {
        world = new WorldInfo;
        commands = new FileCommands(*world, dialogs);
    }
    void TearDown() override {
        // The commands were built on the world and the dialogs, so they go first; the dialogs are
        // a member and outlive both.
        delete commands;
        delete world;
    }
    // Makes the scene count as not empty, adding one piece per call. The type name ProbeLink is
    // what later tests look for in saved text.
    void fillScene() {
        ProbeLink *piece = new ProbeLink;
        world->addPiece(piece);
    }

    WorldInfo *world = nullptr;
    FileCommands *commands = nullptr;
    RecordingDialogs dialogs;
    suitetest::TempDir dir;
};

// With nothing to lose, New and Quit act without asking and Open goes straight to its file dialog,
// while both saves are refused. Four commands therefore leave only three dialogs, New adding none.
TEST_F(FileCommandsTest, EmptySceneSkipsConfirmationsAndRefusesSaving) {
    commands->fileNew();
    commands->fileSave();
    commands->fileSaveAs();
    commands->fileOpen();
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{
                                 "File Save Empty Error Dialog: The current scene is empty. Create a scene first, | "
                                 "or fix my code to grey out this menu item. |",
                                 "File Save As Empty Error Dialog: The current scene is empty. Create a scene "
                                 "first, | or fix my code to grey out this menu item. |",
                                 "File Dialog",
                             }));
    EXPECT_EQ(dialogs.fileDialogTitles, std::vector<std::string>{"Open..."});
    commands->fileQuit();
    EXPECT_TRUE(dialogs.quitCalled);
}

// Each command must only ask at first. Leaving the dialog unanswered stands for Cancel, so the
// scene must still be there after each row.
TEST_F(FileCommandsTest, NonEmptySceneAsksFirst) {
    fillScene();
    struct Case {
        void (FileCommands::*command)();
        std::string dialog;
    } cases[] = {
        {&FileCommands::fileNew, "New Scene Error Dialog: Your current scene is not empty. | Hit OK to continue, "
                                 "CANCEL if you want to Save first. |"},
        {&FileCommands::fileOpen, "Open Scene Error Dialog: Your current scene is not empty. | Hit OK to continue, "
                                  "CANCEL if you want to Save first. |"},
        {&FileCommands::fileQuit, "Quit Error Dialog: Your current scene is not empty. | Hit OK to Quit anyway, "
                                  "CANCEL if you want to Save first. |"},
    };
    for (const Case &c : cases) {
        // Cleared for each row, so that the comparison sees this command's dialog alone.
        dialogs.shown.clear();
        (commands->*c.command)();
        EXPECT_EQ(dialogs.shown, std::vector<std::string>{c.dialog});
        EXPECT_FALSE(world->isSceneEmpty()) << "Cancel leaves the scene";
    }
    EXPECT_FALSE(dialogs.quitCalled);
    // The pending dialog is the one shown last. Quit is the last row, so this OK answers Quit;
    // moving the rows would change what is confirmed.
    dialogs.pendingOk();
    EXPECT_TRUE(dialogs.quitCalled);

    commands->fileNames = {"kept.iv"};
    commands->fileNew();
    dialogs.pendingOk();
    EXPECT_TRUE(world->isSceneEmpty());
    // New empties the scene but keeps the names, so a later Save still goes to the same file.
    EXPECT_EQ(commands->fileNames, std::vector<std::string>{"kept.iv"});
}

// The number of names decides: one is written without a dialog, several are refused, and none
// leads to the Save As dialog.
TEST_F(FileCommandsTest, SaveDependsOnTheFileNames) {
    fillScene();
    // One name: written there.
    commands->fileNames = {dir.file("one.iv")};
    commands->fileSave();
    EXPECT_TRUE(dialogs.shown.empty());
    std::string text = suitetest::readFile(dir.file("one.iv"));
    EXPECT_NE(text.find("ProbeLink"), std::string::npos) << text;

    // Several names: refused until Save As names one.
    commands->fileNames = {"a.iv", "b.iv", "c.iv"};
    commands->fileSave();
    EXPECT_EQ(dialogs.shown.back(), "File Save Needs Name Error Dialog: You began with more than one file. | "
                                    "Use \"Save As...\" to save to a single file. |");

    // No name yet: Save asks for one, like Save As.
    commands->fileNames.clear();
    dialogs.shown.clear();
    commands->fileSave();
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"File Dialog"});
    EXPECT_EQ(dialogs.fileDialogTitles.back(), "Save As...");
    // Plays the user's choice. Only now is the file written and its name taken for later saves.
    dialogs.pendingChoice(dir.file("chosen.iv"));
    EXPECT_EQ(commands->fileNames, std::vector<std::string>{dir.file("chosen.iv")});
    EXPECT_NE(suitetest::readFile(dir.file("chosen.iv")).find("ProbeLink"), std::string::npos);
}

// The two targets fail for different reasons: one lies in a folder that does not exist, the other
// is itself a folder.
TEST_F(FileCommandsTest, FailedWriteKeepsTheOldFileAndSaysWhy) {
    fillScene();
    struct Case {
        std::string target;
    } cases[] = {
        {dir.file("no/such/folder/scene.iv")},
        {dir.path()}, // a folder cannot be replaced
    };
    for (const Case &c : cases) {
        dialogs.errors.clear();
        commands->saveAsFileSelected(c.target);
        // An ASSERT, because the lines below index into the list and must not run when it is
        // empty.
        ASSERT_EQ(dialogs.errors.size(), 1u) << c.target;
        EXPECT_EQ(dialogs.errors[0].title, "File Write Error Dialog");
        ASSERT_EQ(dialogs.errors[0].lines.size(), 2u) << "the reason goes under the name";
        EXPECT_EQ(dialogs.errors[0].lines[0], "Error creating file: " + c.target);
        // The reason depends on the system, so only its presence is checked and not its wording.
        EXPECT_FALSE(dialogs.errors[0].lines[1].empty());
    }
}

TEST_F(FileCommandsTest, WriteErrorPartWayLeavesTheOldFileWhole) {
    // The text must be longer than the 1024-byte limit set below, or the write would succeed and
    // the test would show nothing.
    for (int i = 0; i < 40; i++)
        fillScene(); // a few kilobytes of text
    std::string target = dir.write("keep.iv", "precious\n");
    commands->fileNames = {target};

    // As if the disk filled up: writes past 1 KiB fail.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so an ordinary user may raise the soft
    // one again afterwards.
    small.rlim_cur = 1024;
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the program can handle.
    signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    // The result is kept and checked later, since a failure message printed under the limit could
    // itself be cut when output goes to a file.
    bool written = commands->writeSceneFile();
    // The limit goes back before the signal does, so no write can meet the low limit while the
    // signal would end the process.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_DFL);

    EXPECT_FALSE(written);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].lines.at(0), "Error creating file: " + target);
    EXPECT_EQ(suitetest::readFile(target), "precious\n");
    // And no temporary file is left behind.
    int entries = 0;
    // The old file is the only one expected, so a leftover of any name raises the count.
    for (auto &e : std::filesystem::directory_iterator(dir.path()))
        entries += e.is_regular_file();
    EXPECT_EQ(entries, 1);
}

// A failed Open must leave the scene and the current name alone: a Save
// right after it would otherwise replace the file that failed to read.
TEST_F(FileCommandsTest, FailedOpenKeepsSceneAndNameAndSaysWhy) {
    // Cutting these 63 characters at 31 leaves the header line and the word Separator without its
    // brace, so the header is good but the body is not.
    const std::string mechanism = "#Inventor V2.1 ascii\nSeparator { RigidStrut { origin 0 2 0 } }\n";
    struct Case {
        const char *what;
        std::string name;
        // Empty for the missing file, which has nothing to compare afterwards.
        std::string contents; // what the file holds before and after
    } cases[] = {
        {"missing", dir.file("missing.iv"), ""},
        {"half-cut mechanism", dir.write("half.iv", mechanism.substr(0, mechanism.size() / 2)),
         mechanism.substr(0, mechanism.size() / 2)},
        {"not a scene", dir.write("text.iv", "just some words\n"), "just some words\n"},
    };
    const std::string current = dir.file("current.iv");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts again with exactly one piece. Without this the pieces of earlier rows
        // would pile up and the count below would fail.
        world->setScene(new SoSeparator);
        fillScene();
        // Kept as a pointer, to show later that the very same node is still there and not an equal
        // one read anew.
        SoNode *piece = world->scene->getChild(0);
        commands->fileNames = {current};
        dialogs.errors.clear();

        testing::internal::CaptureStderr();
        commands->openFileSelected(c.name);
        const std::string messages = testing::internal::GetCapturedStderr();

        ASSERT_EQ(dialogs.errors.size(), 1u);
        EXPECT_EQ(dialogs.errors[0].title, "File Error Dialog");
        ASSERT_EQ(dialogs.errors[0].lines.size(), 2u);
        EXPECT_EQ(dialogs.errors[0].lines[0], "Error reading file: " + c.name);
        const std::string &reason = dialogs.errors[0].lines[1];
        EXPECT_NE(reason.find(c.name), std::string::npos) << reason;
        // Standard error says it once too: the file's line, then the reason
        // unless the toolkit has printed it already.
        EXPECT_EQ(suitetest::occurrences(messages, " file " + c.name + "\n"), 1) << messages;
        // The reason starts with the file name, a colon and a space, so the name's length plus 2
        // skips to the message itself. None is allowed too, since the toolkit may have put it in
        // its own words.
        EXPECT_LE(suitetest::occurrences(messages, reason.substr(c.name.size() + 2)), 1) << messages;
        ASSERT_EQ(world->scene->getNumChildren(), 1);
        EXPECT_EQ(world->scene->getChild(0), piece) << "the scene stays";
        EXPECT_EQ(commands->fileNames, std::vector<std::string>{current}) << "the name stays";

        // Save goes to the name the scene came with, not to the failed file.
        commands->fileSave();
        EXPECT_NE(suitetest::readFile(current).find("ProbeLink"), std::string::npos);
        if (!c.contents.empty()) {
            EXPECT_EQ(suitetest::readFile(c.name), c.contents);
        }
    }
}

// The shared check gets this program as three callbacks: start with a file, build a scene, save.
// They capture by reference, so they are valid only inside this test.
TEST_F(FileCommandsTest, StartFileThatFailsToReadIsNotSavedOver) {
    suitetest::StartFileProgram program;
    // Cut in the middle of a field name, after two braces that are never closed.
    program.halfCutScene = "#Inventor V2.1 ascii\nSeparator { RigidStrut { orig";
    program.savedMark = "ProbeLink";
    program.start = [&](const std::string &name) {
        dialogs.shown.clear();
        testing::internal::CaptureStderr();
        commands->startWith({name});
        // Capturing keeps the expected read errors out of the test output; the text itself is not
        // checked here.
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(world->isSceneEmpty());
        EXPECT_TRUE(dialogs.shown.empty()) << "a start-up file is refused without a dialog";
    };
    program.build = [&] { fillScene(); };
    program.save = [&] { commands->fileSave(); };
    suitetest::expectStartFilesNotSavedOver(dir, dialogs, program);
}

// The toolkit writes a File node as its name only: the pieces that came in
// through one must be saved as they stand on screen, nested files too,
// while the included files stay as they were.
TEST_F(FileCommandsTest, PiecesFromFileNodesAreSavedAsChanged) {
    std::filesystem::create_directories(dir.file("fn/deeper"));
    // The files nest: main.iv includes mid.iv, which includes inc.iv with the wheel and
    // deeper/strut.iv with a strut. Names are relative, and the last one leads into a subfolder.
    const std::string inner = "#Inventor V2.1 ascii\nWheel { origin -1 1.5 0 radius 1 }\n";
    const std::string deeper = "#Inventor V2.1 ascii\nRigidStrut { origin 4 4 0 }\n";
    const std::string included = "#Inventor V2.1 ascii\nSeparator { File { name \"inc.iv\" } "
                                 "File { name \"deeper/strut.iv\" } }\n";
    dir.write("fn/inc.iv", inner);
    dir.write("fn/deeper/strut.iv", deeper);
    dir.write("fn/mid.iv", included);
    const std::string main = dir.write("fn/main.iv", "#Inventor V2.1 ascii\nSeparator { File { name \"mid.iv\" } "
                                                     "RigidStrut { origin 1 1 0 } }\n");
    testing::internal::CaptureStderr();
    commands->startWith({main});
    std::string said = testing::internal::GetCapturedStderr();
    // Each file must be announced once, under the name written in the File node and not its full
    // path.
    for (const char *name : {"mid.iv", "inc.iv", "deeper/strut.iv"})
        EXPECT_EQ(suitetest::occurrences(said, std::string("cogbench: \"") + name +
                                                   "\", which a File node includes, is saved in place of the File node"),
                  1)
            << said;

    SoSearchAction search;
    search.setType(SoFile::getClassTypeId());
    // Without this the search would skip children that traversal does not reach, such as those a
    // switch leaves out, and could miss a File node.
    search.setSearchingAll(TRUE);
    search.apply(world->scene);
    EXPECT_EQ(search.getPath(), nullptr) << "the scene on screen holds the files' pieces themselves";
    // Found as a drag finds it, whether below a File node or not.
    std::function<Wheel *(SoNode *)> findWheel = [&](SoNode *node) -> Wheel * {
        // The type is tested before descending because a Wheel is itself a kit, and the walk does
        // not enter kits, whose children are their internal parts. A std::function lets the lambda
        // call itself by name.
        if (node->isOfType(Wheel::getClassTypeId()))
            return (Wheel *)node;
        SoChildList *children = node->isOfType(SoBaseKit::getClassTypeId()) ? nullptr : node->getChildren();
        for (int i = 0; children && i < children->getLength(); i++)
            if (Wheel *found = findWheel((*children)[i]))
                return found;
        return nullptr;
    };
    Wheel *wheel = findWheel(world->scene);
    ASSERT_NE(wheel, nullptr);
    // Both x and y differ from the file's -1 1.5 0, so finding 1 2.5 0 in the saved text shows
    // that the change was saved.
    wheel->origin.setValue(1, 2.5f, 0); // as a drag of its axle would

    commands->fileSave();
    EXPECT_TRUE(dialogs.shown.empty());
    std::string saved = suitetest::collapseSpaces(suitetest::readFile(main));
    // No File node may remain, or reading the saved scene would bring the unchanged pieces back.
    EXPECT_EQ(saved.find("File"), std::string::npos) << saved;
    EXPECT_NE(saved.find("origin 1 2.5 0"), std::string::npos) << saved;
    EXPECT_NE(saved.find("origin 4 4 0"), std::string::npos) << saved;
    // The included files must stay the same to the byte: the changed wheel goes into main.iv only.
    EXPECT_EQ(suitetest::readFile(dir.file("fn/inc.iv")), inner);
    EXPECT_EQ(suitetest::readFile(dir.file("fn/mid.iv")), included);
    EXPECT_EQ(suitetest::readFile(dir.file("fn/deeper/strut.iv")), deeper);
}

TEST_F(FileCommandsTest, OpenReplacesTheSceneAndTakesTheName) {
    fillScene();
    std::string good = dir.write("good.iv", "#Inventor V2.0 ascii\nCube {} Cube {}\n");
    // Called as if the file had been chosen already, so the question about a scene that is not
    // empty does not come up here.
    commands->openFileSelected(good);
    EXPECT_TRUE(dialogs.errors.empty());
    // One piece was there before, so adding to the scene instead of replacing it would give 3.
    EXPECT_EQ(world->scene->getNumChildren(), 2);
    EXPECT_TRUE(world->scene->getChild(0)->isOfType(SoCube::getClassTypeId()));
    EXPECT_EQ(commands->fileNames, std::vector<std::string>{good});
}

// The program runs in its data folder; a name the user gives means a file
// in the folder the user started from.
TEST_F(FileCommandsTest, NamesAreTakenFromTheStartFolder) {
    dir.write("here.iv", "#Inventor V2.0 ascii\nCube {}\n");
    const char *old = getenv("INVENTOR_SUITE_START_DIR");
    // Copied at once, because setenv may invalidate the pointer from getenv. After that the
    // pointer serves only to tell whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("INVENTOR_SUITE_START_DIR", dir.path().c_str(), 1);

    commands->openFileSelected("here.iv");
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(world->scene->getNumChildren(), 1);
    // The full path is kept, so a later Save does not depend on the folder the program runs in.
    EXPECT_EQ(commands->fileNames, std::vector<std::string>{dir.file("here.iv")});

    fillScene();
    commands->saveAsFileSelected("there.iv");
    EXPECT_EQ(commands->fileNames, std::vector<std::string>{dir.file("there.iv")});
    EXPECT_NE(suitetest::readFile(dir.file("there.iv")).find("ProbeLink"), std::string::npos);

    // A variable that is unset differs from one set to an empty value, so each case is put back in
    // its own way.
    if (old)
        setenv("INVENTOR_SUITE_START_DIR", saved.c_str(), 1);
    else
        unsetenv("INVENTOR_SUITE_START_DIR");
}

TEST_F(FileCommandsTest, OpenRefusesHostileFilesAndKeepsTheScene) {
    // The reader's child gets a second for these small files (one of them loops until then).
    platform::setSceneReadPolicy({false, 1, 0});
    fillScene();
    // The scene is not rebuilt between files, so this one node must survive all the failed reads
    // in turn.
    SoNode *before = world->scene->getChild(0);
    for (const suitetest::HostileScene &hostile : suitetest::hostileScenes()) {
        SCOPED_TRACE(hostile.what);
        std::string path = dir.write(hostile.fileName, hostile.bytes);
        testing::internal::CaptureStderr();
        commands->openFileSelected(path);
        std::string err = testing::internal::GetCapturedStderr();
        // This counts as 0 or 1 and the program's own lines are counted in full, so a sum of 1
        // rules out silence, both speaking, and the program repeating itself.
        const int toolkitSaid = err.find("Inventor read error: ") != std::string::npos;
        const int programSaid = suitetest::occurrences(err, "\n" + path + ": ");
        EXPECT_EQ(toolkitSaid + programSaid, 1) << "the reason once: " << err;
        // The expected reason is in the program's words, so it is compared only when the program
        // gave it.
        if (programSaid) {
            EXPECT_NE(err.find("\n" + path + ": " + hostile.reason), std::string::npos) << err;
        }
        ASSERT_EQ(world->scene->getNumChildren(), 1) << "the scene stays";
        EXPECT_EQ(world->scene->getChild(0), before);
    }
    // The policy is not part of the fixture, so it is set back to its default values for the tests
    // that follow.
    platform::setSceneReadPolicy({});
}

TEST(MenuTableTest, EntriesIdsAndAccelerators) {
    ASSERT_EQ(menuTableCount, 4);
    std::vector<std::string> rows;
    // Ids run on without gaps, each menu taking one before its items: File is 0, its five items
    // are 1 to 5, and Edit is 6. The 4 menus and 13 items end at 17, which must equal
    // MENU_ID_COUNT.
    int expectedId = 0;
    for (int m = 0; m < menuTableCount; m++) {
        EXPECT_EQ(menuTable[m].id, expectedId++);
        rows.push_back(std::string(menuTable[m].label) + ":");
        for (int i = 0; i < menuTable[m].itemCount; i++) {
            const MenuItemDef &item = menuTable[m].items[i];
            EXPECT_EQ(item.id, expectedId++);
            // A missing accelerator is a null pointer, which must not be turned into a
            // std::string, so it is written as a dash.
            rows.push_back(std::string(item.label) + " " + std::to_string(item.buttonType) + " " +
                           std::to_string(item.initialState) + " " + (item.accelerator ? item.accelerator : "-") +
                           " " + (item.acceleratorText ? item.acceleratorText : "-"));
        }
    }
    EXPECT_EQ(expectedId, MENU_ID_COUNT);
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "File:", "New... 1 0 Alt <Key> n Alt+n", "Open... 1 0 Alt <Key> o Alt+o",
                        "Save 1 0 Alt <Key> s Alt+s", "Save As... 1 0 Alt <Key> a Alt+a",
                        "Quit 1 0 Alt <Key> q Alt+q", "Edit:", "Delete 1 0 Alt <Key> d Alt+d",
                        "Undelete 1 0 Alt <Key> u Alt+u", " 0 0 - -", "Options:", "Shadows 2 0 - -",
                        "Sound 2 1 - -", "Table 2 1 - -", "High quality transparency 2 0 - -", "Help:",
                        "Help... 1 0 Alt <Key> h Alt+h"}));
}
