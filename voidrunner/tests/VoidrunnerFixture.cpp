/*
 * Moves a test into the game's data folder and back, and reads texts and switches out of the scene
 * graph by node name.
 */
#include "tests/VoidrunnerFixture.h"

#include "game/Scene.h"

#include <Inventor/fields/SoMFString.h>
#include <Inventor/nodes/SoSwitch.h>

#include <climits>
#include <cstdio>
#include <unistd.h>

void VoidrunnerTest::SetUp() {
    char here[PATH_MAX];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    // Kept before the move, because the working folder belongs to the whole process and TearDown
    // has to restore it.
    startFolder = here;
    moveTo(VOIDRUNNER_SOURCE_DATA_DIR);
}

void VoidrunnerTest::TearDown() { EXPECT_EQ(chdir(startFolder.c_str()), 0); }

void VoidrunnerTest::moveTo(const std::string &folder) { ASSERT_EQ(chdir(folder.c_str()), 0) << folder; }

std::string VoidrunnerTest::errorsOf(void (*work)(void *), void *data) {
    // GoogleTest allows one capture of standard error at a time, so work must not start its own.
    testing::internal::CaptureStderr();
    work(data);
    return testing::internal::GetCapturedStderr();
}

std::vector<std::string> VoidrunnerTest::strings(const char *name) {
    std::vector<std::string> out;
    SoNode *node = Scene::find(name);
    SoField *field = node ? node->getField("string") : nullptr;
    if (field == nullptr || !field->isOfType(SoMFString::getClassTypeId())) {
        ADD_FAILURE() << name << " is no text node";
        return out;
    }
    const SoMFString &text = *static_cast<SoMFString *>(field);
    for (int i = 0; i < text.getNum(); i++)
        out.push_back(text[i].getString());
    return out;
}

int VoidrunnerTest::which(const char *name) {
    SoNode *node = Scene::find(name);
    if (node == nullptr || !node->isOfType(SoSwitch::getClassTypeId())) {
        ADD_FAILURE() << name << " is no switch";
        // Matches no child index and none of Inventor's special switch values, -1 to -3.
        return -999;
    }
    return static_cast<SoSwitch *>(node)->whichChild.getValue();
}
