// One input as Voidrunner's score file, as a fuzz target: whatever the
// bytes, the table read from them is empty or holds at most ten entries
// with names the file can hold, a new score enters it, and the table
// written back reads as the same table, also when a game's end enters the
// score into the file as it stands. Seeds: good tables and the hostile
// files of the tests.

#include "game/HighScore.h"

#include "testing/FuzzReplay.h"
#include "tests/ScoreBytes.h"
#include "testing/InventorTest.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const suitetest::TempDir &folder() {
    static const suitetest::TempDir scratch;
    return scratch;
}

std::vector<ScoreEntry> table() {
    std::vector<ScoreEntry> out;
    for (int i = 0; i < HighScore::getNumScores(); i++) {
        const char *name;
        ScoreEntry e;
        HighScore::getScore(i, name, e.level, e.score);
        e.name = name;
        out.push_back(e);
    }
    return out;
}

bool same(const std::vector<ScoreEntry> &a, const std::vector<ScoreEntry> &b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].name != b[i].name || a[i].level != b[i].level || a[i].score != b[i].score)
            return false;
    return true;
}

// Whether the best score there is enters the table: unless it is full of
// scores as high, which the new one comes after.
bool roomForTheBest() {
    const std::vector<ScoreEntry> now = table();
    if (now.size() < size_t(HighScore::maxScores))
        return true;
    for (const ScoreEntry &e : now)
        if (e.score < INT32_MAX)
            return true;
    return false;
}

void fail(const char *what) {
    fprintf(stderr, "score file: %s\n", what);
    abort();
}

using Bytes = ScoreBytes;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = folder().write("scores", std::string(reinterpret_cast<const char *>(data), size));
    HighScore::init(path.c_str());
    const std::vector<ScoreEntry> read = table();
    if (read.size() > size_t(HighScore::maxScores))
        fail("more entries than the table holds");
    for (const ScoreEntry &e : read)
        if (e.name.size() > HighScore::maxNameLength)
            fail("a name longer than the file holds");
    // A score better than any enters the table; one worse than every entry
    // of a full table does not.
    if (HighScore::addScore(std::string(300, 'n').c_str(), 1, INT32_MAX) < 0 && roomForTheBest())
        fail("the best score did not enter");
    const std::vector<ScoreEntry> added = table();
    HighScore::scoreFileName = folder().file("written");
    if (!HighScore::write())
        fail("the table could not be written");
    HighScore::init(folder().file("written").c_str());
    if (!same(table(), added))
        fail("the table written back reads differently");
    // A game's end with the same bytes in the file: the table it holds now
    // (or the one in memory, when it is corrupt) takes the score, and the
    // file written reads as that table.
    folder().write("scores", std::string(reinterpret_cast<const char *>(data), size));
    HighScore::scoreFileName = path;
    // (Whether it enters depends on the table the file holds, read inside;
    // only then is the file written.)
    if (HighScore::enterScore("late", 2, INT32_MAX) >= 0) {
        const std::vector<ScoreEntry> entered = table();
        HighScore::init(path.c_str());
        if (!same(table(), entered))
            fail("the table entered at a game's end reads differently");
    }
    return 0;
}

suitetest::FuzzSeeds fuzzSeeds() {
    const std::string longName(260, 'x');
    return {
        {"two.scores", Bytes().i32(2).entry("ann", 7, 5000).entry("bo", 3, 1200).data},
        {"empty.scores", ""},
        {"full.scores", [] {
             Bytes b;
             b.i32(10);
             for (int i = 0; i < 10; i++)
                 b.entry("player" + std::to_string(i), i + 1, 10000 - 1000 * i);
             return b.data;
         }()},
        {"longest-name.scores", Bytes().i32(1).entry(std::string(259, 'y'), 4, 400).data},
        {"negative-count.scores", Bytes().i32(-1).data},
        {"eleven.scores", Bytes().i32(11).data},
        {"huge-count.scores", Bytes().i32(0x7fffffff).entry("a", 1, 1).data},
        {"short-entry.scores", Bytes().i32(2).entry("a", 1, 1).data},
        {"length-0.scores", Bytes().i32(1).i32(0).i32(1).i32(1).data},
        {"length-261.scores", Bytes().i32(1).entry(longName, 1, 1).data},
        {"no-terminator.scores", Bytes().i32(1).i32(3).data + "abc" + Bytes().i32(1).i32(1).data},
        {"early-terminator.scores",
         Bytes().i32(1).i32(4).data + std::string("a\0bc", 4) + Bytes().i32(1).i32(1).data},
        {"name-cut-off.scores", Bytes().i32(1).i32(200).data + "abc"},
    };
}
