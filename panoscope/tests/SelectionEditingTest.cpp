/*
 * Checks the editing functions that work on a selection: deleting the selected objects, picking
 * the parent, picking all and copying. Each test builds a small scene from Inventor text, selects
 * nodes by their DEF names, calls the function under test on the scene's SoSelection and then
 * compares names, either of the selected tails or in the selection written back as text. The order
 * of the select calls matters, because some deletion cases differ only in which of two overlapping
 * paths was selected first.
 */
#include "panoscope/SelectionEditing.h"
#include "platform/KitSearch.h"
#include "testing/InventorTest.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoSelection.h>

#include <string>
#include <vector>

namespace {

// A selection holding the scene, with every node DEF'd by a name to select by.
class Scene {
  public:
    // The text is parsed under a temporary root, and its children are then shared with the
    // selection.
    explicit Scene(const std::string &text) {
        selection = new SoSelection;
        selection->ref();
        selection->policy = SoSelection::SHIFT;
        // Wrapped, so a single top-level separator stays one of the children.
        SoSeparator *root = suitetest::readScene("Separator { " + text + " }");
        // A constructor cannot use a fatal assertion, so a failed parse is recorded here and the
        // constructor returns with an empty selection, which the destructor can still unref.
        EXPECT_NE(root, nullptr) << text;
        if (!root)
            return;
        // Each child gets a reference from the selection before the root is released, so the
        // children outlive the root.
        root->ref();
        for (int i = 0; i < root->getNumChildren(); i++)
            selection->addChild(root->getChild(i));
        root->unref();
    }
    ~Scene() { selection->unref(); }
    // Selects the path from the selection to the node of that name.
    void select(const char *name) {
        // The search stops at the first match by default, so a name should occur once in a scene
        // text.
        SoSearchAction search;
        search.setName(name);
        platform::searchIntoKits(search, selection);
        // A fatal assertion ends this helper alone; the calling test goes on without that node
        // selected.
        ASSERT_NE(search.getPath(), nullptr) << name;
        selection->select(search.getPath());
    }
    std::string text() const { return suitetest::collapseSpaces(suitetest::writeScene(selection)); }
    // The names of the selected tails, in order.
    std::vector<std::string> selected() const {
        std::vector<std::string> names;
        // SoPath hides what lies below a node kit. The cast to SoFullPath gives the real tail, so
        // a selected part is named itself and not as its kit.
        for (int i = 0; i < selection->getNumSelected(); i++)
            names.push_back(static_cast<SoFullPath *>(selection->getPath(i))->getTail()->getName().getString());
        return names;
    }
    SoSelection *selection;
};

// The closing space keeps a short name from matching a longer one: "DEF C " is not found in "DEF
// Cone1 {". This needs text with its white space collapsed, as Scene::text returns it.
bool contains(const std::string &text, const char *name) { return text.find(std::string("DEF ") + name + " ") != std::string::npos; }

} // namespace

class SelectionEditingTest : public suitetest::InventorTest {};

TEST_F(SelectionEditingTest, DeletionTakesWhatTheObjectLeavesEmpty) {
    // The lists gone and kept name what a case is about and need not cover every node: the case of
    // the group still holding a property says nothing of M or C.
    struct Case {
        const char *name, *scene;
        std::vector<const char *> select, gone, kept;
    } cases[] = {
        {"a separator with only properties left goes",
         "DEF S Separator { DEF M Material {} DEF T Transform {} DEF C Cube {} } DEF O Sphere {}", {"C"}, {"S", "C"}, {"O"}},
        {"a separator with another shape stays",
         "DEF S Separator { DEF M Material {} DEF C Cube {} DEF D Cone {} }", {"C"}, {"C"}, {"S", "D", "M"}},
        {"an empty group and its shape-less separator go",
         "DEF S Separator { DEF G Group { DEF C Cube {} } } DEF O Sphere {}", {"C"}, {"S", "G", "C"}, {"O"}},
        {"a group still holding a property stays, the separator above it goes",
         "DEF S Separator { DEF G Group { DEF M Material {} DEF C Cube {} } } DEF O Sphere {}", {"C"}, {"S", "G"}, {"O"}},
        {"a direct child goes alone", "DEF C Cube {} DEF O Sphere {}", {"C"}, {"C"}, {"O"}},
        {"two objects go", "DEF C Cube {} DEF O Sphere {} DEF P Cone {}", {"C", "P"}, {"C", "P"}, {"O"}},
        // Pick All, then a shift-click inside one of the picked groups.
        {"overlapping paths, outer first",
         "DEF G Group { DEF C Cube {} DEF D Cone {} } DEF O Sphere {}", {"G", "C"}, {"G", "C", "D"}, {"O"}},
        // The inner path, cut short by the outer one's removal, must not take
        // the separator above with the shape nobody selected.
        {"overlapping paths inside a separator, outer first",
         "DEF S Separator { DEF G Group { DEF C Cube {} } DEF D Cone {} }", {"G", "C"}, {"G", "C"}, {"S", "D"}},
        {"overlapping paths inside a separator, inner first",
         "DEF S Separator { DEF G Group { DEF C Cube {} } DEF D Cone {} }", {"C", "G"}, {"G", "C"}, {"S", "D"}},
        {"overlapping paths, inner first",
         "DEF G Group { DEF C Cube {} DEF D Cone {} } DEF O Sphere {}", {"C", "G"}, {"G", "C", "D"}, {"O"}},
        // A pick into a node kit selects a part of it; the kit is the object.
        {"a shape kit goes whole, and the separator it leaves empty",
         "DEF S Separator { DEF M Material {} DEF K ShapeKit { shape DEF C Cube {} } } DEF O Sphere {}", {"C"},
         {"S", "K", "C"}, {"O"}},
        {"a separator still holding a kit's shape stays",
         "DEF S Separator { DEF C Cube {} DEF K ShapeKit { shape DEF D Cone {} } }", {"C"}, {"C"}, {"S", "K", "D"}},
        {"a kit in another kit's list leaves the list alone",
         "DEF S SeparatorKit { childList NodeKitListPart { containerNode Separator {"
         " DEF K ShapeKit { shape DEF C Cube {} } DEF L ShapeKit { shape DEF D Cone {} } } } }",
         {"C"}, {"K", "C"}, {"S", "L", "D"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(c.scene);
        // The selected paths follow the order of this list, which is what tells the outer first
        // cases from the inner first ones.
        for (const char *name : c.select)
            scene.select(name);
        destroySelectedObjects(scene.selection);
        std::string text = scene.text();
        for (const char *name : c.gone)
            EXPECT_FALSE(contains(text, name)) << name << " in " << text;
        for (const char *name : c.kept)
            EXPECT_TRUE(contains(text, name)) << name << " missing from " << text;
        // A path left selected would still lead to objects that have been taken out of the scene.
        EXPECT_EQ(scene.selection->getNumSelected(), 0);
    }
}

TEST_F(SelectionEditingTest, PickParentClimbsOneLevelAtATime) {
    Scene scene("DEF S Separator { DEF G Group { DEF C Cube {} } }");
    scene.select("C");
    pickParent(scene.selection);
    EXPECT_EQ(scene.selected(), std::vector<std::string>{"G"});
    pickParent(scene.selection);
    EXPECT_EQ(scene.selected(), std::vector<std::string>{"S"});
    // Above a top-level object is the selection: nothing changes.
    testing::internal::CaptureStderr();
    pickParent(scene.selection);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "No more parents to pick (cannot pick above the selection node)\n");
    EXPECT_EQ(scene.selected(), std::vector<std::string>{"S"});
}

TEST_F(SelectionEditingTest, PickAllTakesGroupsAndShapesOnly) {
    Scene scene("DEF M Material {} DEF T Transform {} DEF C Cube {} DEF G Separator { Cone {} }");
    // The material is selected first to show that picking all replaces the old selection: M is not
    // in the result.
    scene.select("M");
    pickAll(scene.selection);
    EXPECT_EQ(scene.selected(), (std::vector<std::string>{"C", "G"}));
}

TEST_F(SelectionEditingTest, ACopyHoldsExactlyTheSelectedObjects) {
    Scene scene("DEF C Cube {} DEF O Sphere {} DEF P Cone {} DEF K ShapeKit { shape DEF Q Cylinder {} }");
    scene.select("C");
    scene.select("P");
    scene.select("Q");
    // Q is a part inside the kit K, so the copy has to hold K. The children are expected in the
    // order of selection: C, P, then K for Q.
    SoSelection *copy = selectedObjects(scene.selection);
    copy->ref();
    ASSERT_EQ(copy->getNumChildren(), 3);
    EXPECT_EQ(copy->getChild(0)->getName(), SbName("C"));
    EXPECT_EQ(copy->getChild(1)->getName(), SbName("P"));
    EXPECT_EQ(copy->getChild(2)->getName(), SbName("K")) << "the kit, not its part";
    copy->unref();
}
