// One input as the file the downgrader converts, as a fuzz target: whatever
// the bytes, the conversion to version 2.0 and to 1.0 says why it cannot
// convert them or writes the converted scene, without a fault. Each
// conversion runs in a process of its own, as in the program: the
// substitute classes change type registration, and the converter keeps its
// state for the one input of its process. The child's coverage counters go
// back to the fuzzer through a pipe. Seeds: the suite's shipped scene files
// and a scene of the nodes the conversion treats on its own.

#include "SoUnreadFile.h"
#include "SoUnreadTexture2.h"
#include "downgradeToV1.h"
#include "testing/FuzzReplay.h"
#include "testing/InventorTest.h"

#include <Inventor/SoInteraction.h>
#include <Inventor/errors/SoReadError.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

// The fuzzer's coverage counters; absent from the replay program.
extern "C" __attribute__((weak)) uint8_t __start___sancov_cntrs[];
extern "C" __attribute__((weak)) uint8_t __stop___sancov_cntrs[];

namespace {

const suitetest::TempDir &folder() {
    static const suitetest::TempDir scratch;
    return scratch;
}

// What the conversion process exits with after saying why it failed.
constexpr int refused = 3;

bool readAllOf(int fd, uint8_t *to, size_t size) {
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

void convertInChild(const std::string &input, const char *version) {
    uint8_t *counters = __start___sancov_cntrs;
    const size_t counted = counters ? size_t(__stop___sancov_cntrs - counters) : 0;
    int back[2];
    if (pipe(back) != 0)
        abort();
    fflush(stderr);
    const pid_t child = fork();
    if (child < 0)
        abort();
    if (child == 0) {
        close(back[0]);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        optind = 1;
        const char *argv[] = {"downgrader", "-v", version, input.c_str(), nullptr};
        getargs(4, const_cast<char **>(argv));
        registerReadSubstitutes(std::strcmp(version, "1.0") == 0 ? 1.0f : 2.0f);
        SoUnreadFile::initClass();
        SoUnreadTexture2::initClass();
        FILE *out = fopen("/dev/null", "w");
        const int status = convertInto(out) == 0 ? 0 : refused;
        fflush(stderr);
        if (counted > 0 && write(back[1], counters, counted) != ssize_t(counted))
            _exit(1);
        _exit(status);
    }
    close(back[1]);
    const bool counts = counted == 0 || readAllOf(back[0], counters, counted);
    close(back[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            abort();
    if (WIFSIGNALED(status)) {
        fprintf(stderr, "downgrader: converting for %s stopped by %s\n", version, strsignal(WTERMSIG(status)));
        abort();
    }
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != refused) || !counts) {
        fprintf(stderr, "downgrader: converting for %s failed (exit status %d)\n", version, WEXITSTATUS(status));
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool ready = [] {
        suitetest::initToolkit();
        SoInteraction::init();
        SoReadError::setHandlerCallback(readErrorCB, nullptr);
        return true;
    }();
    (void)ready;
    const std::string input = folder().write("input.iv", std::string(reinterpret_cast<const char *>(data), size));
    convertInChild(input, "2.0");
    convertInChild(input, "1.0");
    return 0;
}

suitetest::FuzzSeeds fuzzSeeds() {
    suitetest::FuzzSeeds seeds;
    for (const char *shipped : {"lapster/data/Straight.iv", "lapster/data/HeadsUp.iv", "lapster/data/StartFinish.iv",
                                "voidrunner/data/scenes/Overlay.iv", "voidrunner/data/scenes/Ring.iv",
                                "voidrunner/data/scenes/Chamber.iv", "voidrunner/data/scenes/Panel.iv",
                                "voidrunner/data/scenes/Setup.iv"}) {
        std::ifstream in(std::string(SUITE_SOURCE_DIR "/") + shipped, std::ios::binary);
        std::string name = shipped;
        seeds.emplace_back(name.substr(name.rfind('/') + 1),
                           std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    const std::string header = "#Inventor V2.1 ascii\n";
    seeds.insert(seeds.end(), {
        {"own-treatment.iv",
         header + "Separator {\n"
                  " DEF shared Separator { AntiSquish { } SurroundScale { } Cube { } }\n"
                  " TransformSeparator { USE shared }\n"
                  " Blinker { speed 0 Cube { } Sphere { } }\n"
                  " LOD { range [ 1 ] Cube { } Sphere { } }\n"
                  " LevelOfDetail { screenArea [ 1 ] Cube { } Sphere { } }\n"
                  " Environment { fogType HAZE } PickStyle { style BOUNDING_BOX }\n"
                  " ShapeHints { vertexOrdering CLOCKWISE faceType UNKNOWN_FACE_TYPE }\n"
                  " TextureCoordinatePlane { } PackedColor { orderedRGBA [ 0xff0000ff, 0x00ff00ff ] }\n"
                  " FontStyle { family SANS style BOLD } AsciiText { string [ \"a\", \"b\" ] }\n"
                  " Text2 { string \"x\" } Text3 { string \"y\" parts ALL }\n"
                  " DrawStyle { style INVISIBLE } Texture2 { filename \"missing.rgb\" }\n"
                  " WWWAnchor { name \"http://x\" Cube { } } WWWInline { name \"y.iv\" }\n"
                  " Selection { Cone { } } Switch { whichChild -3 Cube { } }\n"
                  " IndexedTriangleStripSet { vertexProperty VertexProperty {\n"
                  "   vertex [ 0 0 0, 1 0 0, 0 1 0, 1 1 0 ] orderedRGBA [ 0xff0000ff ] }\n"
                  "   coordIndex [ 0, 1, 2, 3, -1 ] }\n"
                  " FaceSet { vertexProperty VertexProperty { vertex [ 0 0 0, 1 0 0, 0 1 0 ]"
                  " normal [ 0 0 1 ] normalBinding OVERALL } numVertices 3 }\n"
                  " ShapeKit { shape Cube { } } TransformManip { } Separator { TrackballDragger { } }\n"
                  "}\n"},
        {"file-node.iv", header + "Separator { File { name \"missing.iv\" } }\n"},
        {"path.iv", header + "Path { Separator { Group { Cube { } } Sphere { } } 2 0 0 }\n"},
        {"version-2.0.iv", "#Inventor V2.0 ascii\nSeparator { Cube { } }\n"},
        {"version-1.0.iv", "#Inventor V1.0 ascii\nSeparator { Cube { } }\n"},
    });
    return seeds;
}
