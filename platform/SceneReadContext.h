#ifndef PLATFORM_SCENE_READ_CONTEXT_H
#define PLATFORM_SCENE_READ_CONTEXT_H

// What the scene reader and its File node share while one scene is read:
// where the read runs, the chain of files being read, and why a File node
// gave up. Internal to platform/.

#include <sys/types.h>

#include <string>
#include <vector>

class SoSeparator;

namespace platform {

enum class ReadMode {
    InProcess, // in the program itself: what needs isolation is sent to a child
    Isolated,  // in the child, or a program's own trusted read: read what passes the scan
    Readback,  // the child's result: File nodes get their contents from it, not from disk
};

struct SceneFileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const SceneFileId &o) const { return device == o.device && inode == o.inode; }
};

struct ReadContext {
    explicit ReadContext(ReadMode mode) : mode(mode) {}
    ReadMode mode;
    struct ChainLink {
        SceneFileId id;
        std::string name;
    };
    std::vector<ChainLink> chain; // outermost first
    std::string refusal;          // the first thing a File node found wrong
    bool needsIsolation = false;  // a File node's file holds what only a child may read

    // The context of the read under way on this thread, or null.
    static ReadContext *current();
};

// Makes `context` current until destroyed.
class CurrentReadContext {
  public:
    explicit CurrentReadContext(ReadContext &context);
    ~CurrentReadContext();
    CurrentReadContext(const CurrentReadContext &) = delete;
    CurrentReadContext &operator=(const CurrentReadContext &) = delete;

  private:
    ReadContext *previous;
};

// Reads a whole regular file into `bytes`; false with a reason (no name)
// when it cannot be opened, is not a regular file, or cannot be read.
bool loadSceneFile(const std::string &fileName, std::string &bytes, SceneFileId &id, std::string &error);

// Scans and reads scene bytes with the toolkit, `folder` searched first,
// under the current context's rules; `label` names them in the toolkit's
// messages. Null with a reason (no name) on failure. `needsGraphCheck`, when
// given, tells whether the graph can hold a cycle or outgrow the nesting
// the scan allowed.
SoSeparator *readScannedBytes(const std::string &bytes, const std::string &label, const std::string &folder,
                              std::string &error, bool *needsGraphCheck = nullptr);

std::string folderOf(const std::string &fileName);

constexpr size_t maxFileChain = 32;

} // namespace platform

#endif
