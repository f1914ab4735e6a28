/*
 * Checks which program showHelpDocument and showNotice run, with which arguments, and what happens
 * when it fails or is missing. Small scripts in a temporary folder placed first on PATH take the
 * place of the real programs and append each call to a log, which the tests compare as text.
 */
#include "platform/Help.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

// Stand-ins for the viewer and the notice window record how they were run.
class HelpTest : public ::testing::Test {
  protected:
    // mkdtemp writes the final name into pattern, so it must be a writable array. The folder goes
    // in front of the old PATH so that the scripts are found before installed programs of the same
    // name.
    void SetUp() override {
        char pattern[] = "/tmp/help-test-XXXXXX";
        dir = mkdtemp(pattern);
        oldPath = getenv("PATH") ? getenv("PATH") : "";
        setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
        tool("xokbox", 0);
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        std::filesystem::remove_all(dir);
    }
    // Writes a script that logs each argument followed by a bar, then its own name and a newline:
    // arguments -v and a.help give "-v|a.help|pageshow". It also prints noise and exits with the
    // given status. An existing script of that name is overwritten.
    void tool(const std::string &name, int status) {
        std::string path = dir + "/" + name;
        std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done >> " << dir
                            << "/log\necho " << name << " >> " << dir << "/log\necho noise\nexit " << status
                            << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    // Gives an empty string when no script has run yet.
    std::string log() {
        std::ifstream in(dir + "/log");
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string document(const std::string &name) {
        std::string path = dir + "/" + name;
        std::ofstream(path) << "How to use it\n";
        return path;
    }
    std::string dir, oldPath;
};

TEST_F(HelpTest, ReadableDocumentGoesToTheViewer) {
    tool("pageshow", 0);
    std::string doc = document("it's; rm -rf x.help"); // a name no shell must see
    platform::showHelpDocument(doc);
    EXPECT_EQ(log(), "-v|" + doc + "|pageshow\n");
}

TEST_F(HelpTest, MissingDocumentGivesANotice) {
    tool("pageshow", 0);
    platform::showHelpDocument(dir + "/none.help");
    EXPECT_EQ(log(), "-t|Sorry, could not find " + dir + "/none.help|xokbox\n");
}

TEST_F(HelpTest, FailingOrMissingViewerGivesTheInstallNotice) {
    std::string doc = document("a.help");
    tool("pageshow", 3);
    platform::showHelpDocument(doc);
    EXPECT_EQ(log(), "-v|" + doc + "|pageshow\n-t|You must install pageshow for this function to work|xokbox\n");

    std::filesystem::remove(dir + "/pageshow");
    // The scripts append, so the first half's entries must go before the second half is compared.
    std::filesystem::remove(dir + "/log");
    setenv("PATH", dir.c_str(), 1); // no viewer anywhere
    platform::showHelpDocument(doc);
    EXPECT_EQ(log(), "-t|You must install pageshow for this function to work|xokbox\n");
}

TEST_F(HelpTest, ANoticeThatCannotBeShownGoesToStandardError) {
    struct Case {
        const char *what;
        bool present;
        int status;
    } cases[] = {{"no notice window", false, 0}, {"a failing one", true, 1}, {"one that shows it", true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir + "/xokbox");
        if (c.present)
            tool("xokbox", c.status);
        // With this folder alone on PATH, an installed xokbox cannot be found. The scripts still
        // run, as they name /bin/sh in full and use its built-in commands.
        setenv("PATH", dir.c_str(), 1);
        testing::internal::CaptureStderr();
        platform::showNotice("Sorry, could not find x.help");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.present && c.status == 0 ? "" : "Sorry, could not find x.help\n");
    }
}
