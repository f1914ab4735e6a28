/*
 * Runs short shell and system commands and checks the reported start, exit status, output,
 * timeout, cancel and signal. runCommand takes an argument list and options and hands back one
 * result, while BackgroundCommand is started first and collected later through stop or finish.
 */
#include "platform/Command.h"

#include "testing/InventorTest.h"
#include "testing/Waiting.h"

#include <gtest/gtest.h>
#include <unistd.h>

using platform::CommandOptions;
using platform::runCommand;

TEST(Command, CapturesOutputAndStatusWithoutAShell) {
    CommandOptions options;
    options.captureOutput = true;
    // A file name full of shell syntax reaches the program as one argument.
    auto r = runCommand({"printf", "%s|", "a; rm -rf /tmp/nothing", "$(echo x)"}, options);
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(r.out, "a; rm -rf /tmp/nothing|$(echo x)|");

    auto failing = runCommand({"sh", "-c", "echo oops >&2; exit 3"}, options);
    EXPECT_TRUE(failing.started);
    EXPECT_EQ(failing.exitStatus, 3);
    EXPECT_EQ(failing.err, "oops\n");
}

TEST(Command, MissingProgramIsNotStarted) {
    auto r = runCommand({"/nonexistent/program"});
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.succeeded());
}

TEST(Command, WorkingDirectoryAndEnvironment) {
    CommandOptions options;
    options.captureOutput = true;
    options.workingDirectory = "/tmp";
    options.environment = {"SUITE_TEST_VALUE=42"};
    auto r = runCommand({"sh", "-c", "pwd; echo $SUITE_TEST_VALUE"}, options);
    EXPECT_EQ(r.out, "/tmp\n42\n");
}

// The shell puts one sleep in the background and waits on another, so killing the shell alone
// would leave a sleep behind.
TEST(Command, TimeOutKillsTheWholeGroup) {
    CommandOptions options;
    options.timeoutSeconds = 0.3;
    auto r = runCommand({"sh", "-c", "sleep 30 & sleep 30"}, options);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.succeeded());
}

TEST(Command, WhileWaitingRunsUntilItCancelsTheWholeGroup) {
    CommandOptions options;
    int calls = 0;
    // Returns true for calls 1 to 4 and false on the fifth, which cancels the command; so calls
    // must end at exactly 5.
    options.whileWaiting = [&calls] { return ++calls < 5; };
    auto r = runCommand({"sh", "-c", "sleep 30 & sleep 30"}, options);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.timedOut);
    EXPECT_FALSE(r.succeeded());
    EXPECT_EQ(calls, 5);

    // A command that ends by itself is waited for as before.
    options.captureOutput = true;
    options.whileWaiting = [] { return true; };
    auto quick = runCommand({"sh", "-c", "sleep 0.1; echo done"}, options);
    EXPECT_TRUE(quick.succeeded());
    EXPECT_EQ(quick.out, "done\n");
}

TEST(Command, BackgroundCommandStopsAndCollects) {
    suitetest::TempDir dir;
    const std::string printed = dir.file("printed");
    platform::BackgroundCommand command;
    // The path arrives as $0. The file is created after the echo, so once it exists the output has
    // been written and the command can be stopped without losing it.
    ASSERT_TRUE(command.start({"sh", "-c", "echo started; : > \"$0\"; sleep 30", printed}));
    EXPECT_TRUE(command.running());
    ASSERT_TRUE(suitetest::waitUntil([&] { return access(printed.c_str(), F_OK) == 0; }));
    auto r = command.stop();
    EXPECT_EQ(r.signal, SIGTERM);
    EXPECT_EQ(r.out, "started\n");

    platform::BackgroundCommand quick;
    ASSERT_TRUE(quick.start({"sh", "-c", "exit 5"}));
    // A command that ends by itself gives its own exit status through finish, with no signal sent.
    EXPECT_EQ(quick.finish(10).exitStatus, 5);
}
