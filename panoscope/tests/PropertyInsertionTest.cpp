/*
 * Checks where a material or transform is put, or which existing one is reused, when an editor or
 * manipulator is to be attached to a selected object. A scene is read from text, a path to the
 * selection is found by node name, the function under test is called, and the children of the
 * group concerned are compared in order. The order matters because an Inventor property affects
 * the nodes after it. Node kits are handled apart, since their properties live in parts of the
 * kit.
 */
#include "panoscope/PropertyInsertion.h"
#include "platform/KitSearch.h"
#include "testing/InventorTest.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodekits/SoShapeKit.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>

#include <string>

namespace {

// Owns one scene read from text and keeps it referenced for as long as the object lives. A null
// root is reported with EXPECT, because ASSERT returns from the function and cannot be used in a
// constructor.
struct Scene {
    explicit Scene(const std::string &text) {
        root = suitetest::readScene("Separator { " + text + " }");
        EXPECT_NE(root, nullptr);
        root->ref();
    }
    ~Scene() { root->unref(); }
    // The path found belongs to the search action and goes away with it, so a copy is returned.
    // The copy carries one reference that the caller has to release; the result is null when no
    // node has the name.
    SoPath *pathTo(const char *name) {
        SoSearchAction search;
        search.setName(name);
        search.apply(root);
        EXPECT_NE(search.getPath(), nullptr) << name;
        SoPath *path = search.getPath() ? search.getPath()->copy() : nullptr;
        if (path)
            path->ref();
        return path;
    }
    // The names (or types) of the children of the node of that name, in order.
    std::string childrenOf(SoGroup *group) {
        std::string s;
        for (int i = 0; i < group->getNumChildren(); i++) {
            SoNode *c = group->getChild(i);
            // A node without a name is listed by its type, so an inserted material shows up as
            // "Material" among the named nodes.
            s += (s.empty() ? "" : " ") +
                 std::string(c->getName().getLength() ? c->getName().getString() : c->getTypeId().getName().getString());
        }
        return s;
    }
    SoSeparator *root;
};

// Finds a group by name, or gives null. The result is cast without a check, so the name must
// belong to a group. The full path is asked for its tail because a plain path ends at a node kit.
SoGroup *named(SoSeparator *root, const char *name) {
    SoSearchAction search;
    search.setName(name);
    search.apply(root);
    return search.getPath() ? static_cast<SoGroup *>(static_cast<SoFullPath *>(search.getPath())->getTail()) : nullptr;
}

} // namespace

class PropertyInsertionTest : public suitetest::InventorTest {};

TEST_F(PropertyInsertionTest, MaterialsAreReusedOrPutInFrontOfWhatTheyAffect) {
    struct Case {
        // select names the node the path ends at and holder the group whose children are compared
        // afterwards; they are the same when a group itself is selected. In the case giving "M S
        // Material C", reusing M would have changed the sphere as well, so the cube gets a
        // material of its own.
        const char *name, *scene, *select, *holder, *children;
    } cases[] = {
        {"a cube without a material gets one just before it", "DEF P Group { DEF A Cone {} DEF C Cube {} }", "C", "P",
         "A Material C"},
        {"a group whose first child is a shape gets it first", "DEF G Group { DEF C Cube {} DEF D Cone {} }", "G", "G",
         "Material C D"},
        {"a group's properties before its first shape are passed", "DEF G Group { DEF T Transform {} DEF C Cube {} }", "G",
         "G", "T Material C"},
        {"a material right before the cube is reused", "DEF P Group { DEF M Material {} DEF C Cube {} }", "C", "P", "M C"},
        {"a material before another shape is not", "DEF P Group { DEF M Material {} DEF S Sphere {} DEF C Cube {} }", "C",
         "P", "M S Material C"},
        {"a switch is no group to put it in", "DEF P Group { DEF W Switch { whichChild 0 Cube {} } }", "W", "P",
         "Material W"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(c.scene);
        SoPath *path = scene.pathTo(c.select);
        ASSERT_NE(path, nullptr);
        SoMaterial *m = findMaterialForAttach(path);
        // The path can go before the material is used, since the material stands in the scene,
        // which holds it.
        path->unref();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(scene.childrenOf(named(scene.root, c.holder)), c.children);
    }
}

TEST_F(PropertyInsertionTest, ANewMaterialLeavesTheLookAsItWas) {
    Scene scene("DEF M Material { diffuseColor 1 0 0 shininess 0.3 } DEF P Group { DEF S Sphere {} DEF C Cube {} }");
    SoPath *path = scene.pathTo("C");
    SoMaterial *m = findMaterialForAttach(path);
    path->unref();
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m->getName(), SbName("M"));
    // An ignored field has no effect when the scene is drawn, so the cube goes on taking its look
    // from M until an editor sets a value.
    EXPECT_TRUE(m->diffuseColor.isIgnored() && m->shininess.isIgnored() && m->transparency.isIgnored());
    // The values in force there, ready for an editor to start from.
    EXPECT_EQ(m->diffuseColor[0], SbColor(1, 0, 0));
    EXPECT_FLOAT_EQ(m->shininess[0], 0.3f);
}

TEST_F(PropertyInsertionTest, ANodeKitsOwnPartsServe) {
    // A pick runs on into the kit, to its shape: the kit still serves, and
    // nothing goes into its own groups, which a save would drop.
    for (bool pick : {false, true}) {
        SCOPED_TRACE(pick ? "a pick on the kit's shape" : "a path ending at the kit");
        SoSeparator *root = new SoSeparator;
        root->ref();
        SoShapeKit *kit = new SoShapeKit;
        kit->setPart("shape", new SoCube);
        root->addChild(kit);
        SoPath *path = nullptr;
        if (pick) {
            SoSearchAction search;
            search.setType(SoCube::getClassTypeId());
            // A plain search does not look inside node kits, so finding the cube takes this one.
            platform::searchIntoKits(search, root);
            ASSERT_NE(search.getPath(), nullptr);
            path = search.getPath()->copy();
        } else {
            path = new SoPath(root);
            path->append(kit);
        }
        path->ref();
        SoMaterial *material = findMaterialForAttach(path);
        // FALSE keeps getPart from creating the part itself, so the comparison is with what the
        // call above left in the kit.
        EXPECT_EQ(material, kit->getPart("material", FALSE));
        SoPath *xf = findTransformForAttach(path, SbViewportRegion(100, 100));
        ASSERT_NE(xf, nullptr);
        xf->ref();
        SoNode *transform = static_cast<SoFullPath *>(xf)->getTail();
        EXPECT_EQ(transform, kit->getPart("transform", FALSE));
        xf->unref();
        EXPECT_EQ(root->getNumChildren(), 1) << "nothing goes in beside the kit";
        SoSearchAction strays;
        strays.setType(SoMaterial::getClassTypeId());
        // With ALL the search gathers each match instead of stopping at the first, so a second
        // material anywhere would show up in the count.
        strays.setInterest(SoSearchAction::ALL);
        platform::searchIntoKits(strays, root);
        EXPECT_EQ(strays.getPaths().getLength(), 1) << "the kit's material alone";
        path->unref();
        root->unref();
    }
}

TEST_F(PropertyInsertionTest, TransformsSkipLightsAndCentreOnTheirObject) {
    {
        // A transform before a light moves the light too: not reused for the cube.
        Scene scene("DEF P Group { DEF T Transform {} DEF L PointLight {} DEF C Cube {} }");
        SoPath *path = scene.pathTo("C");
        SoPath *xf = findTransformForAttach(path, SbViewportRegion(100, 100));
        path->unref();
        ASSERT_NE(xf, nullptr);
        xf->ref();
        // A new transform goes in after the light and just before the cube, so moving the cube
        // leaves the light where it is.
        EXPECT_EQ(scene.childrenOf(named(scene.root, "P")), "T L Transform C");
        xf->unref();
    }
    {
        // A triangle around (5, 1, 0) under a shift of 1 along x.
        Scene scene("Translation { translation 1 0 0 }"
                    " DEF P Separator { Coordinate3 { point [ 4 0 0, 6 0 0, 5 2 0 ] } DEF F FaceSet {} }");
        SoPath *path = scene.pathTo("F");
        SoPath *xf = findTransformForAttach(path, SbViewportRegion(100, 100));
        path->unref();
        ASSERT_NE(xf, nullptr);
        xf->ref();
        SoTransform *t = static_cast<SoTransform *>(static_cast<SoFullPath *>(xf)->getTail());
        ASSERT_TRUE(t->isOfType(SoTransform::getClassTypeId()));
        // The points span 4 to 6 in x and 0 to 2 in y, with the middle at (5, 1, 0). The shift
        // before the group would make that (6, 1, 0) in the world, so the centre is given in the
        // object's own space.
        EXPECT_TRUE(t->center.getValue().equals(SbVec3f(5, 1, 0), 1e-4f))
            << t->center.getValue()[0] << " " << t->center.getValue()[1] << " " << t->center.getValue()[2];
        // Found again, the same transform serves and keeps its centre.
        SoPath *again = findTransformForAttach(scene.pathTo("F"), SbViewportRegion(100, 100));
        ASSERT_NE(again, nullptr);
        again->ref();
        // The transform put in by the first call now stands right before the face set, so the
        // second call has to end at that same node and not add another.
        EXPECT_EQ(static_cast<SoFullPath *>(again)->getTail(), t);
        again->unref();
        xf->unref();
    }
}
