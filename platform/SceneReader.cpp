#include "platform/SceneReader.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cstdio>

namespace platform {

namespace {

// Collects the toolkit's read errors while one scene is read, so the
// caller's message can give the reason; they still reach standard error.
class ReadErrorCapture {
  public:
    ReadErrorCapture() {
        oldHandler = SoReadError::getHandlerCallback();
        oldData = SoReadError::getHandlerData();
        SoReadError::setHandlerCallback(collect, this);
    }
    ~ReadErrorCapture() { SoReadError::setHandlerCallback(oldHandler, oldData); }
    const std::string &first() const { return firstError; }

  private:
    static void collect(const SoError *error, void *data) {
        auto *self = static_cast<ReadErrorCapture *>(data);
        const char *text = error->getDebugString().getString();
        fprintf(stderr, "%s\n", text);
        if (self->firstError.empty())
            self->firstError = text;
    }
    SoErrorCB *oldHandler;
    void *oldData;
    std::string firstError;
};

std::string folderOf(const std::string &fileName) {
    size_t slash = fileName.rfind('/');
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : fileName.substr(0, slash);
}

SoSeparator *readOpenInput(SoInput &in, const std::string &label, std::string &error) {
    ReadErrorCapture capture;
    SoSeparator *root = SoDB::readAll(&in);
    if (!root) {
        error = label + ": " + (capture.first().empty() ? "not a readable Inventor scene" : capture.first());
        return nullptr;
    }
    return root;
}

} // namespace

SoSeparator *readSceneFile(const std::string &fileName, std::string &error) {
    SoInput in;
    std::string folder = folderOf(fileName);
    if (!folder.empty())
        SoInput::addDirectoryFirst(folder.c_str());
    SoSeparator *root = nullptr;
    if (!in.openFile(fileName.c_str(), TRUE))
        error = fileName + ": cannot be opened";
    else
        root = readOpenInput(in, fileName, error);
    in.closeFile();
    if (!folder.empty())
        SoInput::removeDirectory(folder.c_str());
    return root;
}

SoSeparator *readSceneStdin(std::string &error) {
    SoInput in; // reads standard input until another file is set
    return readOpenInput(in, "standard input", error);
}

SoSeparator *readSceneBuffer(const void *data, size_t size, const std::string &label, std::string &error) {
    SoInput in;
    in.setBuffer(const_cast<void *>(data), size);
    return readOpenInput(in, label, error);
}

} // namespace platform
