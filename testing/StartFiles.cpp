/*
 * Takes a program through four start-up names and checks what Save does with each. The missing
 * file must appear without a dialog; the others must stay as they were while Save brings up the
 * file dialog.
 */
#include "testing/StartFiles.h"

#include <gtest/gtest.h>

#include <vector>

namespace suitetest {

void expectStartFilesNotSavedOver(const TempDir &dir, RecordingDialogs &dialogs, const StartFileProgram &program) {
    struct Case {
        const char *what;
        std::string name;
        bool nameKept;
    } cases[] = {
        {"missing", dir.file("new.iv"), true},
        {"half-cut", dir.write("half.iv", program.halfCutScene), false},
        {"not a scene", dir.write("text.iv", "just some words\n"), false},
        {"folder", dir.file(""), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Read before the program starts, so that a change made by start or build shows up as well
        // as one made by save.
        const std::string before = c.nameKept ? "" : readFile(c.name);
        program.start(c.name);
        program.build();
        // Forgets dialogs raised by start and build; the checks below are about Save alone.
        dialogs.shown.clear();
        program.save();
        if (c.nameKept) {
            EXPECT_EQ(dialogs.shown, std::vector<std::string>{});
            EXPECT_NE(readFile(c.name).find(program.savedMark), std::string::npos);
        } else {
            EXPECT_EQ(dialogs.shown, std::vector<std::string>{"File Dialog"}) << "Save asks for a name";
            EXPECT_EQ(readFile(c.name), before);
        }
    }
}

} // namespace suitetest
