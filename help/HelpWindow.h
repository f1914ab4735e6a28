#ifndef HELP_HELP_WINDOW_H
#define HELP_HELP_WINDOW_H

// A top-level Motif window with a text area (or a message) and one button
// that ends the program.

#include <X11/Intrinsic.h>
#include <string>

struct HelpWindow {
    XtAppContext app = nullptr;
    Widget shell = nullptr;
};

// Opens the display; false when there is none.
bool openHelpWindow(HelpWindow &window, const char *className, int &argc, char **argv, const std::string &title);

// A scrolled, read-only text of `text` above a button labelled `button`.
void addDocument(HelpWindow &window, const std::string &text, const char *button);
// A message with a button under it.
void addMessage(HelpWindow &window, const std::string &message, const char *button);

// Shows the window, naming this process as its owner (_NET_WM_PID).
void showHelpWindow(HelpWindow &window);

// Follows the process that started this one, so that a help window ends
// with the program it helps however that program ends: quit, killed or
// crashed. Call in main before any fork. False when the starter has
// ended already; `starter` is -1 when it cannot be followed.
bool followStarter(int &starter);
// Ends the window's run, as its button does, once that starter has ended.
void endWithStarter(HelpWindow &window, int starter);

// Shows the window and runs until its button is pressed or the window
// manager closes it; returns the exit status.
int runHelpWindow(HelpWindow &window);

#endif
