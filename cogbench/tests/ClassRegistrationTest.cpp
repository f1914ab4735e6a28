// Start-up registers the program's classes bases and engines first, in one
// fixed order, each under its parent's type name.

#include "tests/CogbenchFixture.h"

#include <Inventor/SoType.h>

#include <string>

namespace {

using ClassRegistrationTest = CogbenchTest;

// The whole order: every one of the program's 34 classes.
const char *const registrationOrder[] = {
    "CheckingEngine", "EncloseEngine", "AxleFollowEngine", "StrutEngine", "RigidStrutEngine",
    "DoubleStrutMoveEndEngine", "DoubleStrutMoveMiddleEngine", "WheelEngine", "ArrowEngine",
    "DoubleArrowEngine", "BellEngine", "ZAngleFromRotationEngine", "Shadow", "ShadowKit", "GraphPaper",
    "TableTop", "MechPiece", "AxleShaft", "AxleLeg", "AxlePin", "Axle", "Button", "ToggleButton",
    "LinkBase", "SimpleLink", "Strut", "RigidStrut", "DoubleStrut", "Wheel", "Arrow", "DoubleArrow",
    "Bell", "MotorBase", "RotorMotor"};

// Inventor needs the parent's type when it registers a class, so in the table a base has to stand
// before what derives from it, as MechPiece does before Axle and MotorBase before RotorMotor.
TEST_F(ClassRegistrationTest, ClassesAreRegisteredInOrder) {
    // A class added to the program needs its place in the table and a new count here.
    ASSERT_EQ(sizeof registrationOrder / sizeof registrationOrder[0], 34u);
    SoType previous = SoType::badType();
    std::string previousName;
    for (const char *name : registrationOrder) {
        SoType type = SoType::fromName(name);
        // An unknown name gives the bad type, which has no meaningful place in the order, so the
        // test stops here.
        ASSERT_FALSE(type.isBad()) << name << " is not registered";
        if (!previous.isBad()) {
            // This relies on types comparing in the order they were created. Comparing neighbours
            // is enough to prove the whole order, and a type registered between two of them does
            // no harm.
            EXPECT_TRUE(previous < type) << previousName << " must come before " << name;
        }
        previous = type;
        previousName = name;
    }
}

TEST_F(ClassRegistrationTest, ClassesHangUnderTheirParents) {
    // Names stand without the toolkit's So prefix, so "BaseKit" means SoBaseKit. CheckingEngine is
    // the one row that cannot be created, being an abstract base.
    struct Case {
        const char *name, *parent;
        bool creatable;
    } cases[] = {
        {"CheckingEngine", "Engine", false},
        {"EncloseEngine", "CheckingEngine", true},
        {"StrutEngine", "CheckingEngine", true},
        {"RigidStrutEngine", "CheckingEngine", true},
        {"DoubleStrutMoveEndEngine", "CheckingEngine", true},
        {"DoubleStrutMoveMiddleEngine", "CheckingEngine", true},
        {"WheelEngine", "CheckingEngine", true},
        {"ArrowEngine", "CheckingEngine", true},
        {"DoubleArrowEngine", "CheckingEngine", true},
        {"BellEngine", "CheckingEngine", true},
        {"ZAngleFromRotationEngine", "CheckingEngine", true},
        {"Shadow", "MatrixTransform", true},
        {"ShadowKit", "BaseKit", true},
        {"GraphPaper", "BaseKit", true},
        {"TableTop", "BaseKit", true},
        {"AxleShaft", "Translate2Dragger", true},
        {"AxleLeg", "Translate1Dragger", true},
        {"AxlePin", "Translate1Dragger", true},
        {"LinkBase", "MechPiece", true},
        {"SimpleLink", "LinkBase", true},
        {"Strut", "SimpleLink", true},
        {"RigidStrut", "SimpleLink", true},
        {"DoubleStrut", "LinkBase", true},
        {"Wheel", "SimpleLink", true},
        {"Arrow", "SimpleLink", true},
        {"DoubleArrow", "LinkBase", true},
        {"Bell", "DoubleArrow", true},
        {"MotorBase", "MechPiece", true},
        {"RotorMotor", "MotorBase", true},
    };
    for (const Case &c : cases) {
        SoType type = SoType::fromName(c.name);
        ASSERT_FALSE(type.isBad()) << c.name;
        // A misspelt parent in the table gives the bad type, which does not match a registered
        // parent, so the row fails.
        EXPECT_EQ(type.getParent(), SoType::fromName(c.parent)) << c.name;
        // The cast turns the toolkit's SbBool into a plain bool to match the table's column.
        EXPECT_EQ(bool(type.canCreateInstance()), c.creatable) << c.name;
    }
}

} // namespace
