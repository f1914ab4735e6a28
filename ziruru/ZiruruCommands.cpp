#include "ziruru/ZiruruCommands.h"

#include "platform/FileNodeExpansion.h"
#include "platform/OutputFile.h"
#include "platform/SceneReader.h"
#include "ziruru/GeneralizedCylinder.h"
#include "ziruru/SceneEditors.h"
#include "ziruru/WorldInfo.h"

#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cstdio>
#include <filesystem>

namespace {
const char NOT_EMPTY[] = "Your current scene is not empty.";
const char SAVE_FIRST[] = "Hit OK to continue, CANCEL if you want to Save first.";
const char EMPTY_1[] = "The current scene is empty. Create a scene first,";
const char EMPTY_2[] = "or fix my code to grey out this menu item.";
} // namespace

void ZiruruCommands::fileNew() {
    if (world.isSceneEmpty())
        newSceneConfirmed();
    else
        dialogs.showConfirm("New Scene Error Dialog", NOT_EMPTY, SAVE_FIRST, [this] { newSceneConfirmed(); });
}

void ZiruruCommands::newSceneConfirmed() {
    // The file name stays: a later Save writes the new scene there.
    SoSeparator *scene = new SoSeparator;
    scene->addChild(new GeneralizedCylinder);
    world.setScene(scene);
}

void ZiruruCommands::fileOpen() {
    auto choose = [this] { dialogs.chooseFile(OPEN_LABEL, [this](const std::string &name) { openChosen(name); }); };
    if (world.isSceneEmpty())
        choose();
    else
        dialogs.showConfirm("Open Scene Error Dialog", NOT_EMPTY, SAVE_FIRST, choose);
}

void ZiruruCommands::openChosen(const std::string &name) {
    std::string reason;
    // Said in the window too: the scene stays as it was, and nothing on
    // screen would tell that the file was not read.
    if (!readScene(name, false, &reason))
        dialogs.showError("File Error Dialog", {"Error reading file: " + name, reason});
}

void ZiruruCommands::fileSave() {
    if (world.isSceneEmpty())
        dialogs.showError("File Save Empty Error Dialog", {EMPTY_1, EMPTY_2});
    else if (world.getFileName().empty())
        fileSaveAs(); // no name yet: ask for one instead of saving nothing
    else
        writeToFile(false, "");
}

void ZiruruCommands::fileSaveAs() {
    if (world.isSceneEmpty())
        dialogs.showError("File Save As Empty Error Dialog", {EMPTY_1, EMPTY_2});
    else
        dialogs.chooseFile(SAVE_AS_LABEL, [this](const std::string &name) { writeToFile(false, name); });
}

void ZiruruCommands::fileSaveVanilla() {
    if (world.isSceneEmpty())
        dialogs.showError("File Save As Empty Error Dialog", {EMPTY_1, EMPTY_2});
    else
        dialogs.chooseFile(SAVE_STANDARD_LABEL, [this](const std::string &name) { writeToFile(true, name); });
}

void ZiruruCommands::fileQuit() {
    if (world.isSceneEmpty())
        dialogs.quit();
    else
        dialogs.showConfirm("Quit Error Dialog", NOT_EMPTY, "Hit OK to Quit anyway, CANCEL if you want to Save first.",
                            [this] { dialogs.quit(); });
}

SoSeparator *ZiruruCommands::readScene(const std::string &given, bool quiet, std::string *failure) {
    const std::string name = given.empty() ? world.getFileName() : given;
    if (name.empty()) {
        if (!quiet)
            fprintf(stderr, "Interface::readScene programming error:Can't read scene because no filename given and "
                            "\nInterface has worldInfo equal to NULL\n");
        return nullptr;
    }
    fprintf(stderr, "Reading file %s...\n", name.c_str());
    std::string reason;
    SoSeparator *scene = platform::readSceneFile(name, reason);
    if (!scene) {
        // The document keeps its scene and its name, so a later Save cannot
        // overwrite the file that failed to read with the old scene.
        fprintf(stderr, "Error reading file %s\n", name.c_str());
        platform::printReadReason(reason);
        if (failure)
            *failure = reason;
        return nullptr;
    }
    platform::takeInIncludedFiles(scene, "ziruru");
    replaceEditorsIn(scene);
    world.setFileName(name);
    world.setScene(scene);
    return scene;
}

void ZiruruCommands::startWith(const std::string &name) {
    world.setFileName(name);
    std::error_code error;
    // A name not there yet is the file to create; a file that is there but
    // failed to read must not be overwritten by a Save of what is built now.
    if (!readScene("", true) && std::filesystem::exists(name, error))
        world.setFileName("");
}

bool ZiruruCommands::writeToFile(bool plain, const std::string &given) {
    const std::string name = given.empty() ? world.getFileName() : given;
    if (name.empty()) {
        fprintf(stderr, "Interface::writeToFile programming error:Can't write scene because no filename given or "
                        "\nInterface has worldInfo equal to NULL\n");
        return false;
    }
    platform::OutputFile file;
    std::string reason;
    bool written = file.open(name, reason);
    if (written) {
        world.withoutManipulators([&] {
            SoSeparator *toWrite = plain ? world.getVanillaSceneCopy() : world.getScene();
            toWrite->ref();
            SoWriteAction writer;
            writer.getOutput()->setFilePointer(file.file());
            writer.apply(toWrite);
            toWrite->unref();
        });
        written = file.commit(reason);
    }
    if (!written) {
        fprintf(stderr, "%s\n", platform::failedSaveText(name, reason).c_str());
        dialogs.showError("File Write Error Dialog", {"Error creating file: " + name});
        return false;
    }
    world.setFileName(name);
    return true;
}
