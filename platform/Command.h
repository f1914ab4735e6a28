#ifndef PLATFORM_COMMAND_H
#define PLATFORM_COMMAND_H

// Running external commands. Programs are always started from an argument
// vector with fork/exec and searched on PATH, never through a shell, so a
// file name can never change what is run.

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

struct CommandOptions {
    std::string workingDirectory;         // empty: the caller's
    std::vector<std::string> environment; // "NAME=value" entries added to the caller's
    bool discardOutput = false;           // standard output and error to /dev/null
    bool captureOutput = false;           // collect standard output and error
    double timeoutSeconds = 0;            // > 0: kill the command after this long
    // Called every few hundredths of a second while runCommand waits, so a
    // window can go on answering; returning false kills the command.
    std::function<bool()> whileWaiting;
};

struct CommandResult {
    bool started = false;   // false: the program could not be executed at all
    bool timedOut = false;
    bool cancelled = false; // whileWaiting asked for it to be killed
    int exitStatus = -1;    // the exit status when the command exited
    int signal = 0;         // the signal that ended it, if any
    std::string out;        // captured standard output
    std::string err;        // captured standard error

    bool succeeded() const { return started && !timedOut && !cancelled && signal == 0 && exitStatus == 0; }
};

// Runs argv and waits for it to end (or for the time-out).
CommandResult runCommand(const std::vector<std::string> &argv, const CommandOptions &options = {});

// Waits for a child process to end, at most timeoutSeconds (no limit when
// <= 0); true with its wait status when it ended in time.
bool waitForExit(pid_t pid, double timeoutSeconds, int &status);

// Writes the whole of data to fd (a pipe, a file), going on after an
// interruption or a short write; false on an error.
bool writeAll(int fd, const void *data, size_t size);

// A command running in the background; killed when the object goes away.
class BackgroundCommand {
  public:
    BackgroundCommand() = default;
    ~BackgroundCommand();
    BackgroundCommand(const BackgroundCommand &) = delete;
    BackgroundCommand &operator=(const BackgroundCommand &) = delete;

    // Output is always collected (in temporary files) for `finish`.
    bool start(const std::vector<std::string> &argv, const CommandOptions &options = {});
    bool running();
    pid_t pid() const { return childPid; }
    // Waits up to timeoutSeconds for the command to end, then kills it.
    CommandResult finish(double timeoutSeconds);
    // Ends it at once (SIGTERM, then SIGKILL) and collects what it printed.
    CommandResult stop();

  private:
    pid_t childPid = -1;
    bool exited = false;
    int waitStatus = 0;
    std::string outPath, errPath;
};

} // namespace platform

#endif
