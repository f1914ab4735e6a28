// xokbox -t TEXT: shows TEXT in a small window with an OK button and waits
// until it is pressed, or until the program that ran it ends.

#include "HelpWindow.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char **argv) {
    // Read before the display is opened: Xt takes "-t" for its "-title"
    // and would swallow the text.
    std::string text;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "-t") == 0 && i + 1 < argc)
            text = argv[++i];
        else {
            fprintf(stderr, "Usage: %s -t text\n", argv[0]);
            return 1;
        }
    }
    int starter = -1;
    if (!followStarter(starter))
        return 1;
    int xtArgc = 1;
    HelpWindow window;
    if (!openHelpWindow(window, "Xokbox", xtArgc, argv, "Notice")) {
        fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 1;
    }
    addMessage(window, text, "OK");
    endWithStarter(window, starter);
    return runHelpWindow(window);
}
