// Copies of the race in network namespaces of their own, joined by a
// bridge, race each other over real multicast and must agree on places and
// points. Needs root to make the namespaces; skipped, with a message,
// where that is not allowed.

#include "platform/Command.h"
#include "tests/Namespaces.h"
#include "testing/InventorTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char *const raceTrack = "#Inventor V2.0 ascii\nSeparator { Curve { radius 0.6 angle 0.5 } Straight { length 0.5 }"
                              " Curve { radius 0.6 angle 0.5 } StartFinish { length 0.5 } }\n";

TEST(NamespaceRace, TwoCopiesRaceOverMulticastAndAgreeOnPlacesAndPoints) {
    if (geteuid() != 0)
        GTEST_SKIP() << "making network namespaces needs root";
    Namespaces spaces(2);
    if (!spaces.made)
        GTEST_SKIP() << "network namespaces cannot be made here";
    suitetest::TempDir folder;
    folder.write("ShortTrack.iv", raceTrack);
    folder.write("Straight.iv", "#Inventor V2.0 ascii\nSeparator { }\n");
    folder.write("StartFinish.iv", "#Inventor V2.0 ascii\nSeparator { }\n");
    for (int i = 1; i <= 8; i++)
        folder.write("car" + std::to_string(i) + ".iv", "#Inventor V2.0 ascii\nSeparator { Cube { } }\n");

    // The faster car wins: its lane is the shorter, and its speed holds in
    // the bends there. Both copies must say so, with 5 and 3 points.
    const struct {
        const char *number, *name, *speed, *lane;
    } drivers[] = {{"1", "fast", "1.9", "2"}, {"2", "slow", "1.5", "3"}};
    std::vector<std::unique_ptr<platform::BackgroundCommand>> copies;
    for (int k = 0; k < 2; k++) {
        copies.push_back(std::make_unique<platform::BackgroundCommand>());
        platform::CommandOptions options;
        options.workingDirectory = folder.path();
        ASSERT_TRUE(copies.back()->start({"ip", "netns", "exec", spaces.names[size_t(k)], LAPSTER_RACE_COPY,
                                          drivers[k].number, drivers[k].name, drivers[k].speed, drivers[k].lane,
                                          "20"},
                                         options));
    }
    std::vector<std::string> results;
    std::string told; // what the copies said on the way, for a failure
    for (auto &copy : copies) {
        platform::CommandResult result = copy->finish(30);
        EXPECT_TRUE(result.succeeded()) << result.err;
        results.push_back(result.out);
        told += result.err + "--\n";
    }
    SCOPED_TRACE(told);
    EXPECT_EQ(told.find("Ignored"), std::string::npos) << "a copy refused what the other sent";
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], results[1]) << "the copies disagree";
    std::istringstream lines(results[0]);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "mode 5") << results[0];
    std::vector<std::string> places;
    while (std::getline(lines, line))
        places.push_back(line);
    ASSERT_EQ(places.size(), 2u) << results[0];
    EXPECT_EQ(places[0], "place 1 0a4d0001 1 5");
    EXPECT_EQ(places[1], "place 2 0a4d0002 2 3");
}

} // namespace
