#ifndef PLATFORM_FILE_NODE_EXPANSION_H
#define PLATFORM_FILE_NODE_EXPANSION_H

// Puts in place of each File node a group of what the file it names holds,
// nested File nodes too. The toolkit writes a File node as its name alone,
// so a scene saved with one in it loses whatever was changed below it; a
// scene whose File nodes are expanded is written whole.

#include <string>
#include <vector>

class SoGroup;
class SoInput;
class SoNode;

namespace platform {

// What a caller adds to each read of an included file.
class IncludedFileRead {
  public:
    virtual ~IncludedFileRead() = default;
    // Around the read of the file's nodes.
    virtual void begin(SoInput &) {}
    virtual void end() {}
    // More about a read that failed, on lines after the reason; "" for nothing.
    virtual std::string failureDetail() { return ""; }
    // Why a file that was read cannot be used; "" when it can.
    virtual std::string refusal() { return ""; }
};

// Whether what the input has open is a folder: the toolkit opens one as
// if it were a file, and finds no header in it.
bool isFolder(const SoInput &in);

// The real name of a file, or the name as it stands when it has none.
std::string realFileName(const char *fileName);

// Where the input's file stands: before a read, where the object read
// begins; before the read that finds no more, where the data ends. -1 for
// input that is no seekable file.
long inputPosition(SoInput &in);

// The toolkit's reader takes whatever follows binary scene data and is no
// object there (the tail of a file cut and glued, a second file joined on)
// for the end of the file, so that the scene would lose it without a word.
// Called after the read that found no more objects, with the position
// before it: what follows the data. Nothing follows text input, data that
// ends the file, or data followed by blanks alone, which hold nothing.
struct BinaryDataTail {
    long dataBytes = 0;       // what the data takes, its header included
    long bytesAfter = 0;      // what follows it
    bool anotherFile = false; // what follows begins with an Inventor header
};
BinaryDataTail binaryDataTail(SoInput &in, long dataEnd);

// The same said in a line, for a reader that refuses such input; "" when
// nothing follows the data.
std::string bytesAfterBinaryData(SoInput &in, long dataEnd);

struct FileNodeExpansion {
    // The file the root was read from (its real name), so that a File node
    // including it again is refused; "" when there is none.
    std::string outerFile;
    IncludedFileRead *read = nullptr;
    // Take the nodes each File node read when the scene was read, in place
    // of reading its file again: the scene keeps what was shown, read
    // through the guards once, whatever has happened to the files since.
    bool takeReadChildren = false;
    // On return: the names of the files expanded, as the File nodes give
    // them, each once, in the order met.
    std::vector<std::string> included;
    // On failure: why, in a line (and what failureDetail added).
    std::string error;
};

// Replaces every File node at and below the root (which it may replace, the
// reference moving to the new node) by a group of the nodes its file holds,
// read afresh unless takeReadChildren says otherwise; names are looked for
// in the toolkit's search directories, and inside an included file beside
// it first. False when a file cannot be
// read, with the reason in expansion.error; File nodes before it may
// have been replaced then.
bool expandFileNodes(SoNode *&root, FileNodeExpansion &expansion);

// For a scene just read, to be edited and saved: the toolkit writes a File
// node as its name alone, so a save would drop every change made below one.
// Each becomes a group of the nodes it read, and the scene shown is the
// scene saved; the included files are left as they are. Each file so taken
// in is named on standard error after the program's name.
void takeInIncludedFiles(SoGroup *scene, const char *program);

} // namespace platform

#endif
