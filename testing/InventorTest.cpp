/*
 * Starts the toolkit once per process and moves scenes between strings and node graphs through
 * memory buffers. Around that stand a scratch directory tied to an object's lifetime, text helpers
 * for checking output, and a depth-first search for cycles. initToolkit() has to run before a
 * scene is read or written.
 */
#include "testing/InventorTest.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoInteraction.h>
#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodekits/SoNodeKit.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace suitetest {

void initToolkit() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // The database comes first, since node kits and interaction classes register their types in
    // it.
    SoDB::init();
    SoNodeKit::init();
    SoInteraction::init();
}

// The graph comes back with a reference count of zero, so the caller refs it before use and unrefs
// it after.
SoSeparator *readScene(const std::string &text) {
    std::string full = text;
    if (full.rfind("#Inventor", 0) != 0)
        full = "#Inventor V2.0 ascii\n" + full;
    SoInput in;
    in.setBuffer(const_cast<char *>(full.data()), full.size());
    return SoDB::readAll(&in);
}

namespace {
// Since this reallocates, the first buffer must come from malloc() and the last be released with
// free().
void *growBuffer(void *ptr, size_t size) { return realloc(ptr, size); }
} // namespace

std::string writeScene(SoNode *node, bool binary) {
    SoOutput out;
    out.setBinary(binary);
    size_t size = 1024;
    void *buffer = malloc(size);
    out.setBuffer(buffer, size, growBuffer);
    SoWriteAction wa(&out);
    wa.apply(node);
    void *result = nullptr;
    size_t used = 0;
    // Output beyond 1024 bytes may have moved the block, leaving buffer stale, so the current
    // address is asked for. The length is needed too, as binary output holds zero bytes.
    out.getBuffer(result, used);
    std::string text(static_cast<char *>(result), used);
    free(result);
    return text;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "suite-test-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    // mkdtemp() fills in the X's in place, hence the writable copy. On failure dir stays empty and
    // the destructor removes nothing.
    if (mkdtemp(buf.data()))
        dir = buf.data();
}

TempDir::~TempDir() {
    if (!dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}

std::string TempDir::write(const std::string &name, const std::string &contents) const {
    std::string path = file(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << contents;
    return path;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int occurrences(const std::string &text, const std::string &part) {
    int n = 0;
    // Stepping by one finds "aa" twice in "aaa". An empty part would match at every position, so
    // it counts as 0.
    if (!part.empty())
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            n++;
    return n;
}

std::string collapseSpaces(const std::string &text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            blank = true;
            continue;
        }
        // A blank is written only once a later character arrives, so white space at either end
        // vanishes: " a \n b " gives "a b".
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

} // namespace suitetest

namespace {

// The open set holds the path from the root to this node, and done the nodes already searched.
// Meeting an open node is a cycle; meeting a done one is mere sharing, and skipping it keeps
// heavily shared graphs from being walked over and over.
bool underItself(SoNode *node, std::set<SoNode *> &open, std::set<SoNode *> &done) {
    if (done.count(node))
        return false;
    if (!open.insert(node).second)
        return true;
    if (SoChildList *children = node->getChildren())
        for (int i = 0; i < children->getLength(); i++)
            if (underItself((*children)[i], open, done))
                return true;
    open.erase(node);
    done.insert(node);
    return false;
}

} // namespace

bool suitetest::holdsItself(SoNode *node) {
    std::set<SoNode *> open, done;
    return node != nullptr && underItself(node, open, done);
}
