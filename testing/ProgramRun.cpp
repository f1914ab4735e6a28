#include "testing/ProgramRun.h"

namespace suitetest {

ProgramResult runProgram(const std::string &binary, const std::vector<std::string> &args,
                         const std::string &workingDirectory, double timeoutSeconds,
                         const std::vector<std::string> &environment) {
    std::vector<std::string> argv{binary};
    argv.insert(argv.end(), args.begin(), args.end());
    platform::CommandOptions options;
    options.workingDirectory = workingDirectory;
    options.environment = environment;
    options.captureOutput = true;
    options.timeoutSeconds = timeoutSeconds;
    return platform::runCommand(argv, options);
}

bool startProgram(platform::BackgroundCommand &command, const std::string &binary,
                  const std::vector<std::string> &args, const std::string &workingDirectory,
                  const std::vector<std::string> &environment) {
    std::vector<std::string> argv{binary};
    argv.insert(argv.end(), args.begin(), args.end());
    platform::CommandOptions options;
    options.workingDirectory = workingDirectory;
    options.environment = environment;
    return command.start(argv, options);
}

bool xdotool(const std::vector<std::string> &args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    platform::CommandOptions options;
    options.discardOutput = true;
    options.timeoutSeconds = 20;
    return platform::runCommand(argv, options).succeeded();
}

} // namespace suitetest
