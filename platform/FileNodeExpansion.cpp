/*
 * Replaces the File nodes of a scene graph by groups that hold what the named files contain.
 * expandFileNodes sets up an Expander, whose two methods call each other: expandBelow finds one
 * File node at a time and puts a group in its place, and readIncludedFile builds that group and
 * runs expandBelow on it before handing it back. Both work on the caller's FileNodeExpansion,
 * where the first error stops all levels and the included names collect. Contents come from the
 * files or, with takeReadChildren, from the children the File nodes already hold. The helpers
 * before the class examine the open file and what follows its binary data.
 */
#include "platform/FileNodeExpansion.h"
#include "platform/GuardedFile.h"
#include "platform/KitSearch.h"
#include "platform/RegularFile.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <Inventor/nodekits/SoNodekitCatalog.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodes/SoFile.h>
#include <Inventor/nodes/SoGroup.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

// Holds in release builds too: a broken graph must not be written.
#define EXPANSION_CHECK(condition)                                                                \
    do {                                                                                          \
        if (!(condition)) {                                                                       \
            fprintf(stderr, "%s:%d: check failed: %s\n", "FileNodeExpansion", __LINE__, #condition); \
            abort();                                                                              \
        }                                                                                         \
    } while (0)

namespace platform {

// Unix lets a folder be opened for reading like a file, so the open stream itself is asked.
bool isFolder(const SoInput &in) {
    struct stat info;
    FILE *file = in.getCurFile();
    return file != NULL && fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode);
}

// -1 stands for input that has no FILE behind it; binaryDataTail then examines nothing.
long inputPosition(SoInput &in) { return in.getCurFile() != NULL ? ftell(in.getCurFile()) : -1; }

// Reads from dataEnd to the end of the file, so the stream is of no use for further nodes
// afterwards. With 500 bytes of data followed by a second file, dataBytes is 500, bytesAfter that
// file's size and anotherFile true. White space alone after the data is not counted as a tail.
BinaryDataTail binaryDataTail(SoInput &in, long dataEnd) {
    BinaryDataTail tail;
    FILE *file = in.getCurFile();
    if (!in.isBinary() || file == NULL || dataEnd < 0 || fseek(file, dataEnd, SEEK_SET) != 0)
        return tail;
    tail.dataBytes = dataEnd;
    std::string first;
    long after = 0;
    bool blank = true;
    int c;
    while ((c = getc(file)) != EOF) {
        // Nine characters are the length of "#Inventor", with which a scene file's header begins.
        if (first.size() < 9)
            first += (char)c;
        blank = blank && isspace(c);
        after++;
    }
    if (blank)
        return tail;
    tail.bytesAfter = after;
    tail.anotherFile = first == "#Inventor";
    return tail;
}

// An empty string means that nothing but white space follows, or that the input is not a binary
// file; the caller takes a text as a read error.
std::string bytesAfterBinaryData(SoInput &in, long dataEnd) {
    BinaryDataTail tail = binaryDataTail(in, dataEnd);
    if (tail.bytesAfter == 0)
        return "";
    char text[256];
    if (tail.anotherFile)
        snprintf(text, sizeof text,
                 "the binary scene data ends after its first %ld bytes, and another scene file (%ld bytes) "
                 "follows it: files joined into one would be read as the first alone",
                 tail.dataBytes, tail.bytesAfter);
    else
        snprintf(text, sizeof text,
                 "the binary scene data ends after its first %ld bytes, and the %ld bytes after it are not part of it",
                 tail.dataBytes, tail.bytesAfter);
    return text;
}

// Resolving links and relative parts gives one file one name, which the comparison with fileChain
// relies on. A name that cannot be resolved is returned as given. realpath allocates the result,
// hence the free.
std::string realFileName(const char *fileName) {
    char *resolved = realpath(fileName, NULL);
    if (resolved == NULL)
        return fileName;
    std::string name = resolved;
    free(resolved);
    return name;
}

namespace {

// "/a/b.iv" gives "/a", "/b.iv" gives "/", and "b.iv" gives an empty string.
std::string folderOf(const std::string &fileName) {
    size_t slash = fileName.rfind('/');
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : fileName.substr(0, slash);
}

class Expander {
  public:
    // Starting the chain with the outer file catches a file that includes itself at the first
    // step. The names are compared as text with realFileName's result, so outerFile has to be in
    // that form to match.
    explicit Expander(FileNodeExpansion &expansion) : expansion(expansion) {
        if (!expansion.outerFile.empty())
            fileChain.push_back(expansion.outerFile);
    }

    void expandBelow(SoNode *root);
    SoGroup *readIncludedFile(SoFile *file);

  private:
    FileNodeExpansion &expansion;
    // The files whose File nodes are being expanded, outermost first.
    std::vector<std::string> fileChain;

    bool failed() const { return !expansion.error.empty(); }
    // Keeps the first error, which is the one nearest the cause.
    void fail(const std::string &text) {
        if (expansion.error.empty())
            expansion.error = text;
    }
    std::string chainText(const std::string &last) const {
        std::string text;
        for (const std::string &name : fileChain)
            text += "\"" + name + "\" -> ";
        return text + "\"" + last + "\"";
    }
    // Records the name as the File node spells it, not the resolved one, and once however often it
    // is included.
    void noteIncluded(const std::string &name) {
        if (std::find(expansion.included.begin(), expansion.included.end(), name) == expansion.included.end())
            expansion.included.push_back(name);
    }
};

// The group of the nodes in the file a File node names, with its own File
// nodes expanded; null with the reason in the expansion's error.
SoGroup *Expander::readIncludedFile(SoFile *file) {
    std::string name = file->name.getValue().getString();
    // The reference held while the group is filled decides its fate: unref on failure deletes it
    // with its nodes, while unrefNoDelete on success hands it over with a count of zero, for the
    // caller to reference or add to a parent.
    SoGroup *group = new SoGroup;
    group->ref();
    if (name.empty()) {
        group->unrefNoDelete();
        return group;
    }
    // Opens no file: the nodes already read below the File node are added to the group too, and
    // File nodes among them are expanded in turn.
    if (expansion.takeReadChildren) {
        SoChildList *children = file->getChildren();
        for (int i = 0; i < children->getLength(); i++)
            group->addChild((*children)[i]);
        noteIncluded(name);
        expandBelow(group);
        if (failed()) {
            group->unref();
            return NULL;
        }
        group->unrefNoDelete();
        return group;
    }
    // The name's default is no file's name: the toolkit's reader refuses it.
    if (file->name.isDefault()) {
        fail("a File node names no file: its name is not set");
        group->unref();
        return NULL;
    }
    // The toolkit's open would wait on a FIFO until some writer came, and a
    // device may never end: only files and folders (refused below) go on.
    std::string located = locateNamedFile(name, "");
    // When stat fails the check is passed over, and openFile below reports the name.
    struct stat info;
    if (stat(located.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        fail("\"" + located + "\", which a File node names, is not a regular file");
        group->unref();
        return NULL;
    }
    SoInput in;
    // TRUE keeps the toolkit from printing its own message when the file is not found; the error
    // text reports it instead.
    if (!in.openFile(name.c_str(), TRUE)) {
        fail("cannot open \"" + name + "\", which a File node names");
        group->unref();
        return NULL;
    }
    std::string found = realFileName(in.getCurFileName());
    // Only files still being expanded count, so two File nodes side by side may name the same
    // file. Without this check, a file that leads back to itself would recurse without end.
    for (const std::string &open : fileChain)
        if (open == found) {
            fail("File node \"" + name + "\" includes a file that is being read already: " + chainText(found));
            group->unref();
            return NULL;
        }
    if (!in.isValidFile()) {
        fail("\"" + found + "\", which a File node names, " +
             (isFolder(in) ? unreadableFileText(strerror(EISDIR)) : std::string("is not an Inventor scene file")));
        group->unref();
        return NULL;
    }
    if (expansion.read)
        expansion.read->begin(in);
    bool readOk = true;
    std::string after;
    for (;;) {
        // Taken before each read: when the read succeeds without a node, the input is at its end
        // and this is where the data stopped.
        long dataEnd = inputPosition(in);
        SoNode *node = NULL;
        if (!SoDB::read(&in, node)) {
            readOk = false;
            break;
        }
        if (node == NULL) {
            after = bytesAfterBinaryData(in, dataEnd);
            readOk = after.empty();
            break;
        }
        group->addChild(node);
    }
    // Reached from each way out of the loop, so every begin has its end before the outcome is
    // looked at.
    if (expansion.read)
        expansion.read->end();
    if (!readOk) {
        // Bytes after the data explain the failure best; otherwise the reader's own detail is
        // used, if there is a reader.
        std::string detail = !after.empty() ? after : expansion.read ? expansion.read->failureDetail() : "";
        fail("error reading \"" + found + "\", which a File node names" + (detail.empty() ? "" : "\n" + detail));
        group->unref();
        return NULL;
    }
    // Closed before the nested files are read, so a long chain of includes does not hold one open
    // file per level.
    in.closeFile();
    std::string refusal = expansion.read ? expansion.read->refusal() : "";
    if (!refusal.empty()) {
        fail("\"" + found + "\", which a File node names: " + refusal);
        group->unref();
        return NULL;
    }
    noteIncluded(name);

    // Names inside the file are looked for beside it first.
    std::string folder = folderOf(found);
    // The toolkit's folder list is shared by the whole program, so the folder is taken out again,
    // and the chain shortened, before failed() is looked at.
    SoInput::addDirectoryFirst(folder.c_str());
    fileChain.push_back(found);
    expandBelow(group);
    fileChain.pop_back();
    SoInput::removeDirectory(folder.c_str());
    if (failed()) {
        group->unref();
        return NULL;
    }
    group->unrefNoDelete();
    return group;
}

// The path belongs to the search action, which ends with this function; the reference keeps it
// alive, and the caller must release it. Null when no File node is left.
SoPath *firstFileNode(SoNode *root) {
    // Into node kits too: a File node in a kit's group part is below the root.
    SoSearchAction search;
    search.setType(SoFile::getClassTypeId(), TRUE);
    search.setInterest(SoSearchAction::FIRST);
    // Also looks into children that a normal traversal would skip, such as those a switch leaves
    // out.
    search.setSearchingAll(TRUE);
    searchIntoKits(search, root);
    SoPath *path = search.getPath();
    if (path != NULL)
        path->ref();
    return path;
}

// The kit nearest above the path's tail when the tail is one of its parts
// (a light kit's icon, say), with the part's name: the kit's part field
// names the node, so that it is replaced through the kit.
SoBaseKit *kitWithPart(SoFullPath *path, SbName &part) {
    SoNode *node = path->getTail();
    for (int i = path->getLength() - 2; i >= 0; i--) {
        if (!path->getNode(i)->isOfType(SoBaseKit::getClassTypeId()))
            continue;
        SoBaseKit *kit = (SoBaseKit *)path->getNode(i);
        const SoNodekitCatalog *catalog = kit->getNodekitCatalog();
        for (int j = 0; j < catalog->getNumEntries(); j++) {
            // FALSE asks for the part as it is, without creating one that is missing.
            if (kit->getPart(catalog->getName(j), FALSE) == node) {
                part = catalog->getName(j);
                return kit;
            }
        }
        // The nearest kit decides. A File node deeper inside, in a group that is a part, is not a
        // part itself and is replaced through its parent.
        return NULL;
    }
    return NULL;
}

// Replaces the File nodes below the root, each by a group of what its file holds.
void Expander::expandBelow(SoNode *root) {
    // Searches again from the root after each replacement, as the graph has changed. It comes to
    // an end because a replacement arrives with its own File nodes already expanded. A File node
    // under two parents is replaced once under each, its file being read each time.
    while (!failed()) {
        // Full: the nodes inside kits are what is replaced.
        SoFullPath *path = (SoFullPath *)firstFileNode(root);
        if (path == NULL)
            return;
        int length = path->getLength();
        SoGroup *parent = length >= 2 ? (SoGroup *)path->getNode(length - 2) : NULL;
        // The root cannot be replaced here, having no parent in the path; expandFileNodes deals
        // with a root that is a File node.
        EXPANSION_CHECK(parent != NULL);
        EXPANSION_CHECK(parent->isOfType(SoGroup::getClassTypeId()));
        int fileIndex = path->getIndex(length - 1);
        EXPANSION_CHECK(fileIndex != -1);
        SoGroup *replacement = readIncludedFile((SoFile *)path->getTail());
        if (replacement == NULL) {
            path->unref();
            return;
        }
        SbName part;
        SoBaseKit *kit = kitWithPart(path, part);
        if (kit != NULL) {
            kit->setPart(part, replacement);
        } else {
            // With fileIndex 2 the replacement goes in at 3, then moves to 2 when the File node is
            // removed, so the order of the siblings stays the same.
            parent->insertChild(replacement, fileIndex + 1);
            parent->removeChild(fileIndex);
        }
        path->unref();
    }
}

} // namespace

// The caller must hold a reference on root; if root is itself a File node, that reference passes
// to the group put in its place. On false, File nodes replaced before the error stay replaced, so
// the graph may be partly expanded.
bool expandFileNodes(SoNode *&root, FileNodeExpansion &expansion) {
    expansion.error.clear();
    expansion.included.clear();
    Expander expander(expansion);
    if (root->isOfType(SoFile::getClassTypeId())) {
        SoNode *replacement = expander.readIncludedFile((SoFile *)root);
        if (replacement == NULL)
            return false;
        replacement->ref();
        root->unref();
        root = replacement;
        return true;
    }
    expander.expandBelow(root);
    return expansion.error.empty();
}

void takeInIncludedFiles(SoGroup *scene, const char *program) {
    FileNodeExpansion expansion;
    expansion.takeReadChildren = true;
    SoNode *root = scene; // a group, which no File node's group replaces
    root->ref();
    // The result can be ignored: errors come from opening and reading files, which
    // takeReadChildren leaves out.
    expandFileNodes(root, expansion);
    // Undoes the ref above without deleting a scene that nobody else has referenced yet.
    root->unrefNoDelete();
    for (const std::string &name : expansion.included)
        fprintf(stderr, "%s: \"%s\", which a File node includes, is saved in place of the File node\n", program,
                name.c_str());
}

} // namespace platform
