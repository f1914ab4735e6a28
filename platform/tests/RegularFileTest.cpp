/*
 * Checks that a plain file opens to a readable descriptor, and that a fifo, a device, a directory
 * and a missing name each give -1 with a reason.
 */
#include "platform/RegularFile.h"

#include "testing/InventorTest.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(RegularFile, OpensOnlyRegularFilesAndNeverWaits) {
    suitetest::TempDir dir;
    const std::string plain = dir.write("click.aiff", "samples");
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);

    std::string reason;
    int fd = platform::openRegularFile(plain, reason);
    ASSERT_GE(fd, 0) << reason;
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "reads must block as usual";
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "commands the program runs must not inherit it";
    // Seven bytes leave the last of the eight zeros in place, and that zero ends the string for
    // EXPECT_STREQ.
    char got[8] = {};
    EXPECT_EQ(read(fd, got, 7), 7);
    EXPECT_STREQ(got, "samples");
    close(fd);

    struct Case {
        std::string name;
        std::string reason;
    };
    const Case refused[] = {
        {fifo, "not a regular file"}, // nobody writes it: opening it plainly would wait for good
        {"/dev/null", "not a regular file"},
        {dir.path(), strerror(EISDIR)},
        {dir.file("missing.aiff"), strerror(ENOENT)},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        // The first two cases expect the same text, so a reason left over from one would pass for
        // the other's.
        reason.clear();
        EXPECT_EQ(platform::openRegularFile(c.name, reason), -1);
        EXPECT_EQ(reason, c.reason);
    }
}
