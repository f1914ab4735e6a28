/*
 * Turns a program name, arguments and surroundings into the argument vector and options that the
 * platform's command runner takes. runProgram() and xdotool() run a command under a time limit and
 * report its result, while startProgram() hands it to the caller's BackgroundCommand. All three
 * build their arguments the same way.
 */
#include "testing/ProgramRun.h"

namespace suitetest {

namespace {

// The program's name takes the first place, as argv expects: "xdotool" with {"key", "a"} gives
// {"xdotool", "key", "a"}.
std::vector<std::string> argumentVector(const std::string &binary, const std::vector<std::string> &args) {
    std::vector<std::string> argv{binary};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// Options not set here keep their defaults, so startProgram() adds neither capture nor a time
// limit.
platform::CommandOptions optionsFor(const std::string &workingDirectory, const std::vector<std::string> &environment) {
    platform::CommandOptions options;
    options.workingDirectory = workingDirectory;
    options.environment = environment;
    return options;
}

} // namespace

ProgramResult runProgram(const std::string &binary, const std::vector<std::string> &args,
                         const std::string &workingDirectory, double timeoutSeconds,
                         const std::vector<std::string> &environment) {
    platform::CommandOptions options = optionsFor(workingDirectory, environment);
    options.captureOutput = true;
    options.timeoutSeconds = timeoutSeconds;
    return platform::runCommand(argumentVector(binary, args), options);
}

bool startProgram(platform::BackgroundCommand &command, const std::string &binary,
                  const std::vector<std::string> &args, const std::string &workingDirectory,
                  const std::vector<std::string> &environment) {
    return command.start(argumentVector(binary, args), optionsFor(workingDirectory, environment));
}

bool xdotool(const std::vector<std::string> &args) {
    platform::CommandOptions options;
    options.discardOutput = true;
    // The limit keeps a stuck xdotool from holding up the test beyond 20 seconds.
    options.timeoutSeconds = 20;
    return platform::runCommand(argumentVector("xdotool", args), options).succeeded();
}

} // namespace suitetest
