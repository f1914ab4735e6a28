// cogbench: build planar mechanisms on a table top.

#include "main/FileCommands.h"
#include "main/MenuTable.h"
#include "panoscope/OverlayLogo.h"
#include "main/Startup.h"
#include "platform/Help.h"
#include "platform/MenuAccelerator.h"
#include "platform/StartFolder.h"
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
#include <Xm/CascadeBG.h>
#include <Xm/FileSB.h>
#include <Xm/Form.h>
#include <Xm/MessageB.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>
#include <Xm/SeparatoG.h>
#include <Xm/ToggleBG.h>

#include <Inventor/actions/SoGLRenderAction.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// Program-wide state of the application.
static int soundRequested = 1;
static std::vector<std::string> commandLineFiles;
static Widget mainForm = nullptr;
static ButtonStrip *buttonStrip = nullptr;
static SoXtExaminerViewer *examinerViewer = nullptr;
static WorldInfo *worldInfo = nullptr;

static void parseArgs(int argc, char **argv) {
    CommandLine line = parseCommandLine(argc, argv);
    if (line.usageRequested)
        printUsage(argv[0]);
    soundRequested = line.soundRequested;
    commandLineFiles = line.files;
}

// ---- Menus, file commands, dialogs and help ----

struct MenuItemRecord {
    int id;
    Widget widget;
};

static MenuItemRecord menuItems[MENU_ID_COUNT];
static Widget fileDialog = nullptr;
static FileCommands *fileCommands = nullptr;

static void destroyDialogCB(Widget dialog, XtPointer, XtPointer) { XtDestroyWidget(dialog); }

// A confirmation's continuation, owned by its dialog.
struct Continuation {
    std::function<void()> run;
};

static void continuationCB(Widget, XtPointer clientData, XtPointer) {
    static_cast<Continuation *>(clientData)->run();
}

static void freeContinuationCB(Widget, XtPointer clientData, XtPointer) {
    delete static_cast<Continuation *>(clientData);
}

static void showConfirmDialog(Widget parent, std::function<void()> continuation, const char *title,
                              const char *line1, const char *line2) {
    Widget shell = SoXt::getShellWidget(parent);
    if (!shell)
        return;
    // Concatenation copies its arguments: every piece is freed here.
    XmString first = XmStringCreateLocalized(const_cast<char *>(line1));
    XmString separator = XmStringSeparatorCreate();
    XmString second = XmStringCreateLocalized(const_cast<char *>(line2));
    XmString firstLine = XmStringConcat(first, separator);
    XmString message = XmStringConcat(firstLine, second);
    XmStringFree(first);
    XmStringFree(separator);
    XmStringFree(second);
    XmStringFree(firstLine);
    Arg args[4];
    int n = 0;
    XtSetArg(args[n], XmNautoUnmanage, False), n++;
    XtSetArg(args[n], XmNtitle, title), n++;
    XtSetArg(args[n], XmNmessageString, message), n++;
    Widget dialog = XmCreateErrorDialog(shell, const_cast<char *>("Error Dialog"), args, n);
    XmStringFree(message);
    // Closed by the window manager, the dialog goes as Cancel does, and its
    // continuation with it.
    XtVaSetValues(XtParent(dialog), XmNdeleteResponse, XmDESTROY, NULL);
    XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_HELP_BUTTON));
    Continuation *next = new Continuation{std::move(continuation)};
    XtAddCallback(dialog, XmNokCallback, destroyDialogCB, nullptr);
    XtAddCallback(dialog, XmNokCallback, continuationCB, next);
    XtAddCallback(dialog, XmNcancelCallback, destroyDialogCB, nullptr);
    XtAddCallback(dialog, XmNdestroyCallback, freeContinuationCB, next);
    XtManageChild(dialog);
}

static std::function<void(const std::string &)> fileChosen;

static void fileSelectedCB(Widget, XtPointer, XtPointer callData) {
    auto *cbs = static_cast<XmFileSelectionBoxCallbackStruct *>(callData);
    char *name = nullptr;
    if (!XmStringGetLtoR(cbs->value, const_cast<char *>(XmFONTLIST_DEFAULT_TAG), &name) || !name)
        return;
    std::string chosen(name);
    XtFree(name);
    if (fileChosen)
        fileChosen(chosen);
}

static void showFileDialog(std::function<void(const std::string &)> onChosen) {
    if (!fileDialog) {
        // It lists the folder the user started in, not the data folder the
        // program runs in.
        const std::string start = platform::startFolder();
        XmString folder = XmStringCreateLocalized(const_cast<char *>(start.c_str()));
        Arg args[2];
        XtSetArg(args[0], XmNautoUnmanage, True);
        XtSetArg(args[1], XmNdirectory, folder);
        fileDialog = XmCreateFileSelectionDialog(XtParent(mainForm), const_cast<char *>("File Dialog"), args, 2);
        XmStringFree(folder);
        XtAddCallback(fileDialog, XmNokCallback, fileSelectedCB, nullptr);
    }
    fileChosen = std::move(onChosen);
    XtManageChild(fileDialog);
}

// The window's side of the file commands.
class MotifDialogs : public CommandDialogs {
  public:
    void showError(const std::string &title, const std::vector<std::string> &lines) override {
        std::string first = lines.empty() ? std::string() : lines[0];
        std::string second = lines.size() > 1 ? lines[1] : std::string();
        SoXt::createSimpleErrorDialog(mainForm, const_cast<char *>(title.c_str()), const_cast<char *>(first.c_str()),
                                      lines.size() > 1 ? const_cast<char *>(second.c_str()) : nullptr);
    }
    void showConfirm(const std::string &title, const std::string &line1, const std::string &line2,
                     std::function<void()> onOk) override {
        showConfirmDialog(mainForm, std::move(onOk), title.c_str(), line1.c_str(), line2.c_str());
    }
    void chooseFile(std::function<void(const std::string &)> onChosen) override { showFileDialog(std::move(onChosen)); }
    void quit() override { exit(0); }
};

static void showHelp() { platform::showHelpDocument("cogbench.help"); }

static void menuItemCB(Widget, XtPointer clientData, XtPointer) {
    switch (static_cast<MenuItemRecord *>(clientData)->id) {
    case FILE_NEW: fileCommands->fileNew(); break;
    case FILE_OPEN: fileCommands->fileOpen(); break;
    case FILE_SAVE: fileCommands->fileSave(); break;
    case FILE_SAVE_AS: fileCommands->fileSaveAs(); break;
    case FILE_QUIT: fileCommands->fileQuit(); break;
    case EDIT_DELETE: worldInfo->deleteCurrentPiece(); break;
    case EDIT_UNDELETE: worldInfo->undeletePiece(); break;
    case OPTIONS_SHADOWS: worldInfo->setShadowOn(!worldInfo->isShadowOn()); break;
    case OPTIONS_SOUND: Sound::doAudio = Sound::doAudio ? 0 : 1; break;
    case OPTIONS_TABLE: worldInfo->setTableOn(!worldInfo->isTableOn()); break;
    case OPTIONS_TRANSPARENCY:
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
static void addDoubleStrutCB(void *world, SoDragger *) { static_cast<WorldInfo *>(world)->addNewDoubleStrut(); }
static void addWheelCB(void *world, SoDragger *) { static_cast<WorldInfo *>(world)->addNewWheel(); }
static void addArrowCB(void *world, SoDragger *) { static_cast<WorldInfo *>(world)->addNewArrow(); }
static void addDoubleArrowCB(void *world, SoDragger *) { static_cast<WorldInfo *>(world)->addNewDoubleArrow(); }
static void addBellCB(void *world, SoDragger *) { static_cast<WorldInfo *>(world)->addNewBell(); }
static void addRotorMotorCB(void *world, SoDragger *) { static_cast<WorldInfo *>(world)->addNewRotorMotor(); }

static void buildPalette() {
    SoPickStyle *unpickable = new SoPickStyle;
    unpickable->ref();
    unpickable->style = SoPickStyle::UNPICKABLE;
    unpickable->setOverride(TRUE);

    struct Icon {
        SoSeparator *root;
        SoDraggerCB *callback;
    };
    std::vector<Icon> icons;
    auto icon = [&](MechPiece *piece, SoDraggerCB *callback) {
        SoSeparator *root = new SoSeparator;
        root->ref();
        root->addChild(unpickable);
        SoTransform *place = new SoTransform;
        place->scaleFactor.setValue(0.4f, 0.4f, 0.4f);
        place->translation.setValue(0, -0.4f, 0);
        root->addChild(place);
        root->addChild(piece);
        icons.push_back({root, callback});
        return piece;
    };

    icon(new RigidStrut, addRigidStrutCB);
    DoubleStrut *doubleStrut = static_cast<DoubleStrut *>(icon(new DoubleStrut, addDoubleStrutCB));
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
    motor->on = FALSE;

    for (const Icon &i : icons)
        buttonStrip->addButton(i.root, i.root, i.callback, worldInfo);
    unpickable->unref();
}

static Widget buildMenuBar(Widget parent) {
    for (int i = 0; i < MENU_ID_COUNT; i++)
        menuItems[i] = {i, nullptr};

    Widget menuBar = XmCreateMenuBar(parent, const_cast<char *>("menuBar"), nullptr, 0);
    Arg popupArgs[8];
    int popupCount = 0;
    SoXt::getPopupArgs(XtDisplay(menuBar), 0, popupArgs, &popupCount);

    std::vector<Widget> cascades;
    for (int m = 0; m < menuTableCount; m++) {
        const MenuDef &menu = menuTable[m];
        Widget pulldown = XmCreatePulldownMenu(menuBar, const_cast<char *>(""), popupArgs, popupCount);
        menuItems[menu.id].widget = pulldown;
        Arg cascadeArgs[1];
        XtSetArg(cascadeArgs[0], XmNsubMenuId, pulldown);
        cascades.push_back(
            XtCreateWidget(menu.label, xmCascadeButtonGadgetClass, menuBar, cascadeArgs, 1));

        std::vector<Widget> entries;
        for (int i = 0; i < menu.itemCount; i++) {
            const MenuItemDef &item = menu.items[i];
            WidgetClass widgetClass = nullptr;
            const char *callback = XmNactivateCallback;
            switch (item.buttonType) {
            case SEPARATOR:
                entries.push_back(XtCreateWidget("", xmSeparatorGadgetClass, pulldown, nullptr, 0));
                continue;
            case PUSH_BUTTON: widgetClass = xmPushButtonGadgetClass; break;
            case TOGGLE_BUTTON:
            case RADIO_BUTTON:
                widgetClass = xmToggleButtonGadgetClass;
                callback = XmNvalueChangedCallback;
                break;
            default: fprintf(stderr, "cogbench INTERNAL ERROR: bad buttonType\n"); continue;
            }
            Arg args[3];
            int n = 0;
            XmString acceleratorText = nullptr;
            std::string accelerator; // the widget keeps a copy
            if (item.accelerator) {
                accelerator = platform::motifAccelerator(item.accelerator);
                XtSetArg(args[n], XmNaccelerator, const_cast<char *>(accelerator.c_str())), n++;
                if (item.acceleratorText) {
                    acceleratorText = XmStringCreateLocalized(const_cast<char *>(item.acceleratorText));
                    XtSetArg(args[n], XmNacceleratorText, acceleratorText), n++;
                }
            }
            if (item.buttonType == RADIO_BUTTON)
                XtSetArg(args[n], XmNindicatorType, XmONE_OF_MANY), n++;
            Widget entry = XtCreateWidget(item.label, widgetClass, pulldown, args, n);
            if (acceleratorText)
                XmStringFree(acceleratorText);
            menuItems[item.id].widget = entry;
            XtAddCallback(entry, callback, menuItemCB, &menuItems[item.id]);
            if (item.buttonType == TOGGLE_BUTTON)
                XmToggleButtonGadgetSetState(entry, item.id == OPTIONS_SOUND ? soundRequested : item.initialState,
                                             False);
            entries.push_back(entry);
        }
        XtManageChildren(entries.data(), entries.size());
    }
    XtManageChildren(cascades.data(), cascades.size());
    XtVaSetValues(menuBar, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                  XmATTACH_FORM, NULL);
    XtManageChild(menuBar);
    return menuBar;
}

// Attaches a widget in the form: below `above` (or the form's top), and to
// the form's other sides.
static void attachBelow(Widget w, Widget above) {
    if (above)
        XtVaSetValues(w, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above, NULL);
    else
        XtVaSetValues(w, XmNtopAttachment, XmATTACH_FORM, NULL);
    XtVaSetValues(w, XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, NULL);
}

// The strip takes the band from `above` down to 20 % of the form's height.
static ButtonStrip *buildButtonStrip(Widget parent, Widget above) {
    ButtonStrip *strip = new ButtonStrip(parent, nullptr, TRUE);
    Widget w = strip->stripRenderArea->getWidget();
    attachBelow(w, above);
    XtVaSetValues(w, XmNbottomAttachment, XmATTACH_POSITION, XmNbottomPosition, 20, NULL);
    return strip;
}

static SoXtExaminerViewer *buildViewer(Widget parent, Widget above) {
    SoXtExaminerViewer *viewer =
        new SoXtExaminerViewer(parent, nullptr, TRUE, SoXtFullViewer::BUILD_ALL, SoXtViewer::BROWSER);
    attachBelow(viewer->getWidget(), above);
    return viewer;
}

int main(int argc, char **argv) {
    parseArgs(argc, argv);

    Widget topLevel = SoXt::init(argv[0], "Inventor");
    SoDB::setRealTimeInterval(SbTime(0.03));

    registerClasses();
    readResources(); // keeps the graph, whose named nodes the kits look up, for the whole run

    mainForm = XtVaCreateWidget("Form", xmFormWidgetClass, topLevel, XmNwidth, 520, XmNheight, 510, NULL);

    Widget menuBar = buildMenuBar(mainForm);
    buttonStrip = buildButtonStrip(mainForm, menuBar);
    examinerViewer = buildViewer(mainForm, buttonStrip->stripRenderArea->getWidget());
    examinerViewer->setHeadlight(FALSE);

    worldInfo = new WorldInfo;
    worldInfo->defaultBounds.setBounds(-2, 0, -2, 2, 4, 2);
    static MotifDialogs dialogs;
    fileCommands = new FileCommands(*worldInfo, dialogs);
    fileCommands->fileNames = commandLineFiles;
    std::vector<const char *> names;
    for (const std::string &f : commandLineFiles)
        names.push_back(f.c_str());
    worldInfo->setScene(readSceneFiles(int(names.size()), names.data()));
    worldInfo->setShadowOn(FALSE);

    setupOverlayLogo(examinerViewer);
    buildPalette();

    buttonStrip->stripRenderArea->show();
    examinerViewer->setSceneGraph(worldInfo->worldRoot);
    examinerViewer->show();

    Sound::init();
    Sound::doAudio = soundRequested;
    XtManageChild(mainForm);
    SoXt::show(topLevel);
    SoXt::mainLoop();
    return 0;
}
