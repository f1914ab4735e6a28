// cogbench: build planar mechanisms on a table top.

#include "main/FileCommands.h"
#include "main/MenuTable.h"
#include "panoscope/OverlayLogo.h"
#include "main/Startup.h"
#include "main/WorldViewer.h"
#include "platform/DeepStack.h"
#include "platform/Help.h"
#include "platform/MenuBar.h"
#include "platform/MotifDialogs.h"
#include "pieces/Arrow.h"
#include "pieces/Bell.h"
#include "pieces/DoubleArrow.h"
#include "pieces/DoubleStrut.h"
#include "pieces/RigidStrut.h"
#include "pieces/RotorMotor.h"
#include "pieces/Wheel.h"
#include "workspace/ButtonStrip.h"
#include "workspace/PartValues.h"
#include "workspace/Sound.h"
#include "workspace/WorldInfo.h"

#include <Inventor/SoDB.h>
#include <Inventor/Xt/SoXt.h>
#include <Inventor/Xt/SoXtRenderArea.h>
#include <Inventor/Xt/viewers/SoXtExaminerViewer.h>
#include <Inventor/nodes/SoPickStyle.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>
#include <Xm/Form.h>
#include <Xm/ToggleBG.h>

#include <Inventor/actions/SoGLRenderAction.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// Program-wide state of the application.
static int soundRequested = 1;
// Already resolved against the folder the user started in, by parseCommandLine.
static std::vector<std::string> commandLineFiles;
static Widget mainForm = nullptr;
static ButtonStrip *buttonStrip = nullptr;
static SoXtExaminerViewer *examinerViewer = nullptr;
static WorldInfo *worldInfo = nullptr;

// Does not return when the usage text is due: printUsage exits, with 1 if a bad option was among
// the arguments and 0 for a plain -h.
static void parseArgs(int argc, char **argv) {
    CommandLine line = parseCommandLine(argc, argv);
    if (line.usageRequested)
        printUsage(argv[0], line.usageError ? 1 : 0);
    soundRequested = line.soundRequested;
    commandLineFiles = line.files;
}

// ---- Menus, file commands, dialogs and help ----

static std::vector<platform::MenuItemRecord> menuItems;
// Null while the menu bar is being built; runCogbench sets it and worldInfo before the main loop
// delivers the first menu event, so menuItemCB uses both unchecked.
static FileCommands *fileCommands = nullptr;

static void showHelp() { platform::showHelpDocument("cogbench.help"); }

static void menuItemCB(Widget, XtPointer clientData, XtPointer) {
    switch (static_cast<platform::MenuItemRecord *>(clientData)->id) {
    case FILE_NEW: fileCommands->fileNew(); break;
    case FILE_OPEN: fileCommands->fileOpen(); break;
    case FILE_SAVE: fileCommands->fileSave(); break;
    case FILE_SAVE_AS: fileCommands->fileSaveAs(); break;
    case FILE_QUIT: fileCommands->fileQuit(); break;
    case EDIT_DELETE: worldInfo->deleteCurrentPiece(); break;
    case EDIT_UNDELETE: worldInfo->undeletePiece(); break;
    // The option entries flip the program's own state and never read the widget, so a toggle and
    // its state must start out equal or they stay opposite from then on.
    case OPTIONS_SHADOWS: worldInfo->setShadowOn(!worldInfo->isShadowOn()); break;
    case OPTIONS_SOUND: Sound::doAudio = Sound::doAudio ? 0 : 1; break;
    case OPTIONS_TABLE: worldInfo->setTableOn(!worldInfo->isTableOn()); break;
    case OPTIONS_TRANSPARENCY:
        // Any type other than SCREEN_DOOR goes back to SCREEN_DOOR, so the entry switches between
        // just two of the toolkit's types.
        examinerViewer->setTransparencyType(examinerViewer->getTransparencyType() == SoGLRenderAction::SCREEN_DOOR
                                                ? SoGLRenderAction::DELAYED_BLEND
                                                : SoGLRenderAction::SCREEN_DOOR);
        break;
    case HELP_HELP: showHelp(); break;
    default: break;
    }
}

// ---- The palette: one small, unpickable model of each piece on the strip ----

static void addRigidStrutCB(void *world, SoDragger *) { static_cast<WorldInfo *>(world)->addNewRigidStrut(); }
// The untyped pointer is the worldInfo that buildPalette hands to addButton; the cast is valid
// only while exactly that type is passed there.
static void addDoubleStrutCB(void *world, SoDragger *) { static_cast<WorldInfo *>(world)->addNewDoubleStrut(); }
static void addWheelCB(void *world, SoDragger *) { static_cast<WorldInfo *>(world)->addNewWheel(); }
static void addArrowCB(void *world, SoDragger *) { static_cast<WorldInfo *>(world)->addNewArrow(); }
static void addDoubleArrowCB(void *world, SoDragger *) { static_cast<WorldInfo *>(world)->addNewDoubleArrow(); }
static void addBellCB(void *world, SoDragger *) { static_cast<WorldInfo *>(world)->addNewBell(); }
static void addRotorMotorCB(void *world, SoDragger *) { static_cast<WorldInfo *>(world)->addNewRotorMotor(); }

// Builds one model for each button, sets its parts to a pose that suits the strip, then adds the
// buttons in the order of the icon calls. The models never enter the world: a button's callback
// has WorldInfo make a new piece. Needs buttonStrip and worldInfo set and the classes registered.
static void buildPalette() {
    SoPickStyle *unpickable = new SoPickStyle;
    unpickable->ref();
    unpickable->style = SoPickStyle::UNPICKABLE;
    // The override makes this style win over pick styles inside the pieces, so their draggers
    // cannot take a click meant for the button.
    unpickable->setOverride(TRUE);

    struct Icon {
        SoSeparator *root;
        SoDraggerCB *callback;
    };
    std::vector<Icon> icons;
    // Returns the piece it was given, typed as MechPiece, so a caller that sets fields of its own
    // class casts back to the class it has just created.
    auto icon = [&](MechPiece *piece, SoDraggerCB *callback) {
        SoSeparator *root = new SoSeparator;
        // The vector holds bare pointers, so this reference keeps the graph alive until the strip
        // gets it.
        root->ref();
        root->addChild(unpickable);
        SoTransform *place = new SoTransform;
        // Scaling applies before the translation, so a point at height y lands at 0.4 y - 0.4: the
        // wheel's origin at 1.5 comes to 0.2, and an origin at 1 comes to 0.
        place->scaleFactor.setValue(0.4f, 0.4f, 0.4f);
        place->translation.setValue(0, -0.4f, 0);
        root->addChild(place);
        root->addChild(piece);
        icons.push_back({root, callback});
        return piece;
    };

    icon(new RigidStrut, addRigidStrutCB);
    DoubleStrut *doubleStrut = static_cast<DoubleStrut *>(icon(new DoubleStrut, addDoubleStrutCB));
    // Each pair names a part, with a dot for a part inside a part, and gives its field values as
    // text.
    setPartValues(doubleStrut, {{"strut1.endPointAxle", "origin 0 2.732 0"}});
    doubleStrut->size1 = 2;
    doubleStrut->size2 = 2;
    setPartValues(doubleStrut, {{"strut1.originAxle", "origin -1.5 1 0"}, {"strut2.endPointAxle", "origin 1.5 1 0"}});
    Wheel *wheel = static_cast<Wheel *>(icon(new Wheel, addWheelCB));
    setPartValues(wheel, {{"originAxle", "origin 0 1.5 0"}});
    wheel->radius = 1;
    wheel->zRotation = 0;
    Arrow *arrow = static_cast<Arrow *>(icon(new Arrow, addArrowCB));
    setPartValues(arrow, {{"originAxle", "origin -1 1 0"}, {"dirPointAxle", "origin 0 2 0"}});
    arrow->length = 3;
    setPartValues(icon(new DoubleArrow, addDoubleArrowCB), {{"arrow1.originAxle", "origin -1.5 1 0"},
                                                             {"arrow2.originAxle", "origin 1.5 1 0"},
                                                             {"arrow1", "length 1.5"},
                                                             {"arrow2", "length 2.5"}});
    setPartValues(icon(new Bell, addBellCB), {{"arrow1.originAxle", "origin -2 1 0"},
                                               {"arrow2.originAxle", "origin 1.5 1 0"},
                                               {"arrow1", "length 1.5"},
                                               {"arrow2", "length 1.0"}});
    RotorMotor *motor = static_cast<RotorMotor *>(icon(new RotorMotor, addRotorMotorCB));
    setPartValues(motor, {{"axle", "origin 0 1 0"}});
    // Concerns the model on the strip alone; motors in the world come from addNewRotorMotor.
    motor->on = FALSE;

    for (const Icon &i : icons)
        buttonStrip->addButton(i.root, i.root, i.callback, worldInfo);
    // The icon roots hold the shared style by now, so dropping the builder's reference does not
    // delete it.
    unpickable->unref();
}

static Widget buildMenuBar(Widget parent) {
    platform::MenuBarOptions options;
    options.programName = "cogbench";
    // The records are indexed by menu id, hence the count of all ids rather than of the table's
    // entries.
    Widget menuBar = platform::buildMenuBar(parent, menuTable, menuTableCount, MENU_ID_COUNT, menuItems, menuItemCB,
                                            nullptr, options);
    // False suppresses the value-changed callback; with True, menuItemCB could run here and flip
    // Sound::doAudio. The state shown is the one runCogbench later gives to doAudio.
    XmToggleButtonGadgetSetState(menuItems[OPTIONS_SOUND].widget, soundRequested, False);
    return menuBar;
}

// Attaches a widget in the form: below `above` (or the form's top), and to
// the form's other sides.
static void attachBelow(Widget w, Widget above) {
    if (above)
        XtVaSetValues(w, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above, NULL);
    else
        XtVaSetValues(w, XmNtopAttachment, XmATTACH_FORM, NULL);
    // The bottom attachment is a default that buildButtonStrip replaces afterwards.
    XtVaSetValues(w, XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, NULL);
}

// The strip takes the band from `above` down to 20 % of the form's height.
static ButtonStrip *buildButtonStrip(Widget parent, Widget above) {
    ButtonStrip *strip = new ButtonStrip(parent, nullptr, TRUE);
    Widget w = strip->stripRenderArea->getWidget();
    attachBelow(w, above);
    // Must follow attachBelow, which ties the bottom to the form's edge. At the starting height of
    // 510 the strip ends at 102 pixels.
    XtVaSetValues(w, XmNbottomAttachment, XmATTACH_POSITION, XmNbottomPosition, 20, NULL);
    return strip;
}

static SoXtExaminerViewer *buildViewer(Widget parent, Widget above, WorldInfo &world) {
    // Kept through a base class pointer; the overrides are virtual and still take effect. The
    // viewer stores a reference to the world, which must outlive it.
    SoXtExaminerViewer *viewer = new WorldViewer(parent, world);
    attachBelow(viewer->getWidget(), above);
    return viewer;
}

// Brings the program up in dependency order: toolkit, classes, read limits, resources, windows and
// world, then the scene and the palette, and last the main loop.
static int runCogbench(int argc, char **argv) {
    // Comes before the toolkit starts, so -h works without a display.
    parseArgs(argc, argv);

    // Also initializes the scene database, node kits and draggers, which registerClasses builds
    // on.
    Widget topLevel = SoXt::init(argv[0], "Inventor");
    SoDB::setRealTimeInterval(SbTime(0.03));

    registerClasses();
    // The limits must be in place before the first guarded read, which is the resource file on the
    // next step.
    guardSceneReads();
    readResources(); // keeps the graph, whose named nodes the kits look up, for the whole run

    mainForm = XtVaCreateWidget("Form", xmFormWidgetClass, topLevel, XmNwidth, 520, XmNheight, 510, NULL);

    Widget menuBar = buildMenuBar(mainForm);
    buttonStrip = buildButtonStrip(mainForm, menuBar);
    worldInfo = new WorldInfo;
    examinerViewer = buildViewer(mainForm, buttonStrip->stripRenderArea->getWidget(), *worldInfo);
    examinerViewer->setHeadlight(FALSE);

    // A cube 4 units wide, standing on y = 0 and centred on the vertical axis.
    worldInfo->defaultBounds.setBounds(-2, 0, -2, 2, 4, 2);
    // FileCommands keeps a reference to this object, so it has to last for the whole run; it also
    // needs mainForm to exist already.
    static platform::MotifCommandDialogs dialogs(mainForm);
    fileCommands = new FileCommands(*worldInfo, dialogs);
    // Closing the window is Quit, which asks first when the scene is not empty.
    platform::onWindowClose(topLevel, [] { fileCommands->fileQuit(); });
    // Runs without file names too: the read then gives null, and the world is set up with
    // setScene(nullptr).
    fileCommands->startWith(commandLineFiles);
    worldInfo->setShadowOn(FALSE);

    setupOverlayLogo(examinerViewer);
    buildPalette();

    buttonStrip->stripRenderArea->show();
    // Comes after the files are read, so the first camera fit and the home position are taken from
    // the loaded scene.
    examinerViewer->setSceneGraph(worldInfo->worldRoot);
    examinerViewer->show();

    Sound::init();
    // Set after init, so the command line's choice has the last word whatever init leaves in the
    // flag.
    Sound::doAudio = soundRequested;
    XtManageChild(mainForm);
    SoXt::show(topLevel);
    SoXt::mainLoop();
    return 0;
}

// A long chain of pieces takes the toolkit's notification deep.
int main(int argc, char **argv) { return platform::runOnDeepStack(runCogbench, argc, argv); }
