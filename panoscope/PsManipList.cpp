/*
 * Keeps the attachments as heap entries behind the untyped pointers of an SbPList. Append takes a
 * reference to each of the three objects and remove gives it back, so the two must stay in step.
 * Lookups scan from the front, and a removal moves later entries down, so an index holds only
 * until then.
 */
#include "panoscope/PsManipList.h"

#include <Inventor/SoPath.h>
#include <Inventor/manips/SoTransformManip.h>

namespace {

struct PsManipEntry {
    SoPath *selectionPath;
    SoTransformManip *manip;
    SoPath *xfPath;
};

} // namespace

PsManipList::PsManipList() : list(new SbPList) {}

// Works from the back, so no entry has to move.
PsManipList::~PsManipList() {
    while (getLength() > 0)
        remove(getLength() - 1);
    delete list;
}

int PsManipList::getLength() const { return list->getLength(); }

static PsManipEntry *entryAt(SbPList *list, int i) { return static_cast<PsManipEntry *>((*list)[i]); }

SoPath *PsManipList::getSelectionPath(int i) const { return entryAt(list, i)->selectionPath; }
SoTransformManip *PsManipList::getManip(int i) const { return entryAt(list, i)->manip; }
SoPath *PsManipList::getXfPath(int i) const { return entryAt(list, i)->xfPath; }

void PsManipList::append(SoPath *selectionPath, SoTransformManip *manip, SoPath *xfPath) {
    selectionPath->ref();
    manip->ref();
    xfPath->ref();
    list->append(new PsManipEntry{selectionPath, manip, xfPath});
}

int PsManipList::find(const SoPath *selectionPath) const {
    for (int i = 0; i < getLength(); i++)
        if (*getSelectionPath(i) == *selectionPath)
            return i;
    return -1;
}

int PsManipList::find(const SoTransformManip *manip) const {
    for (int i = 0; i < getLength(); i++)
        if (getManip(i) == manip)
            return i;
    return -1;
}

int PsManipList::findByXfPath(const SoPath *xfPath) const {
    for (int i = 0; i < getLength(); i++)
        if (*getXfPath(i) == *xfPath)
            return i;
    return -1;
}

// If entries 0 and 2 share a manipulator, find gives 0 for both, so only entry 0 is the first use.
// Once it is removed, the other takes over that role.
bool PsManipList::isFirstUse(int i) const { return find(getManip(i)) == i; }

void PsManipList::remove(int i) {
    PsManipEntry *entry = entryAt(list, i);
    entry->selectionPath->unref();
    entry->manip->unref();
    entry->xfPath->unref();
    delete entry;
    list->remove(i);
}
