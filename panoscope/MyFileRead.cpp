#include "panoscope/MyFileRead.h"

#include "platform/Command.h"
#include "platform/RegularFile.h"
#include "platform/SceneReader.h"

#include <Inventor/SoInput.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/nodes/SoSeparator.h>

#include <unistd.h>

#include <cstdio>

namespace {

std::string router = "filemorph";
std::function<bool()> whileConverting;

// A conversion that takes longer than this is given up.
const double converterSeconds = 300;

SbString errorText(int error, const char *name) {
    static const char *const texts[] = {
        "Error opening the file\n%s\n\nThe file is unreadable or does not exist.\n"
        "You may not have read permission on this file.",
        "Error opening the file\n%s\n\nInventor was unable to read that file.\n"
        "You may not have permission to read this file.",
        "Unable to read the file\n%s\n\nInventor was unable to read that file, and\n"
        "that file could not be translated to Inventor format.\n\n"
        "Are you sure that this is a supported filetype?\n"
        "You may not have the proper translators installed,\n"
        "or the desktop filetype database may not be built.",
        "Inventor encountered an error while reading\n%s\n\nThis may not be a valid Inventor file.",
        "Conversion cancelled\n%s\n\nThe file was not read.",
    };
    std::string quoted = std::string("\"") + name + "\".";
    std::string text = texts[error - 1];
    text.replace(text.find("%s"), 2, quoted);
    return SbString(text.c_str());
}

// Asks the router for the converter of the file: its argument vector, or
// false when there is none or the wait was cancelled.
bool converterFor(const char *name, std::vector<std::string> &argv, bool &cancelled) {
    platform::CommandOptions options;
    options.captureOutput = true;
    options.timeoutSeconds = 30;
    options.whileWaiting = whileConverting;
    platform::CommandResult r = platform::runCommand({router, "-d", "Inventor2.1File", name}, options);
    cancelled = r.cancelled;
    if (!r.succeeded())
        return false;
    // The line has no length limit: it holds the file's whole path, and
    // a path may be far longer than any fixed line buffer.
    size_t end = r.out.find('\n');
    if (end == std::string::npos)
        return false;
    return splitCommandLine(r.out.substr(0, end), argv) && !argv.empty();
}

// Whether the open file is one the toolkit reads itself; the file is left
// open to its owner.
bool isInventorFile(FILE *file) {
    SoInput in;
    in.setFilePointer(file);
    // Only a question: a foreign file is not a read error, so the toolkit's
    // complaint about its header is kept off standard error.
    SoErrorCB *oldHandler = SoReadError::getHandlerCallback();
    void *oldData = SoReadError::getHandlerData();
    SoReadError::setHandlerCallback([](const SoError *, void *) {}, nullptr);
    const bool inventor = in.isValidFile();
    SoReadError::setHandlerCallback(oldHandler, oldData);
    return inventor;
}

} // namespace

bool needsConverter(const char *name) {
    std::string reason;
    FILE *file = access(name, R_OK) == 0 ? platform::openRegularStream(name, reason) : nullptr;
    if (!file)
        return false;
    const bool inventor = isInventorFile(file);
    fclose(file);
    return !inventor;
}

void setFileRouterForTesting(const std::string &command) { router = command; }

void setConversionWaitHandler(std::function<bool()> handler) { whileConverting = std::move(handler); }

std::string inventorNameFor(const std::string &name) {
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? name.substr(0, dot) : name) + ".iv";
}

bool splitCommandLine(const std::string &line, std::vector<std::string> &words) {
    words.clear();
    std::string word;
    bool inWord = false;
    for (size_t i = 0; i < line.size(); i++) {
        char c = line[i];
        if (c == ' ' || c == '\t') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            size_t close = line.find('\'', i + 1);
            if (close == std::string::npos)
                return false;
            word += line.substr(i + 1, close - i - 1);
            i = close;
        } else if (c == '"') {
            for (i++; i < line.size() && line[i] != '"'; i++) {
                if (line[i] == '\\' && i + 1 < line.size() && std::string("\"\\$`").find(line[i + 1]) != std::string::npos)
                    i++;
                word += line[i];
            }
            if (i >= line.size())
                return false;
        } else if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
        } else {
            word += c;
        }
    }
    if (inWord)
        words.push_back(word);
    return true;
}

SoSeparator *MyFileRead(const char *name, SbString &errorText_, bool *converted) {
    if (converted)
        *converted = false;
    if (access(name, R_OK) != 0) {
        errorText_ = errorText(1, name);
        return nullptr;
    }
    // Only regular files: opening a FIFO would hold the whole program until
    // some writer came, and a directory or device is no scene.
    std::string reason;
    FILE *file = platform::openRegularStream(name, reason);
    if (!file) {
        fprintf(stderr, "%s: %s\n", name, platform::unreadableFileText(reason).c_str());
        errorText_ = errorText(2, name);
        return nullptr;
    }
    const bool inventor = isInventorFile(file);
    fclose(file);

    SoSeparator *root = nullptr;
    bool converterFailed = false;
    if (inventor) {
        root = platform::readSceneFile(name, reason);
    } else {
        std::vector<std::string> converter;
        bool cancelled = false;
        if (!converterFor(name, converter, cancelled)) {
            errorText_ = errorText(cancelled ? 5 : 3, name);
            return nullptr;
        }
        platform::CommandOptions options;
        options.captureOutput = true;
        options.timeoutSeconds = converterSeconds;
        options.whileWaiting = whileConverting;
        platform::CommandResult r = platform::runCommand(converter, options);
        if (r.cancelled) {
            errorText_ = errorText(5, name);
            return nullptr;
        }
        converterFailed = !r.succeeded();
        if (r.timedOut)
            reason = std::string(name) + ": the converter " + converter[0] + " took longer than " +
                     std::to_string(int(converterSeconds)) + " seconds and was stopped";
        else if (converterFailed && !r.started)
            reason = std::string(name) + ": the converter " + converter[0] + " could not be run";
        else if (converterFailed)
            reason = std::string(name) + ": the converter " + converter[0] + " failed" + (r.err.empty() ? "" : ": " + r.err);
        else
            root = platform::readSceneBuffer(r.out.data(), r.out.size(), name, reason);
        if (converted)
            *converted = root != nullptr;
    }
    if (!root) {
        // The reader may have printed the toolkit's own words already.
        if (converterFailed)
            fprintf(stderr, "%s\n", reason.c_str());
        else
            platform::printReadReason(reason);
        errorText_ = errorText(4, name);
    }
    return root;
}
