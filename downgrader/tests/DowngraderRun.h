#ifndef DOWNGRADER_TESTS_DOWNGRADER_RUN_H
#define DOWNGRADER_TESTS_DOWNGRADER_RUN_H

// Runs the converter and the checker as programs of their own: the
// converter's substitute classes change type registration in its process.

#include "testing/InventorTest.h"
#include "testing/ProgramRun.h"

#include <ostream>
#include <string>
#include <vector>

namespace downgradertest {

suitetest::ProgramResult runDowngrader(const std::vector<std::string> &args, const std::string &workdir);
// Runs the converter with standard input read from a file.
suitetest::ProgramResult runDowngraderFromFile(const std::vector<std::string> &args, const std::string &input,
                                               const std::string &workdir);
suitetest::ProgramResult runChecker(const std::vector<std::string> &args, const std::string &workdir);

// A scene file body with the 2.1 header in front.
std::string sceneFile(const std::string &body);

// Converts a scene body for the version ("1" or "2") through files and
// returns the output; the run must succeed. Its notes on standard error
// go to `notes` when asked for, and must be empty otherwise.
std::string convert(const std::string &body, const std::string &version, std::string *notes = nullptr);

// Whitespace runs become one space and the header line is dropped, so that
// expected texts can be written on one line.
std::string normalized(const std::string &sceneText);

// A table row: one input scene and the output it must give.
struct GoldenCase {
    const char *name;
    const char *version;
    const char *input;
    const char *expected; // normalized, without the header
    const char *note = nullptr; // what standard error must hold; none: nothing
};

void expectGolden(const GoldenCase &c);

// Names the case in test listings instead of its bytes.
void PrintTo(const GoldenCase &c, std::ostream *os);

std::string caseName(const GoldenCase &c);

} // namespace downgradertest

#endif
