#ifndef COGBENCH_FILE_COMMANDS_H
#define COGBENCH_FILE_COMMANDS_H

// The File menu's commands: what New, Open, Save, Save As and Quit decide,
// with every text they show. The windows they need (confirmations, file
// choosers, error dialogs) come through `CommandDialogs`, which the main
// window implements with Motif and the tests with a recorder.

#include "platform/CommandDialogs.h"

#include <functional>
#include <string>
#include <vector>

class WorldInfo;

using platform::CommandDialogs;

class FileCommands {
  public:
    FileCommands(WorldInfo &world, CommandDialogs &dialogs) : world(world), dialogs(dialogs) {}

    // The current scene file names: at start the command line's.
    std::vector<std::string> fileNames;

    // Reads the command line's files into the world and takes their names.
    void startWith(const std::vector<std::string> &names);

    void fileNew();
    void fileOpen();
    void fileSave();
    void fileSaveAs();
    void fileQuit();

    // The continuations of the dialogs.
    void newSceneConfirmed();
    void openFileSelected(const std::string &name);
    void saveAsFileSelected(const std::string &name);

    // Writes the scene to the one current file name; TRUE when written.
    bool writeSceneFile();

  private:
    WorldInfo &world;
    CommandDialogs &dialogs;
};

#endif
