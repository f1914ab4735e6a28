#ifndef DOWNGRADER_PATH_MATRIX_CACHE_H
#define DOWNGRADER_PATH_MATRIX_CACHE_H

// The model matrix at the tail of the write action's current path, as the
// toolkit's matrix action computes it, without walking again over every
// sibling in front of the path for each node asked about: the write action
// goes through the scene in order, so the matrices of the path's groups are
// kept and moved forward from one question to the next. Paths through
// groups other than plain groups and separators go to the toolkit's action.

#include <Inventor/SbLinear.h>

#include <vector>

class SoGroup;
class SoNode;
class SoPath;

class PathMatrixCache {
  public:
    PathMatrixCache() = default;
    ~PathMatrixCache();
    PathMatrixCache(const PathMatrixCache &) = delete;
    PathMatrixCache &operator=(const PathMatrixCache &) = delete;

    SbMatrix modelMatrix(const SoPath *path);
    // Forgets (and releases) the groups kept; for the end of a write.
    void clear() { truncate(0); }

    // The one the write passes share.
    static PathMatrixCache &forWriting();

  private:
    struct Level {
        SoGroup *group;   // referenced while cached
        int next;         // children before this index are in `matrix`
        SbMatrix matrix;  // model matrix after those children
    };
    std::vector<Level> levels;

    SoGroup *scratch = nullptr;
    SoNode *tail = nullptr;

    void truncate(size_t count);
    // The matrix that children [first, end) of the group apply beside a path.
    SbMatrix siblingsMatrix(SoGroup *group, int first, int end);
    static SbMatrix toolkitMatrix(const SoPath *path);
    static bool plainGroup(const SoNode *node);
};

#endif
