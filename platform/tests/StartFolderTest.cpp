#include "platform/StartFolder.h"

#include "platform/Command.h"

#include "testing/InventorTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Sets the launcher's variable for one test and puts the old value back.
class StartFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char *old = getenv(startFolderVariable);
        hadOld = old != nullptr;
        if (old)
            oldValue = old;
        char buffer[PATH_MAX];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        here = buffer;
    }
    void TearDown() override {
        if (hadOld)
            setenv(startFolderVariable, oldValue.c_str(), 1);
        else
            unsetenv(startFolderVariable);
    }
    void given(const char *value) {
        if (value)
            setenv(startFolderVariable, value, 1);
        else
            unsetenv(startFolderVariable);
    }
    bool hadOld = false;
    std::string oldValue, here;
    suitetest::TempDir dir;
};

} // namespace

TEST_F(StartFolderTest, TheLaunchersFolderWhenItNamesOneElseTheWorkingFolder) {
    EXPECT_STREQ(startFolderVariable, "INVENTOR_SUITE_START_DIR");
    const std::string file = dir.write("plain.iv", "x");
    struct Case {
        std::string value;
        bool set;
        std::string expected;
    };
    const Case cases[] = {
        {"", false, here},
        {dir.path(), true, dir.path()},
        {"/", true, "/"},
        {"", true, here},
        {"relative/folder", true, here},
        {dir.file("missing"), true, here},
        {file, true, here},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set ? "\"" + c.value + "\"" : "unset");
        given(c.set ? c.value.c_str() : nullptr);
        EXPECT_EQ(startFolder(), c.expected);
    }
}

TEST_F(StartFolderTest, NamesTheUserGaveAreTakenFromThere) {
    given(dir.path().c_str());
    EXPECT_EQ(fromStartFolder("scene.iv"), dir.path() + "/scene.iv");
    EXPECT_EQ(fromStartFolder("sub/../scene.iv"), dir.path() + "/sub/../scene.iv");
    EXPECT_EQ(fromStartFolder("/elsewhere/scene.iv"), "/elsewhere/scene.iv");
    EXPECT_EQ(fromStartFolder(""), "");
    given("/");
    EXPECT_EQ(fromStartFolder("scene.iv"), "/scene.iv");
    given(nullptr);
    EXPECT_EQ(fromStartFolder("scene.iv"), here + "/scene.iv");
}

// The launcher runs a program in its data folder and names the caller's
// folder in the variable; the words reach the program as the user typed
// them, so that a value after an option (a player's name, a seed) that
// happens to name a file where the user stands stays that value. The
// programs take file names from the start folder themselves.
TEST_F(StartFolderTest, TheLauncherHandsTheWordsOnAsTyped) {
    dir.write("bob", "");
    dir.write("42", "");
    const std::string data = dir.file("data");
    ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
    CommandOptions options;
    options.workingDirectory = dir.path();
    options.captureOutput = true;
    const CommandResult run =
        runCommand({SUITE_LAUNCH_SCRIPT, data, "/bin/sh", "-c", "pwd; printf '%s\\n' \"$INVENTOR_SUITE_START_DIR\" \"$@\"",
                    "program", "-n", "bob", "-r", "42", "scene.iv"},
                   options);
    ASSERT_TRUE(run.succeeded()) << run.err;
    EXPECT_EQ(run.out, data + "\n" + dir.path() + "\n-n\nbob\n-r\n42\nscene.iv\n");
}
