#ifndef COGBENCH_TICK_LOOKAHEAD_H
#define COGBENCH_TICK_LOOKAHEAD_H

// The mechanism's tick reaches its pieces and engines in the same order on
// every step, once as the change is notified and once as the values are
// evaluated. Beyond a few hundred pieces their objects no longer fit the
// processor's cache, and each walk then waits on main memory at every object
// in turn. A walk records, stop by stop, the memory each stop touches; the
// next walk of the same kind, reaching a stop, prefetches what the stop a
// few places further on touched, so those loads overlap instead of queueing.
// A walk that touches less than a second-level cache holds runs from the
// cache: it is neither recorded nor guided, and costs a count per stop.

#include <cstddef>
#include <cstdint>
#include <vector>

class TickLookahead {
  public:
    // How many stops ahead a walk prefetches: far enough that memory has
    // answered when the walk gets there, near enough that it is still cached.
    static const uint32_t AHEAD = 24;
    // The lines a walk may touch before it no longer runs from the cache:
    // a second-level cache of 1 MB, counted in the whole objects recorded,
    // about twice what the tick reads of them.
    static const size_t CACHED_LINES = (size_t(2) << 20) / 64;

    explicit TickLookahead(size_t cachedLines = CACHED_LINES) : cachedLines(cachedLines) {}

    // The memory the tick touches at one stop, as spans of cache lines. Only
    // addresses are kept: a prefetch of memory freed since does nothing.
    class Objects {
      public:
        void clear() {
            count = 0;
            lines = 0;
        }
        // What does not fit the room for spans is left out.
        void add(const void *start, size_t bytes);

      private:
        friend class TickLookahead;
        static const int ROOM = 12;
        uintptr_t spans[ROOM];
        int count = 0;
        size_t lines = 0;
    };

    // Where the last walk of one kind reached a stop; walk 0 is none.
    struct Place {
        uint32_t walk = 0, at = 0;
    };

    // A piece, part or engine the walks reach.
    struct Stop {
        Objects objects;
        Place notified, evaluated;
    };

    // The program's two walks. While the tick schedule runs, which reads
    // ahead of its own, neither is recorded or guided.
    static void reachedInNotification(Stop &stop) {
        if (!paused)
            notifications.reached(stop.notified, stop.objects);
    }
    static void reachedInEvaluation(Stop &stop) {
        if (!paused)
            evaluations.reached(stop.evaluated, stop.objects);
    }
    static bool paused;

    // A stop is reached: its objects go into this walk's record, and the
    // objects the stop AHEAD places on held in the walk before are
    // prefetched; both only after a walk that touched more than the cache
    // holds. A stop reached twice begins a new walk. Returns the prefetched
    // spans.
    struct Spans {
        const uintptr_t *begin = nullptr, *end = nullptr;
    };
    Spans reached(Place &place, const Objects &objects) {
        // Between walks the cache holds, a stop is only counted, in line.
        Walk &now = walks[current & 1];
        if (place.walk == current || now.recorded || walks[(current - 1) & 1].recorded)
            return reachedOnTheWay(place, objects);
        place.walk = current;
        place.at = now.stops++;
        now.lines += objects.lines;
        return Spans();
    }

    // A span: its first line's address, its number of lines in the low bits.
    static const uintptr_t LINE = 64;
    static const char *firstLine(uintptr_t span) { return reinterpret_cast<const char *>(span & ~(LINE - 1)); }
    static unsigned lineCount(uintptr_t span) { return unsigned(span & (LINE - 1)); }

  private:
    struct Walk {
        std::vector<uintptr_t> spans;
        std::vector<uint32_t> starts; // each stop's first span
        uint32_t stops = 0;
        size_t lines = 0; // what its stops touch
        bool recorded = false;
    };
    const size_t cachedLines;
    Walk walks[2];
    uint32_t current = 1; // the walk being recorded: walks[current & 1]
    static TickLookahead notifications, evaluations;

    Spans reachedOnTheWay(Place &place, const Objects &objects);
};

#endif
