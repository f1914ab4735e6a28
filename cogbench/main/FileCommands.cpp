#include "main/FileCommands.h"

#include "main/MenuTable.h"
#include "main/Startup.h"
#include "platform/OutputFile.h"
#include "platform/StartFolder.h"
#include "workspace/WorldInfo.h"

#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoSeparator.h>

#include <filesystem>

static const char notEmpty[] = "Your current scene is not empty.";
static const char saveFirst[] = "Hit OK to continue, CANCEL if you want to Save first.";

namespace {
// The file dialog is titled after the menu item that shows it.
const char *fileItemLabel(int id) { return platform::menuItemLabel(menuTable, menuTableCount, id); }
} // namespace

void FileCommands::startWith(const std::vector<std::string> &names) {
    std::vector<const char *> list;
    for (const std::string &name : names)
        list.push_back(name.c_str());
    SoSeparator *scene = readSceneFiles(int(list.size()), list.data());
    world.setScene(scene);
    fileNames = names;
    // A name not there yet is the file to create; a file that is there but
    // failed to read must not be overwritten by a Save of what is built now.
    if (!scene)
        for (const std::string &name : names) {
            std::error_code error;
            if (std::filesystem::exists(name, error))
                fileNames.clear();
        }
}

void FileCommands::fileNew() {
    if (world.isSceneEmpty())
        newSceneConfirmed();
    else
        dialogs.showConfirm("New Scene Error Dialog", notEmpty, saveFirst, [this] { newSceneConfirmed(); });
}

void FileCommands::newSceneConfirmed() {
    // The file names stay: a later Save writes to the last name given.
    world.setScene(new SoSeparator);
}

void FileCommands::fileOpen() {
    auto choose = [this] { dialogs.chooseFile(fileItemLabel(FILE_OPEN), [this](const std::string &name) { openFileSelected(name); }); };
    if (world.isSceneEmpty())
        choose();
    else
        dialogs.showConfirm("Open Scene Error Dialog", notEmpty, saveFirst, choose);
}

void FileCommands::openFileSelected(const std::string &name) {
    const std::string path = platform::fromStartFolder(name);
    const char *names[] = {path.c_str()};
    std::string reason;
    SoSeparator *scene = readSceneFiles(1, names, &reason);
    if (!scene) {
        // The scene and the current name stay: a Save now must not replace
        // the file that could not be read with what is on screen.
        dialogs.showError("File Error Dialog", {"Error reading file: " + name, reason});
        return;
    }
    fileNames = {path};
    world.setScene(scene);
}

void FileCommands::fileSave() {
    if (world.isSceneEmpty()) {
        dialogs.showError("File Save Empty Error Dialog", {"The current scene is empty. Create a scene first,",
                                                          "or fix my code to grey out this menu item."});
    } else if (fileNames.empty()) {
        // No name yet: ask for one rather than silently saving nothing.
        fileSaveAs();
    } else if (fileNames.size() < 2) {
        writeSceneFile();
    } else {
        dialogs.showError("File Save Needs Name Error Dialog",
                          {"You began with more than one file.", "Use \"Save As...\" to save to a single file."});
    }
}

void FileCommands::fileSaveAs() {
    if (world.isSceneEmpty())
        dialogs.showError("File Save As Empty Error Dialog", {"The current scene is empty. Create a scene first,",
                                                             "or fix my code to grey out this menu item."});
    else
        dialogs.chooseFile(fileItemLabel(FILE_SAVE_AS), [this](const std::string &name) { saveAsFileSelected(name); });
}

void FileCommands::saveAsFileSelected(const std::string &name) {
    fileNames = {platform::fromStartFolder(name)};
    writeSceneFile();
}

bool FileCommands::writeSceneFile() {
    if (fileNames.size() != 1)
        return false;
    const std::string &name = fileNames[0];
    // Written beside the target and moved over it only when complete, so a
    // full disk or an I/O error leaves the old file whole.
    platform::OutputFile file;
    std::string reason;
    bool written = file.open(name, reason);
    if (written) {
        // The pieces take their connections down and up again around the
        // write; their chains are redone once, at the end.
        WorldInfo::ChainUpdateHold hold(world);
        SoWriteAction writer;
        writer.getOutput()->setFilePointer(file.file());
        writer.apply(world.scene);
        written = file.commit(reason);
    }
    if (!written)
        dialogs.showError("File Write Error Dialog", {"Error creating file: " + name, reason});
    return written;
}

void FileCommands::fileQuit() {
    if (world.isSceneEmpty())
        dialogs.quit();
    else
        dialogs.showConfirm("Quit Error Dialog", notEmpty, "Hit OK to Quit anyway, CANCEL if you want to Save first.",
                            [this] { dialogs.quit(); });
}
