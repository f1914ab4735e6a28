#include "testing/FuzzReplay.h"

#include "testing/InventorTest.h"

#include "platform/Command.h"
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

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

// The linker bounds the section of the fuzzer's coverage counters with
// these names; a program built without them has none. Declared in this
// file, whose code is not counted: in one whose code is, the compiler's
// coverage pass declares them itself and takes these for other symbols.
extern "C" __attribute__((weak, visibility("hidden"))) uint8_t __start___sancov_cntrs[];
extern "C" __attribute__((weak, visibility("hidden"))) uint8_t __stop___sancov_cntrs[];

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

bool replayingCorpus = false;

void limitReadsForFuzzing() {
    // A campaign takes a reading child stuck after 2 s. A replay of the kept
    // inputs is a test, on a machine that may be busy: in a sanitizer build,
    // many times slower, it allows ten times that before it calls one stuck
    // (a few kept inputs are stuck, and wait the whole time).
#if defined(__SANITIZE_ADDRESS__)
    const double seconds = replayingCorpus ? 20 : 2;
#else
    const double seconds = 2;
#endif
    platform::setSceneReadPolicy({false, seconds, 512u << 20});
}

namespace {

bool readWhole(int fd, void *into, size_t size) {
    char *to = static_cast<char *>(into);
    while (size > 0) {
        ssize_t got = read(fd, to, size);
        if (got < 0 && errno == EINTR)
            continue; // the fuzzer's timer
        if (got <= 0)
            return false;
        to += got;
        size -= size_t(got);
    }
    return true;
}

} // namespace

void runInChildProcess(const std::function<void()> &work, const std::string &what) {
    uint8_t *counters = __start___sancov_cntrs;
    const size_t counted = counters != nullptr ? size_t(__stop___sancov_cntrs - counters) : 0;
    int back[2];
    if (pipe(back) != 0)
        abort();
    fflush(stdout);
    fflush(stderr);
    const pid_t child = fork();
    if (child < 0)
        abort();
    if (child == 0) {
        close(back[0]);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        work();
        fflush(stdout);
        fflush(stderr);
        // The counters the child has are the parent's at the fork and the
        // child's own since: they replace the parent's whole.
        const char done = 1;
        _exit(platform::writeAll(back[1], counters, counted) && platform::writeAll(back[1], &done, 1) ? 0 : 1);
    }
    close(back[1]);
    char done = 0;
    const bool finished = readWhole(back[0], counters, counted) && readWhole(back[0], &done, 1);
    close(back[0]);
    int status = 0;
    if (!platform::waitForExit(child, 0, status))
        abort();
    if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "%s: %s\n", what.c_str(),
                WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "stopped before its end");
        abort();
    }
}

} // namespace suitetest
