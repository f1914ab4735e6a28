#include "testing/FuzzReplay.h"

#include "testing/InventorTest.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoNode.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace suitetest {

std::vector<std::string> fuzzInputs(const std::vector<std::string> &paths) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const std::string &path : paths) {
        if (!fs::is_directory(path)) {
            files.push_back(path);
            continue;
        }
        std::vector<fs::path> under;
        for (const auto &entry : fs::recursive_directory_iterator(path))
            if (entry.is_regular_file())
                under.push_back(entry.path());
        // The same order on every run, so a failure repeats.
        std::sort(under.begin(), under.end());
        files.insert(files.end(), under.begin(), under.end());
    }
    std::vector<std::string> inputs;
    for (const fs::path &file : files) {
        std::ifstream in(file, std::ios::binary);
        inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return inputs;
}

bool writeFuzzSeeds(const std::string &folder, const FuzzSeeds &seeds) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    bool ok = true;
    for (const auto &seed : seeds) {
        std::ofstream out(fs::path(folder) / seed.first, std::ios::binary);
        out << seed.second;
        ok = ok && out.good();
    }
    return ok;
}

namespace {

void *grow(void *p, size_t n) { return realloc(p, n); }

} // namespace

void applyActions(SoNode *graph) {
    if (graph == nullptr)
        return;
    if (holdsItself(graph)) {
        fprintf(stderr, "the graph holds itself\n");
        abort();
    }
    SoGetBoundingBoxAction bounds(SbViewportRegion(64, 64));
    bounds.apply(graph);
    SoOutput out;
    out.setBuffer(malloc(4096), 4096, grow);
    SoWriteAction writer(&out);
    writer.apply(graph);
    void *buffer;
    size_t written;
    out.getBuffer(buffer, written);
    free(buffer);
}

} // namespace suitetest
