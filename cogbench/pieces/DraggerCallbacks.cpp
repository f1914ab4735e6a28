/*
 * Pairs each callback registration with a dragger reference and an entry, so that removal can
 * repeat the same list, function and data.
 */
#include "pieces/DraggerCallbacks.h"

void DraggerCallbacks::add(SoDragger *dragger, List list, SoDraggerCB *f, void *data) {
    if (!dragger)
        return;
    // Only a match in all four values is a duplicate; it returns here before a second reference is
    // taken.
    for (const Entry &e : entries)
        if (e.dragger == dragger && e.list == list && e.f == f && e.data == data)
            return;
    dragger->ref();
    switch (list) {
    case START: dragger->addStartCallback(f, data); break;
    case VALUE_CHANGED: dragger->addValueChangedCallback(f, data); break;
    case FINISH: dragger->addFinishCallback(f, data); break;
    }
    entries.push_back({dragger, list, f, data});
}

void DraggerCallbacks::removeAll() {
    // Emptied first: the last reference may go with the dragger.
    std::vector<Entry> taken;
    taken.swap(entries);
    for (const Entry &e : taken) {
        switch (e.list) {
        case START: e.dragger->removeStartCallback(e.f, e.data); break;
        case VALUE_CHANGED: e.dragger->removeValueChangedCallback(e.f, e.data); break;
        case FINISH: e.dragger->removeFinishCallback(e.f, e.data); break;
        }
        // Released after the callback is off, since this may delete the dragger.
        e.dragger->unref();
    }
}
