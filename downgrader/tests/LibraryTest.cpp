// Pieces of the converter that need no class registration, tested in process.

#include "convToAscii.h"
#include "downgradeToV1.h"

#include "testing/InventorTest.h"

#include <Inventor/SoPath.h>
#include <Inventor/nodes/SoCone.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSphere.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The first entry of indices belongs to the head and picks no child, so expected never contains
// it: {0, 1} gives {1}.
struct RebuiltPath {
    const char *name;
    std::vector<int> indices;
    std::vector<int> expected; // indices of the rebuilt path after its head
};

void PrintTo(const RebuiltPath &c, std::ostream *os) { *os << c.name; }

class RecreatePath : public suitetest::InventorTest, public ::testing::WithParamInterface<RebuiltPath> {};

TEST_P(RecreatePath, FollowsIndicesWhileTheyLead) {
    // Group { Separator { Cube Group { Sphere } } Cone }
    SoGroup *head = new SoGroup;
    // New nodes start with a count of zero. Without this reference, releasing the path would
    // delete the head before the last unref below.
    head->ref();
    SoSeparator *separator = new SoSeparator;
    SoGroup *inner = new SoGroup;
    separator->addChild(new SoCube);
    separator->addChild(inner);
    inner->addChild(new SoSphere);
    head->addChild(separator);
    head->addChild(new SoCone);

    SbPList indices;
    for (int i : GetParam().indices)
        indices.append((void *)(long)i);
    SoPath *path = recreatePath(indices, head);
    path->ref();
    ASSERT_EQ(path->getHead(), head);
    std::vector<int> got;
    for (int i = 1; i < path->getLength(); i++)
        got.push_back(path->getIndex(i));
    EXPECT_EQ(got, GetParam().expected);
    path->unref();
    head->unref();
}

// In StopsAfterANonGroup, 0 is the head, the next 0 the Separator and the next its Cube; a Cube
// has no children, so 3 and 1 are dropped. In OutOfRangeBelow the Separator has two children, so 9
// ends the path after {0}.
const RebuiltPath rebuiltPaths[] = {
    {"DownToALeaf", {0, 0, 1, 0}, {0, 1, 0}},
    {"StopsAfterANonGroup", {0, 0, 0, 3, 1}, {0, 0}},
    {"LeafAtTopLevel", {0, 1}, {1}},
    {"OutOfRangeAtTop", {0, 5}, {}},
    {"OutOfRangeBelow", {0, 0, 9, 0}, {0}},
    {"HeadOnly", {0}, {}},
};

INSTANTIATE_TEST_SUITE_P(Indices, RecreatePath, ::testing::ValuesIn(rebuiltPaths),
                         [](const ::testing::TestParamInfo<RebuiltPath> &info) { return std::string(info.param.name); });

TEST(RecreatePathHead, NonGroupHeadGivesOneNodePath) {
    suitetest::initToolkit();
    SoCube *cube = new SoCube;
    cube->ref();
    SbPList indices;
    indices.append((void *)0L);
    indices.append((void *)0L);
    SoPath *path = recreatePath(indices, cube);
    path->ref();
    // The second index has no child to name, since a cube is no group, so only the head remains.
    EXPECT_EQ(path->getLength(), 1);
    path->unref();
    cube->unref();
}

TEST(ConvToAscii, ReplacesEveryHighByte) {
    // The accented letter is two bytes in UTF-8 and gives two underscores. The last literal is
    // split because a hex escape would otherwise take in the "a".
    const struct {
        const char *in, *out;
    } cases[] = {{"plain text", "plain text"}, {"caf\xc3\xa9", "caf__"}, {"", ""}, {"\x80\xff" "a", "__a"}};
    for (const auto &c : cases) {
        char *converted = convToAscii(SbString(c.in));
        EXPECT_STREQ(converted, c.out);
        // The caller owns the returned array, even for empty input.
        delete[] converted;
    }
}

} // namespace
