#include "ZiruruTest.h"

#include "linemanip/LineManip.h"

#include "testing/ProgramRun.h"
#include "testing/RecordingDialogs.h"
#include "testing/StartFiles.h"
#include "ziruru/PanelValues.h"
#include "ziruru/WorldInfo.h"
#include "ziruru/ZiruruCommands.h"

#include <Inventor/SbBox.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/draggers/SoDragger.h>
#include <Inventor/manips/SoDirectionalLightManip.h>
#include <Inventor/manips/SoHandleBoxManip.h>
#include <Inventor/manips/SoTrackballManip.h>
#include <Inventor/manips/SoTransformManip.h>
#include <Inventor/nodekits/SoLightKit.h>
#include <Inventor/nodekits/SoNodeKitListPart.h>
#include <Inventor/nodekits/SoSeparatorKit.h>
#include <Inventor/nodes/SoSelection.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoTranslation.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace zirurutest {
namespace {

class DocumentTest : public ZiruruTest {
  protected:
    void SetUp() override {
        ZiruruTest::SetUp();
        world = new WorldInfo;
        commands = new ZiruruCommands(*world, dialogs);
    }
    void TearDown() override {
        delete commands;
        delete world;
        ZiruruTest::TearDown();
    }
    static SbBox3f boxOf(SoNode *node) {
        SoGetBoundingBoxAction box(SbViewportRegion(100, 100));
        box.apply(node);
        return box.getBoundingBox();
    }
    std::string quietly(const std::function<void()> &run) {
        testing::internal::CaptureStderr();
        run();
        return testing::internal::GetCapturedStderr();
    }

    // The titles of the confirmations asked: what was shown that is neither
    // a file dialog nor one of the errors, which come in the same order.
    std::vector<std::string> confirms() const {
        std::vector<std::string> titles;
        size_t error = 0;
        for (const std::string &line : dialogs.shown) {
            if (line == "File Dialog")
                continue;
            if (error < dialogs.errors.size() && line.rfind(dialogs.errors[error].title + ":", 0) == 0) {
                error++;
                continue;
            }
            titles.push_back(line.substr(0, line.find(':')));
        }
        return titles;
    }
    int fileDialogs() const { return int(std::count(dialogs.shown.begin(), dialogs.shown.end(), "File Dialog")); }
    // The errors shown, as "title: first line".
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto &e : dialogs.errors)
            out.push_back(e.title + ": " + (e.lines.empty() ? "" : e.lines[0]));
        return out;
    }

    WorldInfo *world = nullptr;
    ZiruruCommands *commands = nullptr;
    suitetest::RecordingDialogs dialogs;
    suitetest::TempDir dir;
};

TEST_F(DocumentTest, newAsksOnlyOverASceneWithChildren) {
    commands->fileNew();
    EXPECT_TRUE(confirms().empty());
    ASSERT_NE(world->getCurrentZiruru(), nullptr);
    EXPECT_EQ(world->getScene()->getNumChildren(), 1);
    // Even an empty separator makes the scene not empty.
    world->setScene(new SoSeparator);
    world->getScene()->addChild(new SoSeparator);
    commands->fileNew();
    ASSERT_EQ(confirms(), std::vector<std::string>{"New Scene Error Dialog"});
    EXPECT_EQ(world->getCurrentZiruru(), nullptr);
    dialogs.pendingOk();
    EXPECT_NE(world->getCurrentZiruru(), nullptr);
}

TEST_F(DocumentTest, bothSaveFormsReadBackWithTheSameGeometry) {
    GeneralizedCylinder *ziruru = world->addNewZiruru();
    ziruru->crossSectionClosed = 1;
    ziruru->renderShapeType = GeneralizedCylinder::QUAD_MESH;
    const SbBox3f box = boxOf(ziruru); // before the manipulator adds its handles
    world->setManipType(SoHandleBoxManip::getClassTypeId());
    ASSERT_TRUE(ziruru->getPart("transform", FALSE)->isOfType(SoHandleBoxManip::getClassTypeId()));

    const std::string kitFile = dir.file("vase.iv"), plainFile = dir.file("plain.iv");
    quietly([&] { EXPECT_TRUE(commands->writeToFile(false, kitFile)); });
    quietly([&] { EXPECT_TRUE(commands->writeToFile(true, plainFile)); });
    EXPECT_EQ(world->getFileName(), plainFile);
    // The manipulator is back once written, and in neither file.
    EXPECT_TRUE(ziruru->getPart("transform", FALSE)->isOfType(SoHandleBoxManip::getClassTypeId()));
    const std::string kitText = suitetest::readFile(kitFile), plainText = suitetest::readFile(plainFile);
    EXPECT_EQ(kitText.find("Manip"), std::string::npos);
    EXPECT_NE(kitText.find("GeneralizedCylinder"), std::string::npos);
    EXPECT_EQ(plainText.find("Manip"), std::string::npos);
    EXPECT_EQ(plainText.find("GeneralizedCylinder"), std::string::npos);

    SoSeparator *kitScene = suitetest::readScene(kitText), *plainScene = suitetest::readScene(plainText);
    ASSERT_TRUE(kitScene && plainScene);
    kitScene->ref();
    plainScene->ref();
    // The plain file holds only the toolkit's own classes.
    SoSearchAction search;
    search.setType(GeneralizedCylinder::getClassTypeId());
    search.apply(plainScene);
    EXPECT_EQ(search.getPath(), nullptr);
    for (SoNode *scene : {static_cast<SoNode *>(kitScene), static_cast<SoNode *>(plainScene)}) {
        const SbBox3f read = boxOf(scene);
        EXPECT_TRUE(near(read.getMin(), box.getMin())) << (scene == kitScene ? "kit form" : "plain form");
        EXPECT_TRUE(near(read.getMax(), box.getMax())) << (scene == kitScene ? "kit form" : "plain form");
    }
    kitScene->unref();
    plainScene->unref();
}

// Other programs open the plain file from other folders, so its texture is
// named by the image's full path; the ziruru itself keeps its name.
TEST_F(DocumentTest, plainSaveNamesTheTextureImageByItsFullPath) {
    SoInput::addDirectoryFirst(ZIRURU_DATA_DIR);
    GeneralizedCylinder *ziruru = world->addNewZiruru();
    ziruru->withTextureCoords = 1;
    const std::string kitFile = dir.file("kit.iv"), plainFile = dir.file("plain.iv");
    quietly([&] { EXPECT_TRUE(commands->writeToFile(true, plainFile)); });
    quietly([&] { EXPECT_TRUE(commands->writeToFile(false, kitFile)); });
    SoInput::removeDirectory(ZIRURU_DATA_DIR);
    char data[PATH_MAX];
    ASSERT_NE(realpath(ZIRURU_DATA_DIR, data), nullptr);
    const std::string image = std::string(data) + "/defaultTexture.rgb";

    const std::string plainText = suitetest::collapseSpaces(suitetest::readFile(plainFile));
    EXPECT_NE(plainText.find("filename \"" + image + "\""), std::string::npos) << plainText;
    EXPECT_NE(suitetest::readFile(kitFile).find("\"defaultTexture.rgb\""), std::string::npos);
    SoTexture2 *own = static_cast<SoTexture2 *>(ziruru->getPart("texture2", FALSE));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->filename.getValue(), SbString("defaultTexture.rgb"));

    // Read where ziruru's folder is not searched, the image is still found.
    SoSeparator *plainScene = suitetest::readScene(suitetest::readFile(plainFile));
    ASSERT_NE(plainScene, nullptr);
    plainScene->ref();
    SoSearchAction search;
    search.setType(SoTexture2::getClassTypeId());
    search.apply(plainScene);
    ASSERT_NE(search.getPath(), nullptr);
    SbVec2s size(0, 0);
    int components = 0;
    static_cast<SoTexture2 *>(search.getPath()->getTail())->image.getValue(size, components);
    EXPECT_GT(size[0], 0);
    plainScene->unref();
}

TEST_F(DocumentTest, plainSaveTurnsZirurusInsideKitsIntoToolkitNodes) {
    // Each ziruru sits at its own side of the scene, so that any of them
    // left out of the plain file moves a face of the bounding box: one in
    // another's child list, one in a plain kit inside that, one that is a
    // light kit's icon part, and the first of them again under a second kit.
    auto moved = [](GeneralizedCylinder *ziruru, const SbVec3f &by) {
        SO_GET_PART(ziruru, "transform", SoTransform)->translation = by;
        return ziruru;
    };
    GeneralizedCylinder *outer = world->addNewZiruru();
    GeneralizedCylinder *inner = moved(new GeneralizedCylinder, SbVec3f(3, 0, 0));
    SoSeparatorKit *plainKit = new SoSeparatorKit;
    SO_GET_PART(outer, "childList", SoNodeKitListPart)->addChild(inner);
    SO_GET_PART(outer, "childList", SoNodeKitListPart)->addChild(plainKit);
    SO_GET_PART(plainKit, "childList", SoNodeKitListPart)
        ->addChild(moved(new GeneralizedCylinder, SbVec3f(0, 4, 0)));
    SoLightKit *lightKit = new SoLightKit;
    lightKit->setPart("icon", moved(new GeneralizedCylinder, SbVec3f(0, 0, 6)));
    world->getScene()->addChild(lightKit);
    SoSeparatorKit *again = new SoSeparatorKit;
    SO_GET_PART(again, "transform", SoTransform)->translation = SbVec3f(-5, 0, 0);
    SO_GET_PART(again, "childList", SoNodeKitListPart)->addChild(inner);
    world->getScene()->addChild(again);
    const SbBox3f box = boxOf(world->getScene());

    const std::string plainFile = dir.file("plain.iv");
    quietly([&] { EXPECT_TRUE(commands->writeToFile(true, plainFile)); });
    EXPECT_EQ(suitetest::readFile(plainFile).find("GeneralizedCylinder"), std::string::npos);
    // The document keeps its zirurus where they were.
    EXPECT_EQ(SO_GET_PART(outer, "childList", SoNodeKitListPart)->getChild(0), inner);
    EXPECT_TRUE(lightKit->getPart("icon", FALSE)->isOfType(GeneralizedCylinder::getClassTypeId()));

    // A reader that knows only the toolkit's classes sees every surface.
    const suitetest::ProgramResult plain = suitetest::runProgram(SCENE_CHECK_BINARY, {"print", plainFile}, dir.path());
    ASSERT_TRUE(plain.succeeded()) << plain.err;
    EXPECT_EQ(plain.err, "") << "it read without a complaint";
    // With no ziruru in what it read, reading that here is reading it plainly.
    ASSERT_EQ(plain.out.find("GeneralizedCylinder"), std::string::npos);
    SoSeparator *read = suitetest::readScene(plain.out);
    ASSERT_NE(read, nullptr);
    read->ref();
    const SbBox3f readBox = boxOf(read);
    EXPECT_TRUE(near(readBox.getMin(), box.getMin(), 1e-4f));
    EXPECT_TRUE(near(readBox.getMax(), box.getMax(), 1e-4f));
    read->unref();
}

TEST_F(DocumentTest, saveWithoutANameAsksForOne) {
    world->addNewZiruru();
    commands->fileSave();
    ASSERT_EQ(fileDialogs(), 1);
    const std::string name = dir.file("named.iv");
    quietly([&] { dialogs.pendingChoice(name); });
    EXPECT_EQ(world->getFileName(), name);
    EXPECT_NE(suitetest::readFile(name).find("GeneralizedCylinder"), std::string::npos);
    // Now it has a name, Save writes there at once.
    world->getCurrentZiruru()->minNumRows = 5;
    quietly([&] { commands->fileSave(); });
    EXPECT_EQ(fileDialogs(), 1);
    EXPECT_NE(suitetest::collapseSpaces(suitetest::readFile(name)).find("minNumRows 5"), std::string::npos);
}

// One file dialog opens and saves: its title names the command that shows
// it, as the menu labels it.
TEST_F(DocumentTest, theFileDialogIsTitledAfterItsCommand) {
    commands->fileOpen(); // over an empty scene, at once
    world->addNewZiruru();
    commands->fileSave(); // no name yet: a Save As
    commands->fileSaveAs();
    commands->fileSaveVanilla();
    EXPECT_EQ(dialogs.fileDialogTitles,
              (std::vector<std::string>{"Open...", "Save As...", "Save As...", "Save Standard Inventor..."}));
}

TEST_F(DocumentTest, emptySceneIsNotSaved) {
    commands->fileSave();
    commands->fileSaveAs();
    commands->fileSaveVanilla();
    EXPECT_EQ(errors(), (std::vector<std::string>{
                                  "File Save Empty Error Dialog: The current scene is empty. Create a scene first,",
                                  "File Save As Empty Error Dialog: The current scene is empty. Create a scene first,",
                                  "File Save As Empty Error Dialog: The current scene is empty. Create a scene first,"}));
    EXPECT_EQ(fileDialogs(), 0);
}

TEST_F(DocumentTest, failedWriteKeepsTheOldFileAndTheName) {
    world->addNewZiruru();
    const std::string old = dir.write("old.iv", "#Inventor V2.0 ascii\nCube { }\n");
    world->setFileName(old);
    const std::string nowhere = dir.file("missing/folder/new.iv");
    const std::string messages = quietly([&] { EXPECT_FALSE(commands->writeToFile(false, nowhere)); });
    EXPECT_EQ(errors(), std::vector<std::string>{"File Write Error Dialog: Error creating file: " + nowhere});
    EXPECT_EQ(messages, "Error creating file " + nowhere + ": " + strerror(ENOENT) + "\n");
    EXPECT_EQ(world->getFileName(), old);
    EXPECT_EQ(suitetest::readFile(old), "#Inventor V2.0 ascii\nCube { }\n");
}

TEST_F(DocumentTest, failedOpenChangesNothing) {
    GeneralizedCylinder *ziruru = world->addNewZiruru();
    const std::string mine = dir.file("mine.iv");
    world->setFileName(mine);
    const std::string bad = dir.write("bad.iv", "this is not a scene\n");
    commands->fileOpen();
    ASSERT_EQ(confirms(), std::vector<std::string>{"Open Scene Error Dialog"});
    dialogs.pendingOk();
    ASSERT_EQ(fileDialogs(), 1);
    const std::string messages = quietly([&] { dialogs.pendingChoice(bad); });
    // Each said once: the toolkit's reason as it reads, then the file's line.
    EXPECT_EQ(suitetest::occurrences(messages, "Error reading file " + bad + "\n"), 1) << messages;
    EXPECT_EQ(suitetest::occurrences(messages, "File does not have a valid header string"), 1) << messages;
    // The window says so too, or the user would see nothing happen.
    EXPECT_EQ(errors(), std::vector<std::string>{"File Error Dialog: Error reading file: " + bad});
    EXPECT_EQ(world->getFileName(), mine);
    EXPECT_EQ(world->getCurrentZiruru(), ziruru);
    EXPECT_EQ(world->getScene()->getNumChildren(), 1);
}

TEST_F(DocumentTest, startFileThatFailsToReadIsNotSavedOver) {
    suitetest::StartFileProgram program;
    program.halfCutScene = "#Inventor V2.1 ascii\nSeparator { GeneralizedCylinder { minNum";
    program.savedMark = "GeneralizedCylinder";
    program.start = [&](const std::string &name) { quietly([&] { commands->startWith(name); }); };
    program.build = [&] { world->addNewZiruru(); };
    program.save = [&] { quietly([&] { commands->fileSave(); }); };
    suitetest::expectStartFilesNotSavedOver(dir, dialogs, program);
}

TEST_F(DocumentTest, openMakesTheFirstZiruruCurrent) {
    const std::string file = dir.write("two.iv", "#Inventor V2.0 ascii\nSeparator { Cube { } "
                                                 "GeneralizedCylinder { minNumRows 3 } GeneralizedCylinder { } }\n");
    quietly([&] { EXPECT_NE(commands->readScene(file, false), nullptr); });
    ASSERT_NE(world->getCurrentZiruru(), nullptr);
    EXPECT_EQ(world->getCurrentZiruru()->minNumRows.getValue(), 3);
    EXPECT_EQ(world->getFileName(), file);
    EXPECT_EQ(world->getSelection()->getNumSelected(), 1);
    // No name at all, quietly: nothing happens and nothing is said.
    world->setFileName("");
    EXPECT_EQ(quietly([&] { EXPECT_EQ(commands->readScene("", true), nullptr); }), "");
}

// The toolkit writes a File node as its name alone: a ziruru that came in
// through one is taken into the scene, so that it is edited and saved there.
TEST_F(DocumentTest, zirurusOfIncludedFilesAreEditedAndSavedInTheScene) {
    dir.write("inner.iv", "#Inventor V2.1 ascii\nSeparator { GeneralizedCylinder { minNumRows 3 } }\n");
    const std::string outer = dir.write("outer.iv", "#Inventor V2.1 ascii\nSeparator { File { name \"inner.iv\" } }\n");
    const std::string said = quietly([&] { EXPECT_NE(commands->readScene(outer, false), nullptr); });
    EXPECT_NE(said.find("ziruru: \"inner.iv\", which a File node includes, is saved in place of the File node\n"),
              std::string::npos)
        << said;
    GeneralizedCylinder *ziruru = world->getCurrentZiruru();
    ASSERT_NE(ziruru, nullptr) << "the included ziruru is not the current one";
    ziruru->minNumRows = 7;
    quietly([&] { EXPECT_TRUE(commands->writeToFile(false, "")); });
    const std::string saved = suitetest::readFile(outer);
    EXPECT_EQ(saved.find("File {"), std::string::npos) << saved;
    EXPECT_NE(suitetest::collapseSpaces(saved).find("minNumRows 7"), std::string::npos) << saved;
    EXPECT_NE(suitetest::readFile(dir.file("inner.iv")).find("minNumRows 3"), std::string::npos);
}

// An editor that a scene file brings in would take clicks in the 3D view,
// and a curve editor would save its inner parts beside those it makes when
// read: the file would grow at every save and open. Each is read as a plain
// node holding what the file gave it.
TEST_F(DocumentTest, editorsInAFileAreReadAsPlainNodesAndTheFileStaysTheSame) {
    struct Case {
        const char *name;
        const char *scene;
        const char *said;      // on reading
        const char *kept;      // in the saved file, spaces collapsed
        const char *notSaved;  // not in it
    };
    const Case cases[] = {
        {"a curve editor alone", "LineManip2 { }", "1 LineManip2 node in the scene is kept as Separator", "Separator {",
         "LineManip2"},
        {"curve editors in one another, one used twice",
         "Separator { DEF Outer LineManip2 { renderCaching OFF Cube { } LineManip2 { Sphere { } } } USE Outer }",
         "2 LineManip2 nodes in the scene are kept as Separators",
         "Separator { renderCaching OFF Cube { } Separator { Sphere { } } } USE Outer", "LineManip2"},
        {"a ziruru's manipulator", "GeneralizedCylinder { transform HandleBoxManip { translation 1 2 3 } }",
         "1 manipulator or dragger in the scene is kept as plain node", "Transform { translation 1 2 3 }", "Manip"},
        {"manipulators and a dragger on their own",
         "Separator { DEF Turn TrackballManip { rotation 0 1 0 1 } DEF Knob Translate1Dragger { } Cube { } "
         "DirectionalLightManip { direction 0 1 0 } }",
         "3 manipulators or draggers in the scene are kept as plain nodes",
         "DEF Turn Transform { rotation 0 1 0 1 } DEF Knob Separator { } Cube { } DirectionalLight { direction 0 1",
         "Dragger"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.write("editors.iv", std::string("#Inventor V2.1 ascii\n") + c.scene + "\n");
        std::string said = quietly([&] { ASSERT_NE(commands->readScene(file, false), nullptr); });
        EXPECT_NE(said.find(c.said), std::string::npos) << said;

        SoBaseKit::setSearchingChildren(TRUE);
        for (SoType editor : {LineManip2::getClassTypeId(), SoDragger::getClassTypeId(),
                              SoTransformManip::getClassTypeId(), SoDirectionalLightManip::getClassTypeId()}) {
            SoSearchAction live;
            live.setType(editor);
            live.setInterest(SoSearchAction::ALL);
            live.apply(world->getRoot());
            EXPECT_EQ(live.getPaths().getLength(), 0) << editor.getName().getString() << " left live";
        }
        SoBaseKit::setSearchingChildren(FALSE);

        quietly([&] { EXPECT_TRUE(commands->writeToFile(false, "")); });
        const std::string first = suitetest::readFile(file);
        EXPECT_NE(suitetest::collapseSpaces(first).find(c.kept), std::string::npos) << first;
        EXPECT_EQ(first.find(c.notSaved), std::string::npos) << first;
        said = quietly([&] { ASSERT_NE(commands->readScene(file, false), nullptr); });
        EXPECT_EQ(said.find("kept as"), std::string::npos) << said;
        quietly([&] { EXPECT_TRUE(commands->writeToFile(false, "")); });
        EXPECT_EQ(suitetest::readFile(file), first) << "the file changed at a second open and save";
    }
}

TEST_F(DocumentTest, deleteAndUndeleteBringTheSameZiruruBack) {
    GeneralizedCylinder *first = world->addNewZiruru();
    GeneralizedCylinder *second = world->addNewZiruru();
    EXPECT_EQ(world->getCurrentZiruru(), second);
    world->deleteCurrentZiruru();
    world->deleteCurrentZiruru(); // nothing current: deletes nothing more
    EXPECT_EQ(world->getScene()->getNumChildren(), 1);
    EXPECT_EQ(world->getScene()->getChild(0), first);
    EXPECT_EQ(world->numDeleted(), 1);
    EXPECT_EQ(world->undeleteZiruru(), second);
    EXPECT_EQ(world->getCurrentZiruru(), second);
    EXPECT_EQ(world->getSelection()->getNumSelected(), 1);
    EXPECT_EQ(world->getScene()->getNumChildren(), 2);
    EXPECT_EQ(world->undeleteZiruru(), nullptr);
}

TEST_F(DocumentTest, deleteTakesOutThePickedUseOfASharedZiruru) {
    // A file may use one ziruru in several places; the one picked goes.
    GeneralizedCylinder *shared = world->addNewZiruru();
    SoTranslation *move = new SoTranslation;
    world->getScene()->addChild(move);
    world->getScene()->addChild(shared);
    SoPath *picked = new SoPath(world->getSelection());
    picked->ref();
    picked->append(world->getScene());
    picked->append(2);
    world->getSelection()->deselectAll();
    world->getSelection()->select(picked);
    picked->unref();
    ASSERT_EQ(world->getCurrentZiruru(), shared);
    world->deleteCurrentZiruru();
    ASSERT_EQ(world->getScene()->getNumChildren(), 2);
    EXPECT_EQ(world->getScene()->getChild(0), shared);
    EXPECT_EQ(world->getScene()->getChild(1), move);
}

TEST_F(DocumentTest, onlySelectedZirurusCarryTheManipulator) {
    GeneralizedCylinder *first = world->addNewZiruru();
    world->setManipType(SoTrackballManip::getClassTypeId());
    EXPECT_TRUE(first->getPart("transform", FALSE)->isOfType(SoTrackballManip::getClassTypeId()));
    GeneralizedCylinder *second = world->addNewZiruru(); // selects the new one only
    EXPECT_TRUE(second->getPart("transform", FALSE)->isOfType(SoTrackballManip::getClassTypeId()));
    EXPECT_EQ(first->getPart("transform", FALSE)->getTypeId(), SoTransform::getClassTypeId());
    world->setManipType(SoTransform::getClassTypeId());
    EXPECT_EQ(second->getPart("transform", FALSE)->getTypeId(), SoTransform::getClassTypeId());
}

TEST_F(DocumentTest, quitAsksOverAScene) {
    commands->fileQuit();
    EXPECT_TRUE(dialogs.quitCalled);
    dialogs.quitCalled = false;
    world->addNewZiruru();
    commands->fileQuit();
    ASSERT_EQ(confirms(), std::vector<std::string>{"Quit Error Dialog"});
    EXPECT_FALSE(dialogs.quitCalled);
    dialogs.pendingOk();
    EXPECT_TRUE(dialogs.quitCalled);
}

// The panels' number fields and sliders.
struct SliderCase {
    const char *name;
    float set;
    int scale;
    std::string text;
    float min, max;
};

TEST(PanelValuesTest, slidersHoldTruncatedScaleValuesAndWidenTheirRange) {
    const SliderCase cases[] = {
        {"truncatedInTheScale", 0.999f, 99, "1.00", 0, 90},
        {"aboveTheMaximum", 120, 12000, "120.00", 0, 120},
        {"belowTheMinimum", -2.5f, -250, "-2.50", -2.5f, 90},
        {"inside", 45, 4500, "45.00", 0, 90},
    };
    for (const SliderCase &c : cases) {
        SliderModel slider(-1000, 1000, 2);
        slider.setMin(0);
        slider.setMax(90);
        slider.setValue(c.set);
        EXPECT_EQ(slider.scaleValue(), c.scale) << c.name;
        EXPECT_EQ(slider.text(), c.text) << c.name;
        EXPECT_FLOAT_EQ(slider.getMin(), c.min) << c.name;
        EXPECT_FLOAT_EQ(slider.getMax(), c.max) << c.name;
    }
    SliderModel slider(0, 1000, 2);
    slider.setValue(5);
    slider.setMin(6); // above the value: refused
    slider.setMax(4); // below the value: refused
    EXPECT_FLOAT_EQ(slider.getMin(), 0);
    EXPECT_FLOAT_EQ(slider.getMax(), 10);
    slider.setScaleValue(99);
    EXPECT_EQ(slider.text(), "0.99");
    EXPECT_NEAR(degreesToRadians(45), 0.785398f, 1e-6f);
    EXPECT_NEAR(radiansToDegrees(0.5235988f), 30.0f, 1e-4f);
}

// Motif's scale takes no range wider than INT_MAX / 2 and resets its ends
// past that, so a value typed far beyond the range stops where the scale
// can go, and the field shows the value the ziruru then gets.
TEST(PanelValuesTest, valuesBeyondTheScalesReachStopAtItsEnd) {
    const float typed[] = {1e30f, -1e30f, 3e7f, -3e7f};
    SliderModel slider(-1000, 1000, 2);
    for (float value : typed) {
        slider.setValue(value);
        EXPECT_LE(int64_t(slider.scaleMax()) - slider.scaleMin(), INT_MAX / 2) << value;
        char shown[64];
        snprintf(shown, sizeof shown, "%.2f", double(slider.getValue()));
        EXPECT_EQ(slider.text(), shown) << value;
        EXPECT_EQ(slider.getValue() > 0, value > 0) << value;
    }
    // Within reach a value is taken as it is.
    slider.setValue(123456.5f);
    EXPECT_EQ(slider.text(), "123456.50");
}

TEST(PanelValuesTest, rowAndColumnFieldsTakeWholeNumbersFromOneUp) {
    const std::pair<const char *, int> cases[] = {{"2.7", 2}, {"0", 1}, {"-5", 1}, {"12", 12}, {"99999", 32767}};
    for (const auto &c : cases) {
        float v = 0;
        ASSERT_TRUE(readNumber(c.first, v)) << c.first;
        EXPECT_EQ(minNumFromNumber(v), c.second) << c.first;
    }
    // Junk after a number makes it none, as does a number beyond a float.
    for (const char *text : {"abc", "12abc", "", "nan", "inf", "1e99"}) {
        float v = 7;
        EXPECT_FALSE(readNumber(text, v)) << '"' << text << '"';
        EXPECT_EQ(v, 7) << '"' << text << '"';
    }
}

} // namespace
} // namespace zirurutest
