#ifndef PLATFORM_HELP_H
#define PLATFORM_HELP_H

// Showing help and "about" documents through the suite's document viewer
// ("pageshow") and notice window ("xokbox"), both found on PATH. The
// programs run them from argument vectors, never through a shell.

#include <string>

namespace platform {

// Shows a notice with an OK button; its output goes to /dev/null. When the
// notice window cannot be shown, the text goes to standard error.
void showNotice(const std::string &text);

// Runs "pageshow -v document"; true when the viewer showed it (status 0).
bool runDocumentViewer(const std::string &document);

// The help launcher: a document that cannot be read gets the notice
// "Sorry, could not find <document>"; a viewer that fails gets the notice
// "You must install pageshow for this function to work".
void showHelpDocument(const std::string &document);

} // namespace platform

#endif
