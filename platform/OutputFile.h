#ifndef PLATFORM_OUTPUT_FILE_H
#define PLATFORM_OUTPUT_FILE_H

// Saving a file as a careful editor does, so that a failure never costs the
// user the old file:
// - A regular file is written to a temporary file beside it, flushed to the
//   disk and renamed over it, keeping the old file's mode, owner and group.
// - Where that would change the file's identity (hard links, an owner this
//   user cannot give the new file) or the folder takes no new files but the
//   file is writable, the complete text is written over the file in place;
//   the space is reserved first, so a full disk leaves the old text whole.
// - Symbolic links are followed and the file they lead to is replaced; in a
//   folder others may write that keeps its entries apart (sticky, like
//   /tmp), a link is followed only when the follower or the folder's owner
//   owns it, as the kernel's protected-symlinks rule has it.
// - A device, a FIFO or an open descriptor (/dev/stdout) is written to
//   directly; a FIFO nobody reads is refused instead of waited for.
// - A target the user may not write is refused with the system's reason.

#include <cstdio>
#include <string>
#include <sys/types.h>

namespace platform {

class OutputFile {
  public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Prepares writing to target; false with a reason when it cannot be written.
    bool open(const std::string &target, std::string &error);
    FILE *file() const { return fp; }
    // Finishes the text and puts it in place; false with a reason when any
    // write failed, and a regular target is then left as it was.
    bool commit(std::string &error);
    // Drops what was written.
    void discard();
    // The file the text is written to beside the target until commit; empty
    // when it goes to the target itself (in place, or directly).
    const std::string &temporaryName() const { return tempName; }

  private:
    enum class Mode { replace, inPlace, direct };

    bool openDirect(const std::string &name, int descriptor, std::string &error);
    bool commitReplace(std::string &error);
    bool commitInPlace(std::string &error);
    bool commitDirect(std::string &error);

    Mode mode = Mode::replace;
    std::string targetName; // the file itself, after every link
    std::string tempName;
    FILE *fp = nullptr;
    char *memory = nullptr; // the text written in place, gathered first
    size_t memorySize = 0;
    off_t oldSize = 0;
};

// The line a program prints on the terminal when a file could not be saved,
// naming it as the dialog does: "Error creating file <name>: <reason>".
std::string failedSaveText(const std::string &name, const std::string &reason);

} // namespace platform

#endif
