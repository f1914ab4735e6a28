/*
 * Packs memory ranges into spans of cache lines and uses one walk's record to prefetch for the
 * next. Two Walk slots alternate by the parity of current, one being filled while the other is
 * read.
 */
#include "pieces/TickLookahead.h"

#include "pieces/Prefetch.h"

TickLookahead TickLookahead::notifications, TickLookahead::evaluations;
bool TickLookahead::paused = false;

void TickLookahead::Objects::add(const void *start, size_t bytes) {
    if (!start || !bytes)
        return;
    const uintptr_t most = LINE - 1;
    uintptr_t first = reinterpret_cast<uintptr_t>(start) & ~(LINE - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(start) + bytes;
    // A range from 0x1030 of 0x60 bytes covers 3 lines and packs as 0x1003. The count has six
    // bits, so 100 lines become spans of 63 and 37.
    while (first < end && count < ROOM) {
        const uintptr_t left = (end - first + LINE - 1) / LINE;
        const uintptr_t taken = left < most ? left : most;
        spans[count++] = first | taken;
        lines += taken;
        first += taken * LINE;
    }
}

TickLookahead::Spans TickLookahead::reachedOnTheWay(Place &place, const Objects &objects) {
    if (place.walk == current) {
        current++;
        Walk &next = walks[current & 1];
        // The first heavy walk is only counted, the second is recorded, and the third is the first
        // to be guided.
        next.recorded = walks[(current - 1) & 1].lines > cachedLines;
        next.spans.clear();
        next.starts.clear();
        next.stops = 0;
        next.lines = 0;
    }
    Spans fetched;
    const Walk &before = walks[(current - 1) & 1];
    const size_t ahead = size_t(place.at) + AHEAD;
    // The stop's old position means something only if it was reached in the walk just before.
    if (before.recorded && place.walk == current - 1 && ahead < before.starts.size()) {
        const uintptr_t *spans = before.spans.data();
        fetched.begin = spans + before.starts[ahead];
        fetched.end = spans + (ahead + 1 < before.starts.size() ? before.starts[ahead + 1] : before.spans.size());
        for (const uintptr_t *span = fetched.begin; span != fetched.end; span++)
            for (unsigned l = 0, n = lineCount(*span); l < n; l++)
                prefetchLine(firstLine(*span) + l * LINE);
    }
    Walk &now = walks[current & 1];
    // Overwrites the old position, so it must come after the lookup above.
    place.walk = current;
    place.at = now.stops++;
    now.lines += objects.lines;
    if (now.recorded) {
        now.starts.push_back(uint32_t(now.spans.size()));
        now.spans.insert(now.spans.end(), objects.spans, objects.spans + objects.count);
    }
    return fetched;
}
