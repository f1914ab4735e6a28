#include "game/Scene.h"

#include "tests/VoidrunnerFixture.h"

#include <Inventor/engines/SoEngine.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>

#include <cstdio>

namespace {

using SceneTest = VoidrunnerTest;

// The toolkit's own reader says what is wrong first; ours names the file last.
testing::AssertionResult endsWith(const std::string &text, const std::string &end) {
    if (text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "\"" << text << "\" does not end with \"" << end << "\"";
}

TEST_F(SceneTest, ReadsFromTheScenesFolderAndReportsTheFullPath) {
    SoSeparator *root = nullptr;
    EXPECT_EQ(errorsOf([&] { root = Scene::readFile("Meter.iv"); }), "");
    ASSERT_NE(root, nullptr);
    root->ref();
    root->unref();

    EXPECT_EQ(errorsOf([&] { root = Scene::readFile("Missing.iv"); }), "Can't open file \"scenes/Missing.iv\"\n");
    EXPECT_EQ(root, nullptr);

    suitetest::TempDir folder;
    folder.write("scenes/Broken.iv", "#Inventor V2.0 ascii\nSeparator { Cube { width } ");
    moveTo(folder.path());
    EXPECT_TRUE(endsWith(errorsOf([&] { root = Scene::readFile("Broken.iv"); }),
                         "Can't read from file \"scenes/Broken.iv\"\n"));
    EXPECT_EQ(root, nullptr);
}

TEST_F(SceneTest, LooksUpNamesAndSaysWhichOneIsMissing) {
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
    snprintf(expected, sizeof expected, "Can't find node named \"SceneTestNone\" under node %#lx\n",
             (unsigned long)root);
    EXPECT_EQ(errorsOf([&] { EXPECT_EQ(Scene::findUnder("SceneTestNone", root), nullptr); }), expected);
    EXPECT_EQ(errorsOf([] { EXPECT_EQ(Scene::findEngine("SceneTestNone"), nullptr); }),
              "Can't find engine named \"SceneTestNone\"\n");
    EXPECT_TRUE(endsWith(errorsOf([] { EXPECT_EQ(Scene::readString("Separator { Cube { width } "), nullptr); }),
                         "Can't read from string\n"));
    root->unref();
}

TEST_F(SceneTest, FindsNamedEngines) {
    SoSeparator *root = Scene::readString("#Inventor V2.0 ascii\n"
                                          "Separator { Translation { translation 0 0 0 = DEF SceneTestEngine"
                                          " ComposeVec3f { x 1 } . vector } }");
    ASSERT_NE(root, nullptr);
    root->ref();
    SoEngine *engine = Scene::findEngine("SceneTestEngine");
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->getTypeId().getName(), SbName("ComposeVec3f"));
    root->unref();
}

} // namespace
