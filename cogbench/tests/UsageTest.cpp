#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"

#include <gtest/gtest.h>

// The usage text comes before the toolkit starts, so it needs no display.
// Asked for with -h it ends well; a bad option is an error.
TEST(UsageTest, HelpAndBadOptionsPrintUsageAndExitWithTheirStatus) {
    const std::string usage = std::string("Usage: ") + COGBENCH_BINARY +
                              " [ -hq] [ infiles ]\n"
                              "\t-h       Help (Print this message)\n"
                              "\t-q       Quiet mode (Disable audio effects)\n"
                              "\tinfiles  Inventor Files to read into Scene\n";
    suitetest::TempDir dir;
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {{{"-h"}, 0}, {{"-qh"}, 0}, {{"-x", "scene.iv"}, 1}, {{"-h", "-x"}, 1}};
    for (const auto &c : cases) {
        auto r = suitetest::runProgram(COGBENCH_BINARY, c.args, dir.path(), 30, {"DISPLAY="});
        SCOPED_TRACE(c.args[0]);
        EXPECT_TRUE(r.started);
        EXPECT_EQ(r.exitStatus, c.status);
        EXPECT_EQ(r.err, usage);
        EXPECT_EQ(r.out, "");
    }
}
