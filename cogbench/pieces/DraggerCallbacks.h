#ifndef COGBENCH_DRAGGER_CALLBACKS_H
#define COGBENCH_DRAGGER_CALLBACKS_H

// The dragger callbacks one piece has registered, each kept with the
// dragger it went to. A dragger can outlive the piece (a part that a file
// shares between pieces, or one replaced while the piece was wired), so
// the piece takes every callback off again through this list, from the
// draggers it really used, when it re-wires and when it goes.

#include <Inventor/draggers/SoDragger.h>

#include <vector>

class DraggerCallbacks {
  public:
    enum List { START, VALUE_CHANGED, FINISH };

    DraggerCallbacks() = default;
    ~DraggerCallbacks() { removeAll(); }
    DraggerCallbacks(const DraggerCallbacks &) = delete;
    DraggerCallbacks &operator=(const DraggerCallbacks &) = delete;

    // Registers f with data on the dragger's list once; a null dragger is
    // left out. The dragger is referenced until its callback is removed.
    void add(SoDragger *dragger, List list, SoDraggerCB *f, void *data);
    // Takes every registered callback off its dragger.
    void removeAll();
    int count() const { return int(entries.size()); }

  private:
    struct Entry {
        SoDragger *dragger;
        List list;
        SoDraggerCB *f;
        void *data;
    };
    std::vector<Entry> entries;
};

#endif
