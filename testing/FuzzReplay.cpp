#include "testing/FuzzReplay.h"

#include "testing/InventorTest.h"

#include "platform/SceneReader.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoOutput.h>
#include <Inventor/SoPrimitiveVertex.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoShape.h>

#include <algorithm>
#include <cmath>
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

void triangle(void *, SoCallbackAction *, const SoPrimitiveVertex *, const SoPrimitiveVertex *,
              const SoPrimitiveVertex *) {}
void segment(void *, SoCallbackAction *, const SoPrimitiveVertex *, const SoPrimitiveVertex *) {}
void point(void *, SoCallbackAction *, const SoPrimitiveVertex *) {}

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
    // What drawing reads: every shape's primitives, with their normals,
    // colours and texture coordinates.
    SoCallbackAction primitives;
    primitives.addTriangleCallback(SoShape::getClassTypeId(), triangle, nullptr);
    primitives.addLineSegmentCallback(SoShape::getClassTypeId(), segment, nullptr);
    primitives.addPointCallback(SoShape::getClassTypeId(), point, nullptr);
    primitives.apply(graph);
    // What picking reads: a ray down through the middle of the scene.
    const SbBox3f box = bounds.getBoundingBox();
    if (!box.isEmpty()) {
        const SbVec3f low = box.getMin(), high = box.getMax();
        bool finite = true;
        for (int i = 0; i < 3; i++)
            finite = finite && std::isfinite(low[i]) && std::isfinite(high[i]);
        if (finite) {
            SoRayPickAction pick(SbViewportRegion(64, 64));
            const SbVec3f center = box.getCenter();
            pick.setRay(SbVec3f(center[0], center[1], high[2] + 1), SbVec3f(0, 0, -1));
            pick.setPickAll(TRUE);
            pick.apply(graph);
        }
    }
    SoOutput out;
    out.setBuffer(malloc(4096), 4096, grow);
    SoWriteAction writer(&out);
    writer.apply(graph);
    void *buffer;
    size_t written;
    out.getBuffer(buffer, written);
    free(buffer);
}

void limitReadsForFuzzing() { platform::setSceneReadPolicy({false, 2, 512u << 20}); }

} // namespace suitetest
