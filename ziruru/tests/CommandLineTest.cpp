#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"

#include <string>
#include <vector>

namespace {

// The command line is read before the toolkit starts, so no display is needed.
// -h asks for the usage and ends well; every other bad command line is an error.
TEST(CommandLineTest, badOptionsPrintTheUsageAndExit) {
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {{{"-h"}, 0},
                 {{"-h", "a.iv"}, 0},
                 {{"-x"}, 1},
                 {{"-bg"}, 1},
                 {{"-bg", "1", "1"}, 1},
                 {{"-bg", "1", "a", "1"}, 1},
                 {{"-bg", "1", "0.5x", "1"}, 1},
                 {{"-bg", "nan", "0", "0"}, 1}};
    suitetest::TempDir dir;
    for (const auto &c : cases) {
        const std::vector<std::string> &args = c.args;
        const suitetest::ProgramResult result = suitetest::runProgram(ZIRURU_BINARY, args, dir.path(), 10, {"DISPLAY="});
        EXPECT_EQ(result.exitStatus, c.status) << args[0] << " with " << args.size() << " arguments";
        EXPECT_NE(result.err.find("Usage: "), std::string::npos) << args.size() << " arguments: " << result.err;
        EXPECT_NE(result.err.find("\t-bg rgb      Background color triple for main renderArea\n"), std::string::npos);
    }
    // A colour that is no number is named before the usage.
    const suitetest::ProgramResult junk =
        suitetest::runProgram(ZIRURU_BINARY, {"-bg", "1", "0.5x", "1"}, dir.path(), 10, {"DISPLAY="});
    EXPECT_EQ(junk.err.rfind(std::string(ZIRURU_BINARY) + ": option -bg takes three numbers (red, green, blue), not "
                                                           "\"0.5x\"\nUsage: ",
                             0),
              0u)
        << junk.err;
    // A good -bg goes on to start the toolkit, which fails here without a display.
    const suitetest::ProgramResult started =
        suitetest::runProgram(ZIRURU_BINARY, {"-bg", "1", "1", "1"}, dir.path(), 10, {"DISPLAY="});
    EXPECT_EQ(started.err.find("Usage: "), std::string::npos) << started.err;
    EXPECT_EQ(started.exitStatus, 1);
}

} // namespace
