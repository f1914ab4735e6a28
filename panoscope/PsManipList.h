#ifndef PANOSCOPE_PS_MANIP_LIST_H
#define PANOSCOPE_PS_MANIP_LIST_H

// The transform manipulators attached to selected objects: for each, the
// selected path it belongs to, the manipulator now in the scene and the
// path to the transform it stands in for. Every entry holds a reference to
// all three. Selected paths that lead to one transform (a group and an
// object inside it) share its manipulator, an entry each.

#include <Inventor/SbPList.h>

class SoPath;
class SoTransformManip;

class PsManipList {
  public:
    PsManipList();
    ~PsManipList(); // releases what the entries still hold
    PsManipList(const PsManipList &) = delete;
    PsManipList &operator=(const PsManipList &) = delete;

    int getLength() const;
    SoPath *getSelectionPath(int i) const;
    SoTransformManip *getManip(int i) const;
    SoPath *getXfPath(int i) const;

    void append(SoPath *selectionPath, SoTransformManip *manip, SoPath *xfPath);
    // The first entry for the selected path (equal nodes and indices), the
    // manipulator or the transform path; -1 when there is none.
    int find(const SoPath *selectionPath) const;
    int find(const SoTransformManip *manip) const;
    int findByXfPath(const SoPath *xfPath) const;
    void remove(int i);
    // Whether entry i is the first for its manipulator: what is done once
    // per manipulator is done for that entry.
    bool isFirstUse(int i) const;

  private:
    SbPList *list;
};

#endif
