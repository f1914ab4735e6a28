/*
 * Loads scene graphs and looks things up in them, so that callers need only test the result for
 * null. The finders work at two scopes: find and findEngine ask Inventor's program-wide name
 * table, whichever scene a name came from, while findUnder and holds run a search action over a
 * single graph.
 */
#include "game/Scene.h"

#include "platform/SceneReader.h"

#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/engines/SoEngine.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cstdio>
#include <cstring>
#include <string>

SoSeparator *Scene::readFile(const char *fileName) {
    const std::string path = std::string("scenes/") + fileName;
    std::string error;
    bool couldNotOpen = false;
    SoSeparator *root = platform::readSceneFile(path, error, platform::SceneTop::AsReadAll, &couldNotOpen);
    if (root == nullptr)
        fprintf(stderr, couldNotOpen ? "Can't open file \"%s\"\n" : "Can't read from file \"%s\"\n", path.c_str());
    return root;
}

// The text must be non-null and end in a zero byte, since strlen measures it.
SoSeparator *Scene::readString(const char *text) {
    std::string error;
    SoSeparator *root = platform::readSceneBuffer(text, strlen(text), "string", error);
    if (root == nullptr)
        fprintf(stderr, "Can't read from string\n");
    return root;
}

SoNode *Scene::find(const char *name) {
    SoNode *node = SoNode::getByName(name);
    if (node == nullptr)
        fprintf(stderr, "Can't find node named \"%s\"\n", name);
    return node;
}

// A null under skips the search and is reported like a missing name.
SoNode *Scene::findUnder(const char *name, SoNode *under) {
    SoNode *node = nullptr;
    if (under != nullptr) {
        SoSearchAction search;
        search.setName(name);
        search.setInterest(SoSearchAction::FIRST);
        search.setSearchingAll(TRUE);
        search.apply(under);
        // The path belongs to the search action, so its tail is taken before the action goes out
        // of scope.
        if (search.getPath() != nullptr)
            node = search.getPath()->getTail();
    }
    if (node == nullptr)
        fprintf(stderr, "Can't find node named \"%s\" under node %#lx\n", name, (unsigned long)under);
    return node;
}

SoEngine *Scene::findEngine(const char *name) {
    SoEngine *engine = SoEngine::getByName(name);
    if (engine == nullptr)
        fprintf(stderr, "Can't find engine named \"%s\"\n", name);
    return engine;
}

// A miss is an ordinary answer here, so nothing is printed; null on either side gives false.
bool Scene::holds(SoNode *node, SoNode *part) {
    if (node == nullptr || part == nullptr)
        return false;
    SoSearchAction search;
    search.setNode(part);
    search.setInterest(SoSearchAction::FIRST);
    search.setSearchingAll(TRUE);
    search.apply(node);
    return search.getPath() != nullptr;
}
