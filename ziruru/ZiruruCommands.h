#ifndef ZIRURU_ZIRURU_COMMANDS_H
#define ZIRURU_ZIRURU_COMMANDS_H

// The File menu of ziruru: what New, Open, Save, Save As, Save Standard
// Inventor and Quit decide, with every text they show. The windows come
// through CommandDialogs, Motif in the program and a recorder in the tests.

#include "platform/CommandDialogs.h"

#include <string>

class SoSeparator;
class WorldInfo;

class ZiruruCommands {
  public:
    // The labels of the File menu's items that ask for a file, which title
    // the file dialog each shows.
    static constexpr char OPEN_LABEL[] = "Open...";
    static constexpr char SAVE_AS_LABEL[] = "Save As...";
    static constexpr char SAVE_STANDARD_LABEL[] = "Save Standard Inventor...";

    ZiruruCommands(WorldInfo &world, platform::CommandDialogs &dialogs) : world(world), dialogs(dialogs) {}

    void fileNew();
    void fileOpen();
    void fileSave();
    void fileSaveAs();
    void fileSaveVanilla();
    void fileQuit();

    void newSceneConfirmed();

    // Reads a scene file (the document's file name when empty) into the
    // document; the scene and the file name change only when it reads.
    // Quiet: say nothing when there is no name at all. Null on failure,
    // with the reason in failure when one is given.
    SoSeparator *readScene(const std::string &name, bool quiet, std::string *failure = nullptr);
    // Reads the command line's file, when one is given, and takes its name.
    void startWith(const std::string &name);
    // Writes the scene as kits, or plain toolkit nodes, to the name (the
    // document's file name when empty); the old file stays whole on failure.
    bool writeToFile(bool plain, const std::string &name);

  private:
    // Open's file, read with a dialog when it does not read.
    void openChosen(const std::string &name);

    WorldInfo &world;
    platform::CommandDialogs &dialogs;
};

#endif
