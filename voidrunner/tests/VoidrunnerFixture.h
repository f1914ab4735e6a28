#ifndef VOIDRUNNER_TESTS_VOIDRUNNER_FIXTURE_H
#define VOIDRUNNER_TESTS_VOIDRUNNER_FIXTURE_H

// Headless games: the toolkit, run inside the game's authored data folder
// so that "scenes/" holds the real scene files, with what the game prints
// on standard error captured.

#include "testing/InventorTest.h"

#include <string>
#include <vector>

class VoidrunnerTest : public suitetest::InventorTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs in another folder (a scratch one) from here on.
    void moveTo(const std::string &folder);
    // Standard error written while `work` ran.
    static std::string errorsOf(void (*work)(void *), void *data);
    template <typename F> static std::string errorsOf(F f) {
        return errorsOf([](void *p) { (*static_cast<F *>(p))(); }, &f);
    }

    // The strings of the text node of that name; the child a switch shows.
    static std::vector<std::string> strings(const char *name);
    static int which(const char *name);

    std::string startFolder;
};

#endif
