/*
 * Checks that motifAccelerator drops blanks and tabs between the event's closing bracket and the
 * key, keeps blanks before the event, and accepts empty text.
 */
#include "platform/MenuAccelerator.h"

#include <gtest/gtest.h>

TEST(MenuAccelerator, TheKeyFollowsItsEventWithoutBlanks) {
    const std::pair<std::string, std::string> cases[] = {
        {"Alt <Key> s", "Alt <Key>s"},
        {"Alt <Key>\t s", "Alt <Key>s"},
        {"Ctrl<Key>q", "Ctrl<Key>q"},
        {"Shift Ctrl <Key> F1", "Shift Ctrl <Key>F1"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::motifAccelerator(c.first), c.second) << c.first;
}
