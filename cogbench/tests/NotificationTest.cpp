// A piece passes each change on to the scene once, however many paths through
// its nested node kits bring it there: every change still arrives, and none
// twice.

#include "tests/LinkPieces.h"

#include "pieces/AxleShaft.h"
#include "pieces/RigidStrut.h"

#include <Inventor/nodes/SoSeparator.h>

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace {

using NotificationTest = CogbenchTest;

// The scene's root, noting the stamp of every notification that reaches it.
// A change that moves other fields through sensors (the shaft follows the
// axle) makes notifications of its own, each with its own stamp.
class CountingSeparator : public SoSeparator {
  public:
    std::vector<uint32_t> stamps;
    void notify(SoNotList *list) override {
        stamps.push_back(list->getTimeStamp());
        SoSeparator::notify(list);
    }
};

TEST_F(NotificationTest, EveryChangeInAStrutReachesTheSceneOnce) {
    Held<CountingSeparator> root;
    RigidStrut *strut = new RigidStrut;
    root->addChild(strut);
    Axle *start = axleAt(strut, "originAxle"), *end = axleAt(strut, "endPointAxle");
    AxleShaft *endShaft = partOf<AxleShaft>(end, "shaft");
    ASSERT_NE(endShaft, nullptr);

    const struct {
        const char *what;
        std::function<void(float)> change;
    } changes[] = {
        {"end axle's origin", [&](float x) { end->origin.setValue(x, 2, 0); }},
        {"origin axle's origin", [&](float x) { start->origin.setValue(x, 2, 0); }},
        {"end shaft's range", [&](float x) { endShaft->zMax = x; }},
        {"end axle's turn", [&](float x) { end->zRotation = x; }},
    };
    for (const auto &c : changes)
        for (float x : {3.0f, 4.0f}) {
            root->stamps.clear();
            c.change(x);
            std::set<uint32_t> distinct(root->stamps.begin(), root->stamps.end());
            EXPECT_FALSE(distinct.empty()) << c.what << " set to " << x;
            EXPECT_EQ(distinct.size(), root->stamps.size()) << c.what << " set to " << x;
        }
}

} // namespace
