#ifndef PLATFORM_COMMAND_DIALOGS_H
#define PLATFORM_COMMAND_DIALOGS_H

// The windows that a program's file commands open, as an interface: the
// programs implement it with Motif (MotifDialogs.h), their tests with a
// recorder, so the commands' decisions can be tested without a display.

#include <functional>
#include <string>
#include <vector>

namespace platform {

class CommandDialogs {
  public:
    virtual ~CommandDialogs() = default;
    // The toolkit's simple error dialog: a title and one to three lines.
    virtual void showError(const std::string &title, const std::vector<std::string> &lines) = 0;
    // OK runs the continuation; Cancel only closes the dialog.
    virtual void showConfirm(const std::string &title, const std::string &line1, const std::string &line2,
                             std::function<void()> onOk) = 0;
    // The file-selection dialog, titled after the command that shows it
    // (its menu label), as one dialog serves to open and to save; OK passes
    // the chosen name.
    virtual void chooseFile(const std::string &title, std::function<void(const std::string &)> onChosen) = 0;
    // The same for a name to save under, proposing `offered` (a path; empty
    // proposes no name, only the folder) in place of the last name chosen,
    // which may be a file the user only read.
    virtual void chooseFileToSave(const std::string &title, const std::string &offered,
                                  std::function<void(const std::string &)> onChosen) {
        (void)offered;
        chooseFile(title, std::move(onChosen));
    }
    virtual void quit() = 0;
};

} // namespace platform

#endif
