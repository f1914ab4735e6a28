#ifndef TESTING_PROGRAM_RUN_H
#define TESTING_PROGRAM_RUN_H

// Running a program of the suite from a test: in a working folder, with
// arguments and a time limit, collecting its exit status and output.

#include "platform/Command.h"

#include <string>
#include <vector>

namespace suitetest {

using ProgramResult = platform::CommandResult;

ProgramResult runProgram(const std::string &binary, const std::vector<std::string> &args,
                         const std::string &workingDirectory, double timeoutSeconds = 30,
                         const std::vector<std::string> &environment = {});

// Starts a program in the background (for window tests); see BackgroundCommand.
bool startProgram(platform::BackgroundCommand &command, const std::string &binary,
                  const std::vector<std::string> &args, const std::string &workingDirectory,
                  const std::vector<std::string> &environment = {});

// Runs xdotool with these arguments; true when it succeeded.
bool xdotool(const std::vector<std::string> &args);

} // namespace suitetest

#endif
