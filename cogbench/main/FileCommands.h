#ifndef COGBENCH_FILE_COMMANDS_H
#define COGBENCH_FILE_COMMANDS_H

// The File menu's commands: what New, Open, Save, Save As and Quit decide,
// with every text they show. The windows they need (confirmations, file
// choosers, error dialogs) come through `CommandDialogs`, which the main
// window implements with Motif and the tests with a recorder.

#include <functional>
#include <string>
#include <vector>

class WorldInfo;

class CommandDialogs {
  public:
    virtual ~CommandDialogs() = default;
    // The toolkit's simple error dialog: a title and one to three lines.
    virtual void showError(const std::string &title, const std::vector<std::string> &lines) = 0;
    // OK runs the continuation; Cancel only closes the dialog.
    virtual void showConfirm(const std::string &title, const std::string &line1, const std::string &line2,
                             std::function<void()> onOk) = 0;
    // The file-selection dialog; OK passes the chosen name.
    virtual void chooseFile(std::function<void(const std::string &)> onChosen) = 0;
    virtual void quit() = 0;
};

class FileCommands {
  public:
    FileCommands(WorldInfo &world, CommandDialogs &dialogs) : world(world), dialogs(dialogs) {}

    // The current scene file names: at start the command line's.
    std::vector<std::string> fileNames;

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
