#ifndef VOIDRUNNER_SCENE_H
#define VOIDRUNNER_SCENE_H

// Scene: the one place that reads the game's scene files (below "scenes/"
// in the working directory) and looks their nodes and engines up by name.
// Every failure is reported on standard error with the name involved, and
// the caller gets null.

class SoEngine;
class SoNode;
class SoSeparator;

class Scene {
  public:
    // The file's root separator, unreferenced, or null.
    static SoSeparator *readFile(const char *fileName);
    static SoSeparator *readString(const char *text);
    // The node most recently given the name.
    static SoNode *find(const char *name);
    // The first node of that name under `under` in depth-first order,
    // looking into every child of switches too.
    static SoNode *findUnder(const char *name, SoNode *under);
    static SoEngine *findEngine(const char *name);
    // Whether `part` is `node` or lies anywhere under it, switches' hidden
    // children too: the game must not add a node under one it holds, nor
    // empty a group that holds what it keeps.
    static bool holds(SoNode *node, SoNode *part);
};

#endif
