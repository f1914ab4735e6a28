#ifndef TESTING_START_FILES_H
#define TESTING_START_FILES_H

// The start-up files a document program may be given on its command line.
// A name that is not there yet is the file the first Save makes; a file
// that is there but does not read (a half-cut scene, plain text, a folder)
// must survive a Save of what the user builds next, which asks for a name.

#include "testing/InventorTest.h"
#include "testing/RecordingDialogs.h"

#include <functional>
#include <string>

namespace suitetest {

struct StartFileProgram {
    std::string halfCutScene; // a scene of the program's own nodes, cut off
    std::string savedMark;    // text a save of what is built holds
    std::function<void(const std::string &)> start; // starts with the file (its messages are the program's)
    std::function<void()> build;                     // makes something worth saving
    std::function<void()> save;                      // the File menu's Save
};

// Runs every start-up case through the program, in the test's folder.
void expectStartFilesNotSavedOver(const TempDir &dir, RecordingDialogs &dialogs, const StartFileProgram &program);

} // namespace suitetest

#endif
