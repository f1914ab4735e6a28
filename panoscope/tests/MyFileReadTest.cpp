// Reading scene files of any kind: Inventor and VRML 1.0 directly, others
// through the router; fake routers stand in for the real one.

#include "panoscope/MyFileRead.h"
#include "testing/InventorTest.h"

#include <Inventor/nodes/SoSeparator.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

const std::string bin = PANOSCOPE_BIN_DIR;
const std::string fixtures = PANOSCOPE_FIXTURES;

// Builds the whole message expected for a failure, so wording and line breaks are compared too.
// The numbers are those of the error column in the failure table; 4 has no case of its own and
// takes the default text.
std::string errorFor(int error, const std::string &name) {
    std::string n = "\"" + name + "\".";
    switch (error) {
    case 1:
        return "Error opening the file\n" + n + "\n\nThe file is unreadable or does not exist.\n"
                                                 "You may not have read permission on this file.";
    case 2:
        return "Error opening the file\n" + n + "\n\nInventor was unable to read that file.\n"
                                                 "You may not have permission to read this file.";
    case 3:
        return "Unable to read the file\n" + n +
               "\n\nInventor was unable to read that file, and\n"
               "that file could not be translated to Inventor format.\n\n"
               "Are you sure that this is a supported filetype?\n"
               "You may not have the proper translators installed,\n"
               "or the desktop filetype database may not be built.";
    default:
        return "Inventor encountered an error while reading\n" + n + "\n\nThis may not be a valid Inventor file.";
    }
}

} // namespace

class MyFileReadTest : public suitetest::InventorTest {
  protected:
    // The router is set through a free function and so outlives the fixture; without this a fake
    // script would still be in force for the next test, after its folder had gone.
    void TearDown() override { setFileRouterForTesting("filemorph"); }

    // A router script that prints `output` and exits with `status`.
    void fakeRouter(const std::string &output, int status) {
        // The output lands inside single quotes as printf's format. A newline is therefore passed
        // as "\\n" in C++, which reaches the script as \n for printf to turn into a line end, and
        // a quote or percent sign in the output would change the script's meaning.
        std::string script = dir.write("router", "#!/bin/sh\nprintf '" + output + "'\nexit " +
                                                     std::to_string(status) + "\n");
        // The script is run as a program, so it needs its execute bits.
        chmod(script.c_str(), 0755);
        setFileRouterForTesting(script);
    }
    // Reads a file and keeps a reference to the result until the fixture is destroyed, so tests
    // use the root freely and must not release it. A failed read puts a null into the list, which
    // the destructor skips.
    SoSeparator *read(const std::string &name, SbString &error) {
        SoSeparator *root = MyFileRead(name.c_str(), error);
        if (root)
            root->ref();
        held.push_back(root);
        return root;
    }
    ~MyFileReadTest() override {
        for (SoSeparator *root : held)
            if (root)
                root->unref();
    }
    suitetest::TempDir dir;
    std::vector<SoSeparator *> held;
};

TEST_F(MyFileReadTest, InventorAndVrmlFilesAreReadWithoutTheRouter) {
    // The script exits with 1, so a read that turned to the router would fail and the test would
    // notice.
    fakeRouter("", 1); // would refuse everything
    for (const char *text : {"#Inventor V2.1 ascii\nSeparator { Cube {} }\n", "#VRML V1.0 ascii\nSeparator { Cube {} }\n"}) {
        SbString error;
        EXPECT_NE(read(dir.write("scene.wrl", text), error), nullptr) << text;
    }
}

TEST_F(MyFileReadTest, EachFailureGivesItsText) {
    std::string missing = dir.file("missing.iv");
    // The width field has no value before the closing brace. The header is valid, so this fails as
    // a broken Inventor file and not as a foreign one.
    std::string broken = dir.write("broken.iv", "#Inventor V2.1 ascii\nSeparator { Cube { width } \n");
    std::string foreign = dir.write("model.obj", "v 0 0 0\n");
    std::string folder = dir.file("folder.iv");
    mkdir(folder.c_str(), 0755);
    // A FIFO with a scene waiting in it: taking it would empty it, and one
    // without a writer would hold the reader for ever.
    std::string fifo = dir.file("fifo.iv");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // Opened for both reading and writing, a FIFO on Linux does not wait for another process at
    // its other end, and the open descriptor keeps the waiting bytes alive. O_NONBLOCK makes the
    // last read return at once if the FIFO has been emptied.
    const int writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const std::string waiting = "#Inventor V2.1 ascii\nSeparator { Cube {} }\n";
    ASSERT_EQ(write(writer, waiting.data(), waiting.size()), ssize_t(waiting.size()));
    // `said`: what standard error says of the failure, exactly once (the
    // toolkit's own words are not repeated by the program).
    struct Case {
        const char *name;
        std::string file, routerOutput;
        // The router's exit status and the errorFor number. With the same foreign file, a refusal,
        // silence or a line without its newline gives 3; once a full line has named a converter,
        // that converter's failure gives 4.
        int routerStatus, error;
        std::string said;
    } cases[] = {
        {"missing file", missing, "", 0, 1, ""},
        {"folder", folder, "", 0, 2, "is a directory, not a scene file"},
        {"FIFO", fifo, "", 0, 2, "is not a regular file"},
        {"broken Inventor file", broken, "", 0, 4, "Couldn't read value for field \"width\""},
        {"router refuses", foreign, "", 1, 3, ""},
        {"router prints no line", foreign, "", 0, 3, ""},
        {"router line without newline", foreign, "cat x", 0, 3, ""},
        {"converter fails", foreign, "false\\n", 0, 4, "the converter false failed"},
        {"converter prints no scene", foreign, "echo hello\\n", 0, 4, "File does not have a valid header string"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fakeRouter(c.routerOutput, c.routerStatus);
        SbString error;
        // Only the read itself is captured, so that the words counted below come from it and not
        // from the setup.
        testing::internal::CaptureStderr();
        EXPECT_EQ(read(c.file, error), nullptr);
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::string(error.getString()), errorFor(c.error, c.file));
        // An empty text means that standard error is not checked for this case.
        if (!c.said.empty()) {
            EXPECT_EQ(suitetest::occurrences(messages, c.said), 1) << messages;
        }
    }
    // The buffer is larger than the 43 bytes written, so an equal count shows that the whole scene
    // is still waiting. The scope operator picks the system call, which the fixture's own read
    // would otherwise hide.
    char left[128];
    EXPECT_EQ(::read(writer, left, sizeof left), ssize_t(waiting.size())) << "the FIFO was read";
    close(writer);
}

TEST_F(MyFileReadTest, ANameMeantForTheShellRunsNoCommand) {
    // A careless router that pastes the name into its line unquoted.
    std::string canary = dir.file("CANARY");
    std::string name = dir.path() + "/a;touch " + canary + ";b.obj";
    dir.write("a;touch " + canary.substr(dir.path().size() + 1) + ";b.obj", "v 0 0 0\n");
    fakeRouter("cat " + name + "\\n", 0);
    SbString error;
    EXPECT_EQ(read(name, error), nullptr);
    EXPECT_NE(access(canary.c_str(), F_OK), 0) << "the name ran a command";
}

TEST_F(MyFileReadTest, ForeignFilesAreConvertedThroughTheRealRouter) {
    // Copied into a string before setenv, which may invalidate the pointer that getenv gave.
    std::string path = std::string(getenv("PATH") ? getenv("PATH") : "");
    // The program folder goes in front of the old search path, so programs there are found ahead
    // of others of the same name.
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    // A folder path far longer than a line buffer of old, so that the
    // router's command line is too.
    std::string deep;
    // Three nested folders with names of 200 characters add 603 characters to the path, while each
    // name stays within the usual limit of 255. They are made from the outside in, because mkdir
    // creates one level at a time.
    for (int i = 0; i < 3; i++) {
        deep += std::string(200, char('a' + i)) + "/";
        mkdir(dir.file(deep).c_str(), 0755);
    }
    const char *const names[] = {
        "it's a $(cube);.obj", // quotes and shell characters reach the converter whole
        "cube.obj",
    };
    for (const std::string &folder : {std::string(), deep}) {
        for (const char *base : names) {
            const std::string file = folder + base;
            // A long path is traced by its length alone, which keeps failure messages readable.
            SCOPED_TRACE(file.size() > 100 ? "long path " + std::to_string(dir.file(file).size()) : file);
            std::string name = dir.write(file, suitetest::readFile(fixtures + "/cube.obj"));
            dir.write(folder + "cube.mtl", suitetest::readFile(fixtures + "/cube.mtl"));
            SbString error;
            testing::internal::CaptureStderr();
            SoSeparator *root = read(name, error);
            const std::string messages = testing::internal::GetCapturedStderr();
            EXPECT_NE(root, nullptr) << error.getString() << messages;
            // The expectation above does not end the test, so the root may still be null here.
            EXPECT_GT(root ? root->getNumChildren() : 0, 0);
            // A successful conversion must also be quiet: trying the foreign file as an Inventor
            // file first would leave the toolkit's complaint here even though a scene came back in
            // the end.
            EXPECT_EQ(messages.find("read error"), std::string::npos) << "a foreign file is no read error: " << messages;
        }
    }
    setenv("PATH", path.c_str(), 1);
}

// Only the last extension of the last path component is replaced: a.b.obj becomes a.b.iv, and the
// dot in the folder d.x does not count. A name that is nothing but a dot and letters has no
// extension, so .obj becomes .obj.iv.
TEST(InventorNameFor, PutsTheInventorExtensionInPlaceOfTheFilesOwn) {
    const std::pair<std::string, std::string> cases[] = {
        {"/d/part.stl", "/d/part.iv"},     {"/d/a.b.obj", "/d/a.b.iv"}, {"/d.x/model", "/d.x/model.iv"},
        {"/d/.obj", "/d/.obj.iv"},          {"model", "model.iv"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(inventorNameFor(c.first), c.second) << c.first;
}

// Blanks part the words, and a run of them makes no empty word. Quotes and backslashes are taken
// away, but semicolons, dollar signs and backquotes stay as plain characters. In the second case
// the quote closes, an escaped quote follows and a new quote opens, which gives it's as one word.
TEST(SplitCommandLine, QuotesAsAShellButExpandsNothing) {
    struct Case {
        const char *line;
        std::vector<std::string> words;
    } cases[] = {
        {"conv -b 'a b.obj'", {"conv", "-b", "a b.obj"}},
        {"conv 'it'\\''s'", {"conv", "it's"}},
        {"conv \"a \\\"q\\\" $HOME\"", {"conv", "a \"q\" $HOME"}},
        {"conv a\\ b  c;d", {"conv", "a b", "c;d"}},
        {"conv $(rm -rf x) `y`", {"conv", "$(rm", "-rf", "x)", "`y`"}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> words;
        EXPECT_TRUE(splitCommandLine(c.line, words)) << c.line;
        EXPECT_EQ(words, c.words) << c.line;
    }
    std::vector<std::string> words;
    // A quote left open, single or double, makes the line unusable, so the function reports
    // failure.
    EXPECT_FALSE(splitCommandLine("conv 'open", words));
    EXPECT_FALSE(splitCommandLine("conv \"open", words));
}
