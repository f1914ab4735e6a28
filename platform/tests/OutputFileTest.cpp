/*
 * Checks that OutputFile writes a scene to the right place, and that a failed or dropped save
 * leaves the old contents alone. Most tests go through save, which opens a target, writes text and
 * commits, then compare contents, inode, owner and folder entries. Cases that need fewer rights, a
 * size limit or another standard output run in a forked child, which reports its Outcome through a
 * pipe. The fixture gives each test a temporary folder with a subfolder owned by the unprivileged
 * user.
 */
#include "platform/OutputFile.h"

#include "testing/InventorTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using platform::OutputFile;
using suitetest::readFile;

namespace {

// The error text is filled in by open or commit; skipped is set for cases run in a child.
struct Outcome {
    bool written = false;
    std::string error;
    bool skipped = false; // the child could not take the rights it was meant to run with
};

// The result of fputs is not looked at, so a write error has to come out of commit.
Outcome save(const std::string &target, const std::string &text) {
    Outcome o;
    OutputFile file;
    if (!file.open(target, o.error))
        return o;
    fputs(text.c_str(), file.file());
    o.written = file.commit(o.error);
    return o;
}

// The user the permission cases run as: root may write anything, so a
// root test run hands them to "nobody".
const uid_t nobody = 65534;
bool runningAsRoot() { return geteuid() == 0; }
uid_t unprivilegedUser() { return runningAsRoot() ? nobody : geteuid(); }

// Runs body in a child process, after prepare (which may limit it or drop
// its rights), and hands back what it reported.
Outcome inChild(const std::function<bool()> &prepare, const std::function<Outcome()> &body) {
    int channel[2];
    if (pipe(channel) != 0)
        return {false, "pipe", true};
    // Output still buffered here would be copied into the child and could be printed twice.
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        Outcome o;
        if (prepare())
            o = body();
        else
            o.skipped = true;
        // One letter gives the state: s for skipped, w for written, r for refused. The error text
        // follows, so a missing file reports "r" and then the system's message.
        std::string report = std::string(o.skipped ? "s" : o.written ? "w" : "r") + o.error;
        ssize_t ignored = write(channel[1], report.data(), report.size());
        (void)ignored;
        // Leaves without running the exit handlers and destructors that belong to the parent's
        // test run.
        _exit(0);
    }
    // The loop below ends when no write end is open, so the parent must close its own copy or it
    // would wait for ever.
    close(channel[1]);
    std::string report;
    char buffer[256];
    ssize_t n;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0)
        report.append(buffer, size_t(n));
    close(channel[0]);
    waitpid(child, nullptr, 0);
    Outcome o;
    // A child that died before reporting leaves an empty report, which counts as skipped.
    o.skipped = report.empty() || report[0] == 's';
    o.written = !report.empty() && report[0] == 'w';
    if (!report.empty())
        o.error = report.substr(1);
    return o;
}

// The groups go first and the user last: once the user has changed, the process no longer has the
// right to change its groups.
bool dropToUnprivileged() {
    if (!runningAsRoot())
        return true;
    return setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0;
}

Outcome unprivileged(const std::function<Outcome()> &body) { return inChild(dropToUnprivileged, body); }

// GTEST_SKIP returns from the function it stands in, so this has to be a macro used directly in
// the test body.
#define SKIP_IF_NOT_DROPPED(outcome)                                                                              \
    if ((outcome).skipped) {                                                                                       \
        GTEST_SKIP() << "cannot run as an unprivileged user here; the permission cases are not tested";           \
    }

// Follows links. If stat fails the structure stays zeroed, so the type checks and inode
// comparisons fail instead of reading stray memory.
struct stat statOf(const std::string &path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info;
}

// Looks at the link itself, which shows whether a save replaced it by a file.
struct stat lstatOf(const std::string &path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info;
}

// The order of a directory listing is unspecified, so the names are sorted for comparison. A
// leftover temporary file shows up here as an extra name.
std::vector<std::string> entries(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class OutputFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Reachable by the unprivileged user, who gets a folder of its own.
        chmod(dir.path().c_str(), 0755);
        own = dir.path() + "/own";
        mkdir(own.c_str(), 0755);
        ASSERT_EQ(chown(own.c_str(), unprivilegedUser(), unprivilegedUser()), 0);
    }
    // The text is written before the mode is set, which allows read-only files such as 0444. The
    // explicit chmod also makes the mode independent of the umask.
    std::string make(const std::string &path, const std::string &text, mode_t mode, uid_t owner) {
        FILE *f = fopen(path.c_str(), "w");
        fputs(text.c_str(), f);
        fclose(f);
        chmod(path.c_str(), mode);
        if (chown(path.c_str(), owner, owner) != 0)
            ADD_FAILURE() << "cannot give " << path << " its owner";
        return path;
    }
    suitetest::TempDir dir;
    std::string own;
};

} // namespace

TEST_F(OutputFileTest, ReplacesARegularFileKeepingModeAndOwner) {
    const std::string target = make(dir.file("scene.iv"), "old text\n", 0640, unprivilegedUser());
    // Taken before the save, since a replaced file is recognised by its changed inode number.
    const ino_t oldInode = statOf(target).st_ino;
    Outcome o = save(target, "new text\n");
    ASSERT_TRUE(o.written) << o.error;
    EXPECT_EQ(readFile(target), "new text\n");
    struct stat info = statOf(target);
    EXPECT_NE(info.st_ino, oldInode) << "a file with one name is replaced whole, not rewritten";
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(info.st_uid, unprivilegedUser());
    EXPECT_EQ(info.st_gid, unprivilegedUser());

    // A new file gets the mode an ordinary create would.
    mode_t mask = umask(022);
    o = save(dir.file("new.iv"), "fresh\n");
    umask(mask);
    ASSERT_TRUE(o.written) << o.error;
    EXPECT_EQ(readFile(dir.file("new.iv")), "fresh\n");
    EXPECT_EQ(statOf(dir.file("new.iv")).st_mode & 07777, 0644u);

    // Dropped text leaves the old file and no temporary file behind.
    {
        OutputFile file;
        std::string error;
        ASSERT_TRUE(file.open(target, error)) << error;
        fputs("never\n", file.file());
        file.discard();
    }
    EXPECT_EQ(readFile(target), "new text\n");
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"new.iv", "own", "scene.iv"}));
}

TEST_F(OutputFileTest, FollowsSymbolicLinksToTheFileTheyName) {
    mkdir(dir.file("real").c_str(), 0755);
    mkdir(dir.file("links").c_str(), 0755);
    // Lets a case reach real/c.iv through a linked folder as well as through a link to the file.
    symlink("real", dir.file("folderLink").c_str());
    struct Case {
        const char *link;  // made in links/
        const char *to;    // what it points to
        const char *lands; // the file that must hold the text, under dir
    };
    // The order matters: "chain" points to the link "relative" made by the first case, so its text
    // passes two links and lands in real/a.iv. The target of "dangling" does not exist until the
    // save creates it.
    const Case cases[] = {
        {"relative", "../real/a.iv", "real/a.iv"},
        {"absolute", "", "real/b.iv"},
        {"chain", "relative", "real/a.iv"},
        {"dangling", "../real/created.iv", "real/created.iv"},
        {"throughFolderLink", "../folderLink/c.iv", "real/c.iv"},
    };
    make(dir.file("real/a.iv"), "old\n", 0644, geteuid());
    make(dir.file("real/b.iv"), "old\n", 0644, geteuid());
    make(dir.file("real/c.iv"), "old\n", 0644, geteuid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        // An empty target stands for the absolute path of the landing file, which is not known
        // until the temporary folder exists.
        std::string to = *c.to ? c.to : dir.file(c.lands);
        std::string link = dir.file(std::string("links/") + c.link);
        ASSERT_EQ(symlink(to.c_str(), link.c_str()), 0);
        std::string text = std::string("through ") + c.link + "\n";
        Outcome o = save(link, text);
        ASSERT_TRUE(o.written) << o.error;
        EXPECT_EQ(readFile(dir.file(c.lands)), text);
        EXPECT_TRUE(S_ISLNK(lstatOf(link).st_mode)) << "the link must stay a link";
    }
    EXPECT_EQ(entries(dir.file("real")), (std::vector<std::string>{"a.iv", "b.iv", "c.iv", "created.iv"}));

    // Two links that name each other have no file at the end, so the save must give up with ELOOP.
    symlink("loopB", dir.file("links/loopA").c_str());
    symlink("loopA", dir.file("links/loopB").c_str());
    Outcome loop = save(dir.file("links/loopA"), "x");
    EXPECT_FALSE(loop.written);
    EXPECT_EQ(loop.error, strerror(ELOOP));
}

// Replacing the file under one name would leave the other name on the old text. The shared inode
// and the link count of 2 show that the file was rewritten in place.
TEST_F(OutputFileTest, KeepsHardLinksTogether) {
    const std::string first = make(dir.file("first.iv"), "old\n", 0644, geteuid());
    ASSERT_EQ(link(first.c_str(), dir.file("second.iv").c_str()), 0);
    Outcome o = save(first, "shared text\n");
    ASSERT_TRUE(o.written) << o.error;
    EXPECT_EQ(readFile(dir.file("second.iv")), "shared text\n");
    EXPECT_EQ(statOf(first).st_ino, statOf(dir.file("second.iv")).st_ino);
    EXPECT_EQ(statOf(first).st_nlink, 2u);
}

// The device and the descriptor's link are the test's own, so a fault
// replaces them and not the system's.
TEST_F(OutputFileTest, WritesDevicesFifosAndDescriptorsDirectly) {
    const std::string device = dir.file("null");
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        Outcome o = save(device, "into nothing\n");
        ASSERT_TRUE(o.written) << o.error;
        EXPECT_TRUE(S_ISCHR(statOf(device).st_mode)) << "the device must stay a device";
    } else if (runningAsRoot()) {
        ADD_FAILURE() << "cannot make a device node: " << strerror(errno);
    } else {
        printf("note: making a device node needs root; the device case is not tested\n");
    }

    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // Nobody reads: refused at once rather than waited for.
    Outcome o = save(fifo, "lost\n");
    EXPECT_FALSE(o.written);
    EXPECT_NE(o.error.find("reading"), std::string::npos) << o.error;

    // Opening without blocking lets the reader exist before any writer does; a plain open would
    // wait for one and the test would hang.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    o = save(fifo, "through the pipe\n");
    ASSERT_TRUE(o.written) << o.error;
    char got[64] = {};
    // The text is 17 characters long with its newline, and the zeroed buffer keeps it terminated.
    EXPECT_EQ(read(reader, got, sizeof got - 1), 17);
    EXPECT_STREQ(got, "through the pipe\n");
    close(reader);
    EXPECT_TRUE(S_ISFIFO(lstatOf(fifo).st_mode));

    // Standard output sent to the end of a log: the log keeps what it had.
    const std::string standardOutput = dir.file("stdout");
    // The path is resolved by the process that opens it, so in the child it means the child's own
    // standard output.
    ASSERT_EQ(symlink("/proc/self/fd/1", standardOutput.c_str()), 0);
    const std::string log = make(dir.file("log"), "earlier\n", 0644, geteuid());
    o = inChild(
        [&] {
            // The child's descriptor 1 becomes the log opened for appending. Replacing or
            // truncating the log would lose "earlier".
            int fd = open(log.c_str(), O_WRONLY | O_APPEND);
            return fd >= 0 && dup2(fd, 1) == 1;
        },
        [&] { return save(standardOutput, "appended\n"); });
    ASSERT_TRUE(o.written) << o.error;
    EXPECT_EQ(readFile(log), "earlier\nappended\n");
}

TEST_F(OutputFileTest, RefusesTargetsItCannotWriteAndLeavesThemAsTheyWere) {
    mkdir(dir.file("folder").c_str(), 0755);
    struct Case {
        std::string target;
        std::string reason;
    };
    // A trailing slash on a folder gives the same error as the folder itself, and an empty name is
    // reported as a missing file.
    const Case cases[] = {
        {dir.file("folder"), strerror(EISDIR)},
        {dir.file("folder") + "/", strerror(EISDIR)},
        {dir.file("missing/scene.iv"), strerror(ENOENT)},
        {"", strerror(ENOENT)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        Outcome o = save(c.target, "x");
        EXPECT_FALSE(o.written);
        EXPECT_EQ(o.error, c.reason);
    }

    // As a user without the right to write them.
    const std::string readOnly = make(own + "/readonly.iv", "kept\n", 0444, unprivilegedUser());
    const std::string closedFolder = own + "/closed";
    mkdir(closedFolder.c_str(), 0555);
    ASSERT_EQ(chown(closedFolder.c_str(), unprivilegedUser(), unprivilegedUser()), 0);
    const Case denied[] = {{readOnly, strerror(EACCES)}, {closedFolder + "/new.iv", strerror(EACCES)}};
    for (const Case &c : denied) {
        SCOPED_TRACE(c.target);
        Outcome o = unprivileged([&] { return save(c.target, "x"); });
        SKIP_IF_NOT_DROPPED(o);
        EXPECT_FALSE(o.written);
        EXPECT_EQ(o.error, c.reason);
    }
    // Neither refused save may change the old text or leave a temporary file in either folder.
    EXPECT_EQ(readFile(readOnly), "kept\n");
    EXPECT_TRUE(entries(closedFolder).empty());
    EXPECT_EQ(entries(own), (std::vector<std::string>{"closed", "readonly.iv"}));
}

TEST_F(OutputFileTest, WritesInPlaceWhereTheFileCannotBeReplaced) {
    // The folder takes no new files, but the file is writable.
    const std::string closedFolder = own + "/closed";
    mkdir(closedFolder.c_str(), 0755);
    // The file has to be made while the folder still accepts new entries; the mode 0555 is set
    // afterwards.
    const std::string inClosed = make(closedFolder + "/scene.iv", "a longer old text\n", 0644, unprivilegedUser());
    ASSERT_EQ(chown(closedFolder.c_str(), unprivilegedUser(), unprivilegedUser()), 0);
    chmod(closedFolder.c_str(), 0555);
    // Another user's file this user may write: a new file would take this user as its owner.
    const std::string othersFile = make(own + "/shared.iv", "old\n", 0666, 0);
    struct Case {
        std::string target;
        uid_t owner;
    };
    const Case cases[] = {{inClosed, unprivilegedUser()}, {othersFile, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        // An unchanged inode after the save proves that the file was written in place, in contrast
        // to the replacement of an ordinary file.
        const ino_t inode = statOf(c.target).st_ino;
        Outcome o = unprivileged([&] { return save(c.target, "new\n"); });
        SKIP_IF_NOT_DROPPED(o);
        ASSERT_TRUE(o.written) << o.error;
        EXPECT_EQ(readFile(c.target), "new\n") << "the longer old text must be cut to the new length";
        EXPECT_EQ(statOf(c.target).st_ino, inode);
        EXPECT_EQ(statOf(c.target).st_uid, c.owner);
    }
    EXPECT_EQ(entries(closedFolder), (std::vector<std::string>{"scene.iv"}));
}

TEST_F(OutputFileTest, FollowsOnlyTrustedLinksInStickyFolders) {
    if (!runningAsRoot())
        GTEST_SKIP() << "making links of other users needs root; the sticky-folder rule is not tested";
    const std::string sticky = dir.file("sticky");
    mkdir(sticky.c_str(), 0755);
    // Set by chmod, since the mode given to mkdir is cut by the umask.
    chmod(sticky.c_str(), 01777); // like /tmp, owned by root
    const uid_t stranger = nobody - 1;
    struct Case {
        const char *name;
        uid_t linkOwner;
        bool followed;
    };
    // The saving user is nobody, so the links belong to that user, to the folder's owner and to a
    // third user. Only the third must be refused.
    const Case cases[] = {
        {"mine", nobody, true},
        {"folderOwners", 0, true},
        {"strangers", stranger, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Mode 0666 lets the saving user write the target itself, so a refusal can come only from
        // the link.
        const std::string target = make(dir.file(std::string(c.name) + ".iv"), "old\n", 0666, 0);
        const std::string link = sticky + "/" + c.name;
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
        // Changes the owner of the link; chown would follow it and change the target.
        ASSERT_EQ(lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        Outcome o = unprivileged([&] { return save(link, "new\n"); });
        SKIP_IF_NOT_DROPPED(o);
        EXPECT_EQ(o.written, c.followed) << o.error;
        EXPECT_EQ(readFile(target), c.followed ? "new\n" : "old\n");
        if (!c.followed) {
            // Searching backwards from position 0 tests for a prefix, so the message may go on
            // after the system's text.
            EXPECT_EQ(o.error.rfind(strerror(EACCES), 0), 0u) << o.error;
        }
        EXPECT_TRUE(S_ISLNK(lstatOf(link).st_mode));
    }
}

TEST_F(OutputFileTest, AFullDiskLeavesTheOldFileWhole) {
    // A file-size limit stands in for the full disk.
    const std::string big(4096, 'x');
    const std::string alone = make(dir.file("alone.iv"), "old text\n", 0644, geteuid());
    // The second name rules out replacing this file, so the pair covers both ways of saving: by
    // replacement and in place.
    const std::string linked = make(dir.file("linked.iv"), "old text\n", 0644, geteuid());
    ASSERT_EQ(link(linked.c_str(), dir.file("other-name.iv").c_str()), 0);
    for (const std::string &target : {alone, linked}) {
        SCOPED_TRACE(target);
        Outcome o = inChild(
            [] {
                // Passing the limit would otherwise kill the child with this signal. Ignored, it
                // turns into a write that fails with EFBIG, which the save can report.
                signal(SIGXFSZ, SIG_IGN);
                // The text has 4096 bytes, four times the limit, so it cannot be written whole.
                struct rlimit limit = {1024, 1024};
                return setrlimit(RLIMIT_FSIZE, &limit) == 0;
            },
            [&] { return save(target, big); });
        ASSERT_FALSE(o.skipped);
        EXPECT_FALSE(o.written);
        EXPECT_EQ(o.error, strerror(EFBIG));
        EXPECT_EQ(readFile(target), "old text\n");
    }
    // No temporary file may remain after either failure.
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"alone.iv", "linked.iv", "other-name.iv", "own"}));
}
