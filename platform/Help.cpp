#include "platform/Help.h"

#include "platform/Command.h"

#include <cstdio>
#include <unistd.h>

namespace platform {

void showNotice(const std::string &text) {
    CommandOptions options;
    options.discardOutput = true;
    // Without a notice window (not installed, or no display) the user still
    // learns what went wrong.
    if (!runCommand({"xokbox", "-t", text}, options).succeeded())
        std::fprintf(stderr, "%s\n", text.c_str());
}

bool runDocumentViewer(const std::string &document) {
    return runCommand({"pageshow", "-v", document}).succeeded();
}

void showHelpDocument(const std::string &document) {
    if (access(document.c_str(), R_OK) != 0) {
        showNotice("Sorry, could not find " + document);
        return;
    }
    if (!runDocumentViewer(document))
        showNotice("You must install pageshow for this function to work");
}

} // namespace platform
