#include "game/HighScore.h"

#include "tests/ScoreBytes.h"
#include "tests/VoidrunnerFixture.h"

#include <csignal>
#include <grp.h>
#include <cstdint>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = ScoreBytes;

class HighScoreTest : public VoidrunnerTest {
  protected:
    // The table as "name level score" rows.
    std::vector<std::string> table() {
        std::vector<std::string> out;
        for (int i = 0; i < HighScore::getNumScores(); i++) {
            const char *name;
            int level, score;
            HighScore::getScore(i, name, level, score);
            out.push_back(std::string(name) + " " + std::to_string(level) + " " + std::to_string(score));
        }
        return out;
    }
    std::string load(const std::string &bytes) {
        const std::string path = folder.write("scores", bytes);
        return errorsOf([&] { HighScore::init(path.c_str()); });
    }
    suitetest::TempDir folder;
};

TEST_F(HighScoreTest, ReadsEntriesBestFirst) {
    EXPECT_EQ(load(Bytes().i32(2).entry("ann", 7, 5000).entry("bo", 3, 1200).data), "");
    EXPECT_EQ(table(), (std::vector<std::string>{"ann 7 5000", "bo 3 1200"}));
    EXPECT_EQ(load(""), "") << "an empty file is an empty table";
    EXPECT_EQ(HighScore::getNumScores(), 0);
    HighScore::init(folder.file("missing").c_str());
    EXPECT_EQ(HighScore::getNumScores(), 0);
}

// Anyone on the machine can write the file: nothing in it is trusted.
TEST_F(HighScoreTest, HostileFilesGiveAnEmptyTableWithAMessage) {
    std::string longName(260, 'x');
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"negative count", Bytes().i32(-1).data},
        {"eleven entries", Bytes().i32(11).data},
        {"huge count", Bytes().i32(0x7fffffff).entry("a", 1, 1).data},
        {"short entry", Bytes().i32(2).entry("a", 1, 1).data},
        {"length 0", Bytes().i32(1).i32(0).i32(1).i32(1).data},
        {"length 261", Bytes().i32(1).entry(longName, 1, 1).data},
        {"no terminator", Bytes().i32(1).i32(3).data + "abc" + Bytes().i32(1).i32(1).data},
        {"early terminator", Bytes().i32(1).i32(4).data + std::string("a\0bc", 4) + Bytes().i32(1).i32(1).data},
        {"name cut off", Bytes().i32(1).i32(200).data + "abc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(load(c.bytes), "Score file (\"" + folder.file("scores") + "\") is corrupt\n");
        EXPECT_EQ(HighScore::getNumScores(), 0);
        EXPECT_TRUE(table().empty());
    }
    // 259 characters is the longest name the format holds.
    EXPECT_EQ(load(Bytes().i32(1).entry(std::string(259, 'y'), 1, 1).data), "");
    EXPECT_EQ(HighScore::getNumScores(), 1);
}

TEST_F(HighScoreTest, InsertsBelowTiesAndKeepsTen) {
    HighScore::init(folder.file("none").c_str());
    EXPECT_EQ(HighScore::addScore("zero", 1, 0), 0) << "a table with room takes every score";
    for (int i = 0; i < 9; i++)
        HighScore::addScore("p", i, 100 * (i + 1));
    ASSERT_EQ(HighScore::getNumScores(), 10);
    EXPECT_EQ(HighScore::addScore("tie", 5, 0), -1) << "equal to the tenth does not enter a full table";
    EXPECT_EQ(HighScore::addScore("tie", 5, 500), 5) << "a tie goes below the existing entry";
    EXPECT_EQ(HighScore::getNumScores(), 10);
    std::vector<std::string> t = table();
    EXPECT_EQ(t[4], "p 4 500");
    EXPECT_EQ(t[5], "tie 5 500");
    EXPECT_EQ(t[9], "p 0 100") << "the old tenth entry (score 0) was dropped";
    EXPECT_EQ(HighScore::addScore("one", 1, 101), 9);
    EXPECT_EQ(table()[9], "one 1 101");

    // Each entry owns its name; longer names are cut to what the file holds.
    std::string name = "temporary";
    HighScore::addScore(name.c_str(), 9, 100000);
    name = "changed";
    HighScore::addScore(std::string(400, 'n').c_str(), 9, 200000);
    EXPECT_EQ(table()[1], "temporary 9 100000");
    EXPECT_EQ(table()[0], std::string(259, 'n') + " 9 200000");
    // The cut falls before a character that would not fit whole.
    HighScore::addScore((std::string(258, 'e') + "\xc3\xa9").c_str(), 9, 300000);
    EXPECT_EQ(table()[0], std::string(258, 'e') + " 9 300000");
}

TEST_F(HighScoreTest, WritesWhatItReads) {
    const std::string path = folder.file("scores");
    HighScore::init(path.c_str());
    HighScore::addScore("ann", 7, 5000);
    HighScore::addScore("bo", 3, 1200);
    ASSERT_TRUE(HighScore::write());
    EXPECT_EQ(suitetest::readFile(path), Bytes().i32(2).entry("ann", 7, 5000).entry("bo", 3, 1200).data);
    HighScore::init(path.c_str());
    EXPECT_EQ(table(), (std::vector<std::string>{"ann 7 5000", "bo 3 1200"}));
}

// The old fixed temporary in /tmp is never used, and a link that another
// user planted in a shared folder is not followed.
TEST_F(HighScoreTest, WritingFollowsNoPlantedLink) {
    const std::string victim = folder.write("victim", "keep");
    const std::string fixed = "/tmp/Voidrunner.tmpscores";
    const bool planted = symlink(victim.c_str(), fixed.c_str()) == 0;

    const std::string shared = folder.file("shared");
    ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string scores = shared + "/Voidrunner.scores";
    ASSERT_EQ(symlink(victim.c_str(), scores.c_str()), 0);
    if (geteuid() == 0)
        ASSERT_EQ(lchown(scores.c_str(), 65534, 65534), 0);
    else
        GTEST_SKIP() << "planting another user's link needs root";

    HighScore::init(scores.c_str());
    HighScore::addScore("ann", 1, 10);
    std::string errors = errorsOf([] { EXPECT_FALSE(HighScore::write()); });
    EXPECT_NE(errors.find("Can't save the high scores in \"" + scores + "\""), std::string::npos) << errors;
    EXPECT_EQ(suitetest::readFile(victim), "keep");

    HighScore::init(folder.file("own").c_str());
    HighScore::addScore("ann", 1, 10);
    EXPECT_TRUE(HighScore::write());
    EXPECT_EQ(suitetest::readFile(victim), "keep");
    if (planted)
        unlink(fixed.c_str());
}

// Copies of the game share the file: an entry made by another copy since
// this one read the table stays, also when several games end at once.
TEST_F(HighScoreTest, GameEndsKeepOtherCopiesEntries) {
    const std::string path = folder.write("scores", Bytes().i32(1).entry("ann", 7, 5000).data);
    HighScore::init(path.c_str());
    folder.write("scores", Bytes().i32(2).entry("ann", 7, 5000).entry("bo", 3, 1200).data);
    EXPECT_EQ(HighScore::enterScore("cy", 4, 3000), 1);
    EXPECT_EQ(suitetest::readFile(path),
              Bytes().i32(3).entry("ann", 7, 5000).entry("cy", 4, 3000).entry("bo", 3, 1200).data);
    // A table another copy emptied is taken as it stands.
    folder.write("scores", Bytes().i32(0).data);
    EXPECT_EQ(HighScore::enterScore("dee", 1, 0), 0);
    EXPECT_EQ(table(), std::vector<std::string>{"dee 1 0"});

    // A file gone or broken meanwhile: the table in memory is kept and saved.
    unlink(path.c_str());
    EXPECT_EQ(HighScore::enterScore("eve", 2, 10), 0);
    EXPECT_EQ(errorsOf([&] { folder.write("scores", Bytes().i32(2).entry("x", 1, 1).data); EXPECT_EQ(HighScore::enterScore("fay", 2, 5), 1); }),
              "Score file (\"" + path + "\") is corrupt\n");
    HighScore::init(path.c_str());
    EXPECT_EQ(table(), (std::vector<std::string>{"eve 2 10", "fay 2 5", "dee 1 0"}));

    // Eight copies ending their games at the same moment.
    folder.write("scores", "");
    HighScore::init(path.c_str());
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> copies;
    for (int i = 0; i < 8; i++) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(go[1]);
            char c;
            const bool started = read(go[0], &c, 1) == 0;
            _exit(started && HighScore::enterScore(("p" + std::to_string(i)).c_str(), 1, 100 + i) >= 0 ? 0 : 1);
        }
        copies.push_back(pid);
    }
    close(go[0]);
    close(go[1]); // every copy starts on the pipe's end
    for (pid_t pid : copies) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    HighScore::init(path.c_str());
    EXPECT_EQ(HighScore::getNumScores(), 8) << "entries were lost";
}

// A file this player may not write (another's shared table, a full disk):
// the scores of the run stay in the table shown, also after later games,
// which re-read the file, and go into the file once it takes them.
TEST_F(HighScoreTest, ScoresTheFileDidNotTakeStayInTheTable) {
    const std::string path = folder.write("scores", Bytes().i32(1).entry("ann", 7, 5000).data);
    const std::string before = suitetest::readFile(path);
    HighScore::init(path.c_str());
    // Writes fail past the first byte, as on a full disk.
    auto unwritable = [](auto enter) {
        struct rlimit old, small;
        getrlimit(RLIMIT_FSIZE, &old);
        small = old;
        small.rlim_cur = 1;
        signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        const int place = enter();
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, SIG_DFL);
        return place;
    };
    EXPECT_EQ(unwritable([] { return HighScore::enterScore("cy", 4, 3000); }), 1);
    EXPECT_EQ(unwritable([] { return HighScore::enterScore("dee", 1, 100); }), 2);
    EXPECT_EQ(table(), (std::vector<std::string>{"ann 7 5000", "cy 4 3000", "dee 1 100"}));
    EXPECT_EQ(suitetest::readFile(path), before);
    // The file takes them with the next entry, once each.
    EXPECT_EQ(HighScore::enterScore("eve", 1, 50), 3);
    EXPECT_EQ(HighScore::enterScore("fay", 1, 40), 4);
    HighScore::init(path.c_str());
    EXPECT_EQ(table(), (std::vector<std::string>{"ann 7 5000", "cy 4 3000", "dee 1 100", "eve 1 50", "fay 1 40"}));
}

// A score file that is there but cannot be read (another player's table it
// may write but not read, something that is no file): a game's end keeps the
// score in the table and leaves the file as it is, where writing the table
// over it would throw its entries away.
TEST_F(HighScoreTest, AFileThatCannotBeReadIsLeftAsItIs) {
    const std::string shared = folder.file("shared");
    ASSERT_EQ(chmod(shared.substr(0, shared.rfind('/')).c_str(), 0755), 0);
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    const std::string path = shared + "/Voidrunner.scores";
    const std::string bytes = Bytes().i32(1).entry("ann", 7, 5000).data;
    {
        FILE *f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    ASSERT_EQ(chmod(path.c_str(), 0222), 0);
    // Root reads every file: the game runs as another user here.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        HighScore::init(path.c_str());
        if (HighScore::getNumScores() != 0)
            _exit(3);
        if (HighScore::enterScore("cy", 4, 3000) != 0 || HighScore::getNumScores() != 1)
            _exit(4);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    chmod(path.c_str(), 0644);
    EXPECT_EQ(suitetest::readFile(path), bytes);

    // Something that is no file at the table's place is no empty table either.
    const std::string folderInstead = folder.file("scores");
    ASSERT_EQ(mkdir(folderInstead.c_str(), 0755), 0);
    std::string errors = errorsOf([&] {
        HighScore::init(folderInstead.c_str());
        EXPECT_EQ(HighScore::enterScore("cy", 4, 3000), 0);
    });
    EXPECT_NE(errors.find("Can't read the high scores in \"" + folderInstead + "\""), std::string::npos) << errors;
    EXPECT_EQ(errors.find("Can't save"), std::string::npos) << errors;
}

} // namespace
