/*
 * Runs programs with fork and exec, waits for them with waitpid, and turns the wait status into a
 * CommandResult. runCommand does all of it in one call, while a BackgroundCommand spreads it over
 * start, running and finish or stop, keeping the pid, the wait status and the output paths in
 * between. Captured output goes through temporary files, so a child that prints a lot is not held
 * up by a full pipe. A child's status can be fetched once only: whichever wait gets it must keep
 * it for fillStatus.
 */
#include "platform/Command.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// A file that cannot be opened reads as an empty string.
std::string readWhole(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string makeTempFile(const char *tag) {
    const char *dir = getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/suite-" + tag + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    // mkstemp writes the final name over the X's, so it needs a writable, null-terminated copy.
    buf.push_back('\0');
    int fd = mkstemp(buf.data());
    if (fd < 0)
        return std::string();
    close(fd);
    return std::string(buf.data());
}

// Forks and execs argv; in the child, output goes to the given files (or
// /dev/null when a path is empty and discard is set). Returns the child's
// pid, or -1 when fork failed. An exec failure exits the child with 127.
pid_t spawn(const std::vector<std::string> &argv, const CommandOptions &options,
            const std::string &outPath, const std::string &errPath) {
    if (argv.empty())
        return -1;
    // The pointers borrow the strings of argv, which outlive the exec; execvp finds the end of the
    // list by the null pointer.
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = fork();
    if (pid != 0)
        return pid;

    // Child: its own process group, so a time-out ends everything it started.
    setpgid(0, 0);
    // A path wins over discardOutput; with neither, the child keeps the caller's stream.
    auto redirect = [&](const std::string &path, int target) {
        int fd = -1;
        if (!path.empty())
            fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CREAT, 0600);
        else if (options.discardOutput)
            fd = open("/dev/null", O_WRONLY);
        if (fd >= 0) {
            dup2(fd, target);
            close(fd);
        }
    };
    redirect(outPath, STDOUT_FILENO);
    redirect(errPath, STDERR_FILENO);
    // A command that reads standard input gets end of file at once instead of taking the caller's
    // input.
    int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) {
        dup2(devNull, STDIN_FILENO);
        close(devNull);
    }
    // Comes after the redirections, so a relative output path still refers to the caller's folder.
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)
        _exit(127);
    // putenv keeps the pointer itself; the strings are the child's own copy after the fork and
    // last until the exec. A PATH entry given here also steers the search by execvp.
    for (const std::string &e : options.environment)
        putenv(const_cast<char *>(e.c_str()));
    execvp(args[0], args.data());
    // _exit, unlike exit, does not flush the stdio buffers copied from the parent, whose text
    // would otherwise come out twice.
    _exit(127);
}

// Exit code 3 gives exitStatus 3 and signal 0; a death by SIGKILL gives signal 9 and leaves
// exitStatus at -1.
void fillStatus(CommandResult &result, int status) {
    result.started = true;
    if (WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
        if (result.exitStatus == 127)
            result.started = false; // the exec itself failed (or the program says 127)
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
}

// Waits for pid until the deadline (none when timeout <= 0). Returns true
// when it ended, with its status.
bool waitUntil(pid_t pid, double timeoutSeconds, int &status) {
    using clock = std::chrono::steady_clock;
    auto deadline = clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        // Without a limit this blocks until the child ends; with one it only looks, every 5 ms.
        // The look comes before the clock, so even a tiny time-out notices a child that has
        // already ended.
        pid_t r = waitpid(pid, &status, timeoutSeconds > 0 ? WNOHANG : 0);
        if (r == pid)
            return true;
        if (r < 0 && errno != EINTR)
            return true; // nothing to wait for any more
        if (timeoutSeconds > 0 && clock::now() >= deadline)
            return false;
        if (timeoutSeconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Waits as waitUntil does, calling `whileWaiting` between looks; false when
// the deadline passed (timedOut) or whileWaiting asked to stop (cancelled).
bool waitCalling(pid_t pid, double timeoutSeconds, const std::function<bool()> &whileWaiting, int &status,
                 bool &timedOut, bool &cancelled) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        // Does not block even without a time-out, since whileWaiting has to be called in between.
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR))
            return true;
        if (timeoutSeconds > 0 && clock::now() >= deadline) {
            timedOut = true;
            return false;
        }
        if (!whileWaiting()) {
            cancelled = true;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The negative pid names the process group; the second kill reaches a child that has not yet got
// to its setpgid. The wait then reaps the child and gives the status that fillStatus reads.
void killGroup(pid_t pid, int &status) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

} // namespace

bool waitForExit(pid_t pid, double timeoutSeconds, int &status) { return waitUntil(pid, timeoutSeconds, status); }

// If 10 bytes are asked for and write takes 4, the next round offers the remaining 6. A result of
// 0 counts as failure, as repeating it could loop for good.
bool writeAll(int fd, const void *data, size_t size) {
    const char *at = static_cast<const char *>(data);
    while (size > 0) {
        ssize_t n = write(fd, at, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        size -= size_t(n);
    }
    return true;
}

CommandResult runCommand(const std::vector<std::string> &argv, const CommandOptions &options) {
    CommandResult result;
    std::string outPath, errPath;
    if (options.captureOutput) {
        outPath = makeTempFile("out");
        errPath = makeTempFile("err");
    }
    pid_t pid = spawn(argv, options, outPath, errPath);
    if (pid < 0)
        return result;
    int status = 0;
    if (options.whileWaiting) {
        if (!waitCalling(pid, options.timeoutSeconds, options.whileWaiting, status, result.timedOut, result.cancelled))
            killGroup(pid, status);
    } else if (!waitUntil(pid, options.timeoutSeconds, status)) {
        result.timedOut = true;
        killGroup(pid, status);
    }
    // After a kill this normally records signal 9 beside timedOut or cancelled.
    fillStatus(result, status);
    if (options.captureOutput) {
        result.out = readWhole(outPath);
        result.err = readWhole(errPath);
        unlink(outPath.c_str());
        unlink(errPath.c_str());
    }
    return result;
}

BackgroundCommand::~BackgroundCommand() {
    if (childPid > 0)
        stop();
}

// True means only that the fork worked; a program that cannot be executed shows up in finish, as
// status 127.
bool BackgroundCommand::start(const std::vector<std::string> &argv, const CommandOptions &options) {
    outPath = makeTempFile("out");
    errPath = makeTempFile("err");
    childPid = spawn(argv, options, outPath, errPath);
    exited = false;
    return childPid > 0;
}

// Looking also reaps: once the child has ended, its status is in waitStatus, and exited stops
// later calls from waiting for it again.
bool BackgroundCommand::running() {
    if (childPid <= 0 || exited)
        return false;
    if (waitpid(childPid, &waitStatus, WNOHANG) == childPid)
        exited = true;
    return !exited;
}

// A timeout of 0 or less waits without limit, as in waitUntil. Without a started command the
// result is the default one.
CommandResult BackgroundCommand::finish(double timeoutSeconds) {
    CommandResult result;
    if (childPid <= 0)
        return result;
    if (!exited && !waitUntil(childPid, timeoutSeconds, waitStatus)) {
        result.timedOut = true;
        killGroup(childPid, waitStatus);
    }
    fillStatus(result, waitStatus);
    result.out = readWhole(outPath);
    result.err = readWhole(errPath);
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    // The pid is reaped and the system may give it to another process, so it must not be signalled
    // again; the destructor then has nothing to stop.
    childPid = -1;
    return result;
}

// Gives the group 2 seconds to end after SIGTERM. If it has not, exited stays false and finish
// kills it after 10 ms more; its argument must be above 0, which would mean no limit.
CommandResult BackgroundCommand::stop() {
    if (childPid > 0 && running()) {
        kill(-childPid, SIGTERM);
        kill(childPid, SIGTERM);
        int status = 0;
        if (waitUntil(childPid, 2.0, status)) {
            waitStatus = status;
            exited = true;
        }
    }
    return finish(0.01);
}

} // namespace platform
