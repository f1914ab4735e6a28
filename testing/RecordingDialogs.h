#ifndef TESTING_RECORDING_DIALOGS_H
#define TESTING_RECORDING_DIALOGS_H

// Records what a program's commands ask of the window; confirmations and
// file choices are answered by the test.

#include "platform/CommandDialogs.h"

#include <functional>
#include <string>
#include <vector>

namespace suitetest {

class RecordingDialogs : public platform::CommandDialogs {
  public:
    std::vector<std::string> shown; // one line per dialog: "title: line | line"
    std::function<void()> pendingOk;
    std::function<void(const std::string &)> pendingChoice;
    bool quitCalled = false;
    struct Error {
        std::string title;
        std::vector<std::string> lines;
    };
    std::vector<Error> errors;

    void showError(const std::string &title, const std::vector<std::string> &lines) override {
        errors.push_back({title, lines});
        std::string s = title + ":";
        for (const std::string &l : lines)
            s += " " + l + " |";
        shown.push_back(s);
    }
    void showConfirm(const std::string &title, const std::string &a, const std::string &b,
                     std::function<void()> onOk) override {
        shown.push_back(title + ": " + a + " | " + b + " |");
        pendingOk = onOk;
    }
    std::vector<std::string> fileDialogTitles; // of each file dialog shown, in order
    void chooseFile(const std::string &title, std::function<void(const std::string &)> onChosen) override {
        shown.push_back("File Dialog");
        fileDialogTitles.push_back(title);
        pendingChoice = onChosen;
    }
    std::string offered; // the name the last save dialog proposed
    void chooseFileToSave(const std::string &title, const std::string &name,
                          std::function<void(const std::string &)> onChosen) override {
        offered = name;
        chooseFile(title, std::move(onChosen));
    }
    void quit() override { quitCalled = true; }
};

} // namespace suitetest

#endif
