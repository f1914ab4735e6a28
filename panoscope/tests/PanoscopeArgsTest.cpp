/*
 * Checks how command words become a scene name and an environment name, first by calling parseArgs
 * directly and then by running the built program with words it must refuse.
 */
#include "panoscope/PanoscopeArgs.h"
#include "testing/ProgramRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PanoscopeArgsTest, CommandLinesNameTheSceneAndTheEnvironment) {
    // A lone -e is taken as a scene name, since no file follows it. After a leading -e pair a
    // second scene word is passed over, while two words without the option are refused.
    struct Case {
        std::vector<const char *> words;
        bool ok;
        const char *scene, *env;
    } cases[] = {
        {{}, true, nullptr, nullptr},
        {{"a.iv"}, true, "a.iv", nullptr},
        {{"-e"}, true, "-e", nullptr},
        {{"-e", "e.iv"}, true, nullptr, "e.iv"},
        {{"-e", "e.iv", "a.iv", "b.iv"}, true, "a.iv", "e.iv"},
        {{"a.iv", "-e", "e.iv"}, true, "a.iv", "e.iv"},
        {{"a.iv", "b.iv"}, false, nullptr, nullptr},
        {{"a.iv", "b.iv", "c.iv"}, false, nullptr, nullptr},
        {{"a.iv", "-e", "e.iv", "x"}, false, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        std::vector<char *> argv = {const_cast<char *>("Panoscope")};
        for (const char *w : c.words)
            argv.push_back(const_cast<char *>(w));
        // Both start with a marker text, so a null in the results shows that parseArgs wrote it.
        const char *env = "unset", *scene = "unset";
        bool ok = parseArgs(int(argv.size()), argv.data(), env, scene);
        std::string line = c.words.empty() ? "(none)" : c.words[0];
        EXPECT_EQ(ok, c.ok) << line;
        // For a refused line the two names are not checked.
        if (!ok)
            continue;
        EXPECT_STREQ(scene, c.scene) << line;
        EXPECT_STREQ(env, c.env) << line;
    }
}

TEST(PanoscopeArgsTest, AUsageErrorPrintsTheUsageAndEndsWithStatusOne) {
    suitetest::ProgramResult r = suitetest::runProgram(std::string(PANOSCOPE_BIN_DIR) + "/Panoscope", {"a.iv", "b.iv"}, ".");
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "usage:  Panoscope [-e environ.iv] [file.iv]\n");
}
