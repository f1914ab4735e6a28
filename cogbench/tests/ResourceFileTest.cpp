// The resource file gives every kit its looks by node name; these tests read
// it as the program does and check each name, the kind of node its part
// accepts, and the extent of the geometry that the kits stretch.

#include "tests/CogbenchFixture.h"

#include <Inventor/SoPath.h>
#include <Inventor/SbBox.h>
#include <Inventor/SbLinear.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/SoLists.h>
#include <Inventor/nodekits/SoAppearanceKit.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSeparator.h>

#include <string>
#include <vector>

namespace {

// The directory macro must expand to a string literal, since it is joined to the file name at
// compile time.
const char *const kResourceFile = COGBENCH_SOURCE_DATA_DIR "/cogbenchResourceFile.iv";

// The node types that the names below may stand for; typeOf turns each into its Inventor type.
enum class Kind { Separator, Material, AppearanceKit };

struct Named {
    const char *name;
    Kind kind;
};

// Every name the kits look up, grouped by the class that fetches it.
const Named kNames[] = {
    // AxleShaft
    {"axleShaftTranslator", Kind::Separator},
    {"axleShaftTranslatorActive", Kind::Separator},
    {"axleShaftTranslatorInert", Kind::Separator},
    {"axleShaftZScaledTranslator", Kind::Separator},
    {"axleShaftZScaledTranslatorActive", Kind::Separator},
    {"axleShaftZScaledTranslatorInert", Kind::Separator},
    {"axleShaftFeedback", Kind::Separator},
    {"axleShaftFeedbackActive", Kind::Separator},
    {"axleShaftXAxisFeedback", Kind::Separator},
    {"axleShaftYAxisFeedback", Kind::Separator},
    // AxleLeg
    {"axleLegTranslator", Kind::Separator},
    {"axleLegTranslatorActive", Kind::Separator},
    {"axleLegTranslatorInert", Kind::Separator},
    {"axleLegYScaledTranslator", Kind::Separator},
    {"axleLegYScaledTranslatorActive", Kind::Separator},
    {"axleLegYScaledTranslatorInert", Kind::Separator},
    {"axleLegFeedback", Kind::Separator},
    {"axleLegFeedbackActive", Kind::Separator},
    // AxlePin
    {"axlePinTranslator", Kind::Separator},
    {"axlePinTranslatorActive", Kind::Separator},
    {"axlePinTranslatorInert", Kind::Separator},
    {"axlePinFeedback", Kind::Separator},
    {"axlePinFeedbackActive", Kind::Separator},
    // Axle
    {"axleMovingFeedback", Kind::Separator},
    {"axleConnectFeedback", Kind::Separator},
    {"axleDisconnectFeedback", Kind::Separator},
    // LinkBase
    {"linkBaseErrorMaterial", Kind::Material},
    // Strut
    {"strutOriginTranslateGeom", Kind::Separator},
    {"strutAngleRotateGeom", Kind::Separator},
    {"strutEndPointTranslateGeom", Kind::Separator},
    {"strutOneDScaleGeom", Kind::Separator},
    {"strutTwoDScaleGeom", Kind::Separator},
    {"strutThreeDScaleGeom", Kind::Separator},
    {"strutMaterial", Kind::Material},
    // RigidStrut
    {"rigidStrutOriginTranslateGeom", Kind::Separator},
    {"rigidStrutAngleRotateGeom", Kind::Separator},
    {"rigidStrutEndPointTranslateGeom", Kind::Separator},
    {"rigidStrutOneDScaleGeom", Kind::Separator},
    {"rigidStrutTwoDScaleGeom", Kind::Separator},
    {"rigidStrutThreeDScaleGeom", Kind::Separator},
    {"rigidStrutMaterial", Kind::Material},
    // DoubleStrut
    {"doubleStrutOriginTranslateGeom", Kind::Separator},
    {"doubleStrutAngleRotateGeom", Kind::Separator},
    {"doubleStrutEndPointTranslateGeom", Kind::Separator},
    {"doubleStrutOneDScaleGeom", Kind::Separator},
    {"doubleStrutTwoDScaleGeom", Kind::Separator},
    {"doubleStrutThreeDScaleGeom", Kind::Separator},
    {"doubleStrutMaterial", Kind::Material},
    // Wheel
    {"wheelOriginTranslateGeom", Kind::Separator},
    {"wheelAngleRotateGeom", Kind::Separator},
    {"wheelEndPointTranslateGeom", Kind::Separator},
    {"wheelOneDScaleGeom", Kind::Separator},
    {"wheelTwoDScaleGeom", Kind::Separator},
    {"wheelThreeDScaleGeom", Kind::Separator},
    {"wheelMaterial", Kind::Material},
    {"wheelRotator", Kind::Separator},
    {"wheelRotatorActive", Kind::Separator},
    {"wheelScaler", Kind::Separator},
    {"wheelScalerActive", Kind::Separator},
    // Arrow
    {"arrowOriginTranslateGeom", Kind::Separator},
    {"arrowAngleRotateGeom", Kind::Separator},
    {"arrowEndPointTranslateGeom", Kind::Separator},
    {"arrowOneDScaleGeom", Kind::Separator},
    {"arrowTwoDScaleGeom", Kind::Separator},
    {"arrowThreeDScaleGeom", Kind::Separator},
    {"arrowMaterial", Kind::Material},
    {"arrowLengthTranslator", Kind::Separator},
    {"arrowLengthTranslatorActive", Kind::Separator},
    // DoubleArrow
    {"doubleArrowMaterial", Kind::Material},
    {"doubleArrow1OriginTranslateGeom", Kind::Separator},
    {"doubleArrow1AngleRotateGeom", Kind::Separator},
    {"doubleArrow1EndPointTranslateGeom", Kind::Separator},
    {"doubleArrow1OneDScaleGeom", Kind::Separator},
    {"doubleArrow1TwoDScaleGeom", Kind::Separator},
    {"doubleArrow1ThreeDScaleGeom", Kind::Separator},
    {"doubleArrow1Material", Kind::Material},
    {"doubleArrow1LengthTranslator", Kind::Separator},
    {"doubleArrow1LengthTranslatorActive", Kind::Separator},
    {"doubleArrow2OriginTranslateGeom", Kind::Separator},
    {"doubleArrow2AngleRotateGeom", Kind::Separator},
    {"doubleArrow2EndPointTranslateGeom", Kind::Separator},
    {"doubleArrow2OneDScaleGeom", Kind::Separator},
    {"doubleArrow2TwoDScaleGeom", Kind::Separator},
    {"doubleArrow2ThreeDScaleGeom", Kind::Separator},
    {"doubleArrow2Material", Kind::Material},
    {"doubleArrow2LengthTranslator", Kind::Separator},
    {"doubleArrow2LengthTranslatorActive", Kind::Separator},
    // Bell
    {"bellMaterial", Kind::Material},
    {"bell1OriginTranslateGeom", Kind::Separator},
    {"bell1AngleRotateGeom", Kind::Separator},
    {"bell1EndPointTranslateGeom", Kind::Separator},
    {"bell1OneDScaleGeom", Kind::Separator},
    {"bell1TwoDScaleGeom", Kind::Separator},
    {"bell1ThreeDScaleGeom", Kind::Separator},
    {"bell1Material", Kind::Material},
    {"bell1LengthTranslator", Kind::Separator},
    {"bell1LengthTranslatorActive", Kind::Separator},
    {"bell2OriginTranslateGeom", Kind::Separator},
    {"bell2AngleRotateGeom", Kind::Separator},
    {"bell2EndPointTranslateGeom", Kind::Separator},
    {"bell2OneDScaleGeom", Kind::Separator},
    {"bell2TwoDScaleGeom", Kind::Separator},
    {"bell2ThreeDScaleGeom", Kind::Separator},
    {"bell2Material", Kind::Material},
    {"bell2LengthTranslator", Kind::Separator},
    {"bell2LengthTranslatorActive", Kind::Separator},
    // Button
    {"buttonButtonGeom", Kind::Separator},
    {"buttonButtonText", Kind::Separator},
    {"buttonButtonActiveGeom", Kind::Separator},
    {"buttonButtonActiveText", Kind::Separator},
    // ToggleButton
    {"toggleButtonButtonGeom", Kind::Separator},
    {"toggleButtonButtonText", Kind::Separator},
    {"toggleButtonButtonActiveGeom", Kind::Separator},
    {"toggleButtonButtonActiveText", Kind::Separator},
    // MotorBase
    {"motorBaseBody", Kind::Separator},
    {"motorBaseButtonGeom", Kind::Separator},
    {"motorBaseButtonActiveGeom", Kind::Separator},
    // RotorMotor
    {"rotorMotorBody", Kind::Separator},
    {"rotorMotorButtonGeom", Kind::Separator},
    {"rotorMotorButtonActiveGeom", Kind::Separator},
    {"rotorMotorButtonText", Kind::Separator},
    {"rotorMotorButtonActiveText", Kind::Separator},
    {"rotorMotorSpeedStickGeom", Kind::Separator},
    {"rotorMotorSpeedStickGeomActive", Kind::Separator},
    // ButtonStrip
    {"buttonStripBacking", Kind::Separator},
    {"buttonStripBackingActive", Kind::Separator},
    // GraphPaper
    {"graphPaperPaperAppearance", Kind::AppearanceKit},
    {"graphPaperLineAppearance", Kind::AppearanceKit},
    // TableTop
    {"tableActivePlaneGeom", Kind::Separator},
    {"tableNearLeftTranslator", Kind::Separator},
    {"tableNearLeftTranslatorActive", Kind::Separator},
    {"tableFarLeftTranslator", Kind::Separator},
    {"tableFarLeftTranslatorActive", Kind::Separator},
    {"tableNearRightTranslator", Kind::Separator},
    {"tableNearRightTranslatorActive", Kind::Separator},
    {"tableFarRightTranslator", Kind::Separator},
    {"tableFarRightTranslatorActive", Kind::Separator},
    {"tableBottomTranslator", Kind::Separator},
    {"tableBottomTranslatorActive", Kind::Separator},
    {"tableActivePlaneTranslator", Kind::Separator},
    {"tableActivePlaneTranslatorActive", Kind::Separator},
    {"tableTopTranslator", Kind::Separator},
    {"tableTopTranslatorActive", Kind::Separator},
};

// Pins the size of the table, so a name added or dropped by accident stops the build. Change the
// number together with the table.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == 143, "the kits look up 143 names");

// A separator is the fallback after the switch, so a new Kind without a case of its own would be
// checked as a separator.
SoType typeOf(Kind kind) {
    switch (kind) {
    case Kind::Material: return SoMaterial::getClassTypeId();
    case Kind::AppearanceKit: return SoAppearanceKit::getClassTypeId();
    case Kind::Separator: break;
    }
    return SoSeparator::getClassTypeId();
}

// The size test comes first because the subtraction would wrap around for a string shorter than
// the tail. "wheelMaterial" ends with "Material"; "wheel" is too short and gives false.
bool endsWith(const std::string &s, const std::string &tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The link pieces' geometry prefixes; a double arrow and a bell restyle their
// two arrows with their own numbered prefixes.
const char *const kLinkPrefixes[] = {"strut",        "rigidStrut",   "doubleStrut", "wheel", "arrow",
                                     "doubleArrow1", "doubleArrow2", "bell1",       "bell2"};
// Joined to each of the nine prefixes above, these six endings give 54 names, such as "strut" +
// "AngleRotateGeom". All of them must exist, as the colour test fetches every combination.
const char *const kLinkGeometry[] = {"OriginTranslateGeom", "AngleRotateGeom", "EndPointTranslateGeom",
                                     "OneDScaleGeom",       "TwoDScaleGeom",   "ThreeDScaleGeom"};

// Geometry that a kit stretches over a range must fill the unit range on
// that axis, or the stretched piece misses its ends.
struct Span {
    // One expected extent: the named node's bounds along one axis, 0 for x, 1 for y and 2 for z,
    // must run from lo to hi. A node stretched along two axes has two entries.
    std::string name;
    int axis;
    float lo, hi;
};

// Builds 25 entries: 6 for the axle shaft and leg, 9 for the links' one-dimensional geometry, 2
// for the wheel, 2 for the active plane and 6 for the table's bottom and top handles. Only
// stretched axes are listed, so the other extents of the same geometry are free.
std::vector<Span> stretchedSpans() {
    std::vector<Span> spans;
    // The empty state stands for the plain name, so the shaft gives "axleShaftZScaledTranslator"
    // and then the same name with Active and Inert added.
    for (const char *state : {"", "Active", "Inert"}) {
        spans.push_back({std::string("axleShaftZScaledTranslator") + state, 2, -1, 1});
        spans.push_back({std::string("axleLegYScaledTranslator") + state, 1, -1, 1});
    }
    // A link's length runs from 0 to 1 along x rather than from -1 to 1, so the geometry starts at
    // the link's origin and scaling by the length puts its other end at the end point.
    for (const char *prefix : kLinkPrefixes)
        spans.push_back({std::string(prefix) + "OneDScaleGeom", 0, 0, 1});
    // The wheel and the active plane grow both ways from their middle, so they are checked on x
    // and y from -1 to 1.
    spans.push_back({"wheelTwoDScaleGeom", 0, -1, 1});
    spans.push_back({"wheelTwoDScaleGeom", 1, -1, 1});
    spans.push_back({"tableActivePlaneGeom", 0, -1, 1});
    spans.push_back({"tableActivePlaneGeom", 1, -1, 1});
    for (const char *state : {"", "Active"}) {
        spans.push_back({std::string("tableBottomTranslator") + state, 1, -1, 1});
        spans.push_back({std::string("tableBottomTranslator") + state, 2, -1, 1});
        // The top handle is checked along y only, while the bottom handle above is checked along y
        // and z.
        spans.push_back({std::string("tableTopTranslator") + state, 1, -1, 1});
    }
    return spans;
}

// The action starts at the node itself, so transforms above it in a scene don't count and the box
// is in the space around that node. The viewport size matters only to geometry measured in pixels.
// A node that draws nothing gives an empty box. The caller must hold a reference to the graph.
SbBox3f boundsOf(SoNode *node) {
    SoGetBoundingBoxAction action(SbViewportRegion(100, 100));
    action.apply(node);
    return action.getBoundingBox();
}

// Matches Inventor's error callback signature. The data pointer must be the std::string that was
// registered with it; messages are appended, so several errors from one read are all kept.
void collectReadError(const SoError *error, void *data) {
    *static_cast<std::string *>(data) += error->getDebugString().getString();
}

// Reads the resource file once for the whole suite and shares the resulting graph among the tests,
// which only look at it. A test that changed a node would change what later tests see.
class ResourceFileTest : public CogbenchTest {
  protected:
    static void SetUpTestSuite() {
        CogbenchTest::SetUpTestSuite();
        // The handler is global to Inventor, so the old one and its data are kept and put back
        // after the read. Otherwise read errors provoked by other suites would land in this
        // suite's string.
        SoErrorCB *oldHandler = SoReadError::getHandlerCallback();
        void *oldData = SoReadError::getHandlerData();
        SoReadError::setHandlerCallback(collectReadError, &readErrors());
        SoInput in;
        // If the file doesn't open, or readAll returns null, root stays null and SetUp reports it
        // for each test.
        if (in.openFile(kResourceFile)) {
            root = SoDB::readAll(&in);
            // readAll returns a node without references. Applying an action references and
            // releases its node, so without this reference the first search or bounding box would
            // delete the graph.
            if (root != nullptr)
                root->ref();
        }
        SoReadError::setHandlerCallback(oldHandler, oldData);
    }
    static void TearDownTestSuite() {
        if (root != nullptr)
            root->unref();
        // Cleared so that no pointer to the released graph is left behind.
        root = nullptr;
    }
    // A fatal failure in SetUp keeps the test body from running, so the tests can use root without
    // checking it. The collected messages are printed here because the read itself happened before
    // any test began.
    void SetUp() override { ASSERT_NE(root, nullptr) << "cannot read " << kResourceFile << "\n" << readErrors(); }

    // A function-local static is built on first use and lives until the program ends, so its
    // address stays valid for as long as the handler holds it.
    static std::string &readErrors() {
        static std::string errors;
        return errors;
    }
    static SoSeparator *root;
};

SoSeparator *ResourceFileTest::root = nullptr;

// A file can yield a graph and still have reported errors on the way. SetUp would let that pass,
// so the collected text must be empty too.
TEST_F(ResourceFileTest, IsInventorTextThatReadsWithoutErrors) {
    std::string text = suitetest::readFile(kResourceFile);
    // Compares the whole first line, so anything after the header on that line, even a trailing
    // space, fails.
    EXPECT_EQ(text.substr(0, text.find('\n')), "#Inventor V2.0 ascii");
    EXPECT_EQ(readErrors(), "");
}

TEST_F(ResourceFileTest, DefinesEveryNameOnceWithTheKindItsPartAccepts) {
    for (const Named &entry : kNames) {
        SCOPED_TRACE(entry.name);
        // Looked for in the file's graph: other tests make nodes of these names too.
        SoSearchAction search;
        search.setName(entry.name);
        // ALL returns a path for every match, which is what lets the count below tell one
        // definition from two. FIRST would stop at one and hide a duplicate.
        search.setInterest(SoSearchAction::ALL);
        // A plain search follows only the children a switch would traverse. This one also enters
        // those that are switched off, which matters because the graph as a whole draws nothing.
        search.setSearchingAll(TRUE);
        search.apply(root);
        // Fatal because the next line takes the first path, which doesn't exist when nothing was
        // found. A single node reached through two parents also counts as two paths.
        ASSERT_EQ(search.getPaths().getLength(), 1) << "defined more than once or not at all";
        SoNode *node = search.getPaths()[0]->getTail();
        // The tail of the path is the named node itself. isOfType also accepts subclasses of the
        // expected type.
        EXPECT_TRUE(node->isOfType(typeOf(entry.kind))) << "is a " << node->getTypeId().getName().getString();
        // A material part takes nothing but a material.
        if (endsWith(entry.name, "Material")) {
            // A second check that relies on the name alone, so a table entry with a wrong Kind
            // can't let a separator through under a material's name.
            EXPECT_TRUE(node->isOfType(SoMaterial::getClassTypeId()));
        }
    }
}

// Bounding box traversal skips what drawing would skip, so an empty box means that none of the
// definitions is reached from the root, though a search of all children finds them.
TEST_F(ResourceFileTest, ReadingTheFileDrawsNothingByItself) {
    EXPECT_TRUE(boundsOf(root).isEmpty());
}

TEST_F(ResourceFileTest, StretchedGeometryFillsTheUnitRangeOnItsAxis) {
    const char axisName[] = "xyz";
    for (const Span &span : stretchedSpans()) {
        SCOPED_TRACE(span.name + " along " + axisName[span.axis]);
        // Looks in Inventor's global name table rather than under root, and gets the latest node
        // if several share the name.
        SoNode *node = SoNode::getByName(span.name.c_str());
        ASSERT_NE(node, nullptr);
        SbBox3f box = boundsOf(node);
        // An empty box has inverted limits, so its minimum and maximum would make the comparisons
        // below meaningless.
        ASSERT_FALSE(box.isEmpty());
        // Both ends are checked, as a shape of the right length but shifted would still miss the
        // ends. The tolerance allows for rounding in the file's numbers and in transforms; 0.9995
        // passes for 1, 0.99 doesn't.
        EXPECT_NEAR(box.getMin()[span.axis], span.lo, 1e-3);
        EXPECT_NEAR(box.getMax()[span.axis], span.hi, 1e-3);
    }
}

TEST_F(ResourceFileTest, LinkGeometryTakesItsColourFromTheLinksMaterial) {
    // A colour of its own would hide the error material of an unreachable link.
    for (const char *prefix : kLinkPrefixes) {
        for (const char *part : kLinkGeometry) {
            std::string name = std::string(prefix) + part;
            SCOPED_TRACE(name);
            SoNode *node = SoNode::getByName(name.c_str());
            ASSERT_NE(node, nullptr);
            // The two types are searched one after the other because neither derives from the
            // other. The search begins at the geometry node, so a material placed before it by the
            // link isn't found.
            for (SoType colour : {SoMaterial::getClassTypeId(), SoBaseColor::getClassTypeId()}) {
                SoSearchAction search;
                search.setType(colour);
                search.setInterest(SoSearchAction::FIRST);
                search.setSearchingAll(TRUE);
                search.apply(node);
                // No path means no match. Searching all children matters here too, since a colour
                // inside a switched-off child would take effect once it was switched on.
                EXPECT_EQ(search.getPath(), nullptr);
            }
        }
    }
}

} // namespace
