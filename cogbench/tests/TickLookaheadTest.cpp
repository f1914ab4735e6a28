// The tick's lookahead: reaching a stop, a walk prefetches what the stop
// AHEAD places further on touched in the walk before, once walks touch
// more than the cache holds.

#include "pieces/TickLookahead.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Lines = std::set<const char *>;

Lines linesOf(TickLookahead::Spans spans) {
    Lines lines;
    for (const uintptr_t *span = spans.begin; span != spans.end; span++)
        for (unsigned l = 0; l < TickLookahead::lineCount(*span); l++)
            lines.insert(TickLookahead::firstLine(*span) + l * TickLookahead::LINE);
    return lines;
}

// A row of stops, each touching three lines of its own: 128 bytes from 10
// bytes into its block.
struct Row {
    static const int STOPS = TickLookahead::AHEAD + 5;
    static const size_t LINES = 3 * STOPS;
    alignas(64) char memory[STOPS][4 * 64];
    TickLookahead::Stop stops[STOPS];

    Row() {
        for (int i = 0; i < STOPS; i++)
            stops[i].objects.add(memory[i] + 10, 128);
    }
    Lines linesOfStop(int i) const { return {memory[i], memory[i] + 64, memory[i] + 128}; }
    Lines reach(TickLookahead &walks, int i) { return linesOf(walks.reached(stops[i].notified, stops[i].objects)); }
    // A walk over every stop in order; TRUE when none prefetched anything.
    bool walkUnguided(TickLookahead &walks) {
        bool none = true;
        for (int i = 0; i < STOPS; i++)
            none = reach(walks, i).empty() && none;
        return none;
    }
};

TEST(TickLookaheadTest, EachStopPrefetchesTheStopAheadInTheWalkBefore) {
    TickLookahead walks(0);
    Row row;
    // The first walk follows no large walk and is not recorded; the second
    // is, and guides the third.
    EXPECT_TRUE(row.walkUnguided(walks));
    EXPECT_TRUE(row.walkUnguided(walks));
    for (int i = 0; i < Row::STOPS; i++) {
        const Lines want = i + TickLookahead::AHEAD < Row::STOPS ? row.linesOfStop(i + TickLookahead::AHEAD) : Lines();
        EXPECT_EQ(row.reach(walks, i), want) << "stop " << i;
    }

    // A walk in reverse, with a stop no walk has reached second: each stop is
    // guided by its own place in the walk before, the newcomer by none.
    const int last = Row::STOPS - 1;
    TickLookahead::Stop newcomer;
    newcomer.objects.add(row.memory[0], 1);
    for (int i = last; i >= 0; i--) {
        const Lines want = i + TickLookahead::AHEAD < Row::STOPS ? row.linesOfStop(i + TickLookahead::AHEAD) : Lines();
        EXPECT_EQ(row.reach(walks, i), want) << "stop " << i;
        if (i == last) {
            EXPECT_TRUE(linesOf(walks.reached(newcomer.notified, newcomer.objects)).empty());
        }
    }

    // The next walk is guided by the reversed order: stop k stood at
    // last - k + 1 there, after the last stop and the newcomer.
    EXPECT_EQ(row.reach(walks, last), row.linesOfStop(last - TickLookahead::AHEAD + 1));
    EXPECT_EQ(linesOf(walks.reached(newcomer.notified, newcomer.objects)), row.linesOfStop(last - TickLookahead::AHEAD));
}

TEST(TickLookaheadTest, WalksTheCacheHoldsAreNotGuided) {
    const struct {
        size_t cachedLines;
        bool guided;
    } cases[] = {{Row::LINES - 1, true}, {Row::LINES, false}, {TickLookahead::CACHED_LINES, false}};
    for (const auto &c : cases) {
        TickLookahead walks(c.cachedLines);
        Row row;
        EXPECT_TRUE(row.walkUnguided(walks));
        EXPECT_TRUE(row.walkUnguided(walks));
        EXPECT_EQ(!row.walkUnguided(walks), c.guided) << c.cachedLines << " lines cached";
        EXPECT_EQ(!row.walkUnguided(walks), c.guided) << c.cachedLines << " lines cached";
    }
}

TEST(TickLookaheadTest, AShortWalkIsRecordedAndGuidesWhenTheOneBeforeWasLarge) {
    TickLookahead walks(Row::LINES - 1);
    Row row;
    EXPECT_TRUE(row.walkUnguided(walks));
    EXPECT_TRUE(row.walkUnguided(walks));
    // Short walks of AHEAD + 2 stops: the first is recorded after the large
    // one, and guides the next though that one is not recorded itself.
    for (int walk = 0; walk < 3; walk++) {
        for (int i = 0; i < 2; i++) {
            const Lines want = walk < 2 ? row.linesOfStop(i + TickLookahead::AHEAD) : Lines();
            EXPECT_EQ(row.reach(walks, i), want) << "short walk " << walk << ", stop " << i;
        }
        for (int i = 2; i < int(TickLookahead::AHEAD) + 2; i++)
            row.reach(walks, i);
    }
}

TEST(TickLookaheadTest, ObjectsAreTheWholeLinesTheyCover) {
    alignas(64) static char memory[800 * 64];
    const struct {
        size_t offset, bytes, lines;
    } cases[] = {
        {0, 1, 1}, {0, 64, 1}, {63, 2, 2}, {10, 128, 3}, {64, 0, 0}, {0, 100 * 64, 100}, {5, 12 * 63 * 64 + 64, 12 * 63},
    };
    for (const auto &c : cases) {
        // The stop under test stands AHEAD places on in two walks, so the
        // third walk's first reach prefetches its lines.
        TickLookahead walks(0);
        Row row;
        TickLookahead::Stop tested;
        tested.objects.add(memory + c.offset, c.bytes);
        for (int walk = 0; walk < 2; walk++) {
            for (int i = 0; i < int(TickLookahead::AHEAD); i++)
                row.reach(walks, i);
            walks.reached(tested.notified, tested.objects);
        }
        const Lines lines = row.reach(walks, 0);
        ASSERT_EQ(lines.size(), c.lines) << c.offset << " + " << c.bytes;
        if (c.lines) {
            EXPECT_EQ(*lines.begin(), memory + c.offset / 64 * 64) << c.offset << " + " << c.bytes;
        }
    }
}

} // namespace
