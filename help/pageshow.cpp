// pageshow [-v] DOCUMENT: shows a text document in a window of its own.
//
// It exits with 0 as soon as the window is up and goes on showing the
// document in the background, so a program that runs it and waits for the
// status is not held up; it exits with 1 when the document cannot be read
// or there is no display. The window closes when the program that ran the
// viewer ends.

#include "HelpWindow.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

static int usage(const char *name) {
    fprintf(stderr, "Usage: %s [-v] document\n", name);
    return 1;
}

int main(int argc, char **argv) {
    const char *document = nullptr;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "-v") == 0)
            continue;
        if (argv[i][0] == '-' || document)
            return usage(argv[0]);
        document = argv[i];
    }
    if (!document)
        return usage(argv[0]);

    // The window's process is this one's child, so it follows the program
    // that ran the viewer from here.
    int starter = -1;
    if (!followStarter(starter))
        return 1;

    std::ifstream in(document, std::ios::binary);
    if (!in) {
        fprintf(stderr, "%s: cannot read %s\n", argv[0], document);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();

    // The child shows the window; the parent waits only until it is up.
    int ready[2];
    if (pipe(ready) != 0) {
        perror(argv[0]);
        return 1;
    }
    pid_t child = fork();
    if (child < 0) {
        perror(argv[0]);
        return 1;
    }
    if (child > 0) {
        close(ready[1]);
        char byte = 0;
        ssize_t got = read(ready[0], &byte, 1);
        return got == 1 ? 0 : 1;
    }
    close(ready[0]);
    setsid();

    HelpWindow window;
    std::string title = std::string("pageshow: ") + document;
    if (!openHelpWindow(window, "Pageshow", argc, argv, title)) {
        fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 1;
    }
    addDocument(window, text.str(), "Close");
    endWithStarter(window, starter);
    showHelpWindow(window);
    if (write(ready[1], "", 1) != 1)
        return 1;
    close(ready[1]);
    return runHelpWindow(window);
}
