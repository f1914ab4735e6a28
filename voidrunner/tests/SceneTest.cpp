/*
 * Checks how scene files and strings are read, how nodes and engines are looked up by name, and
 * what is reported when either fails. A failure gives a null pointer and a message, which errorsOf
 * collects while it runs the given function. The last test goes further: it feeds the chamber and
 * the blaster scenes whose named groups are nested wrongly, and checks that they stay usable and
 * that no group ends up inside itself.
 */
#include "game/Blaster.h"
#include "game/Chamber.h"
#include "game/Scene.h"

#include "tests/VoidrunnerFixture.h"

#include <Inventor/engines/SoEngine.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using SceneTest = VoidrunnerTest;

// The toolkit's own reader says what is wrong first; ours names the file last.
testing::AssertionResult endsWith(const std::string &text, const std::string &end) {
    // The sizes are compared first, as the subtraction is unsigned and would wrap round for a text
    // shorter than the ending.
    if (text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "\"" << text << "\" does not end with \"" << end << "\"";
}

TEST_F(SceneTest, ReadsFromTheScenesFolderAndReportsTheFullPath) {
    SoSeparator *root = nullptr;
    EXPECT_EQ(errorsOf([&] { root = Scene::readFile("Meter.iv"); }), "");
    ASSERT_NE(root, nullptr);
    // An Inventor node is deleted when its reference count comes back to zero, so this pair of
    // calls lets go of the graph.
    root->ref();
    root->unref();

    // Until this call root still holds the address of the graph just released, so the null found
    // after it can only come from readFile.
    EXPECT_EQ(errorsOf([&] { root = Scene::readFile("Missing.iv"); }), "Can't open file \"scenes/Missing.iv\"\n");
    EXPECT_EQ(root, nullptr);

    suitetest::TempDir folder;
    // The header is valid but the field has no value and the braces stay open, so the file opens
    // and the failure comes while it is read.
    folder.write("scenes/Broken.iv", "#Inventor V2.0 ascii\nSeparator { Cube { width } ");
    // Paths are relative to the working directory, so from here on scenes/ means the folder just
    // written.
    moveTo(folder.path());
    EXPECT_TRUE(endsWith(errorsOf([&] { root = Scene::readFile("Broken.iv"); }),
                         "Can't read from file \"scenes/Broken.iv\"\n"));
    EXPECT_EQ(root, nullptr);
}

TEST_F(SceneTest, LooksUpNamesAndSaysWhichOneIsMissing) {
    // The name SceneTestTwice is used twice on purpose: first inside the group that is child 0,
    // then as child 2. The two lookups differ in which of them they return.
    SoSeparator *root = Scene::readString("#Inventor V2.0 ascii\n"
                                          "Separator { DEF SceneTestA Group { DEF SceneTestTwice Info { string \"first\" } }"
                                          " Switch { whichChild -1 DEF SceneTestHidden Cube { } }"
                                          " DEF SceneTestTwice Info { string \"second\" } }");
    ASSERT_NE(root, nullptr);
    root->ref();
    EXPECT_EQ(Scene::find("SceneTestA"), root->getChild(0));
    // The lookup by name answers with the newest; the search with the first in depth-first order.
    EXPECT_EQ(Scene::find("SceneTestTwice"), root->getChild(2));
    EXPECT_EQ(Scene::findUnder("SceneTestTwice", root), static_cast<SoGroup *>(root->getChild(0))->getChild(0));
    EXPECT_NE(Scene::findUnder("SceneTestHidden", root), nullptr) << "children of hidden switches count";

    EXPECT_EQ(errorsOf([] { EXPECT_EQ(Scene::find("SceneTestNone"), nullptr); }),
              "Can't find node named \"SceneTestNone\"\n");
    char expected[128];
    // The message names the node by its address, so the expected text has to be put together at
    // run time.
    snprintf(expected, sizeof expected, "Can't find node named \"SceneTestNone\" under node %#lx\n",
             (unsigned long)root);
    EXPECT_EQ(errorsOf([&] { EXPECT_EQ(Scene::findUnder("SceneTestNone", root), nullptr); }), expected);
    EXPECT_EQ(errorsOf([] { EXPECT_EQ(Scene::findEngine("SceneTestNone"), nullptr); }),
              "Can't find engine named \"SceneTestNone\"\n");
    // This text lacks the header line as well as the field's value and the last brace.
    EXPECT_TRUE(endsWith(errorsOf([] { EXPECT_EQ(Scene::readString("Separator { Cube { width } "), nullptr); }),
                         "Can't read from string\n"));
    root->unref();
}

TEST_F(SceneTest, FindsNamedEngines) {
    // An engine is no child of any node: it hangs on the field it drives, here the translation, so
    // walking the children would not meet it.
    SoSeparator *root = Scene::readString("#Inventor V2.0 ascii\n"
                                          "Separator { Translation { translation 0 0 0 = DEF SceneTestEngine"
                                          " ComposeVec3f { x 1 } . vector } }");
    ASSERT_NE(root, nullptr);
    root->ref();
    SoEngine *engine = Scene::findEngine("SceneTestEngine");
    ASSERT_NE(engine, nullptr);
    // Inventor's type names leave out the So prefix, so SoComposeVec3f answers to this name.
    EXPECT_EQ(engine->getTypeId().getName(), SbName("ComposeVec3f"));
    root->unref();
}

} // namespace

// Scene files whose named nodes the game would put under themselves, or
// whose groups it empties while they hold what it keeps: each is refused
// with a message, and the game goes on with a graph that holds no cycle.
TEST_F(SceneTest, NamedGroupsTheGameWouldTangleAreRefused) {
    // The closed door and its number text, well formed, are shared by several cases, so that what
    // is wrong in those lies in the other groups.
    const std::string door = " Switch { DEF ChamberDoorClosed Separator { Cube { } }"
                             " DEF ChamberDoorTextSep Separator { DEF ChamberDoorText Text3 { string \"0\" } } }";
    const struct {
        const char *file;
        std::string text;
        // Part of the message, looked for anywhere in what was said. An empty one is found in any
        // text, so that case checks the blaster's state alone.
        const char *message; // empty: none
        // Refusing an opening group does not cost the chamber its doors: those cases still expect
        // numDoors. 0 is for scenes from which no doors can be made.
        int doors;           // the chamber's, -1 for the blaster
    } cases[] = {
        {"Chamber.iv",
         "DEF ChamberOpeningDoorRotGroup Group { DEF ChamberDoors Group { } } DEF ChamberOpeningDoorSep Group { }" + door,
         "ChamberOpeningDoorRotGroup holds the doors", Chamber::numDoors},
        {"Chamber.iv",
         "DEF ChamberOpeningDoorRotGroup Group { DEF ChamberOpeningDoorSep Group { } } DEF ChamberDoors Group { }" + door,
         "the opening door is not shown", Chamber::numDoors},
        {"Chamber.iv",
         "DEF ChamberOpeningDoorRotGroup Group { } Switch { DEF ChamberDoorClosed Separator {"
         " DEF ChamberOpeningDoorSep Group { } } DEF ChamberDoorTextSep Separator { DEF ChamberDoorText Text3 { } } }"
         " DEF ChamberDoors Group { }",
         "ChamberOpeningDoorSep holds the doors or the other opening group, or lies inside a door", Chamber::numDoors},
        {"Chamber.iv", "Switch { DEF ChamberDoorClosed Separator { DEF ChamberDoors Group { } }"
                       " DEF ChamberDoorTextSep Separator { } }",
         "the chamber has no doors", 0},
        {"Chamber.iv", "DEF ChamberDoors Group { Cube { } }" + door, "the chamber has no doors", 0},
        {"Blaster.iv", "DEF BlastObj Separator { DEF BlastSep Group { } }", "BlastObj holds BlastSep", -1},
        // The group is emptied at every tunnel: the look it held stays the blaster's.
        {"Blaster.iv", "DEF BlastSep Group { DEF BlastObj Separator { Sphere { } } }", "", -1},
    };
    suitetest::TempDir folder;
    moveTo(folder.path());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        folder.write(std::string("scenes/") + c.file, "#Inventor V2.0 ascii\nSeparator { " + c.text + " }\n");
        std::string said;
        if (c.doors >= 0) {
            // The opening door is animated twice, for two different doors, because a group could
            // also be put under itself when the second takes the first one's place.
            said = errorsOf([] {
                Chamber::init(3);
                Chamber::animateMain(3);
                Chamber::animateMain(5);
            });
            // The doors pointer may be null when the scene was refused, which counts as no doors.
            // This has to be read before cleanUp.
            EXPECT_EQ(Chamber::doors ? Chamber::doors->getNumChildren() : 0, c.doors);
            EXPECT_FALSE(suitetest::holdsItself(Chamber::root));
            Chamber::cleanUp();
        } else {
            // Declared out here but built inside the function below, so that messages from the
            // constructor are collected too, while the blaster lives on for the checks.
            std::unique_ptr<Blaster> gun;
            Motion ship;
            // Longer than the quarter second between shots, so each of the three updates fires.
            // The first blast flies 24 units by the end, short of its range of 100, so all three
            // are still there.
            ship.dt = 0.3f;
            said = errorsOf([&] {
                gun = std::make_unique<Blaster>();
                gun->setTunnel(nullptr);
                gun->setFiring(1);
                for (int i = 0; i < 3; i++)
                    gun->update(&ship);
            });
            EXPECT_EQ(gun->numBlasts, 3);
            EXPECT_FALSE(suitetest::holdsItself(gun->getGraph()));
        }
        if (*c.message)
            EXPECT_NE(said.find(std::string(c.file) + ": "), std::string::npos) << said;
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
    }
}
