// The Inventor data of a copy and what a paste makes of it, without a
// display: what the toolkit's clipboard reads from our copies, and what our
// paste reads from the toolkit's copies and from our own.

// Before the X headers, whose None and Bool macros break gtest's.
#include "testing/InventorTest.h"

#include "platform/SceneClipboard.h"
#include "platform/ScenePaste.h"

#include <Inventor/SoLists.h>
#include <Inventor/SoPath.h>
#include <Inventor/misc/SoByteStream.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoSelection.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSphere.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class SceneClipboardTest : public suitetest::InventorTest {
  protected:
    void SetUp() override {
        // What the suite's programs copy: a whole scene, a selection of two
        // objects, and a colour.
        SoSeparator *scene = new SoSeparator;
        scene->addChild(new SoCube);
        SoSelection *objects = new SoSelection;
        objects->addChild(new SoCube);
        objects->addChild(new SoSphere);
        SoBaseColor *colour = new SoBaseColor;
        colour->rgb.setValue(0.25f, 0.5f, 1);
        for (SoNode *node : std::vector<SoNode *>{scene, objects, colour}) {
            node->ref();
            copied.push_back(node);
        }
    }
    void TearDown() override {
        for (SoNode *node : copied)
            node->unref();
    }
    std::vector<SoNode *> copied;
};

// The toolkit's paste reads the data as paths: each copy must come back as
// one path to the same scene, with nothing said on standard error.
TEST_F(SceneClipboardTest, TheToolkitReadsOurCopyAsAPathToTheScene) {
    for (SoNode *node : copied)
        for (bool inventor20 : {false, true}) {
            const std::string data = platform::SceneClipboard::dataOf(node, inventor20);
            SCOPED_TRACE(data);
            EXPECT_EQ(data.rfind(inventor20 ? "#Inventor V2.0 ascii" : "#Inventor V2.1 ascii", 0), 0u);
            testing::internal::CaptureStderr();
            SoPathList *paths = SoByteStream::unconvert(const_cast<char *>(data.data()), uint32_t(data.size()));
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
            ASSERT_NE(paths, nullptr);
            ASSERT_EQ(paths->getLength(), 1);
            EXPECT_EQ(suitetest::writeScene((*paths)[0]->getHead()), suitetest::writeScene(node));
            delete paths;
        }
}

// Our paste takes what we copy now, what our copies wrote before (the bare
// nodes, still on the clipboard of a program started earlier), and the
// toolkit's own copies in both of its forms.
TEST_F(SceneClipboardTest, OurPasteReadsEveryFormOfCopy) {
    for (SoNode *node : copied) {
        SoByteStream binary, ascii;
        binary.convert(node);
        ascii.convert(node, FALSE);
        const std::string bareNodes = suitetest::writeScene(node);
        const std::vector<std::string> forms = {
            platform::SceneClipboard::dataOf(node),
            platform::SceneClipboard::dataOf(node, true),
            bareNodes,
            std::string(static_cast<const char *>(binary.getData()), binary.getNumBytes()),
            std::string(static_cast<const char *>(ascii.getData()), ascii.getNumBytes()),
        };
        // The toolkit's read-everything call on the bare nodes gives the shape
        // a paste has always had.
        SoSeparator *expected = suitetest::readScene(bareNodes);
        ASSERT_NE(expected, nullptr);
        expected->ref();
        for (const std::string &data : forms) {
            SCOPED_TRACE(data.substr(0, 40));
            testing::internal::CaptureStderr();
            SoPathList *paths = platform::readPastedScene(data.data(), data.size(), "the pasted data");
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
            ASSERT_EQ(paths->getLength(), 1);
            EXPECT_EQ(suitetest::writeScene((*paths)[0]->getHead()), suitetest::writeScene(expected));
            delete paths;
        }
        expected->unref();
    }
}

TEST_F(SceneClipboardTest, UnreadableDataPastesNothingAndSaysWhy) {
    const std::string junk = "#Inventor V2.1 ascii\nPath { Separator { Cube { width } } 0 }\n";
    testing::internal::CaptureStderr();
    SoPathList *paths = platform::readPastedScene(junk.data(), junk.size(), "the pasted data");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(paths->getLength(), 0);
    EXPECT_NE(said.find("the pasted data"), std::string::npos) << said;
    delete paths;
}

} // namespace

// A paste names the classes it could read but not draw: a modeler's own
// kit as that modeler copies it, with a manipulator in its transform part.
TEST_F(SceneClipboardTest, PastedNodesOfUnknownClassesAreNamed) {
    const struct {
        const char *what, *data;
        std::vector<std::string> names;
    } cases[] = {
        {"a modeler's kit",
         "#Inventor V2.1 ascii\nPath { Kit { fields [ SFNode transform, SFNode profileCoords ]\n"
         "  transform HandleBoxManip {} profileCoords Coordinate3 { point [ 1 -1 0, 1 1 0 ] } } 0 }\n",
         {"Kit"}},
        {"each class once, in order, hidden ones too",
         "#Inventor V2.1 ascii\nSeparator { Cube {} Foo { fields [ SFFloat x ] x 1 }\n"
         "  Switch { whichChild -1 Bar { fields [ ] } Foo { fields [ ] } } }\n",
         {"Foo", "Bar"}},
        {"a class with an alternate that is drawn in its place",
         "#Inventor V2.1 ascii\nFoo { fields [ SFNode alternateRep ] alternateRep Cube {} }\n", {}},
        {"known classes", "#Inventor V2.1 ascii\nSeparator { Cube {} }\n", {}},
    };
    for (const auto &c : cases) {
        SoPathList *paths = platform::readPastedScene(c.data, strlen(c.data), "the pasted data");
        ASSERT_EQ(paths->getLength(), 1) << c.what;
        EXPECT_EQ(platform::unknownClasses(*paths), c.names) << c.what;
        delete paths;
    }
}
