#ifndef PLATFORM_MOTIF_DIALOGS_H
#define PLATFORM_MOTIF_DIALOGS_H

// The Motif dialogs the programs' commands share: the OK/Cancel
// confirmation, the one file-selection dialog of a program (it starts in
// the folder the user started in), and the toolkit's simple error dialog.

#include "platform/CommandDialogs.h"
#include "platform/WindowClose.h"

#include <X11/Intrinsic.h>

#include <functional>
#include <string>
#include <vector>

namespace platform {

// An error dialog (named "Error Dialog") on the parent's shell with the
// title and the two lines; OK closes it and then runs the continuation,
// Cancel only closes it. Nothing is shown without a shell.
void showConfirmDialog(Widget parent, std::function<void()> onOk, const std::string &title, const std::string &line1,
                       const std::string &line2);

// The program's file-selection dialog, made on the first call as "File
// Dialog" beside the parent, shown with the title; OK passes the chosen name.
void showFileDialog(Widget parent, const std::string &title, std::function<void(const std::string &)> onChosen);
// The same with `offered` as the selection: its folder listed and the whole
// path in the text; an empty name leaves the folder and clears the name.
void showFileDialog(Widget parent, const std::string &title, const std::string &offered,
                    std::function<void(const std::string &)> onChosen);

// The toolkit's simple error dialog with one or two lines.
void showErrorDialog(Widget parent, const std::string &title, const std::vector<std::string> &lines);

// The commands' dialogs on a parent widget; Quit exits with status 0.
class MotifCommandDialogs : public CommandDialogs {
  public:
    explicit MotifCommandDialogs(Widget parent) : parent(parent) {}
    void setParent(Widget w) { parent = w; }
    void showError(const std::string &title, const std::vector<std::string> &lines) override;
    void showConfirm(const std::string &title, const std::string &line1, const std::string &line2,
                     std::function<void()> onOk) override;
    void chooseFile(const std::string &title, std::function<void(const std::string &)> onChosen) override;
    void chooseFileToSave(const std::string &title, const std::string &offered,
                          std::function<void(const std::string &)> onChosen) override;
    void quit() override;

  private:
    Widget parent;
};

} // namespace platform

#endif
