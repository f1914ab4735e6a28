#ifndef DOWNGRADER_PATH_MATRIX_CACHE_H
#define DOWNGRADER_PATH_MATRIX_CACHE_H

// The model matrix at the tail of the write action's current path, as the
// toolkit's matrix action computes it, without walking again over every
// sibling in front of the path for each node asked about: the write action
// goes through the scene in order, so the matrices of the path's groups are
// kept and moved forward from one question to the next. Paths through
// groups other than plain groups and separators go to the toolkit's action.

#include <Inventor/SbLinear.h>
#include <Inventor/SoType.h>

#include <unordered_map>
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
    void clear() {
        truncate(0);
        setWrittenRoot(nullptr, 0);
    }

    // The write's paths start at child `index` of `root`, the group the
    // scene was read into: a reader puts the top-level nodes in one group
    // too, so that those in front count. No root: paths stand as they are.
    void setWrittenRoot(SoGroup *root, int index);
    // A node kit's parts are written by writers of their own, whose paths
    // start at the part: the path to the outermost kit being written leads
    // from the root to them.
    void enterKit(const SoPath *pathToKit);
    void leaveKit();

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

    SoGroup *writtenRoot = nullptr; // referenced while set
    int writtenIndex = 0;
    SoPath *kitPath = nullptr; // from the written root, referenced while set
    int kitDepth = 0;
    // The paths inside the outermost kit to the nodes of one type, found in
    // one search: one search per node asked about would go over the kit again
    // for each.
    SoType pathsInKitType = SoType::badType();
    std::unordered_map<SoNode *, SoPath *> pathsInKit; // referenced
    void forgetPathsInKit();

    void truncate(size_t count);
    SbMatrix cachedMatrix(const SoPath *path);
    // A new, referenced path from the written root along the path.
    SoPath *fromWrittenRoot(const SoPath *path) const;
    SbMatrix matrixInsideKit(const SoPath *path);
    // The matrix that children [first, end) of the group apply beside a path.
    SbMatrix siblingsMatrix(SoGroup *group, int first, int end);
    static SbMatrix toolkitMatrix(const SoPath *path);
    static bool plainGroup(const SoNode *node);
};

#endif
