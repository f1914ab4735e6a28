#ifndef PLATFORM_OUTPUT_FILE_H
#define PLATFORM_OUTPUT_FILE_H

// A file written in full or not at all: the text goes to a temporary file
// beside the target, which replaces the target only once it is complete, so
// a failure leaves any old file whole.

#include <cstdio>
#include <string>

namespace platform {

class OutputFile {
  public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Creates the temporary file; false with a reason when it cannot be made.
    bool open(const std::string &target, std::string &error);
    FILE *file() const { return fp; }
    // Finishes the text and moves it into place; false with a reason when
    // any write failed, and the target is then left as it was.
    bool commit(std::string &error);
    // Drops what was written.
    void discard();

  private:
    std::string targetName;
    std::string tempName;
    FILE *fp = nullptr;
};

} // namespace platform

#endif
