#include "main/Startup.h"
#include "tests/CogbenchFixture.h"
#include "tests/PartAccess.h"
#include "tests/ProbePieces.h"
#include "platform/SceneReader.h"
#include "testing/HostileScenes.h"
#include "testing/Slowdown.h"
#include "pieces/Axle.h"
#include "pieces/Wheel.h"

#include <cmath>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoSeparator.h>

#include <filesystem>
#include <vector>

namespace {

CommandLine parse(std::vector<std::string> words) {
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    return parseCommandLine(int(words.size()), argv.data());
}

} // namespace

// File names are taken in the folder the user started from (here /tmp).
TEST(CommandLineTest, OptionsAndFiles) {
    const char *old = getenv("INVENTOR_SUITE_START_DIR");
    const std::string saved = old ? old : "";
    setenv("INVENTOR_SUITE_START_DIR", "/tmp", 1);
    struct Case {
        std::vector<std::string> args;
        int sound;
        bool usage, error;
        std::vector<std::string> files;
    } cases[] = {
        {{"cogbench"}, 1, false, false, {}},
        {{"cogbench", "-q"}, 0, false, false, {}},
        {{"cogbench", "-q", "a.iv", "sub/b.iv"}, 0, false, false, {"/tmp/a.iv", "/tmp/sub/b.iv"}},
        {{"cogbench", "/abs/c.iv"}, 1, false, false, {"/abs/c.iv"}},
        {{"cogbench", "-h"}, 1, true, false, {}},
        {{"cogbench", "-x", "a.iv"}, 1, true, true, {"/tmp/a.iv"}},
        {{"cogbench", "-qh"}, 0, true, false, {}},
        {{"cogbench", "-hx"}, 1, true, true, {}},
        {{"cogbench", "a.iv", "-q"}, 1, false, false, {"/tmp/a.iv", "/tmp/-q"}}, // options come first
    };
    for (const Case &c : cases) {
        CommandLine line = parse(c.args);
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "no args");
        EXPECT_EQ(line.soundRequested, c.sound);
        EXPECT_EQ(line.usageRequested, c.usage);
        EXPECT_EQ(line.usageError, c.error);
        EXPECT_EQ(line.files, c.files);
    }
    if (old)
        setenv("INVENTOR_SUITE_START_DIR", saved.c_str(), 1);
    else
        unsetenv("INVENTOR_SUITE_START_DIR");
}

class SceneFilesTest : public CogbenchTest {
  protected:
    static void SetUpTestSuite() {
        CogbenchTest::SetUpTestSuite();
        registerProbePieces();
    }
    SoSeparator *read(const std::vector<std::string> &paths) {
        std::vector<const char *> names;
        for (const std::string &p : paths)
            names.push_back(p.c_str());
        testing::internal::CaptureStderr();
        SoSeparator *s = readSceneFiles(int(names.size()), names.data());
        messages = testing::internal::GetCapturedStderr();
        return s;
    }
    suitetest::TempDir dir;
    std::string messages;
};

TEST_F(SceneFilesTest, NoFilesReadsNothingQuietly) {
    EXPECT_EQ(read({}), nullptr);
    EXPECT_EQ(messages, "");
}

TEST_F(SceneFilesTest, OneFileIsOneSeparatorWithoutExtraReference) {
    std::string a = dir.write("a.iv", "#Inventor V2.0 ascii\nCube {} Sphere {}\n");
    SoSeparator *scene = read({a});
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(messages, "Reading file(s)...\n");
    EXPECT_EQ(scene->getNumChildren(), 2);
    EXPECT_EQ(scene->getRefCount(), 0);
    scene->ref();
    scene->unref();
}

TEST_F(SceneFilesTest, SeveralFilesKeepTheirTopLevelNodesInOrder) {
    std::string a = dir.write("a.iv", "#Inventor V2.0 ascii\nCube {} ProbeLink {}\n");
    std::string b = dir.write("b.iv", "#Inventor V2.0 ascii\nSphere {}\n");
    SoSeparator *scene = read({a, b});
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getRefCount(), 0) << "returned without the reader's own reference";
    ASSERT_EQ(scene->getNumChildren(), 3);
    EXPECT_STREQ(scene->getChild(0)->getTypeId().getName().getString(), "Cube");
    EXPECT_STREQ(scene->getChild(1)->getTypeId().getName().getString(), "ProbeLink");
    EXPECT_STREQ(scene->getChild(2)->getTypeId().getName().getString(), "Sphere");
    scene->ref();
    scene->unref();
}

TEST_F(SceneFilesTest, FailuresNameTheFileAndDropEverything) {
    std::string good = dir.write("good.iv", "#Inventor V2.0 ascii\nCube {}\n");
    std::string bad = dir.write("bad.iv", "#Inventor V2.0 ascii\nCube { width }\n");
    std::string junk = dir.write("junk.iv", "this is not a scene\n");
    std::string missing = dir.file("missing.iv");
    // Each message once: the toolkit's reason is on standard error as it
    // reads, and is not repeated after the program's own line.
    struct Case {
        std::vector<std::string> files;
        std::string message;
        std::string reason;
    } cases[] = {
        {{missing}, "Error opening file " + missing + "\n", ""},
        {{bad}, "Error reading file " + bad + "\n", "Couldn't read value for field \"width\""},
        {{junk}, "Error reading file " + junk + "\n", "File does not have a valid header string"},
        {{good, missing}, "Error opening file " + missing + "\n", ""},
        {{good, bad}, "Error reading file " + bad + "\n", "Couldn't read value for field \"width\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(read(c.files), nullptr);
        EXPECT_EQ(messages.rfind("Reading file(s)...\n", 0), 0u) << messages;
        EXPECT_EQ(suitetest::occurrences(messages, c.message), 1) << messages;
        if (!c.reason.empty()) {
            EXPECT_EQ(suitetest::occurrences(messages, c.reason), 1) << messages;
        }
    }
}

constexpr bool sanitized = suitetest::sanitizedBuild;

// Pieces build their axles, draggers and engines as they are read, which
// takes far longer per byte than the reader's usual allowance: a saved
// mechanism of some thousand pieces could not be opened again. With the
// fixed part of the allowance cut to almost nothing, what the file's size
// earns decides: the usual 1 s per MB refuses a hundred rigid struts as the
// program writes them, cogbench's allowance reads them.
TEST_F(SceneFilesTest, PiecesHaveTheTimeTheyTakeToRead) {
    std::string text = "#Inventor V2.1 ascii\n\nSeparator {\n";
    for (int i = 0; i < 100; i++) {
        const std::string x = std::to_string(i * 0.01), end = std::to_string(i * 0.01 + 1);
        text += "    RigidStrut {\n\torigin\t" + x + " 2 0\n" +
                "\toriginAxle\t\tAxle {\n\t    origin\t" + x + " 2 0\n\t}\n\n" +
                "\tendPointAxle\t\tAxle {\n\t    origin\t" + end + " 2 0\n\t    pinActivationDist\t-1\n\t}\n\n    }\n";
    }
    const std::string path = dir.write("struts.iv", text + "}\n");

    const platform::SceneReadPolicy usual = platform::sceneReadPolicy();
    struct Case {
        double secondsPerMegabyte;
        bool read;
    } cases[] = {{1, false}, {sceneReadSecondsPerMegabyte, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.secondsPerMegabyte);
        guardSceneReads();
        platform::SceneReadPolicy policy = platform::sceneReadPolicy();
        EXPECT_EQ(policy.secondsPerMegabyte, sceneReadSecondsPerMegabyte);
        policy.baseSeconds = 0.05;
        policy.secondsPerMegabyte = c.secondsPerMegabyte;
        // Under Valgrind the read would take many seconds; under a sanitizer
        // the pieces read some ten times slower than the allowance is for.
        if (c.read && suitetest::runSlowdown() > 1)
            continue;
        if (c.read && sanitized)
            policy.baseSeconds = 10;
        platform::setSceneReadPolicy(policy);
        SoSeparator *scene = read({path});
        platform::setSceneReadPolicy(usual);
        if (c.read) {
            ASSERT_NE(scene, nullptr) << messages;
            scene->ref();
            EXPECT_EQ(scene->getNumChildren(), 100);
            scene->unref();
        } else {
            EXPECT_EQ(scene, nullptr);
            EXPECT_NE(messages.find("reading it took longer than"), std::string::npos) << messages;
        }
    }
}

TEST_F(SceneFilesTest, HostileFilesAreRefusedWithTheirReasonAndNothingIsWritten) {
    // The reader's child gets a second for these small files (one of them loops until then).
    platform::setSceneReadPolicy({false, 1, 0});
    std::string good = dir.write("good.iv", "#Inventor V2.0 ascii\nCube {}\n");
    for (const suitetest::HostileScene &hostile : suitetest::hostileScenes()) {
        SCOPED_TRACE(hostile.what);
        std::string path = dir.write(hostile.fileName, hostile.bytes);
        for (const std::vector<std::string> &files : {std::vector<std::string>{path}, {good, path}}) {
            EXPECT_EQ(read(files), nullptr);
            EXPECT_EQ(suitetest::occurrences(messages, "Error reading file " + path + "\n"), 1) << messages;
            // The reason once: after the file's line, or as the toolkit's own
            // error where it occurred.
            const int toolkitSaid = messages.find("Inventor read error: ") != std::string::npos;
            const int programSaid = suitetest::occurrences(messages, "\n" + path + ": ");
            EXPECT_EQ(toolkitSaid + programSaid, 1) << messages;
            if (programSaid) {
                EXPECT_NE(messages.find(path + ": " + hostile.reason), std::string::npos) << messages;
            }
        }
    }
    size_t entries = 0;
    for (auto &entry : std::filesystem::recursive_directory_iterator(dir.path()))
        entries += entry.is_regular_file();
    EXPECT_EQ(entries, suitetest::hostileScenes().size() + 1) << "only the scenes themselves";
    platform::setSceneReadPolicy({});
}

TEST_F(SceneFilesTest, FilesBesideTheSceneAreFoundThroughItsDirectory) {
    // A File node names its file relative to the scene. The toolkit itself
    // looks only beside the file that holds the node, so the part that a
    // nested file names by bare name is found only through the scene's
    // folder on the search path.
    dir.write("sub/part.iv", "#Inventor V2.0 ascii\nCube { width 7 }\n");
    dir.write("sub/inner/mid.iv", "#Inventor V2.0 ascii\nFile { name \"part.iv\" }\n");
    std::string scene = dir.write("sub/scene.iv", "#Inventor V2.0 ascii\nFile { name \"inner/mid.iv\" }\n");
    SoSeparator *read1 = read({scene});
    ASSERT_NE(read1, nullptr) << messages;
    read1->ref();
    // The File nodes are replaced by groups of what their files hold.
    ASSERT_TRUE(read1->getChild(0)->isOfType(SoGroup::getClassTypeId()));
    SoGroup *outer = static_cast<SoGroup *>(read1->getChild(0));
    ASSERT_EQ(outer->getNumChildren(), 1);
    ASSERT_TRUE(outer->getChild(0)->isOfType(SoGroup::getClassTypeId()));
    SoGroup *inner = static_cast<SoGroup *>(outer->getChild(0));
    ASSERT_EQ(inner->getNumChildren(), 1) << "the part was not found: " << messages;
    ASSERT_TRUE(inner->getChild(0)->isOfType(SoCube::getClassTypeId()));
    EXPECT_FLOAT_EQ(static_cast<SoCube *>(inner->getChild(0))->width.getValue(), 7);
    read1->unref();
}

TEST_F(SceneFilesTest, ResourceFileMissingIsReportedAndStartUpGoesOn) {
    // The resource file is looked for on the search path; the test's
    // working directory has none.
    testing::internal::CaptureStderr();
    SoSeparator *resources = readResources();
    std::string err = testing::internal::GetCapturedStderr();
    if (resources)
        GTEST_SKIP() << "a resource file is on the search path";
    EXPECT_EQ(err, "ERROR in readResources \n"
                   "      Can't read resources since the file cogbenchResourceFile.iv was not found\n");
}

TEST_F(SceneFilesTest, HostileResourceFileIsRefusedAndStartUpGoesOn) {
    // The resource file found on the search path goes through the guarded
    // reader: one that would tangle or overflow the toolkit's is refused.
    testing::internal::CaptureStderr();
    const bool cached = readResources() != nullptr;
    testing::internal::GetCapturedStderr();
    if (cached)
        GTEST_SKIP() << "a resource file was read already";
    platform::setSceneReadPolicy({false, 1, 0});
    for (const suitetest::HostileScene &hostile : suitetest::hostileScenes()) {
        if (hostile.fileName != "self-group.iv" && hostile.fileName != "deep.iv")
            continue;
        SCOPED_TRACE(hostile.what);
        suitetest::TempDir folder;
        folder.write("cogbenchResourceFile.iv", hostile.bytes);
        SoInput::addDirectoryFirst(folder.path().c_str());
        testing::internal::CaptureStderr();
        EXPECT_EQ(readResources(), nullptr);
        const std::string err = testing::internal::GetCapturedStderr();
        SoInput::removeDirectory(folder.path().c_str());
        EXPECT_NE(err.find("ERROR in readResources \n      Result of reading resources is NULL\n"), std::string::npos)
            << err;
    }
    platform::setSceneReadPolicy({});
}

TEST_F(SceneFilesTest, NumbersThatAreNotFiniteAreReplacedInsteadOfLoopingForEver) {
    // The toolkit reads "nan" and "inf" from files; fed to the draggers
    // they would never settle.
    std::string file = dir.write("nan.iv", "#Inventor V2.0 ascii\n"
                                           "Wheel { zRotation nan radius inf }\n"
                                           "Axle { origin nan 1 -inf }\n");
    SoSeparator *scene = read({file});
    ASSERT_NE(scene, nullptr) << messages;
    scene->ref();
    ASSERT_EQ(scene->getNumChildren(), 2);
    Wheel *wheel = static_cast<Wheel *>(scene->getChild(0));
    Axle *axle = static_cast<Axle *>(scene->getChild(1));
    EXPECT_TRUE(std::isfinite(wheel->zRotation.getValue()));
    EXPECT_TRUE(std::isfinite(wheel->radius.getValue()));
    EXPECT_EQ(axle->origin.getValue(), SbVec3f(0, 1, 0));
    for (const char *line : {"cogbench: the zRotation field of Wheel is not a finite number; 0 is used\n",
                             "cogbench: the origin field of Axle is not a finite number; 0 is used\n"})
        EXPECT_NE(messages.find(line), std::string::npos) << messages;
    scene->unref();
}

namespace {

// Pieces whose part is given a node of a type it cannot hold; `part` of the
// piece in the part `inside`, when given.
const struct WrongPartCase {
    const char *scene; // %s: the part's node
    const char *inside;
    const char *part;
    const char *wrong;
    const char *said;
} wrongPartCases[] = {
    {"Wheel { originAxle %s radius 2 }", nullptr, "originAxle", "Cube {}",
     "cogbench: the originAxle part of Wheel holds a Cube where Axle belongs; it is left out\n"},
    {"RigidStrut { endPointAxle %s origin 1 1 0 }", nullptr, "endPointAxle", "Sphere {}",
     "cogbench: the endPointAxle part of RigidStrut holds a Sphere where Axle belongs; it is left out\n"},
    {"Wheel { appearance %s radius 2 }", nullptr, "appearance", "Wheel {}",
     "cogbench: the appearance part of Wheel holds a Wheel where AppearanceKit belongs; it is left out\n"},
    {"DoubleArrow { arrow1 Arrow { dirPointAxle %s } }", "arrow1", "dirPointAxle", "Cone {}",
     "cogbench: the dirPointAxle part of Arrow holds a Cone where Axle belongs; it is left out\n"},
    {"Wheel { originAxle %s radius 2 }", nullptr, "originAxle", "Axle { pinActivationDist 3 }",
     ""}, // the right type
};

std::string withPartNode(const WrongPartCase &c, const char *node) {
    char text[256];
    snprintf(text, sizeof text, c.scene, node);
    return text;
}

} // namespace

// A part given a node of a type it cannot hold is left out, as the toolkit
// leaves it out, but never silently: a save would lose it. One line names
// the piece, the part and both types. What is read is what the part set to
// NULL gives, which is no fault and says nothing; what follows the part in
// the file reads as before.
TEST_F(SceneFilesTest, PartOfTheWrongTypeIsNamedOnceAndLeftOut) {
    auto readWith = [&](const WrongPartCase &c, const char *node) {
        std::string file = dir.write("parts.iv", "#Inventor V2.0 ascii\n" + withPartNode(c, node) + "\nCube {}\n");
        SoSeparator *read = this->read({file});
        EXPECT_NE(read, nullptr) << messages;
        if (!read)
            return std::string();
        read->ref();
        EXPECT_EQ(read->getNumChildren(), 2);
        const std::string written = suitetest::writeScene(read);
        read->unref();
        return written;
    };
    for (const auto &c : wrongPartCases) {
        SCOPED_TRACE(c.scene);
        const std::string withNull = readWith(c, "NULL");
        EXPECT_EQ(messages, "Reading file(s)...\n");
        const std::string withWrong = readWith(c, c.wrong);
        EXPECT_EQ(messages, std::string("Reading file(s)...\n") + c.said);
        if (*c.said)
            EXPECT_EQ(withWrong, withNull);
        else
            EXPECT_NE(withWrong, withNull);
        if (strstr(c.scene, "radius 2"))
            EXPECT_NE(withWrong.find("radius\t2\n"), std::string::npos) << withWrong;
    }
}

// The same in the toolkit's binary form, where the fields come counted and
// the piece cannot read ahead of the toolkit: a scene written in binary
// reads and says what it does written as text. No text can give a part the
// wrong node (the reading drops it), so the scene is one whose part field
// was given it directly, as a program writing its own kits could.
TEST_F(SceneFilesTest, PartOfTheWrongTypeInBinaryDataIsNamedOnceAndLeftOut) {
    struct Read {
        std::string text, binary;     // the scene read from each form, written again as text
        std::string saidText, saidBinary;
    };
    auto readBoth = [&](const WrongPartCase &c, const char *node) {
        Read got;
        SoSeparator *scene = suitetest::readScene(withPartNode(c, "NULL") + "\nCube {}\n");
        SoSeparator *given = node ? suitetest::readScene(node) : nullptr;
        if (!scene || (node && !given)) {
            ADD_FAILURE() << "the fixture does not read";
            return got;
        }
        scene->ref();
        if (given) {
            given->ref();
            SoNode *holder = scene->getChild(0);
            if (c.inside)
                holder = static_cast<SoSFNode *>(holder->getField(c.inside))->getValue();
            static_cast<SoSFNode *>(holder->getField(c.part))->setValue(given->getChild(0));
            given->unref();
        }
        for (bool binary : {false, true}) {
            const std::string bytes = suitetest::writeScene(scene, binary);
            EXPECT_EQ(bytes.rfind(binary ? "#Inventor V2.1 binary" : "#Inventor V2.1 ascii", 0), 0u);
            SoSeparator *read = this->read({dir.write("parts.iv", bytes)});
            EXPECT_NE(read, nullptr) << messages;
            (binary ? got.saidBinary : got.saidText) = messages;
            if (!read)
                continue;
            read->ref();
            EXPECT_EQ(read->getNumChildren(), 2);
            (binary ? got.binary : got.text) = suitetest::writeScene(read);
            read->unref();
        }
        scene->unref();
        return got;
    };
    for (const auto &c : wrongPartCases) {
        SCOPED_TRACE(c.scene);
        const Read withNull = readBoth(c, nullptr);
        EXPECT_EQ(withNull.saidBinary, "Reading file(s)...\n");
        EXPECT_EQ(withNull.binary, withNull.text);
        const Read withWrong = readBoth(c, c.wrong);
        EXPECT_EQ(withWrong.saidText, std::string("Reading file(s)...\n") + c.said);
        EXPECT_EQ(withWrong.saidBinary, withWrong.saidText);
        EXPECT_EQ(withWrong.binary, withWrong.text);
        if (!*c.said)
            EXPECT_NE(withWrong.binary, withNull.binary);
        if (strstr(c.scene, "radius 2"))
            EXPECT_NE(withWrong.binary.find("radius\t2\n"), std::string::npos) << withWrong.binary;
    }
}

// The parts are checked as the fields are read, ahead of the toolkit's own
// reading of a kit; what only the toolkit reads still reads: a part inside
// a part by its dotted name, and field descriptions, which come first.
TEST_F(SceneFilesTest, KitReadingAroundThePartCheck) {
    const struct {
        const char *scene;
        const char *written; // in the piece as written again; null: the read fails
    } cases[] = {
        {"Wheel { radius 2 appearance.material Material { diffuseColor 1 0 0 } zRotation 0.5 }",
         "diffuseColor\t1 0 0"},
        {"Wheel { fields [ SFFloat radius ] radius 2 originAxle Cube {} }", "radius\t2"},
        {"Wheel { radius 2 fields [ SFFloat radius ] }", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scene);
        std::string file = dir.write("kit.iv", std::string("#Inventor V2.0 ascii\n") + c.scene + "\n");
        SoSeparator *scene = read({file});
        if (!c.written) {
            EXPECT_EQ(scene, nullptr);
            continue;
        }
        ASSERT_NE(scene, nullptr) << messages;
        scene->ref();
        const std::string written = suitetest::writeScene(scene);
        EXPECT_NE(written.find(c.written), std::string::npos) << written;
        scene->unref();
    }
}
