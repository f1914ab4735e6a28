#include "ZiruruTest.h"

#include "platform/SceneReader.h"

#include <Inventor/nodes/SoSeparator.h>

#include <string>

namespace zirurutest {
namespace {

const std::string header = "#Inventor V2.1 ascii\n";

// The kit read from files through the suite's one reader: as a node kit it
// is read in the reader's child, which knows it because the program
// registered it before the child was forked.
TEST_F(ZiruruTest, KitsFromFilesAreReadInTheReadersChildOrRefused) {
    struct Case {
        const char *what;
        std::string text;
        std::string reason; // empty: any refusal, the child's crash varies
    } cases[] = {
        {"long integer field", header + "GeneralizedCylinder { minNumRows " + std::string(60, '9') + " }\n",
         "a number is longer than 48 characters (line 2)"},
        {"USE at the end of a part", header + "GeneralizedCylinder { spineCoords USE", "it ends with a USE"},
        {"DEF dropped in the kit", header + "GeneralizedCylinder { x DEF e Cube { } } Separator { USE e }\n", ""},
        {"dot in the kit", header + "GeneralizedCylinder { . }\n", ""},
    };
    platform::setSceneReadPolicy({false, 5, 0});
    suitetest::TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = dir.write("kit.iv", c.text), error;
        EXPECT_EQ(platform::readSceneFile(path, error), nullptr);
        EXPECT_EQ(error.rfind(path + ": " + c.reason, 0), 0u) << error;
    }

    std::string good = header + "GeneralizedCylinder { withTopCap 0 minNumRows 3\n"
                                "  spineCoords Coordinate3 { point [ 0 0 0, 0 1 0, 0 2 0 ] } }\n";
    std::string path = dir.write("good.iv", good), error;
    SoSeparator *read = platform::readSceneFile(path, error);
    ASSERT_NE(read, nullptr) << error;
    read->ref();
    ASSERT_EQ(read->getNumChildren(), 1);
    ASSERT_TRUE(read->getChild(0)->isOfType(GeneralizedCylinder::getClassTypeId()));
    GeneralizedCylinder *readKit = static_cast<GeneralizedCylinder *>(read->getChild(0));
    EXPECT_EQ(readKit->minNumRows.getValue(), 3);
    EXPECT_FALSE(readKit->withTopCap.getValue());
    SoCoordinate3 *spine = static_cast<SoCoordinate3 *>(readKit->getPart("spineCoords", FALSE));
    ASSERT_NE(spine, nullptr);
    EXPECT_EQ(spine->point.getNum(), 3);
    read->unref();
    platform::setSceneReadPolicy({});
}

} // namespace
} // namespace zirurutest
