/*
 * Keeps each function and its user data together in a heap entry that the untyped pointer list
 * owns; removing a callback or destroying the list frees the entry.
 */
#include "colour/MyFloatCallbackList.h"

namespace {
struct Entry {
    MyFloatCallback *func;
    void *userData;
};
} // namespace

MyFloatCallbackList::MyFloatCallbackList() {}

MyFloatCallbackList::~MyFloatCallbackList() {
    for (int i = 0; i < list.getLength(); i++)
        delete static_cast<Entry *>(list[i]);
}

// Duplicates are kept: a pair added twice is called twice, and each removal takes out one of the
// two.
void MyFloatCallbackList::addCallback(MyFloatCallback *f, void *userData) {
    if (f == NULL)
        return;
    list.append(new Entry{f, userData});
}

void MyFloatCallbackList::removeCallback(MyFloatCallback *f, void *userData) {
    for (int i = 0; i < list.getLength(); i++) {
        Entry *entry = static_cast<Entry *>(list[i]);
        if (entry->func == f && entry->userData == userData) {
            list.remove(i);
            delete entry;
            return;
        }
    }
}

// Callbacks run synchronously, in the order they were added.
void MyFloatCallbackList::invokeCallbacks(float value) {
    // The length is read anew each time: a callback may remove entries.
    for (int i = 0; i < list.getLength(); i++) {
        Entry *entry = static_cast<Entry *>(list[i]);
        entry->func(entry->userData, value);
    }
}
