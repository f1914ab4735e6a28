// The component built in the test process, its dialogs recorded: the file
// commands and the menus' states.

#include "panoscope/tests/window/ComponentTest.h"

#include "panoscope/MyDropSite.h"
#include "panoscope/MyFileRead.h"
#include "colour/MyColorEditor.h"
#include "panoscope/PanoscopeMenus.h"
#include "panoscope/PsManipList.h"
#include "platform/SceneReader.h"
#include "testing/HostileScenes.h"

#include <Inventor/actions/SoBoxHighlightRenderAction.h>
#include <Inventor/nodekits/SoNodeKitListPart.h>
#include <Inventor/nodekits/SoSceneKit.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoFile.h>
#include <Inventor/nodes/SoSphere.h>
#include <Inventor/draggers/SoDragger.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/manips/SoCenterballManip.h>
#include <Inventor/manips/SoHandleBoxManip.h>
#include <Inventor/manips/SoJackManip.h>
#include <Inventor/manips/SoTabBoxManip.h>
#include <Inventor/manips/SoTrackballManip.h>
#include <Inventor/manips/SoTransformBoxManip.h>
#include <Inventor/manips/SoTransformerManip.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/SoPath.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/Xt/viewers/SoXtFullViewer.h>

#include <Xm/ToggleBG.h>
#include <X11/Shell.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/stat.h>

namespace {

// The smallest scene the file commands need. It has a single separator at the top, so reading it
// adds one child to the selection, which the counts in the tests rely on.
const char *const cube = "#Inventor V2.1 ascii\nSeparator { Cube {} }\n";

} // namespace

// Adds to the component fixture what the command tests look at: saved files read back, and the
// state of menu entries. The menu helpers ask the Motif widgets themselves, so the tests run
// updateMenu for a menu before they ask about its entries.
class PanoscopeCommandsTest : public PanoscopeComponentTest {
  protected:
    // The saved file, read back.
    SoSeparator *readBack(const std::string &name) {
        // A function that returns a value cannot use a fatal assertion. A failed read is recorded
        // here and gives null, so callers must test the result before they ref it.
        std::string error;
        SoSeparator *root = platform::readSceneFile(name, error);
        EXPECT_NE(root, nullptr) << error;
        return root;
    }
    // Xt counts a widget as sensitive only if its ancestors are too, so an entry in a disabled
    // menu reads as insensitive.
    bool sensitive(int id) { return XtIsSensitive(viewer->menuWidget(id)); }
    bool on(int id) { return XmToggleButtonGadgetGetState(viewer->menuWidget(id)); }
};

TEST_F(PanoscopeCommandsTest, AFailedOpenKeepsTheSceneAndTheFileName) {
    std::string a = dir.write("a.iv", cube);
    ASSERT_TRUE(fileCommand(PS_OPEN, a));
    EXPECT_STREQ(viewer->getFileName(), a.c_str());
    ASSERT_EQ(selection->getNumChildren(), 1);
    // The node's address is kept, not its contents, so a scene that was removed and read again
    // would not pass as the old one.
    SoNode *scene = selection->getChild(0);

    // This text is broken twice: width has no value and the separator is not closed.
    std::string bad = dir.write("bad.iv", "#Inventor V2.1 ascii\nSeparator { Cube { width } \n");
    EXPECT_FALSE(fileCommand(PS_OPEN, bad));
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].title, "File Error Dialog");
    // Searching backwards from position 0 and expecting 0 tests for a prefix. What follows the
    // quoted file name in the message is left open.
    EXPECT_EQ(dialogs.errors[0].lines[0].rfind("Inventor encountered an error while reading\n\"" + bad + "\".", 0), 0u);
    ASSERT_EQ(selection->getNumChildren(), 1);
    EXPECT_EQ(selection->getChild(0), scene);
    EXPECT_STREQ(viewer->getFileName(), a.c_str());

    // A dialog that hands back no name does nothing.
    EXPECT_FALSE(fileCommand(PS_OPEN, ""));
    EXPECT_EQ(selection->getNumChildren(), 1);
}

// The toolkit maps registered widgets to their components until told
// otherwise; a stale entry hands a later widget at the same address to the
// deleted viewer, and building the next viewer reads its freed name.
TEST_F(PanoscopeCommandsTest, ADeletedViewerLeavesNoWidgetRegistered) {
    // The widget is fetched while the viewer still exists; after the deletion its address serves
    // only to ask the toolkit's registry.
    Widget form = viewer->getWidget();
    ASSERT_EQ(SoXtComponent::getComponent(form), viewer);
    delete viewer;
    // TearDown deletes the viewer as well. With null here that second delete does nothing.
    viewer = nullptr;
    EXPECT_EQ(SoXtComponent::getComponent(form), nullptr);
}

TEST_F(PanoscopeCommandsTest, ImportAddsToTheSceneAndSaveAsWritesItAll) {
    ASSERT_TRUE(fileCommand(PS_OPEN, dir.write("a.iv", cube)));
    ASSERT_TRUE(fileCommand(PS_IMPORT, dir.write("b.iv", "#Inventor V2.1 ascii\nSeparator { Sphere {} }\n")));
    EXPECT_EQ(selection->getNumChildren(), 2);
    // The target is a new name in the test's own folder, so the name checked afterwards cannot be
    // one left from a.iv or b.iv.
    std::string out = dir.path() + "/saved.iv";
    ASSERT_TRUE(fileCommand(PS_SAVE_AS, out));
    EXPECT_STREQ(viewer->getFileName(), out.c_str());
    SoSeparator *saved = readBack(out);
    ASSERT_NE(saved, nullptr);
    saved->ref();
    EXPECT_EQ(saved->getNumChildren(), 2) << "the selection's children, not the selection";
    saved->unref();

    // Menu texts are brought up to date by updateMenu, so it is run after each change of the file
    // name. The entry shows the last part of the path, saved.iv, while getFileName gives the whole
    // path.
    viewer->updateMenu(PS_FILE);
    EXPECT_EQ(labelOf(viewer->menuWidget(PS_SAVE)), "Save -> saved.iv");
    EXPECT_TRUE(sensitive(PS_SAVE));
    // A new scene has no file, so the entry loses the name and cannot be chosen.
    viewer->runCommand(PS_NEW);
    viewer->updateMenu(PS_FILE);
    EXPECT_EQ(labelOf(viewer->menuWidget(PS_SAVE)), "Save");
    EXPECT_FALSE(sensitive(PS_SAVE));
}

// The dialog names the file and the terminal says why, naming it too.
TEST_F(PanoscopeCommandsTest, AFailedSaveSaysWhyAndLeavesTheOldFileWhole) {
    ASSERT_TRUE(fileCommand(PS_OPEN, dir.write("a.iv", cube)));
    const std::string nowhere = dir.path() + "/no/such/folder/x.iv";
    // The two kinds of failure come from different steps. The missing folder already stops the
    // file from being created, with ENOENT, while /dev/full can be opened and refuses the written
    // bytes with ENOSPC. The dialog text leaves the reason out; the terminal line has it.
    struct Case {
        int mode;
        std::string target, message, terminal;
    } cases[] = {
        {PS_SAVE_AS, nowhere, "Error creating file: ", "Error creating file " + nowhere + ": " + strerror(ENOENT)},
        {PS_SAVE_AS, "/dev/full", "Error writing file: ", std::string("Error writing file /dev/full: ") + strerror(ENOSPC)},
        {PS_SAVE_ENV, nowhere, "Error creating file: ", "Error creating file " + nowhere + ": " + strerror(ENOENT)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        // The recorder collects errors for the whole test, so it is emptied to let each case
        // expect exactly one.
        dialogs.errors.clear();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(fileCommand(c.mode, c.target));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.terminal + "\n");
        ASSERT_EQ(dialogs.errors.size(), 1u);
        EXPECT_EQ(dialogs.errors[0].lines, (std::vector<std::string>{c.message + c.target}));
        // After a failed Save As the scene has no file name at all, not even that of a.iv, which
        // was opened before the first case. The name is not looked at after the failed environment
        // save.
        if (c.mode == PS_SAVE_AS) {
            EXPECT_EQ(viewer->getFileName(), nullptr);
        }
    }
}

TEST_F(PanoscopeCommandsTest, SaveWithoutAFileAsksForOneAsSaveAs) {
    // An import leaves the scene without a file name of its own, and that is what makes Save ask
    // for one.
    ASSERT_TRUE(fileCommand(PS_IMPORT, dir.write("a.iv", cube)));
    viewer->runCommand(PS_SAVE);
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"File Dialog"}));
    // The mode has to change along with the dialog, because the name chosen later is handled
    // according to the mode.
    EXPECT_EQ(viewer->getFileMode(), PS_SAVE_AS);
    ASSERT_TRUE(dialogs.pendingChoice);
    // The recording dialogs keep the callback instead of showing a window. Calling it with a path
    // plays the part of the user choosing that file.
    dialogs.pendingChoice(dir.path() + "/chosen.iv");
    EXPECT_STREQ(viewer->getFileName(), (dir.path() + "/chosen.iv").c_str());
    SoSeparator *saved = readBack(dir.path() + "/chosen.iv");
    // readBack has already recorded a failure if there is no scene. The root comes without a
    // reference, so ref followed by unref is what frees it.
    if (saved) {
        saved->ref();
        saved->unref();
    }
}

// One file dialog serves every command that asks for a file: its title
// names the command, and a Save without a name is a Save As.
TEST_F(PanoscopeCommandsTest, TheFileDialogIsTitledAfterItsCommand) {
    // The scene is imported and not opened, so it has no file name and PS_SAVE takes the same way
    // as PS_SAVE_AS.
    ASSERT_TRUE(fileCommand(PS_IMPORT, dir.write("a.iv", cube)));
    const std::pair<int, std::string> cases[] = {
        {PS_OPEN, "Open..."},         {PS_IMPORT, "Import..."},
        {PS_SAVE_AS, "Save As..."},   {PS_SAVE, "Save As..."},
        {PS_READ_ENV, "Read Environment..."}, {PS_SAVE_ENV, "Save Environment..."},
    };
    std::vector<std::string> expected;
    for (const auto &c : cases) {
        viewer->runCommand(c.first);
        expected.push_back(c.second);
    }
    // None of the dialogs is answered, so the titles simply pile up. Comparing the whole list also
    // shows that each command opened one file dialog, in the order of the commands.
    EXPECT_EQ(dialogs.fileDialogTitles, expected);
}

// A scene read through a converter has no Inventor file yet: Save offers
// the foreign file's name with the Inventor extension, and no save writes
// over an existing file (the foreign one, which the dialog showed last)
// without the user's OK.
TEST_F(PanoscopeCommandsTest, ASceneFromAConvertedFileIsNeverSavedOverAFileSilently) {
    const std::string foreign = "solid x\nendsolid x\n";
    std::string stl = dir.write("part.stl", foreign);
    std::string converted = dir.write("converted.iv", cube);
    // The script ignores its arguments and prints a command line, cat with the path of
    // converted.iv. A read of part.stl that goes through it is therefore expected to yield the
    // cube, whatever part.stl holds.
    std::string router = dir.write("router", "#!/bin/sh\necho cat " + converted + "\n");
    // The script has to be executable before it can be run as the router.
    chmod(router.c_str(), 0755);
    setFileRouterForTesting(router);
    // The router is set for the whole process. The destructor puts the usual one back on every way
    // out, including the early return of a failed ASSERT, so later tests do not run this script.
    struct RouterBack {
        ~RouterBack() { setFileRouterForTesting("filemorph"); }
    } routerBack;
    ASSERT_TRUE(fileCommand(PS_OPEN, stl));
    ASSERT_EQ(selection->getNumChildren(), 1);
    // The open succeeded, yet the scene has no file name: part.stl is where it came from, not a
    // place to save it.
    EXPECT_EQ(viewer->getFileName(), nullptr);

    viewer->runCommand(PS_SAVE);
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"File Dialog"}));
    EXPECT_EQ(viewer->getFileMode(), PS_SAVE_AS);
    // The offer keeps folder and base name and changes the extension, so part.stl becomes part.iv
    // in the same folder.
    EXPECT_EQ(dialogs.offered, dir.file("part.iv"));
    ASSERT_TRUE(dialogs.pendingChoice);
    // The user picks the foreign file itself. This must lead to a question, the second dialog
    // recorded, and until it is answered both the file and the scene's name stay as they were.
    dialogs.pendingChoice(stl);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1], "File Exists Dialog: The file \"" + stl + "\" already exists. | "
                                "Hit OK to replace it, CANCEL to keep it. |");
    EXPECT_EQ(suitetest::readFile(stl), foreign);
    EXPECT_EQ(viewer->getFileName(), nullptr);
    // OK replaces it, in the mode it was chosen for.
    viewer->setFileMode(PS_READ_ENV);
    ASSERT_TRUE(dialogs.pendingOk);
    dialogs.pendingOk();
    EXPECT_NE(suitetest::readFile(stl).find("Cube"), std::string::npos);
    EXPECT_STREQ(viewer->getFileName(), stl.c_str());
    // The mode was changed to PS_READ_ENV while the question was open. The OK must still save, as
    // the name was chosen for, and then leave the current mode as it found it.
    EXPECT_EQ(viewer->getFileMode(), PS_READ_ENV);

    // A new name is written at once; so is the environment, which asks the
    // same before replacing a file and offers no name of its own.
    for (int mode : {PS_SAVE_AS, PS_SAVE_ENV}) {
        SCOPED_TRACE(mode);
        const std::string fresh = dir.file("fresh" + std::to_string(mode) + ".iv");
        dialogs.shown.clear();
        // This value tells an offer of no name, an empty string, from a dialog that set no offer
        // at all.
        dialogs.offered = "unset";
        viewer->runCommand(mode);
        // The scene was saved as part.stl above, so Save As now offers that name. The environment
        // has no name to offer.
        EXPECT_EQ(dialogs.offered, mode == PS_SAVE_AS ? stl : "");
        dialogs.pendingChoice(fresh);
        EXPECT_EQ(dialogs.shown.size(), 1u) << "asked about a new file";
        const std::string written = suitetest::readFile(fresh);
        EXPECT_FALSE(written.empty());
        // The same command and name again, but now the file exists. The dialogs recorded are the
        // first file dialog, the second file dialog and the question, three in all.
        viewer->runCommand(mode);
        // The callback of an earlier question is dropped, so the check at the end can be met only
        // by a new one.
        dialogs.pendingOk = nullptr;
        dialogs.pendingChoice(fresh);
        ASSERT_EQ(dialogs.shown.size(), 3u);
        EXPECT_EQ(dialogs.shown[2].rfind("File Exists Dialog: ", 0), 0u);
        EXPECT_TRUE(dialogs.pendingOk);
    }

    // The offer follows the scene: an import of a foreign file names the
    // scene only while it has no file of its own.
    dir.write("part.stl", foreign); // replaced above
    // PS_NEW drops the name left by the earlier saves, so the imported part.stl provides the offer
    // part.iv. In the other case the opened converted.iv already names the scene, and the import
    // must not change that.
    struct Case {
        const char *name;
        std::function<void()> before;
        std::string offered;
    } cases[] = {
        {"imported into an empty scene", [&] { viewer->runCommand(PS_NEW); }, dir.file("part.iv")},
        {"imported into an opened scene", [&] { ASSERT_TRUE(fileCommand(PS_OPEN, converted)); }, converted},
    };
    // An ASSERT inside a case's lambda returns from the lambda alone, so the import below still
    // runs after a failed preparation.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        ASSERT_TRUE(fileCommand(PS_IMPORT, stl));
        viewer->runCommand(PS_SAVE_AS);
        EXPECT_EQ(dialogs.offered, c.offered);
    }
    viewer->runCommand(PS_NEW);
    viewer->runCommand(PS_SAVE_AS);
    EXPECT_EQ(dialogs.offered, "") << "nothing read, nothing to offer";
}

// A scene kit showing the second of its two cameras.
const char *const sceneKitFile =
    "#Inventor V2.1 ascii\n"
    "SceneKit { cameraList NodeKitListPart { containerTypeName \"Switch\" childTypeNames \"CameraKit\""
    " containerNode Switch { whichChild 1"
    " CameraKit { camera PerspectiveCamera { position 0 0 7 } }"
    " CameraKit { camera PerspectiveCamera { position 0 0 9 } } } } }\n";

TEST_F(PanoscopeCommandsTest, SceneKitsKeepTheirCamerasThroughImportAndSave) {
    ASSERT_TRUE(fileCommand(PS_OPEN, dir.write("kit.iv", sceneKitFile)));
    // The kit lies one level down. A top-level node that is not a separator comes in under a
    // separator made by the read, while a lone top-level separator is taken as it is.
    SoSceneKit *sceneKit = static_cast<SoSceneKit *>(static_cast<SoGroup *>(selection->getChild(0))->getChild(0));
    ASSERT_TRUE(sceneKit->isOfType(SoSceneKit::getClassTypeId()));
    EXPECT_EQ(sceneKit->getCameraNumber(), -1) << "a loaded kit shows no camera";
    // The view was taken over from the kit's chosen camera.
    EXPECT_EQ(viewer->getCurrentViewer()->getCamera()->position.getValue(), SbVec3f(0, 0, 9));

    // An import switches every kit off again; the first number must stay.
    ASSERT_TRUE(fileCommand(PS_IMPORT, dir.write("more.iv", cube)));
    // Moves the view to a distance that neither of the file's cameras has, 12 against 7 and 9, so
    // the saved position shows where it came from.
    viewer->getCurrentViewer()->getCamera()->position.setValue(0, 0, 12);
    ASSERT_TRUE(fileCommand(PS_SAVE_AS, dir.path() + "/out.iv"));
    // The kit gets its camera number back for the writing alone; in the live scene it must again
    // show none, or its camera would compete with the viewer's.
    EXPECT_EQ(sceneKit->getCameraNumber(), -1) << "switched off again after saving";

    SoSeparator *saved = readBack(dir.path() + "/out.iv");
    ASSERT_NE(saved, nullptr);
    saved->ref();
    // The saved root holds the selection's children: first the separator around the kit, then the
    // imported cube. The kit is therefore the first child of the first child.
    SoSeparator *first = static_cast<SoSeparator *>(saved->getChild(0));
    SoSceneKit *savedKit = static_cast<SoSceneKit *>(first->getChild(0));
    ASSERT_TRUE(savedKit->isOfType(SoSceneKit::getClassTypeId()));
    // The file's switch had whichChild 1. That number has to survive the open, the import that
    // switches the kits off again, and the save.
    EXPECT_EQ(savedKit->getCameraNumber(), 1);
    // Its chosen camera carries the view that was on screen.
    SoNodeKitListPart *cameras = static_cast<SoNodeKitListPart *>(savedKit->getPart("cameraList", FALSE));
    // FALSE asks getPart not to create a missing part, so a list lost in saving shows up as null
    // and not as a fresh, empty one.
    ASSERT_NE(cameras, nullptr);
    ASSERT_EQ(cameras->getNumChildren(), 2);
    SoCamera *camera = static_cast<SoCamera *>(static_cast<SoBaseKit *>(cameras->getChild(1))->getPart("camera", FALSE));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->position.getValue(), SbVec3f(0, 0, 12));
    saved->unref();
}

// The toolkit writes a File node as its name alone: what the user changed
// below one would be gone from the saved file.
TEST_F(PanoscopeCommandsTest, WhatAFileNodeIncludesIsEditedAndSavedInItsPlace) {
    const std::string part = dir.write("part.iv", "#Inventor V2.1 ascii\nSeparator { Cube {} Sphere {} }\n");
    testing::internal::CaptureStderr();
    // The included name is relative, and part.iv lies in the same folder as main.iv.
    ASSERT_TRUE(fileCommand(PS_OPEN, dir.write("main.iv", "#Inventor V2.1 ascii\nSeparator { File { name \"part.iv\" } }\n")));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("\"part.iv\", which a File node includes, is saved in place of the File node"),
              std::string::npos)
        << said;
    // The sphere exists in part.iv alone, so finding it under the selection shows that the
    // included nodes are part of the scene and can be edited.
    SoSearchAction spheres;
    spheres.setType(SoSphere::getClassTypeId());
    spheres.apply(selection);
    ASSERT_NE(spheres.getPath(), nullptr);
    selection->select(spheres.getPath());
    viewer->runCommand(PS_DELETE);

    ASSERT_TRUE(fileCommand(PS_SAVE_AS, dir.path() + "/edited.iv"));
    SoSeparator *saved = readBack(dir.path() + "/edited.iv");
    ASSERT_NE(saved, nullptr);
    saved->ref();
    // Just one of the three types may be found: the File node has been replaced by what it
    // included, the sphere was deleted before the save, and the cube is left.
    for (SoType type : {SoFile::getClassTypeId(), SoSphere::getClassTypeId(), SoCube::getClassTypeId()}) {
        SoSearchAction search;
        search.setType(type);
        search.apply(saved);
        EXPECT_EQ(search.getPath() != nullptr, type == SoCube::getClassTypeId()) << type.getName().getString();
    }
    saved->unref();
    std::string error;
    // Reads part.iv itself again, to show that deleting the sphere in the scene did not reach the
    // file on disk.
    SoSeparator *included = platform::readSceneFile(part, error);
    ASSERT_NE(included, nullptr) << error;
    included->ref();
    SoSearchAction search;
    search.setType(SoSphere::getClassTypeId());
    search.apply(included);
    EXPECT_NE(search.getPath(), nullptr) << "the included file is left as it was";
    included->unref();
}

// A selection node that another program saved in a file took every click
// on what it holds for itself: nothing could be selected there.
TEST_F(PanoscopeCommandsTest, AClickSelectsWhatASelectionNodeInTheFileHolds) {
    testing::internal::CaptureStderr();
    // The node has a name, a field every separator has (renderCaching) and one that only a
    // selection has (policy). The name, the child and renderCaching must come through when it is
    // replaced by a plain separator.
    ASSERT_TRUE(fileCommand(PS_OPEN, dir.write("nested.iv", "#Inventor V2.1 ascii\n"
                                                              "Separator { DEF Inner Selection { policy TOGGLE"
                                                              " renderCaching OFF Cube {} } }\n")));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Selection"), std::string::npos) << said;
    SoSearchAction selections;
    selections.setType(SoSelection::getClassTypeId());
    selections.setInterest(SoSearchAction::ALL);
    selections.apply(selection);
    // The search starts at the viewer's selection and counts it too, so one means that none is
    // left below it.
    EXPECT_EQ(selections.getPaths().getLength(), 1) << "the viewer's own selection alone";
    // Looked up by name, so the node standing in the old one's place must have taken over its
    // name. The cast holds for a selection as well, since SoSelection derives from SoSeparator.
    SoSeparator *inner = static_cast<SoSeparator *>(SoNode::getByName("Inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getNumChildren(), 1);
    EXPECT_EQ(inner->renderCaching.getValue(), SoSeparator::OFF);

    // A click in the middle of the view, on the cube, as the viewer hands it on.
    const SbViewportRegion region(100, 100);
    // The centre of the 100 by 100 region, where the cube at the origin is drawn.
    const SbVec2s middle(50, 50);
    // SoSelection notes what is under the pointer at the press and selects at the release, so a
    // click needs both events at the same place.
    for (SoButtonEvent::State state : {SoButtonEvent::DOWN, SoButtonEvent::UP}) {
        SoMouseButtonEvent click;
        click.setButton(SoMouseButtonEvent::BUTTON1);
        click.setState(state);
        click.setPosition(middle);
        SoHandleEventAction handle(region);
        handle.setEvent(&click);
        handle.apply(viewer->getSceneRoot());
    }
    ASSERT_EQ(selection->getNumSelected(), 1);
    EXPECT_TRUE(static_cast<SoFullPath *>(selection->getPath(0))->getTail()->isOfType(SoCube::getClassTypeId()));
}

// Pasted and dropped data come in as a read scene does: cameras out, scene
// kits showing none, and a kit's own choice back in a saved file.
TEST_F(PanoscopeCommandsTest, PastedScenesLeaveTheirCamerasOutAndKitsKeepTheirChoice) {
    const std::string header = "#Inventor V2.1 ascii\n";
    // The data may have one header only. Adding header.size(), 21 characters, to the second text's
    // pointer skips its own header line, which leaves two top-level objects: the separator and the
    // scene kit.
    const std::string data = header +
                             "Separator { PerspectiveCamera { position 0 0 50 }"
                             " DEF S Switch { whichChild 0 OrthographicCamera {} } Cube {} }\n" +
                             (sceneKitFile + header.size());
    ASSERT_TRUE(viewer->pasteData(data.data(), data.size()));
    SoSearchAction cameras;
    cameras.setType(SoCamera::getClassTypeId(), TRUE);
    // TRUE includes derived classes, so perspective and orthographic cameras both count. The kit's
    // own cameras do not, because a plain search does not look inside node kits.
    cameras.setInterest(SoSearchAction::ALL);
    cameras.apply(selection);
    EXPECT_EQ(cameras.getPaths().getLength(), 0) << "cameras left in the pasted scene";
    SoSearchAction kits;
    kits.setType(SoSceneKit::getClassTypeId());
    kits.apply(selection);
    ASSERT_NE(kits.getPath(), nullptr);
    SoSceneKit *kit = static_cast<SoSceneKit *>(static_cast<SoFullPath *>(kits.getPath())->getTail());
    EXPECT_EQ(kit->getCameraNumber(), -1) << "a pasted kit shows no camera";
    // The switch had chosen its orthographic camera. With that child gone, the number 0 would
    // point at nothing, so it must show none.
    EXPECT_EQ(static_cast<SoSwitch *>(SoNode::getByName("S"))->whichChild.getValue(), SO_SWITCH_NONE);

    // Copied on and pasted into a new scene, the kit keeps its choice.
    selection->deselectAll();
    // The path belongs to the search action, which therefore has to stay alive and must not be
    // applied again before this. With the old selection cleared first, the copy holds the kit
    // alone.
    selection->select(kits.getPath());
    viewer->runCommand(PS_COPY);
    const std::string copied = viewer->clipboardContents();
    // The new scene drops the kit that was copied, so the camera number checked below can only
    // have come along in the copied data.
    viewer->runCommand(PS_NEW);
    ASSERT_TRUE(viewer->pasteData(copied.data(), copied.size()));
    ASSERT_TRUE(fileCommand(PS_SAVE_AS, dir.path() + "/pasted.iv"));
    SoSeparator *saved = readBack(dir.path() + "/pasted.iv");
    ASSERT_NE(saved, nullptr);
    saved->ref();
    // One child, the kit: the separator with the cube was not selected and so was not copied.
    ASSERT_EQ(saved->getNumChildren(), 1);
    ASSERT_TRUE(saved->getChild(0)->isOfType(SoSceneKit::getClassTypeId()));
    EXPECT_EQ(static_cast<SoSceneKit *>(saved->getChild(0))->getCameraNumber(), 1);
    saved->unref();
}

TEST_F(PanoscopeCommandsTest, MenusShowTheComponentsStatesWhenMapped) {
    viewer->runCommand(PS_JACK);
    // With the trackball chosen later, the menu has to show that kind and no longer None.
    // Manipulator kinds exclude each other, while PS_REPLACE is a toggle apart from them and must
    // read off after its command.
    viewer->runCommand(PS_JACK); // the same kind again: none
    viewer->updateMenu(PS_MANIPS);
    EXPECT_TRUE(on(PS_NO_MANIP));
    EXPECT_FALSE(on(PS_JACK));
    viewer->runCommand(PS_TRACKBALL);
    viewer->runCommand(PS_REPLACE);
    viewer->updateMenu(PS_MANIPS);
    EXPECT_TRUE(on(PS_TRACKBALL));
    EXPECT_FALSE(on(PS_NO_MANIP));
    EXPECT_FALSE(on(PS_REPLACE));

    viewer->runCommand(PS_SHIFT_SELECTION);
    viewer->updateMenu(PS_SELECTION);
    EXPECT_TRUE(on(PS_SHIFT_SELECTION));
    EXPECT_FALSE(on(PS_SINGLE_SELECTION));

    viewer->runCommand(PS_BLEND);
    viewer->updateMenu(PS_VIEWING);
    EXPECT_TRUE(on(PS_BLEND));
    EXPECT_FALSE(on(PS_SCREEN_DOOR));
    // The examiner is the viewer the component starts with; no command in this test changes it.
    EXPECT_TRUE(on(PS_EXAMINER_VIEWER));

    ASSERT_TRUE(fileCommand(PS_IMPORT, dir.write("a.iv", cube)));
    viewer->updateMenu(PS_EDIT);
    EXPECT_TRUE(sensitive(PS_PICK_ALL));
    // Nothing is selected yet, so there is nothing to cut, while Pick All needs no more than a
    // scene with objects in it.
    EXPECT_FALSE(sensitive(PS_CUT));
    selection->select(selection->getChild(0));
    viewer->updateMenu(PS_EDIT);
    EXPECT_TRUE(sensitive(PS_CUT));
    EXPECT_TRUE(sensitive(PS_PASTE));
}

TEST_F(PanoscopeCommandsTest, CopyAndPasteOfTwoObjectsAddsExactlyTwo) {
    ASSERT_TRUE(fileCommand(PS_IMPORT, dir.write("three.iv", "#Inventor V2.1 ascii\n"
                                                             "Separator { Cube {} } Separator { Sphere {} } Separator { Cone {} }\n")));
    // Three separators at the top of the file come in under one group. Each path below therefore
    // runs from the selection through child 0 to one of the three.
    SoGroup *scene = static_cast<SoGroup *>(selection->getChild(0));
    ASSERT_EQ(scene->getNumChildren(), 3);
    SoPath *first = new SoPath(selection);
    first->append(0);
    first->append(0);
    SoPath *last = new SoPath(selection);
    last->append(0);
    last->append(2);
    selection->policy = SoSelection::SHIFT;
    selection->select(first);
    selection->select(last);
    viewer->runCommand(PS_COPY);
    std::string copied = viewer->clipboardContents();
    ASSERT_FALSE(copied.empty());

    ASSERT_TRUE(viewer->pasteData(copied.data(), copied.size()));
    // The scene read from the file counts once and each pasted object once, 1 + 2 = 3. The two
    // selected paths checked next are the pasted objects, which is what the later cut removes.
    ASSERT_EQ(selection->getNumChildren(), 3) << "the scene and the two pasted objects";
    EXPECT_EQ(selection->getNumSelected(), 2);

    viewer->runCommand(PS_CUT);
    EXPECT_EQ(selection->getNumChildren(), 1);
    // The cut took the pasted objects, 3 - 2 = 1 child left, and put them on the clipboard. The
    // same text as before shows that copying, pasting and cutting again changed nothing in them.
    EXPECT_EQ(viewer->clipboardContents(), copied);
}

TEST_F(PanoscopeCommandsTest, DropsImportFilesAndDataAndLeaveAPendingSaveAlone) {
    // The drop callbacks are static members of MyDropSite, called here directly as a finished drop
    // would call them, with the data registered beside them.
    ASSERT_NE(MyDropSite::iconDropCB, nullptr);
    viewer->setFileMode(PS_SAVE_AS); // the file dialog waits for a name to save under
    EXPECT_TRUE(MyDropSite::iconDropCB(MyDropSite::dropCBData, dir.write("a.iv", cube).c_str()));
    EXPECT_EQ(selection->getNumChildren(), 1);
    // The drop brings in a file while a Save As is waiting for its name. If the drop left its own
    // mode behind, the name chosen later would be read from and not written to.
    EXPECT_EQ(viewer->getFileMode(), PS_SAVE_AS);

    std::string data = "#Inventor V2.1 ascii\nSeparator { Sphere {} }\n";
    // In this list, entry 1 is a target whose bytes are scene data, and entry 2 one whose bytes
    // are a file name. The same sphere data is therefore taken under one and refused under the
    // other.
    const Atom *imports = MyDropSite::importList;
    EXPECT_TRUE(MyDropSite::objDropCB(MyDropSite::dropCBData, imports[1], &data[0], data.size()));
    EXPECT_EQ(selection->getNumChildren(), 2);
    // A file-name target, or data that reads as no scene, adds nothing.
    EXPECT_FALSE(MyDropSite::objDropCB(MyDropSite::dropCBData, imports[2], &data[0], data.size()));
    std::string junk = "not a scene";
    EXPECT_FALSE(MyDropSite::objDropCB(MyDropSite::dropCBData, imports[1], &junk[0], junk.size()));
    EXPECT_EQ(selection->getNumChildren(), 2);
}

namespace {

// Another client's clipboard, as far as a paste can tell: the CLIPBOARD
// selection owned by a window of its own, handing over fixed bytes.
class ForeignClipboard {
  public:
    ForeignClipboard(Widget topLevel, const std::string &bytes) {
        // The bytes are static because the convert procedure is a plain function that gets no
        // pointer to this object. One such clipboard can be used at a time; a second would replace
        // the bytes of the first.
        held = bytes;
        // The shell is never shown but has to be realized, since an X selection is owned by a
        // window.
        shell = XtVaCreatePopupShell("foreignClipboard", topLevelShellWidgetClass, topLevel, XmNwidth, 10,
                                     XmNheight, 10, XmNmappedWhenManaged, False, NULL);
        XtRealizeWidget(shell);
        // The time of this process's last event may be older than a change
        // of the clipboard another client made since: the server's own time
        // is never refused.
        const Time now = suitetest::serverTime(shell);
        // Stays false if no server time was obtained or Xt did not grant the ownership. Tests
        // check it before pasting, as the paste would otherwise ask whoever owns the clipboard.
        owned = now && XtOwnSelection(shell, XInternAtom(XtDisplay(shell), "CLIPBOARD", False), now, convert,
                                      nullptr, nullptr);
    }
    // The shell's window goes with it, and the X server ends the ownership of a selection whose
    // window is destroyed.
    ~ForeignClipboard() { XtDestroyWidget(shell); }
    bool owned = false;
    static int requests; // conversions asked of it

  private:
    static Boolean convert(Widget w, Atom *, Atom *target, Atom *type, XtPointer *value, unsigned long *length,
                           int *format) {
        // Any other target is refused, and the refusal is not counted in requests.
        if (*target != XInternAtom(XtDisplay(w), "INVENTOR_2_1", False))
            return False;
        requests++;
        // No done procedure was given to XtOwnSelection, so Xt itself frees the value with XtFree
        // once it is transferred. It must therefore be a fresh XtMalloc block and not the static
        // string's own memory.
        char *copy = XtMalloc(Cardinal(held.size()));
        memcpy(copy, held.data(), held.size());
        *type = *target;
        *value = copy;
        *length = held.size();
        *format = 8;
        return True;
    }
    static std::string held;
    Widget shell = nullptr;
};

std::string ForeignClipboard::held;
int ForeignClipboard::requests = 0;

} // namespace

TEST_F(PanoscopeCommandsTest, AReadErrorOfDroppedOrPastedDataOrOfAnEnvironmentIsSaidOnce) {
    // The toolkit prints its own reasons as it reads; the reader's own
    // refusals are left for the program to print.
    const suitetest::HostileScene &refused = suitetest::hostileScenes()[0];
    // Each input comes with a piece of the message it must cause, one from the toolkit and one
    // from the reader.
    struct Input {
        const char *what;
        std::string bytes, reason;
    } inputs[] = {
        {"the toolkit's reason", "#Inventor V2.1 ascii\nSeparator { Cube { width } }\n",
         "Couldn't read value for field \"width\""},
        {"the reader's reason", refused.bytes, refused.reason},
    };
    // The same bytes go in by three ways: a drop, a paste and an environment file. With two inputs
    // that makes six runs, each with its own capture of the terminal output.
    struct Site {
        const char *what;
        std::function<void(const std::string &)> feed;
    } sites[] = {
        {"dropped data",
         [&](const std::string &bytes) {
             // The drop callback takes a pointer to bytes it may change, so it gets a copy and the
             // shared input stays as it is.
             std::string data = bytes;
             EXPECT_FALSE(MyDropSite::objDropCB(MyDropSite::dropCBData, MyDropSite::importList[1], &data[0],
                                                data.size()));
         }},
        {"pasted data",
         [&](const std::string &bytes) {
             ForeignClipboard foreign(topLevel, bytes);
             ASSERT_TRUE(foreign.owned);
             const int before = ForeignClipboard::requests;
             viewer->runCommand(PS_PASTE);
             // A paste is asynchronous: the command only asks the clipboard's owner, and the
             // answer arrives as X events. They are processed until the paste is over, or the
             // message would come after the capture has ended.
             ASSERT_TRUE(suitetest::processEventsUntil([&] { return !viewer->isPasting(); }));
             // One conversion more than before shows that the bytes came from this clipboard and
             // not from something the program had copied itself.
             EXPECT_EQ(ForeignClipboard::requests, before + 1) << "the paste asked this clipboard";
         }},
        {"environment file",
         [&](const std::string &bytes) {
             dialogs.errors.clear();
             fileCommand(PS_READ_ENV, dir.write("bad.env", bytes));
             ASSERT_EQ(dialogs.errors.size(), 1u);
             EXPECT_EQ(dialogs.errors[0].lines[0], "Error reading file: " + dir.file("bad.env"));
         }},
    };
    for (const Site &site : sites)
        for (const Input &input : inputs) {
            SCOPED_TRACE(std::string(site.what) + ", " + input.what);
            testing::internal::CaptureStderr();
            site.feed(input.bytes);
            const std::string messages = testing::internal::GetCapturedStderr();
            // None would mean that the reason was lost, and two that both the toolkit and the
            // program printed it.
            EXPECT_EQ(suitetest::occurrences(messages, input.reason), 1) << messages;
            EXPECT_EQ(selection->getNumChildren(), 0) << "nothing is added";
        }
}

// A modeler's own kit, as that modeler copies it: a class this program does
// not know, read with its fields but with nothing to draw. The paste (or a
// drop) says so and adds nothing, where it used to add an invisible object.
TEST_F(PanoscopeCommandsTest, PastedObjectsOfAnUnknownKindAreRefusedWithTheReason) {
    // Written as a path: the head node, then the count 0 of child indices, so the head is itself
    // the object copied. The fields list tells the reader the types of an unknown class's fields,
    // which lets it read past the node.
    const std::string kit = "#Inventor V2.1 ascii\nPath { GeneralizedCylinder {\n"
                            "  fields [ SFNode transform, SFNode profileCoords ]\n"
                            "  transform Transform {} profileCoords Coordinate3 { point [ 1 -1 0, 1 1 0 ] } } 0 }\n";
    // Two unknown classes beside a cube. The message must name both, in the plural, and the cube
    // is not added either: the data is refused as a whole.
    const std::string mixed = "#Inventor V2.1 ascii\nSeparator { Cube {} Vase { fields [ SFFloat height ] } "
                              "Lamp { fields [ ] } }\n";
    struct Site {
        const char *what;
        std::function<void(const std::string &)> feed;
    } sites[] = {
        {"pasted",
         [&](const std::string &bytes) {
             ForeignClipboard foreign(topLevel, bytes);
             ASSERT_TRUE(foreign.owned);
             viewer->runCommand(PS_PASTE);
             ASSERT_TRUE(suitetest::processEventsUntil([&] { return !viewer->isPasting(); }));
         }},
        {"dropped",
         [&](const std::string &bytes) {
             std::string data = bytes;
             EXPECT_FALSE(MyDropSite::objDropCB(MyDropSite::dropCBData, MyDropSite::importList[1], &data[0],
                                                data.size()));
         }},
    };
    const struct {
        const std::string &data;
        const char *names;
    } inputs[] = {{kit, "GeneralizedCylinder, a kind of object"}, {mixed, "Vase and Lamp, kinds of object"}};
    // Two ways in and two inputs. The recorded errors are emptied before each run, so the expected
    // count is one every time.
    for (const Site &site : sites)
        for (const auto &input : inputs) {
            SCOPED_TRACE(std::string(site.what) + ", " + input.names);
            dialogs.errors.clear();
            site.feed(input.data);
            ASSERT_EQ(dialogs.errors.size(), 1u);
            EXPECT_EQ(dialogs.errors[0].title, "Paste Error Dialog");
            ASSERT_FALSE(dialogs.errors[0].lines.empty());
            EXPECT_NE(dialogs.errors[0].lines[0].find(std::string("the data holds ") + input.names +
                                                      " that Panoscope does not know"),
                      std::string::npos)
                << dialogs.errors[0].lines[0];
            EXPECT_EQ(selection->getNumChildren(), 0) << "nothing is added";
        }
    // What it does know still pastes, without a word.
    dialogs.errors.clear();
    // The cube takes the same way through the foreign clipboard as the refused objects, so the
    // refusals above were due to the data and not to the paste itself.
    ForeignClipboard foreign(topLevel, cube);
    ASSERT_TRUE(foreign.owned);
    viewer->runCommand(PS_PASTE);
    ASSERT_TRUE(suitetest::processEventsUntil([&] { return !viewer->isPasting(); }));
    EXPECT_EQ(selection->getNumChildren(), 1);
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(PanoscopeCommandsTest, ANewViewerCarriesOnWithTheOldOnesSettings) {
    // Headlight, viewing and automatic clipping are on by default and the draw styles differ from
    // the defaults too, so a new viewer that came with its own settings would fail the checks
    // below.
    SoXtFullViewer *examiner = viewer->getCurrentViewer();
    examiner->setHeadlight(FALSE);
    examiner->setDrawStyle(SoXtViewer::STILL, SoXtViewer::VIEW_LINE);
    examiner->setDrawStyle(SoXtViewer::INTERACTIVE, SoXtViewer::VIEW_POINT);
    examiner->setViewing(FALSE);
    examiner->setAutoClipping(FALSE);
    // Kept in the render action, which each viewer has for itself.
    viewer->runCommand(PS_SORTED_BLEND);
    viewer->runCommand(PS_ANTIALIASING);
    viewer->runCommand(PS_TRACKBALL); // hides the highlight boxes

    // The examiner comes last, so the fourth switch returns to the viewer the test began with.
    const PsEViewer kinds[] = {PS_FLY, PS_WALK, PS_PLANE, PS_EXAMINER};
    const char *titles[] = {"Panoscope (Fly)", "Panoscope (Walk)", "Panoscope (Plane)", "Panoscope (Examiner)"};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(titles[i]);
        SoXtFullViewer *old = viewer->getCurrentViewer();
        // The command is found by adding the viewer kind to PS_EXAMINER_VIEWER. The menu's ids
        // therefore have to follow each other in the order of the PsEViewer values.
        viewer->runCommand(PS_EXAMINER_VIEWER + kinds[i]);
        SoXtFullViewer *now = viewer->getCurrentViewer();
        ASSERT_NE(now, old);
        EXPECT_EQ(viewer->getCurrentViewerKind(), kinds[i]);
        EXPECT_STREQ(viewer->getTitle(), titles[i]);
        EXPECT_FALSE(now->isHeadlight());
        EXPECT_EQ(now->getDrawStyle(SoXtViewer::STILL), SoXtViewer::VIEW_LINE);
        EXPECT_EQ(now->getDrawStyle(SoXtViewer::INTERACTIVE), SoXtViewer::VIEW_POINT);
        EXPECT_FALSE(now->isViewing());
        EXPECT_FALSE(now->isAutoClipping());
        EXPECT_EQ(now->getTransparencyType(), SoGLRenderAction::SORTED_OBJECT_BLEND);
        SbBool smoothing = FALSE;
        int passes = 0;
        now->getAntialiasing(smoothing, passes);
        EXPECT_TRUE(smoothing);
        EXPECT_EQ(passes, 3);
        // The type is checked before the cast below, because isVisible belongs to the box
        // highlight action and not to every render action.
        ASSERT_TRUE(now->getGLRenderAction()->isOfType(SoBoxHighlightRenderAction::getClassTypeId()));
        EXPECT_FALSE(static_cast<SoBoxHighlightRenderAction *>(now->getGLRenderAction())->isVisible());
        EXPECT_EQ(now->getSceneGraph(), viewer->getSceneRoot());
        EXPECT_EQ(old->getSceneGraph(), nullptr) << "only the current viewer has the scene";
    }
    EXPECT_EQ(viewer->getCurrentViewer(), examiner) << "each kind is made once";
    viewer->runCommand(PS_EXAMINER_VIEWER); // the current one again: nothing
    EXPECT_EQ(viewer->getCurrentViewer(), examiner);

    // No manipulator: the boxes show again, in the viewers made before too.
    viewer->runCommand(PS_NO_MANIP);
    // The fly viewer was made while the trackball hid the boxes and was not the current one when
    // manipulators were switched off, so the change must have reached it as well.
    viewer->runCommand(PS_FLY_VIEWER);
    EXPECT_TRUE(static_cast<SoBoxHighlightRenderAction *>(viewer->getCurrentViewer()->getGLRenderAction())->isVisible());
}

TEST_F(PanoscopeCommandsTest, FogAndAntialiasingToggle) {
    // The command is a toggle: the first run sets haze, the second takes it off again.
    viewer->runCommand(PS_FOG);
    EXPECT_TRUE(viewer->isFogOn());
    EXPECT_EQ(viewer->getEnvironment()->fogType.getValue(), SoEnvironment::HAZE);
    viewer->runCommand(PS_FOG);
    EXPECT_EQ(viewer->getEnvironment()->fogType.getValue(), SoEnvironment::NONE);

    viewer->runCommand(PS_ANTIALIASING);
    SbBool smoothing = FALSE;
    int passes = 0;
    viewer->getCurrentViewer()->getAntialiasing(smoothing, passes);
    EXPECT_TRUE(smoothing);
    EXPECT_EQ(passes, 3);
    viewer->runCommand(PS_ANTIALIASING);
    // Switched off means no smoothing and a single pass, against smoothing and three passes when
    // on. The same two variables are read again, so the second call must really overwrite them.
    viewer->getCurrentViewer()->getAntialiasing(smoothing, passes);
    EXPECT_FALSE(smoothing);
    EXPECT_EQ(passes, 1);
    viewer->updateMenu(PS_VIEWING);
    EXPECT_FALSE(on(PS_ANTIALIASING));
}

// Adds a scene of two objects to the command tests, with paths to them, for the tests that attach
// manipulators and editors to selected objects.
class PanoscopeManipTest : public PanoscopeCommandsTest {
  protected:
    // Two cubes side by side, neither selected.
    void twoCubes() {
        ASSERT_TRUE(fileCommand(PS_IMPORT, dir.write("two.iv", "#Inventor V2.1 ascii\n"
                                                               "Separator { Separator { Cube {} }"
                                                               " Separator { Translation { translation 4 0 0 } Cube {} } }\n")));
        selection->policy = SoSelection::SHIFT;
    }
    // Makes a new path without a reference, so the caller has to ref it or hand it to the
    // selection.
    SoPath *cubePath(int which) {
        SoPath *path = new SoPath(selection);
        path->append(0);
        path->append(which);
        // The cube is child 0 of the first group but child 1 of the second, after the translation.
        // This holds only before anything is inserted: with a transform in front of the second
        // cube, index 1 leads to the transform.
        path->append(which == 0 ? 0 : 1);
        return path;
    }
    int manipsIn(const std::string &text) {
        int n = 0;
        // The manipulator classes used here all have Manip in their names, as in JackManip, so any
        // that were written out as nodes show up in this count.
        for (size_t at = text.find("Manip"); at != std::string::npos; at = text.find("Manip", at + 1))
            n++;
        return n;
    }
};

TEST_F(PanoscopeManipTest, SelectedObjectsGetManipulatorsAndKeepTheirValuesWithout) {
    twoCubes();
    viewer->runCommand(PS_JACK);
    selection->select(cubePath(0));
    selection->select(cubePath(1));
    ASSERT_EQ(viewer->getManipList()->getLength(), 2);
    // The list follows the order of selection, so entry 1 belongs to the second cube.
    SoTransformManip *second = viewer->getManipList()->getManip(1);
    EXPECT_TRUE(second->isOfType(SoJackManip::getClassTypeId()));
    second->translation.setValue(0, 2, 0);

    selection->deselect(1);
    ASSERT_EQ(viewer->getManipList()->getLength(), 1);
    // A plain transform with the jack's values stands where the jack was.
    SoGroup *sep = static_cast<SoGroup *>(static_cast<SoGroup *>(selection->getChild(0))->getChild(1));
    SoNode *left = sep->getChild(1);
    ASSERT_TRUE(left->isOfType(SoTransform::getClassTypeId()));
    // The manipulators derive from SoTransform, so the check above alone would also pass with the
    // jack still in place.
    EXPECT_FALSE(left->isOfType(SoTransformManip::getClassTypeId()));
    EXPECT_EQ(static_cast<SoTransform *>(left)->translation.getValue(), SbVec3f(0, 2, 0));

    // Choosing the kind again means none: the remaining jack goes too.
    viewer->runCommand(PS_JACK);
    EXPECT_EQ(viewer->getManipList()->getLength(), 0);
    EXPECT_EQ(viewer->getManipMode(), 0);
}

TEST_F(PanoscopeManipTest, EveryKindStandsInForTheTransformButIsNeverSavedOrCopied) {
    // One row for each kind: its command, the mode number the viewer must report for it, and its
    // class.
    struct Case {
        int command, mode;
        SoType type;
        bool objectDragsIt; // a pick on the object itself moves the manipulator
    } cases[] = {
        {PS_TRANSFORMER, 1, SoTransformerManip::getClassTypeId(), false},
        {PS_TRACKBALL, 2, SoTrackballManip::getClassTypeId(), false},
        {PS_HANDLE_BOX, 3, SoHandleBoxManip::getClassTypeId(), false},
        {PS_JACK, 4, SoJackManip::getClassTypeId(), true},
        {PS_CENTERBALL, 5, SoCenterballManip::getClassTypeId(), false},
        {PS_TRANSFORM_BOX, 6, SoTransformBoxManip::getClassTypeId(), false},
        {PS_TAB_BOX, 7, SoTabBoxManip::getClassTypeId(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type.getName().getString());
        viewer->runCommand(PS_NEW);
        twoCubes();
        // The kind is chosen before anything is selected, so the manipulator is attached by the
        // selection itself.
        viewer->runCommand(c.command);
        ASSERT_EQ(viewer->getManipMode(), c.mode);
        // The second cube's group, selected whole so that a copy holds the
        // transform: it goes in front of the cube, after the translation.
        SoGroup *sep = static_cast<SoGroup *>(static_cast<SoGroup *>(selection->getChild(0))->getChild(1));
        SoPath *group = cubePath(1);
        group->truncate(3); // the selection, the file's group, the cube's group
        selection->select(group);
        ASSERT_EQ(viewer->getManipList()->getLength(), 1);
        SoTransformManip *manip = viewer->getManipList()->getManip(0);
        EXPECT_EQ(manip->getTypeId(), c.type);
        ASSERT_EQ(sep->getChild(1), manip) << "the manipulator takes the transform's place";
        // Built after the manipulator was inserted. The cube is now child 2 of its group, behind
        // the translation at 0 and the manipulator at 1.
        SoPath *onObject = group->copy();
        onObject->ref();
        onObject->append(2); // the cube, after the translation and the manipulator
        ASSERT_EQ(static_cast<SoFullPath *>(onObject)->getTail()->getTypeId(), SoCube::getClassTypeId());
        SoPath *onOther = cubePath(0);
        onOther->ref();
        // A surrogate is a path outside the dragger on which a pick counts as a pick on the
        // dragger. The jack alone takes its object as one; the other cube must not count for any
        // kind.
        EXPECT_EQ(bool(manip->getDragger()->isPathSurrogateInMySubgraph(onObject)), c.objectDragsIt);
        EXPECT_FALSE(manip->getDragger()->isPathSurrogateInMySubgraph(onOther));
        onOther->unref();
        // Values unlike the defaults are put on the manipulator and then looked for in the saved
        // file, in the copied text, in the plain transform left behind and in the next
        // manipulator.
        manip->translation.setValue(0, 2, 0);
        manip->scaleFactor.setValue(3, 3, 3);

        ASSERT_TRUE(fileCommand(PS_SAVE_AS, dir.path() + "/out.iv"));
        std::string saved = suitetest::readFile(dir.path() + "/out.iv");
        EXPECT_EQ(manipsIn(saved), 0) << saved;
        SoSeparator *back = readBack(dir.path() + "/out.iv");
        ASSERT_NE(back, nullptr);
        back->ref();
        SoSearchAction search;
        search.setType(SoTransform::getClassTypeId());
        search.setInterest(SoSearchAction::ALL);
        search.apply(back);
        // One transform and no more: the first cube was not selected, and the group's Translation
        // node is not an SoTransform.
        ASSERT_EQ(search.getPaths().getLength(), 1) << saved;
        SoNode *written = search.getPaths()[0]->getTail();
        ASSERT_EQ(written->getTypeId(), SoTransform::getClassTypeId()) << saved;
        EXPECT_EQ(static_cast<SoTransform *>(written)->translation.getValue(), SbVec3f(0, 2, 0));
        EXPECT_EQ(static_cast<SoTransform *>(written)->scaleFactor.getValue(), SbVec3f(3, 3, 3));
        back->unref();
        // For the writing, a plain transform takes the manipulator's place. Afterwards the very
        // same node must be back, since the list and its dragger still refer to it.
        EXPECT_EQ(sep->getChild(1), manip) << "the same manipulator is back after the save";

        viewer->runCommand(PS_COPY);
        const std::string copied = viewer->clipboardContents();
        EXPECT_EQ(manipsIn(copied), 0) << copied;
        // The group's own Translation node reads 4 0 0, so this text can only come from the
        // transform that carries the manipulator's values.
        EXPECT_NE(suitetest::collapseSpaces(copied).find("translation 0 2 0"), std::string::npos) << copied;
        EXPECT_EQ(sep->getChild(1), manip) << "and after the copy";
        EXPECT_EQ(manip->translation.getValue(), SbVec3f(0, 2, 0));

        EXPECT_EQ(bool(manip->getDragger()->isPathSurrogateInMySubgraph(onObject)), c.objectDragsIt)
            << "the same manipulator, as it was attached";
        onObject->unref();

        // Detached for good, a plain transform keeps the manipulator's values.
        selection->deselectAll();
        EXPECT_EQ(viewer->getManipList()->getLength(), 0);
        SoNode *left = sep->getChild(1);
        // An exact comparison of types, as a manipulator would also count as a transform by
        // derivation.
        ASSERT_EQ(left->getTypeId(), SoTransform::getClassTypeId());
        EXPECT_EQ(static_cast<SoTransform *>(left)->translation.getValue(), SbVec3f(0, 2, 0));
        EXPECT_EQ(static_cast<SoTransform *>(left)->scaleFactor.getValue(), SbVec3f(3, 3, 3));

        // Selected again, a manipulator takes that transform's place and values.
        SoPath *again = cubePath(1);
        // Cut back to the group before use, because with the transform in place the last step of
        // cubePath no longer leads to the cube.
        again->truncate(3);
        selection->select(again);
        ASSERT_EQ(viewer->getManipList()->getLength(), 1);
        SoTransformManip *second = viewer->getManipList()->getManip(0);
        EXPECT_EQ(sep->getNumChildren(), 3) << "no second transform";
        EXPECT_EQ(sep->getChild(1), second);
        EXPECT_EQ(second->translation.getValue(), SbVec3f(0, 2, 0));
        EXPECT_EQ(second->scaleFactor.getValue(), SbVec3f(3, 3, 3));
        viewer->runCommand(c.command); // the kind again: none
        EXPECT_EQ(sep->getChild(1)->getTypeId(), SoTransform::getClassTypeId());
    }
}

namespace {

// The end of a viewing interaction (a drag of the camera), as a viewer's
// own event handling signals it: its finish callbacks run.
struct ViewerInteraction : SoXtViewer {
    // The two counting methods are protected in SoXtViewer. Named through the derived struct they
    // may be accessed, and since they are the base's members the pointers work on any SoXtViewer;
    // no ViewerInteraction object is ever made. Raising the count from 0 and lowering it back is
    // one whole interaction.
    static void startAndFinish(SoXtViewer *viewer) {
        void (SoXtViewer::*start)() = &ViewerInteraction::interactiveCountInc;
        void (SoXtViewer::*finish)() = &ViewerInteraction::interactiveCountDec;
        (viewer->*start)();
        (viewer->*finish)();
    }
};

} // namespace

TEST_F(PanoscopeManipTest, ATabBoxRemovedInAnotherViewerLeavesTheFirstNothingToCall) {
    twoCubes();
    viewer->runCommand(PS_TAB_BOX);
    SoXtFullViewer *examiner = viewer->getCurrentViewer();
    selection->select(cubePath(0));
    ASSERT_EQ(viewer->getManipList()->getLength(), 1);
    // Runs the finish callbacks while the tab box is attached, the ordinary case, before the
    // viewers are switched.
    ViewerInteraction::startAndFinish(examiner);

    // Attached in one viewer, removed while another is in use: the first
    // must not keep calling on the dragger that went with it.
    viewer->runCommand(PS_FLY_VIEWER);
    SoXtFullViewer *fly = viewer->getCurrentViewer();
    ASSERT_NE(fly, examiner);
    ViewerInteraction::startAndFinish(fly);
    selection->deselectAll();
    ASSERT_EQ(viewer->getManipList()->getLength(), 0);
    viewer->runCommand(PS_EXAMINER_VIEWER);
    ASSERT_EQ(viewer->getCurrentViewer(), examiner);
    // There is no value to compare here: a callback left in either viewer would work on a dragger
    // that no longer exists.
    ViewerInteraction::startAndFinish(examiner);
    ViewerInteraction::startAndFinish(fly);
}

TEST_F(PanoscopeManipTest, AGroupAndAnObjectInsideItShareOneManipulator) {
    // Both selected lead to one transform, in front of the cube inside its
    // group: one manipulator stands there for both, whichever came first,
    // and goes only with the last of them.
    for (bool groupFirst : {true, false}) {
        // Two orders of selection and two kinds make four runs. Later the test also switches
        // viewers, which matters for the tab box and its finish callback.
        for (int command : {PS_TAB_BOX, PS_JACK}) {
            SCOPED_TRACE(std::string(groupFirst ? "group first, " : "object first, ") +
                         (command == PS_TAB_BOX ? "tab box" : "jack"));
            viewer->runCommand(PS_NEW);
            twoCubes();
            viewer->runCommand(command);
            SoGroup *sep = static_cast<SoGroup *>(static_cast<SoGroup *>(selection->getChild(0))->getChild(1));
            // Both paths are made before the first selection. Selecting one inserts a transform,
            // and the other, following that change, has its last index moved from 1 to 2 and still
            // ends at the cube.
            SoPath *group = cubePath(1);
            group->truncate(3);
            SoPath *object = cubePath(1);
            selection->select(groupFirst ? group : object);
            ASSERT_EQ(viewer->getManipList()->getLength(), 1);
            SoTransformManip *manip = viewer->getManipList()->getManip(0);
            ASSERT_EQ(sep->getChild(1), manip);
            // The path not selected yet followed the insertion.
            ASSERT_EQ(static_cast<SoFullPath *>(object)->getTail()->getTypeId(), SoCube::getClassTypeId());
            selection->select(groupFirst ? object : group);
            ASSERT_EQ(selection->getNumSelected(), 2);
            // The list has an entry for each selected path, so its length is 2 even though both
            // entries hold the same manipulator.
            ASSERT_EQ(viewer->getManipList()->getLength(), 2);
            EXPECT_EQ(viewer->getManipList()->getManip(1), manip) << "no second manipulator in its place";
            EXPECT_EQ(sep->getNumChildren(), 3);
            EXPECT_EQ(sep->getChild(1), manip);
            manip->translation.setValue(0, 2, 0);

            // Saved once as a plain transform, and the same manipulator back.
            ASSERT_TRUE(fileCommand(PS_SAVE_AS, dir.path() + "/out.iv"));
            std::string saved = suitetest::readFile(dir.path() + "/out.iv");
            EXPECT_EQ(manipsIn(saved), 0) << saved;
            EXPECT_NE(suitetest::collapseSpaces(saved).find("translation 0 2 0"), std::string::npos) << saved;
            EXPECT_EQ(sep->getChild(1), manip);

            // A switch of viewers moves the tab box's one finish callback.
            SoXtFullViewer *examiner = viewer->getCurrentViewer();
            viewer->runCommand(PS_FLY_VIEWER);
            SoXtFullViewer *fly = viewer->getCurrentViewer();

            // Removes the path selected first, whichever of the two that was in this run.
            selection->deselect(0);
            ASSERT_EQ(viewer->getManipList()->getLength(), 1);
            EXPECT_EQ(sep->getChild(1), manip) << "it still serves the other selected path";
            selection->deselectAll();
            EXPECT_EQ(viewer->getManipList()->getLength(), 0);
            SoNode *left = sep->getChild(1);
            ASSERT_EQ(left->getTypeId(), SoTransform::getClassTypeId());
            EXPECT_EQ(static_cast<SoTransform *>(left)->translation.getValue(), SbVec3f(0, 2, 0));
            // Neither viewer calls on the dragger that went.
            ViewerInteraction::startAndFinish(fly);
            ViewerInteraction::startAndFinish(examiner);
            // Returns to the examiner, so the next run again starts there and its switch to the
            // fly viewer is a real one.
            viewer->runCommand(PS_EXAMINER_VIEWER);
            viewer->runCommand(command); // the kind again: none
        }
    }
}

TEST_F(PanoscopeManipTest, TheColourEditorFollowsTheSelection) {
    twoCubes();
    selection->select(cubePath(0));
    // Opened with one cube already selected, the editor must attach to it at once.
    viewer->runCommand(PS_COLOR_EDITOR);
    ASSERT_NE(viewer->getColorEditor(), nullptr);
    EXPECT_TRUE(viewer->getColorEditor()->isAttached());
    // Editors follow the selection while they can be seen.
    ASSERT_TRUE(suitetest::processEventsUntil([&] { return viewer->getColorEditor()->isVisible(); }));
    selection->deselectAll();
    EXPECT_FALSE(viewer->getColorEditor()->isAttached());
    selection->select(cubePath(1));
    EXPECT_TRUE(viewer->getColorEditor()->isAttached());
    // The cube now has a material of its own just before it.
    SoGroup *sep = static_cast<SoGroup *>(static_cast<SoGroup *>(selection->getChild(0))->getChild(1));
    // Index 1 lies between the translation and the cube, so the new material colours this cube and
    // not the other one.
    EXPECT_TRUE(sep->getChild(1)->isOfType(SoMaterial::getClassTypeId()));
}

TEST_F(PanoscopeManipTest, APickOnAnAttachedManipulatorKeepsItsObject) {
    twoCubes();
    viewer->runCommand(PS_TRACKBALL);
    SoPath *cube = cubePath(0);
    selection->select(cube);
    ASSERT_EQ(viewer->getManipList()->getLength(), 1);
    SoTransformManip *manip = viewer->getManipList()->getManip(0);

    // Every point along the z axis through the first cube: the trackball's
    // bands cross it, and so does the cube.
    SoRayPickAction pick{SbViewportRegion(100, 100)};
    // The ray starts at z = 20 and runs down the z axis through the first cube at the origin. The
    // second cube, moved to x = 4, is out of its way.
    pick.setRay(SbVec3f(0, 0, 20), SbVec3f(0, 0, -1));
    pick.setPickAll(TRUE);
    pick.apply(selection);
    const SoPickedPointList &points = pick.getPickedPointList();
    bool onManip = false, onCube = false;
    for (int i = 0; i < points.getLength(); i++) {
        SoFullPath *picked = static_cast<SoFullPath *>(points[i]->getPath());
        // Asked of the full path, because the parts of the manipulator's dragger that are hit lie
        // below nodes whose children SoPath hides.
        bool throughManip = picked->containsNode(manip);
        SoPath *chosen = viewer->filterPick(points[i]);
        if (throughManip) {
            onManip = true;
            // The paths are compared by their contents, as the result is a copy and not the
            // selection's own path object.
            EXPECT_TRUE(*chosen == *selection->getPath(0)) << "the manipulator's object stays selected";
            EXPECT_NE(chosen, viewer->getManipList()->getSelectionPath(0)) << "a fresh copy";
            // The fresh copy has no reference yet; ref followed by unref deletes it.
            chosen->ref();
            chosen->unref();
        } else {
            onCube = true;
            // A pick that does not go through the manipulator comes back as the same path object,
            // unchanged.
            EXPECT_EQ(chosen, points[i]->getPath());
        }
    }
    // Both kinds of point must have turned up. Without these two checks a ray that hit nothing
    // would pass, as the loop would check nothing.
    EXPECT_TRUE(onManip) << "the ray missed the trackball";
    EXPECT_TRUE(onCube);
}
