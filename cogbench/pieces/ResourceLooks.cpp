#include "pieces/ResourceLooks.h"

#include <Inventor/SbString.h>
#include <Inventor/misc/SoAuditorList.h>
#include <Inventor/misc/SoBase.h>
#include <Inventor/nodekits/SoInteractionKit.h>
#include <Inventor/nodekits/SoNodekitCatalog.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSwitch.h>

#include <algorithm>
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

// A node standing in several parts: its own list of users stays short.
struct StandIn {
    SoNode *node; // held
    int uses;
};
const int standInUses = 128;

int readingDepth = 0;
int lettingGoDepth = 0;
long *searchSteps = nullptr;
// In the order the kits asked, so that each look's users stay in the order
// the kits were made; `where` finds a kit's entry.
std::vector<Waiting> waitingKits;
std::unordered_map<SoInteractionKit *, size_t> where;
std::vector<StandIn> standIns;

SoNode *standInOf(SoType type) {
    for (auto it = standIns.rbegin(); it != standIns.rend(); ++it)
        if (it->node->getTypeId() == type) {
            if (it->uses == standInUses)
                break;
            it->uses++;
            return it->node;
        }
    SoNode *node = static_cast<SoNode *>(type.createInstance());
    node->ref();
    standIns.push_back({node, 1});
    return node;
}

void release(Waiting &entry) {
    for (Look &look : entry.looks)
        look.node->unref();
    std::vector<Look>().swap(entry.looks);
    entry.kit = nullptr;
}

void putInAll() {
    for (Waiting &entry : waitingKits) {
        if (!entry.kit)
            continue;
        // In the catalog's order: the toolkit finds a part's node by pointer
        // in its parent, and a stand-in stands in several places.
        const SoNodekitCatalog *catalog = entry.kit->getNodekitCatalog();
        std::stable_sort(entry.looks.begin(), entry.looks.end(), [&](const Look &a, const Look &b) {
            return catalog->getPartNumber(a.part) < catalog->getPartNumber(b.part);
        });
        for (Look &look : entry.looks)
            entry.kit->setPartAsDefault(look.part, look.node, TRUE);
        release(entry);
    }
    // Given back whole: a long mechanism made them large.
    std::vector<Waiting>().swap(waitingKits);
    std::unordered_map<SoInteractionKit *, size_t>().swap(where);
    for (StandIn &standIn : standIns)
        standIn.node->unref();
    std::vector<StandIn>().swap(standIns);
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
    auto found = where.find(kit);
    if (found == where.end()) {
        found = where.emplace(kit, waitingKits.size()).first;
        waitingKits.push_back({kit, {}});
    }
    Waiting &entry = waitingKits[found->second];
    // What stands in the part now (a toolkit dragger's own look, shared by
    // all its draggers) goes while its list of users is short. A part under
    // a switch gets a stand-in: the switch keeps its children, and with them
    // the child it is told to show.
    const SoNodekitCatalog *catalog = kit->getNodekitCatalog();
    const int number = catalog->getPartNumber(part);
    SoNode *standIn = nullptr;
    if (number >= 0) {
        const int parent = catalog->getPartNumber(catalog->getParentName(number));
        if (parent >= 0 && catalog->getType(parent).isDerivedFrom(SoSwitch::getClassTypeId()))
            standIn = standInOf(catalog->getDefaultType(number));
    }
    kit->setPartAsDefault(part, standIn, TRUE);
    look->ref();
    for (Look &waiting : entry.looks)
        if (waiting.part == part) {
            waiting.node->unref();
            waiting.node = look;
            return;
        }
    entry.looks.push_back({SbName(part), look});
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

ResourceLooks::LettingGo::LettingGo() { lettingGoDepth++; }

ResourceLooks::LettingGo::~LettingGo() { lettingGoDepth--; }

void ResourceLooks::countSearches(long *steps) { searchSteps = steps; }

// Takes the place of the toolkit's own, which every caller (the toolkit
// included) reaches through the dynamic linker. It does what the toolkit's
// does: find the user's first entry from the front, then remove that entry,
// closing the gap. While a scene is let go it finds the last entry from the
// end instead, where the newest of the pieces still there stands: the pieces
// go newest first, so a shared look's search passes a few entries, not
// every piece left. A user listed twice alike (a group holding one child
// twice) keeps its earlier entry, not its later one: it may hear of a change
// later among the others than before, which nothing relies on while a scene
// goes.
void SoBase::removeAuditor(void *auditor, SoNotRec::Type type) {
    int at = -1;
    if (lettingGoDepth > 0) {
        for (int i = auditors.getLength() - 1; i >= 0; i--)
            if (auditors.getObject(i) == auditor && auditors.getType(i) == type) {
                at = i;
                break;
            }
        if (searchSteps && at >= 0)
            *searchSteps += auditors.getLength() - 1 - at;
    } else {
        at = auditors.find(auditor, type);
        if (searchSteps && at > 0)
            *searchSteps += at;
    }
    auditors.remove(at);
}
