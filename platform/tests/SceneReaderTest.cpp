/*
 * Tests the scene reader end to end: scenes are written to a temporary folder, read under a chosen
 * policy, and judged by the returned graph, the error text and what reached standard error.
 * Hostile or malformed input must come back as null with a reason that names its source, while
 * good input must match what the toolkit's own reader gives. Many cases run twice, once in the
 * program and once through a child process, because both paths must agree. The read policy,
 * standard error, descriptor 0 and Inventor's directory search list are shared by the whole
 * process, so a test that changes one has to put it back.
 */
#include "platform/SceneReader.h"
#include "platform/SceneScan.h"
#include "testing/HostileScenes.h"
#include "testing/InventorTest.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodekits/SoShapeKit.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoFile.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string header = "#Inventor V2.1 ascii\n";

// Fixture for the tests below. A test sets a policy, writes a scene into dir, calls read() and
// then looks at error and messages, which hold the outcome of the latest read only.
class SceneReaderTest : public suitetest::InventorTest {
  protected:
    // The policy outlives a test, so it goes back to the default here, even after a failed ASSERT.
    // Without this a limit of 0.2 seconds or 40 levels would carry over into the next test.
    void TearDown() override { platform::setSceneReadPolicy({}); }
    // Reads with standard error captured at descriptor level, so a child's output lands in
    // messages too. A scene comes back with a reference count of 0: ref() it before use, and the
    // matching unref() frees it. Captures cannot be nested, so don't call this while another one
    // is active.
    SoSeparator *read(const std::string &path) {
        testing::internal::CaptureStderr();
        SoSeparator *scene = platform::readSceneFile(path, error);
        messages = testing::internal::GetCapturedStderr();
        return scene;
    }
    suitetest::TempDir dir;
    std::string error, messages;
};

TEST_F(SceneReaderTest, HostileInputIsRefusedWithItsFileNamed) {
    // A second is plenty for these small files; the binary count of -1 loops until then.
    platform::setSceneReadPolicy({false, 1, 512u << 20});
    for (const suitetest::HostileScene &scene : suitetest::hostileScenes()) {
        SCOPED_TRACE(scene.what);
        std::string path = dir.write(scene.fileName, scene.bytes);
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(read(path), nullptr);
        // Searching backwards from position 0 can match only at index 0, so this is a starts-with
        // test: the error must open with the path, not merely mention it.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(scene.reason), std::string::npos) << error;
        // Callers print the error as a single line, so a reason made of several lines or ending in
        // a newline fails here.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // The policy allows 1 second; the other 4 are slack for starting a child on a loaded
        // machine, while a read that really hangs still fails.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
}

// A program on a deep stack allows deeper scenes: the policy's nesting
// bound holds for the text's braces and for a graph that USE makes deeper
// than its text, in the program and in the reader's child alike.
TEST_F(SceneReaderTest, NestingBoundIsThePolicys) {
    // Builds a chain of nested groups: groups(2, "X") gives "Group { Group { X }}". The closing
    // braces match the opening ones in number, so depth is the only thing that can be refused.
    auto groups = [](int levels, const std::string &inside) {
        std::string text;
        for (int i = 0; i < levels; i++)
            text += "Group { ";
        return text + inside + " " + std::string(size_t(levels), '}') + "\n";
    };
    // 30 levels of text twice over: the second USEs the first at its bottom.
    const std::string reused = "DEF deep " + groups(29, "Cube { }") + groups(30, "USE deep");
    struct Case {
        const char *what;
        std::string text;
        int levels; // the policy's bound; 0: the usual
        const char *refusal; // empty: read
    } cases[] = {
        {"text deeper than the usual bound", groups(1200, ""), 0, "it nests deeper than 1000 levels"},
        {"text within a larger bound", groups(1200, ""), 1500, ""},
        {"text beyond a larger bound", groups(1600, ""), 1500, "it nests deeper than 1500 levels"},
        {"text beyond a smaller bound", groups(45, ""), 40, "it nests deeper than 40 levels"},
        {"graph deeper than its text", reused, 40, "it nests deeper than 40 levels"},
        {"graph within the bound", reused, 70, ""},
    };
    // The bound must hold wherever the parsing happens, so the whole table runs in the program
    // first and then in the child.
    for (bool isolate : {false, true})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (isolate ? " in the child" : ""));
            platform::SceneReadPolicy policy;
            policy.alwaysIsolate = isolate;
            policy.nestingLevels = c.levels;
            platform::setSceneReadPolicy(policy);
            SoSeparator *scene = read(dir.write("nested.iv", header + c.text));
            // An empty refusal string means the scene must be read; otherwise the error has to
            // contain the given words.
            if (*c.refusal) {
                EXPECT_EQ(scene, nullptr);
                EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
            } else {
                ASSERT_NE(scene, nullptr) << error;
                // Taking the count from 0 to 1 and back to 0 destroys the graph, which also
                // exercises the teardown of a scene 1200 levels deep.
                scene->ref();
                scene->unref();
            }
        }
}

// The toolkit's read errors reach standard error as they occur; only the
// reasons of the reader's own refusals are left for the caller to print.
TEST_F(SceneReaderTest, ItSaysWhichReasonsItHasPrinted) {
    // The width field has no value, which the toolkit itself reports as a read error; the reader
    // does not refuse this file beforehand.
    const std::string badField = dir.write("field.iv", header + "Separator { Cube { width } }\n");
    // Relies on the first hostile scene being one that the reader refuses in its own words.
    // Reordering that list can change what the last case below tests.
    const std::string hostile = dir.write(suitetest::hostileScenes()[0].fileName, suitetest::hostileScenes()[0].bytes);
    struct Case {
        const char *what;
        std::string path;
        bool isolate;
        bool printed;
    } cases[] = {
        {"toolkit error", badField, false, true},
        {"toolkit error in the child", badField, true, true},
        {"missing file", dir.file("missing.iv"), false, false},
        {"folder", dir.file(""), false, false},
        {"refused", hostile, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        platform::setSceneReadPolicy({c.isolate, 2, 0});
        EXPECT_EQ(read(c.path), nullptr);
        EXPECT_EQ(platform::readReasonPrinted(), c.printed);
        // Cuts off the source's name, leaving the bare reason, so that the search in messages does
        // not depend on how the path was printed. The temporary path must not contain ": " itself.
        const std::string reason = error.substr(error.find(": ") + 2);
        // Checked in both directions: a reason reported as printed must be in the output, and one
        // reported as not printed must be missing from it. Otherwise a caller would show it twice
        // or not at all.
        EXPECT_EQ(messages.find(reason) != std::string::npos, c.printed) << messages;
    }
}

TEST_F(SceneReaderTest, TheChildsTimeIsLimited) {
    // Binary data goes to a child; this count of -1 keeps it reading for ever.
    platform::setSceneReadPolicy({false, 0.2, 0});
    // The path stays empty unless the shared list has an entry with exactly this label. The
    // assertion after the loop then stops the test, rather than letting it go on with no file.
    std::string path;
    for (const suitetest::HostileScene &scene : suitetest::hostileScenes())
        if (scene.what == "binary count of -1")
            path = dir.write("loop.iv", scene.bytes);
    ASSERT_FALSE(path.empty());
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(read(path), nullptr);
    // The limit appears in the message as it was set, 0.2, and not rounded to whole seconds.
    EXPECT_EQ(error, path + ": reading it took longer than 0.2 seconds");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(SceneReaderTest, FileNodesReadOnlyRegularFilesAndNoneTwice) {
    dir.write("sub/part.iv", header + "Cube { width 7 }\n");
    // These two files name each other, so following File nodes without remembering the files in
    // progress would never end. Reading a.iv opens b.iv, and the fault is found there, when b.iv
    // asks for a.iv again.
    dir.write("a.iv", header + "File { name \"b.iv\" }\n");
    dir.write("b.iv", header + "File { name \"a.iv\" }\n");
    dir.write("long.iv", header + "File { name \"sub/bad.iv\" }\n");
    // A run of 60 digits is over the limit of 48. The file itself is harmless to name, so the
    // refusal shows that the contents of included files are checked as well.
    dir.write("sub/bad.iv", header + "Cube { width " + std::string(60, '1') + " }\n");
    // Opening a pipe for reading blocks until something opens it for writing, and nothing here
    // does. The reader has to look at the file's type before it opens it in the ordinary way.
    mkfifo(dir.file("fifo").c_str(), 0600);
    struct Case {
        std::string file;
        std::string error;
    } cases[] = {
        {"a.iv", "b.iv: its File node names \"a.iv\", which is already being read"},
        {"fifo.iv", "fifo.iv: its File node names \"fifo\", which is not a regular file"},
        {"missing.iv", "missing.iv: its File node names \"nothing.iv\", which cannot be found"},
        {"unnamed.iv", "unnamed.iv: its File node names no file: its name is not set"},
        {"long.iv", "long.iv: its File node names \"sub/bad.iv\", which a number is longer than 48"},
    };
    dir.write("fifo.iv", header + "File { name \"fifo\" }\n");
    dir.write("missing.iv", header + "File { name \"nothing.iv\" }\n");
    dir.write("unnamed.iv", header + "Separator { File { } Cube { } }\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(read(dir.file(c.file)), nullptr);
        // The error opens with the file the caller asked for; the next check wants the file that
        // holds the offending node. They differ for a.iv, where the error starts with the path of
        // a.iv and then blames b.iv.
        EXPECT_EQ(error.rfind(dir.file(c.file) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The file's text as the toolkit itself reads and writes it.
std::string plainRead(const std::string &text) {
    // Gives the expected value for the comparisons below: the text goes through the toolkit's
    // reader and writer without the guarded reader, so differences in layout between input and
    // output cancel out.
    SoSeparator *scene = suitetest::readScene(text);
    EXPECT_NE(scene, nullptr);
    scene->ref();
    std::string written = suitetest::writeScene(scene);
    scene->unref();
    return written;
}

TEST_F(SceneReaderTest, GoodScenesReadAsTheToolkitReadsThem) {
    // In the process, through a child (kits, images, unknown classes, binary
    // data), and in a child for all of them.
    std::string cases[] = {
        header + "Separator { Material { diffuseColor 1 0 0 } DEF c Cube { width 2 } Translation { } USE c }\n",
        header + "Separator { ShapeKit { shape Sphere { radius 3 } } DEF k SeparatorKit { } USE k }\n",
        header + "Texture2 { image 2 1 3 0xff0000 0x00ff00 } Cube { }\n",
        header + "Thing { fields [ SFFloat size, SFNode part ] size 4 part Cone { } }\n",
        // Long names and strings are read, in a child, where no integer is expected.
        header + "DEF " + std::string(100, 'n') + " Cube { } Info { string \"" + std::string(100, 's') + "\" }\n"
                 "#" + std::string(100, '-') + "\nSphere { }\n",
        header + "Cone { } Path { DEF h Separator { Group { Cube { } } Sphere { } } 2 0 0 } Cube { }\n",
        header + "Path { DEF h Separator { Group { Cube { } } Sphere { } } 2 0 0 }\n",
        suitetest::binaryOf("Separator { Coordinate3 { point [ 1 2 3, 4 5 6 ] } PointSet { } ShapeKit { } }"),
    };
    // The first pass leaves the choice of process to the reader, so plain scenes stay in the
    // program; the second forces all of them through a child. The written result must be the same
    // in both.
    for (bool isolated : {false, true}) {
        platform::setSceneReadPolicy({isolated, 0, 0});
        for (const std::string &text : cases) {
            SCOPED_TRACE(text.substr(0, 60) + (isolated ? " (always isolated)" : ""));
            std::string path = dir.write("good.iv", text);
            SoSeparator *scene = read(path);
            ASSERT_NE(scene, nullptr) << error;
            // The scene arrives unreferenced, as from the toolkit's own read call. A leftover
            // reference from the hand-over would leak the graph, since the caller's unref() would
            // no longer bring the count to 0.
            EXPECT_EQ(scene->getRefCount(), 0);
            scene->ref();
            // Comparing written text covers field values, node names and sharing in one go: a USE
            // that came back as a second copy would be written out in full.
            EXPECT_EQ(suitetest::writeScene(scene), plainRead(text));
            scene->unref();
        }
    }
}

TEST_F(SceneReaderTest, FileContentsComeBackFromTheChild) {
    // The File node's file holds a kit, so the whole read moves to a child,
    // which hands the contents of every File node back with the scene.
    dir.write("parts/kit.iv", header + "ShapeKit { shape Cube { width 5 } } File { name \"inner.iv\" }\n");
    // The kit file names this one as "inner.iv", without the folder, so the name has to be
    // resolved beside the file that contains it and not beside scene.iv.
    dir.write("parts/inner.iv", header + "Sphere { radius 9 }\n");
    std::string scene = dir.write("scene.iv", header + "Separator { File { name \"parts/kit.iv\" } Cone { } }\n");
    SoSeparator *root = read(scene);
    ASSERT_NE(root, nullptr) << error;
    root->ref();
    // These are assertions, not expectations, because the casts and indexing that follow are valid
    // only if the count and the types are right.
    ASSERT_EQ(root->getNumChildren(), 2);
    ASSERT_TRUE(root->getChild(0)->isOfType(SoFile::getClassTypeId()));
    SoFile *file = static_cast<SoFile *>(root->getChild(0));
    EXPECT_EQ(file->name.getValue(), "parts/kit.iv");
    // A File node keeps what it loaded as hidden children, which the list from getChildren()
    // reaches. Here it must hold the kit and the nested File node.
    SoChildList *contents = file->getChildren();
    ASSERT_EQ(contents->getLength(), 2);
    EXPECT_TRUE((*contents)[0]->isOfType(SoShapeKit::getClassTypeId()));
    ASSERT_TRUE((*contents)[1]->isOfType(SoFile::getClassTypeId()));
    SoChildList *inner = static_cast<SoFile *>((*contents)[1])->getChildren();
    ASSERT_EQ(inner->getLength(), 1);
    EXPECT_EQ(suitetest::collapseSpaces(suitetest::writeScene((*inner)[0])),
              suitetest::collapseSpaces(header + "Sphere { radius 9 }\n"));
    // Written back, a File node is its name alone.
    EXPECT_NE(suitetest::collapseSpaces(suitetest::writeScene(root)).find("File { name \"parts/kit.iv\" }"),
              std::string::npos);
    root->unref();
}

TEST_F(SceneReaderTest, TheResultIsShapedAsAskedFor) {
    std::string one = dir.write("one.iv", header + "DEF top Separator { Cube { } }\n");
    // Sets the baseline with the toolkit: a file whose only top node is a Separator yields that
    // Separator itself, name included, with no wrapper around it.
    SoSeparator *toolkits = suitetest::readScene(suitetest::readFile(one));
    toolkits->ref();
    EXPECT_EQ(toolkits->getName(), "top") << "as the toolkit's read-everything call does";
    toolkits->unref();
    std::string two = dir.write("two.iv", header + "Cube { } Sphere { }\n");
    // For one.iv both modes give one child, but not the same one. AsReadAll returns "top", whose
    // child is the cube; EveryNode returns an unnamed parent whose child is "top". The name check
    // tells them apart. With two top nodes a parent is needed either way, so the modes agree.
    struct Case {
        std::string file;
        platform::SceneTop top;
        bool topIsTheFilesSeparator;
        int children;
    } cases[] = {
        {one, platform::SceneTop::AsReadAll, true, 1},
        {one, platform::SceneTop::EveryNode, false, 1},
        {two, platform::SceneTop::AsReadAll, false, 2},
        {two, platform::SceneTop::EveryNode, false, 2},
    };
    for (const Case &c : cases) {
        SoSeparator *scene = platform::readSceneFile(c.file, error, c.top);
        ASSERT_NE(scene, nullptr) << error;
        scene->ref();
        EXPECT_EQ(scene->getName() == "top", c.topIsTheFilesSeparator);
        EXPECT_EQ(scene->getNumChildren(), c.children);
        scene->unref();
    }
    // The flag separates a file that cannot be opened from one that is refused for what it is. It
    // is still true from the missing file when the folder is tried, so the later EXPECT_FALSE also
    // shows that the reader clears it.
    bool couldNotOpen = false;
    EXPECT_EQ(platform::readSceneFile(dir.file("none.iv"), error, platform::SceneTop::AsReadAll, &couldNotOpen),
              nullptr);
    EXPECT_TRUE(couldNotOpen);
    EXPECT_EQ(error.rfind(dir.file("none.iv") + ": cannot be opened", 0), 0u) << error;
    EXPECT_EQ(platform::readSceneFile(dir.path(), error, platform::SceneTop::AsReadAll, &couldNotOpen), nullptr);
    EXPECT_FALSE(couldNotOpen);
    EXPECT_EQ(error, dir.path() + ": is a directory, not a scene file");
    mkfifo(dir.file("fifo").c_str(), 0600);
    EXPECT_EQ(platform::readSceneFile(dir.file("fifo"), error), nullptr) << "not waiting for a writer";
    EXPECT_EQ(error, dir.file("fifo") + ": is not a regular file");
}

TEST_F(SceneReaderTest, StandardInputAndBuffersAreGuardedAlike) {
    // The first line is 20 characters of header and 300 blanks, 320 in all, against a limit of 80.
    // The scene after it is valid, so only the line's length can cause the refusal.
    std::string longLine = "#Inventor V2.1 ascii" + std::string(300, ' ') + "\nCube { }\n";
    EXPECT_EQ(platform::readSceneBuffer(longLine.data(), longLine.size(), "the pasted scene", error), nullptr);
    EXPECT_EQ(error, "the pasted scene: its first line is longer than 80 bytes");

    // Descriptor 0 belongs to the whole test program, so a duplicate is kept and put back after
    // the loop; later tests would otherwise read from this test's file.
    int saved = dup(0);
    for (const std::string &text : {longLine, header + "Cube { }\n"}) {
        std::string path = dir.write("stdin.iv", text);
        int fd = open(path.c_str(), O_RDONLY);
        dup2(fd, 0);
        // After dup2 descriptor 0 refers to the open file by itself, so the extra descriptor can
        // go.
        close(fd);
        SoSeparator *scene = platform::readSceneStdin(error);
        EXPECT_EQ(scene != nullptr, text != longLine) << error;
        if (scene) {
            scene->ref();
            EXPECT_EQ(scene->getNumChildren(), 1);
            scene->unref();
        } else {
            EXPECT_EQ(error, "standard input: its first line is longer than 80 bytes");
        }
    }
    dup2(saved, 0);
    close(saved);
}

TEST_F(SceneReaderTest, BytesAfterBinaryDataAreReadWithoutThemAndSaidSo) {
    // The toolkit's reader ends binary data where what follows forms no
    // object, and drops it; what forms more objects is more data.
    const std::string data = suitetest::binaryOf("Cube { width 3 }");
    // The same data without its header line. Joined on, it continues the first graph, whereas a
    // copy with the header counts as another file; the cases below depend on that difference.
    const std::string graph = data.substr(data.find('\n') + 1);
    const std::string first = " bytes after its binary scene data (the first ";
    // Each case appends bytes to one complete binary scene with a single cube. In "text", 15 bytes
    // follow and are reported as ignored. In "another graph, then text", the graph is read as a
    // second cube and only the 4 bytes of "tail" are dropped, counted from the end of both graphs.
    // The two zero bytes need an explicit length, as a C string would end at the first. Blanks are
    // dropped without a word.
    struct Case {
        const char *what;
        std::string after;
        int cubes;        // read
        std::string said; // after the source's name; empty: nothing
    } cases[] = {
        {"text", "not scene data\n", 1, ": the 15" + first + std::to_string(data.size()) + " bytes) were ignored"},
        {"a broken name length", std::string("\0\0", 2), 1,
         ": the 2" + first + std::to_string(data.size()) + " bytes) were ignored"},
        {"another file joined on", data, 1,
         ": another scene file (" + std::to_string(data.size()) + " bytes) after its binary scene data (the first " +
             std::to_string(data.size()) + " bytes) was ignored: files joined into one are read as the first alone"},
        {"another graph, then text", graph + "tail", 2,
         ": the 4" + first + std::to_string(data.size() + graph.size()) + " bytes) were ignored"},
        {"blanks", " \n\t\n", 1, ""},
        {"another graph", graph, 2, ""},
    };
    // The values index sourceNames, so the two lists must stay in the same order.
    enum Source { File, Stdin, Buffer, Included };
    const char *sourceNames[] = {" (file)", " (stdin)", " (buffer)", " (File node)"};
    // Written once, since only the file it names changes: joined.iv is rewritten for each case
    // before outer.iv is read.
    std::string outer = dir.write("outer.iv", header + "File { name \"joined.iv\" }\n");
    for (const Case &c : cases) {
        for (Source source : {File, Stdin, Buffer, Included}) {
            SCOPED_TRACE(std::string(c.what) + sourceNames[source]);
            const std::string bytes = data + c.after;
            std::string path = dir.write("joined.iv", bytes), label;
            // Captured by hand, because the fixture's read() covers only reads from a path and
            // three other sources are tried here.
            testing::internal::CaptureStderr();
            SoSeparator *scene = nullptr;
            if (source == File) {
                label = path;
                scene = platform::readSceneFile(path, error);
            } else if (source == Stdin) {
                label = "standard input";
                int saved = dup(0), fd = open(path.c_str(), O_RDONLY);
                dup2(fd, 0);
                close(fd);
                scene = platform::readSceneStdin(error);
                dup2(saved, 0);
                close(saved);
            } else if (source == Buffer) {
                label = "the pasted scene";
                scene = platform::readSceneBuffer(bytes.data(), bytes.size(), label, error);
            } else {
                // The message has to name the file that holds the extra bytes, joined.iv, although
                // the caller asked for outer.iv.
                label = path;
                scene = platform::readSceneFile(outer, error);
            }
            messages = testing::internal::GetCapturedStderr();
            ASSERT_NE(scene, nullptr) << error;
            scene->ref();
            // From here to the end of the loop body this name hides the fixture's read(). For an
            // included file the cubes sit below the File node, so the list is switched to that
            // node's children.
            SoChildList *read = scene->getChildren();
            if (source == Included) {
                ASSERT_TRUE(scene->getChild(0)->isOfType(SoFile::getClassTypeId()));
                read = scene->getChild(0)->getChildren();
            }
            EXPECT_EQ(read->getLength(), c.cubes);
            for (int i = 0; i < read->getLength(); i++)
                EXPECT_TRUE((*read)[i]->isOfType(SoCube::getClassTypeId()));
            scene->unref();
            // The whole output is compared, so a second copy of the message, or one from both
            // processes, fails as well.
            EXPECT_EQ(messages, c.said.empty() ? "" : label + c.said + "\n");
        }
    }
}

} // namespace

namespace {

// A 2 by 2 image in the format the toolkit's texture reads: red, green,
// blue and black.
std::string smallImage() {
    // The string is created at full length and only its first bytes are replaced, so the rest of
    // the 512-byte header stays zero. With 12 bytes of pixel data, 3 channels for 4 pixels, the
    // file has 524 bytes. The array below hides the scene header string of the same name.
    std::string image(512, '\0');
    const unsigned char header[] = {0x01, 0xda, 0, 1, 0, 3, 0, 2, 0, 2, 0, 3, 0, 0, 0, 0, 0, 0, 0, 255};
    image.replace(0, sizeof header, reinterpret_cast<const char *>(header), sizeof header);
    const unsigned char channels[] = {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0};
    return image + std::string(reinterpret_cast<const char *>(channels), sizeof channels);
}

TEST_F(SceneReaderTest, ImageFilesAreDecodedInTheChildAndStillNamed) {
    // Textures send the read to a child, which decodes the image files and
    // hands the images back; the parent never opens them, yet the scene is
    // as the toolkit would read it and writes back as it was. (The parent
    // has no scene folder on its search path: had it read the file, it
    // would have found no image.)
    dir.write("images/tex.rgb", smallImage());
    std::string text = header + "Separator { Texture2 { filename \"images/tex.rgb\" } Cube { }\n"
                                "  Texture2 { image 1 1 1 0x80 } }\n";
    std::string path = dir.write("textured.iv", text);
    SoSeparator *scene = read(path);
    ASSERT_NE(scene, nullptr) << error;
    scene->ref();
    SoTexture2 *fromFile = static_cast<SoTexture2 *>(scene->getChild(0));
    SoTexture2 *inline1 = static_cast<SoTexture2 *>(scene->getChild(2));
    SbVec2s size;
    int components = 0;
    // The size and the number of components are filled in by the call. The components are asserted
    // before the pixels are touched, since an image that was not found would leave nothing to
    // index.
    const unsigned char *pixels = fromFile->image.getValue(size, components);
    EXPECT_EQ(size, SbVec2s(2, 2));
    ASSERT_EQ(components, 3);
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(fromFile->filename.getValue(), "images/tex.rgb");
    inline1->image.getValue(size, components);
    EXPECT_EQ(size, SbVec2s(1, 1));
    EXPECT_EQ(inline1->filename.getValue(), "");
    // The folder joins the search list only now, because plainRead() gets bare text and could not
    // find the image otherwise. Added before the read above, it would let the parent load the
    // image itself, and the test would no longer show that the child's copy came back.
    SoInput::addDirectoryFirst(dir.path().c_str());
    EXPECT_EQ(suitetest::writeScene(scene), plainRead(text));
    SoInput::removeDirectory(dir.path().c_str());
    scene->unref();
}

} // namespace

namespace {

TEST_F(SceneReaderTest, TheScanSendsWhatItCannotJudgeToAChild) {
    using V = platform::SceneScan::Verdict;
    // Longer than the limit of 48 for a token, but made of letters, so it tests the rule for long
    // tokens apart from the one for long numbers.
    const std::string run60(60, 'z');
    // The verdict depends on what a long token is: "1" with 60 letters after it is no number and
    // goes to a child, while "1" with 48 zeros has 49 digits, one over the limit, and is refused
    // outright. Long runs inside comments don't count, and a string is judged by its words, so one
    // with many short words stays plain.
    struct Case {
        std::string text;
        V verdict;
    } cases[] = {
        {header + "Separator { Cube { width 2 } DEF x Sphere { } USE x }\n", V::Plain},
        {header + "# " + run60 + "\n# " + std::string(60, '-') + " comments are skipped\nCube { }\n", V::Plain},
        {header + "Info { string \"words with spaces are short tokens, each of them\" }\n", V::Plain},
        {header + "Separator { renderCaching ON }\n", V::Plain},
        {header + "Cube { width 1" + run60 + " }\n", V::Isolate},         // not a number, still a long token
        {header + "Cube { width 1#" + run60 + " }\n", V::Isolate},        // no comment inside a token
        {header + "Info { string \"" + run60 + "\" }\n", V::Isolate},     // a string read as an integer breaks too
        {header + "SeparatorKit { }\n", V::Isolate},
        {header + "Texture2 { }\n", V::Isolate},
        {header + "NoSuchClass { }\n", V::Isolate},
        {"#Inventor V2.1 binary\n", V::Isolate},
        {header + "Cube { width 1" + std::string(48, '0') + " }\n", V::Refuse},
        {header + "USE", V::Refuse},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::scanScene(c.text.data(), c.text.size()).verdict, c.verdict);
    }
}

} // namespace

namespace {

TEST_F(SceneReaderTest, TexturesNamingNoRegularFileAreRefusedAtOnce) {
    // The toolkit's open of a pipe would wait for a writer until the
    // reading process ran out of time.
    platform::setSceneReadPolicy({false, 10, 0});
    // The first texture in each scene is a good one, so the refusal must come from the second, and
    // the check can't stop at the first texture it meets.
    dir.write("images/tex.rgb", smallImage());
    mkfifo(dir.file("images/pipe.rgb").c_str(), 0600);
    struct Case {
        std::string named, reason;
    } cases[] = {
        {"images/pipe.rgb", "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {"images", "is a directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.named);
        std::string path = dir.write("tex.iv", header + "Separator { Texture2 { filename \"images/tex.rgb\" }\n"
                                                        "  Texture2 { filename \"" + c.named + "\" } Cube { } }\n");
        // The policy allows 10 seconds and this test only 5, so a reader that opened the pipe and
        // waited for its limit would fail here even though it returned null in the end.
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(read(path), nullptr);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(error, path + ": its Texture2 node names \"" + c.named + "\", which " + c.reason);
    }
}

} // namespace

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFString.h>

// A class of the program's own that says something as it reads, as the
// programs' node kits do: in the reading process, in the program's read
// of what it handed back, or in both; or ends the reading process.
class TalkingNode : public SoNode {
    SO_NODE_HEADER(TalkingNode);

  public:
    // Scenes give this field as a number (where 1, where 2), so the order of the values is part of
    // the test data: 0 is Both, 1 ReaderOnly, 2 ProgramOnly.
    enum Where { Both, ReaderOnly, ProgramOnly };
    SoSFString say;
    SoSFInt32 where;
    SoSFInt32 times;
    SoSFBool endReader;
    // The pid of the test program. A node read under any other pid takes itself to be in the
    // reading process.
    static pid_t programPid;

    // Call this in the program before reading a scene that names the class. Several tests do, and
    // Inventor allows a class to be registered only once, hence the check on the type.
    static void initClass() {
        if (getClassTypeId() == SoType::badType())
            SO_NODE_INIT_CLASS(TalkingNode, SoNode, "Node");
        programPid = getpid();
    }
    TalkingNode() {
        SO_NODE_CONSTRUCTOR(TalkingNode);
        SO_NODE_ADD_FIELD(say, (""));
        SO_NODE_ADD_FIELD(where, (Both));
        SO_NODE_ADD_FIELD(times, (1));
        SO_NODE_ADD_FIELD(endReader, (FALSE));
    }

  protected:
    SbBool readInstance(SoInput *in, unsigned short flags) override {
        // The base class fills in the fields from the input, so it has to run first; before that,
        // say, where and times still hold their defaults.
        SbBool read = SoNode::readInstance(in, flags);
        bool inReader = getpid() != programPid;
        // The comparison covers two cases at once. ReaderOnly makes the left side true, so it
        // speaks when inReader is true; ProgramOnly makes it false, so it speaks when inReader is
        // false.
        if (where.getValue() == Both || (where.getValue() == ReaderOnly) == inReader)
            for (int i = 0; i < std::min(times.getValue(), 100000); i++)
                fprintf(stderr, "%s\n", say.getValue().getString());
        // Ends the child at once, without exit handlers or a result for the parent. Standard error
        // is unbuffered, so the words printed just before are already out. The test program itself
        // never gets here.
        if (inReader && endReader.getValue())
            _exit(7);
        return read;
    }
    // Protected, as is usual for Inventor nodes: they are destroyed through unref(), not by
    // delete.
    ~TalkingNode() override {}
};

SO_NODE_SOURCE(TalkingNode);
pid_t TalkingNode::programPid = 0;

namespace {

TEST_F(SceneReaderTest, WhatTheReadSaysStandsOnceInItsOrder) {
    // Read in a child, the scene is read again in the program from what the
    // child handed back: what both reads say stands once, what either says
    // alone stands too, as often as it was said. A File node naming a kit
    // sends the read to a child part-way through the program's own.
    TalkingNode::initClass();
    dir.write("kit.iv", header + "ShapeKit { }\n");
    // The where field is left out, so the default Both applies and the line is said in each
    // process that reads the node.
    const std::string both = "TalkingNode { say \"a part is missing\" } ";
    struct Case {
        const char *what;
        std::string scene;
        bool reads;
        std::string shown; // what stands on standard error, all of it
        // The first two cases turn this off, so their reads start in the program and move to a
        // child only when the File node turns out to hold a kit. What was said before the move
        // must not stand twice.
        bool alwaysIsolate = true;
    } cases[] = {
        {"said in the program, then in the child", both + "File { name \"kit.iv\" }", true, "a part is missing\n",
         false},
        {"said in the program, not in the child", "TalkingNode { say \"checked\" where 2 } File { name \"kit.iv\" }",
         true, "checked\n", false},
        {"said by both", both + "Cube { }", true, "a part is missing\n"},
        {"said by both, twice", both + both, true, "a part is missing\na part is missing\n"},
        {"said by the reader alone", "TalkingNode { say \"nan replaced\" where 1 times 2 }", true,
         "nan replaced\nnan replaced\n"},
        {"said by the program alone", "TalkingNode { say \"checked\" where 2 }", true, "checked\n"},
        {"in the order said", both + "TalkingNode { say \"nan replaced\" where 1 } TalkingNode { say \"checked\" where 2 }",
         true, "a part is missing\nnan replaced\nchecked\n"},
        {"once by both, once more by the program",
         both + "TalkingNode { say \"a part is missing\" where 2 }", true, "a part is missing\na part is missing\n"},
        {"before the reader ends", both + "TalkingNode { say \"last words\" endReader TRUE }", false,
         "a part is missing\nlast words\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        platform::setSceneReadPolicy({c.alwaysIsolate, 10, 0});
        SoSeparator *scene = read(dir.write("talking.iv", header + c.scene + "\n"));
        EXPECT_EQ(scene != nullptr, c.reads) << error;
        if (scene) {
            scene->ref();
            scene->unref();
        }
        // The two outputs are merged, not added up. In "in the order said" the child says the
        // missing part and "nan replaced", the program the missing part and "checked"; the shared
        // line stands once and the others keep their places after it. In the case after that, one
        // line from the child and two from the program make two, not three.
        EXPECT_EQ(messages, c.shown);
    }
    // Looks at the error of the last case in the table, the one that ends the reader, so that case
    // has to stay last.
    EXPECT_NE(error.find("crashed the reader"), std::string::npos) << error;
}

TEST_F(SceneReaderTest, AFailedReadInTheChildShowsItsWordsAndReasonOnce) {
    TalkingNode::initClass();
    platform::setSceneReadPolicy({true, 10, 0});
    // The talking node stands before the broken cube, so its words are out by the time the toolkit
    // meets the missing value. This gives the order checked at the end.
    std::string path = dir.write("failing.iv", header + "TalkingNode { say \"read so far\" } Cube { width }\n");
    EXPECT_EQ(read(path), nullptr);
    // The error keeps only the toolkit's reason after the path, on one line, even though the
    // failure happened in another process.
    EXPECT_EQ(error, path + ": Couldn't read value for field \"width\"");
    EXPECT_TRUE(platform::readReasonPrinted());
    EXPECT_EQ(suitetest::occurrences(messages, "read so far\n"), 1) << messages;
    EXPECT_EQ(suitetest::occurrences(messages, "Couldn't read value for field \"width\""), 1) << messages;
    EXPECT_LT(messages.find("read so far"), messages.find("width")) << messages;
}

TEST_F(SceneReaderTest, AReaderThatSaysTooMuchIsCut) {
    // Each read says some 2 MB; what stands is cut after 1 MB, in whole
    // lines, and a line says so.
    TalkingNode::initClass();
    platform::setSceneReadPolicy({true, 10, 0});
    // With its newline each line takes 100 bytes, so 20000 of them make 2,000,000 bytes, well over
    // the limit of 1,048,576. At most 10485 whole lines fit.
    const std::string line(99, 'w');
    // The values of TalkingNode's where as scene text: both processes, the reader alone, the
    // program alone. The cut must work whichever side is loud.
    for (const char *where : {"0", "1", "2"}) {
        SCOPED_TRACE(where);
        std::string path =
            dir.write("loud.iv", header + "TalkingNode { say \"" + line + "\" times 20000 where " + where + " }\n");
        SoSeparator *scene = read(path);
        ASSERT_NE(scene, nullptr) << error;
        scene->ref();
        scene->unref();
        const std::string note =
            path + ": the reader said more than 1 MB; the rest of what it said is left out\n";
        // Guards the subtraction below: the sizes are unsigned, and output shorter than the note
        // would wrap around to a huge position.
        ASSERT_GT(messages.size(), note.size());
        EXPECT_EQ(messages.substr(messages.size() - note.size()), note);
        std::string words = messages.substr(0, messages.size() - note.size());
        EXPECT_LE(words.size(), size_t(1) << 20);
        // A lower bound of half the limit, so that a reader which threw away nearly everything
        // would not pass as a correct cut.
        EXPECT_GT(words.size(), size_t(1) << 19);
        // The number of full lines times 100 must give the exact size of the words. Half a line at
        // the cut, or any other text mixed in, would break the equation.
        EXPECT_EQ(size_t(suitetest::occurrences(words, line + "\n")) * (line.size() + 1), words.size());
    }
}

} // namespace
