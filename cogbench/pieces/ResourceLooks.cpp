#include "pieces/ResourceLooks.h"

#include <Inventor/SbString.h>
#include <Inventor/nodekits/SoInteractionKit.h>
#include <Inventor/nodes/SoNode.h>

#include <unordered_map>
#include <vector>

namespace {

struct Look {
    SbName part;
    SoNode *node; // held while it waits
};

struct Waiting {
    SoInteractionKit *kit;
    std::vector<Look> looks;
};

int readingDepth = 0;
// In the order the kits asked, so that each look's users stay in the order
// the kits were made; `where` finds a kit's entry.
std::vector<Waiting> waitingKits;
std::unordered_map<SoInteractionKit *, size_t> where;

void release(Waiting &entry) {
    for (Look &look : entry.looks)
        look.node->unref();
    entry.looks.clear();
    entry.kit = nullptr;
}

void putInAll() {
    // Taken out first: putting a look in may let a kit go, which forgets it.
    std::vector<Waiting> all;
    all.swap(waitingKits);
    where.clear();
    for (Waiting &entry : all) {
        if (!entry.kit)
            continue;
        for (Look &look : entry.looks) {
            entry.kit->setPartAsDefault(look.part, look.node, TRUE);
            look.node->unref();
        }
    }
}

} // namespace

void ResourceLooks::set(SoInteractionKit *kit, const char *part, const char *resourceName) {
    if (SoNode *look = SoNode::getByName(resourceName))
        set(kit, part, look);
}

void ResourceLooks::set(SoInteractionKit *kit, const char *part, SoNode *look) {
    if (!kit || !look)
        return;
    if (readingDepth == 0) {
        kit->setPartAsDefault(part, look, TRUE);
        return;
    }
    // What stands in the part now (a toolkit dragger's own look, shared by
    // all its draggers) goes while its list of users is short.
    kit->setPartAsDefault(part, static_cast<SoNode *>(nullptr), TRUE);
    look->ref();
    auto found = where.find(kit);
    if (found == where.end()) {
        found = where.emplace(kit, waitingKits.size()).first;
        waitingKits.push_back({kit, {}});
    }
    std::vector<Look> &looks = waitingKits[found->second].looks;
    for (Look &waiting : looks)
        if (waiting.part == part) {
            waiting.node->unref();
            waiting.node = look;
            return;
        }
    looks.push_back({SbName(part), look});
}

SoNode *ResourceLooks::takeWaiting(SoInteractionKit *kit, const char *part) {
    auto found = where.find(kit);
    if (found == where.end())
        return nullptr;
    std::vector<Look> &looks = waitingKits[found->second].looks;
    for (size_t i = 0; i < looks.size(); i++)
        if (looks[i].part == part) {
            SoNode *node = looks[i].node;
            looks.erase(looks.begin() + long(i));
            node->unrefNoDelete();
            return node;
        }
    return nullptr;
}

void ResourceLooks::forget(SoInteractionKit *kit) {
    auto found = where.find(kit);
    if (found == where.end())
        return;
    release(waitingKits[found->second]);
    where.erase(found);
}

int ResourceLooks::waiting() {
    int count = 0;
    for (const Waiting &entry : waitingKits)
        count += int(entry.looks.size());
    return count;
}

ResourceLooks::ReadingScene::ReadingScene() { readingDepth++; }

ResourceLooks::ReadingScene::~ReadingScene() {
    if (--readingDepth == 0)
        putInAll();
}
