// The tick's lookahead: reaching a stop, a walk prefetches what the stop
// AHEAD places further on touched in the walk before.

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
    alignas(64) char memory[STOPS][4 * 64];
    TickLookahead::Stop stops[STOPS];

    Row() {
        for (int i = 0; i < STOPS; i++)
            stops[i].objects.add(memory[i] + 10, 128);
    }
    Lines linesOfStop(int i) const { return {memory[i], memory[i] + 64, memory[i] + 128}; }
};

TEST(TickLookaheadTest, EachStopPrefetchesTheStopAheadInTheWalkBefore) {
    TickLookahead walks;
    Row row;
    for (auto &stop : row.stops)
        EXPECT_TRUE(linesOf(walks.reached(stop.notified, stop.objects)).empty()) << "no walk before the first";

    // The second walk in the first one's order.
    for (int i = 0; i < Row::STOPS; i++) {
        const Lines want = i + TickLookahead::AHEAD < Row::STOPS ? row.linesOfStop(i + TickLookahead::AHEAD) : Lines();
        EXPECT_EQ(linesOf(walks.reached(row.stops[i].notified, row.stops[i].objects)), want) << "stop " << i;
    }

    // A third walk in reverse, with a stop no walk has reached second: each
    // stop is guided by its own place in the second walk, the newcomer by none.
    const int last = Row::STOPS - 1;
    TickLookahead::Stop newcomer;
    newcomer.objects.add(row.memory[0], 1);
    for (int i = last; i >= 0; i--) {
        const Lines want = i + TickLookahead::AHEAD < Row::STOPS ? row.linesOfStop(i + TickLookahead::AHEAD) : Lines();
        EXPECT_EQ(linesOf(walks.reached(row.stops[i].notified, row.stops[i].objects)), want) << "stop " << i;
        if (i == last) {
            EXPECT_TRUE(linesOf(walks.reached(newcomer.notified, newcomer.objects)).empty());
        }
    }

    // The fourth walk is guided by the third's order: stop k stood at
    // last - k + 1 there, after the last stop and the newcomer.
    EXPECT_EQ(linesOf(walks.reached(row.stops[last].notified, row.stops[last].objects)),
              row.linesOfStop(last - TickLookahead::AHEAD + 1));
    EXPECT_EQ(linesOf(walks.reached(newcomer.notified, newcomer.objects)), row.linesOfStop(last - TickLookahead::AHEAD));
}

TEST(TickLookaheadTest, ObjectsAreTheWholeLinesTheyCover) {
    alignas(64) static char memory[800 * 64];
    const struct {
        size_t offset, bytes, lines;
    } cases[] = {
        {0, 1, 1}, {0, 64, 1}, {63, 2, 2}, {10, 128, 3}, {64, 0, 0}, {0, 100 * 64, 100}, {5, 12 * 63 * 64 + 64, 12 * 63},
    };
    for (const auto &c : cases) {
        // The stop under test is the one AHEAD places on in a first walk,
        // so the second walk's first reach prefetches its lines.
        TickLookahead walks;
        Row row;
        TickLookahead::Stop tested;
        tested.objects.add(memory + c.offset, c.bytes);
        for (int i = 0; i < int(TickLookahead::AHEAD); i++)
            walks.reached(row.stops[i].notified, row.stops[i].objects);
        walks.reached(tested.notified, tested.objects);
        const Lines lines = linesOf(walks.reached(row.stops[0].notified, row.stops[0].objects));
        ASSERT_EQ(lines.size(), c.lines) << c.offset << " + " << c.bytes;
        if (c.lines) {
            EXPECT_EQ(*lines.begin(), memory + c.offset / 64 * 64) << c.offset << " + " << c.bytes;
        }
    }
}

} // namespace
