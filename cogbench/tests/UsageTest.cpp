#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"

#include <gtest/gtest.h>

// The usage text comes before the toolkit starts, so it needs no display.
TEST(UsageTest, HelpAndBadOptionsPrintUsageAndExitZero) {
    const std::string usage = std::string("Usage: ") + COGBENCH_BINARY +
                              " [ -hq] [ infiles ]\n"
                              "\t-h       Help (Print this message)\n"
                              "\t-q       Quiet mode (Disable audio effects)\n"
                              "\tinfiles  Inventor Files to read into Scene\n";
    suitetest::TempDir dir;
    for (std::vector<std::string> args : {std::vector<std::string>{"-h"}, {"-x", "scene.iv"}, {"-qh"}}) {
        auto r = suitetest::runProgram(COGBENCH_BINARY, args, dir.path(), 30, {"DISPLAY="});
        SCOPED_TRACE(args[0]);
        EXPECT_TRUE(r.started);
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(r.err, usage);
        EXPECT_EQ(r.out, "");
    }
}
