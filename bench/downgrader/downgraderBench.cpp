// Converts generated scenes of growing size to versions 1.0 and 2.0 and
// prints time and peak memory of each run as a ratio to a plain toolkit
// read and write of the same file, measured in the same run. A ratio near 1
// that stays flat as the file grows means the conversion adds no cost of
// its own beyond the toolkit's.
//
//   downgrader_bench [size in MB ...]      (default: 1 10 100)
//   downgrader_bench --generate FILE MB    only writes a scene, for profiling

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Measure {
    double seconds = 0;
    long peakKilobytes = 0;
    bool ok = false;
};

// Runs a program from an argument vector and takes its own peak memory.
Measure runMeasured(const std::vector<std::string> &argv) {
    Measure m;
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        execv(args[0], args.data());
        _exit(127);
    }
    if (pid < 0)
        return m;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.peakKilobytes = usage.ru_maxrss;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

void keepBest(Measure &best, const Measure &m, bool first) {
    if (first) {
        best = m;
        return;
    }
    best.ok = best.ok && m.ok;
    best.seconds = std::min(best.seconds, m.seconds);
    best.peakKilobytes = std::min(best.peakKilobytes, m.peakKilobytes);
}

// A scene of many small separators: shapes with their own vertex
// properties, shared shapes used again, levels of detail, strip sets,
// lights and hints, repeated until the file reaches the size asked for.
void generateScene(const std::string &path, long targetBytes) {
    FILE *f = fopen(path.c_str(), "w");
    if (f == nullptr) {
        perror(path.c_str());
        exit(1);
    }
    fprintf(f, "#Inventor V2.1 ascii\n\nSeparator {\n  ShapeHints { vertexOrdering COUNTERCLOCKWISE shapeType SOLID }\n");
    fprintf(f, "  DirectionalLight { direction 0 0 -1 }\n");
    long part = 0;
    while (ftell(f) < targetBytes) {
        fprintf(f, "  Separator {\n    Transform { translation %ld %ld 0 }\n", part % 100, part / 100);
        fprintf(f, "    Material { diffuseColor %g 0.5 0.5 }\n", (part % 10) / 10.0);
        fprintf(f, "    DEF face%ld IndexedFaceSet {\n      coordIndex [", part);
        for (int i = 0; i < 16; i++)
            fprintf(f, " %d, %d, %d, -1,", i, i + 1, i + 2);
        fprintf(f, " ]\n      vertexProperty VertexProperty {\n        vertex [");
        for (int i = 0; i < 18; i++)
            fprintf(f, " %d %g %g,", i, (i % 3) * 0.5, (i % 5) * 0.25);
        fprintf(f, " ]\n        orderedRGBA [");
        for (int i = 0; i < 16; i++)
            fprintf(f, " 0x%02x%02x80ff,", (i * 16) & 0xff, (255 - i * 16) & 0xff);
        fprintf(f, " ]\n        materialBinding PER_FACE\n      }\n    }\n");
        fprintf(f, "    Translation { translation 0 0 2 }\n    USE face%ld\n", part);
        fprintf(f, "    LOD { range [ 10, 50 ] Cube { } Sphere { } }\n");
        fprintf(f, "    IndexedTriangleStripSet { coordIndex [ 0, 1, 2, 3, -1 ]\n"
                   "      vertexProperty VertexProperty { vertex [ 0 0 0, 1 0 0, 0 1 0, 1 1 0 ] } }\n");
        if (part % 50 == 0)
            fprintf(f, "    Environment { fogType FOG fogVisibility 20 }\n    PackedColor { orderedRGBA 0xff000080 }\n");
        fprintf(f, "  }\n");
        part++;
    }
    fprintf(f, "}\n");
    fclose(f);
}

long fileSize(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? (long)info.st_size : -1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 4 && std::string(argv[1]) == "--generate") {
        generateScene(argv[2], (long)(atof(argv[3]) * 1024 * 1024));
        return 0;
    }
    std::vector<double> sizes;
    for (int i = 1; i < argc; i++)
        sizes.push_back(atof(argv[i]));
    if (sizes.empty())
        sizes = {1, 10, 100};

    char dirTemplate[] = "/tmp/downgrader-bench-XXXXXX";
    if (mkdtemp(dirTemplate) == nullptr) {
        perror("mkdtemp");
        return 1;
    }
    std::string dir = dirTemplate;

    printf("%8s %10s %10s | %12s %12s | %12s %12s\n", "size MB", "plain s", "plain MB", "v1.0 time", "v1.0 memory",
           "v2.0 time", "v2.0 memory");
    int status = 0;
    for (double mb : sizes) {
        std::string in = dir + "/scene.iv", out = dir + "/out.iv";
        generateScene(in, (long)(mb * 1024 * 1024));
        // Small files are over quickly: the best of three runs each, in turn.
        int runs = mb < 50 ? 3 : 1;
        Measure plain, v1, v2;
        for (int r = 0; r < runs; r++) {
            keepBest(plain, runMeasured({PLAIN_BINARY, in, out}), r == 0);
            keepBest(v1, runMeasured({DOWNGRADER_BINARY, "-v", "1", in, out}), r == 0);
            keepBest(v2, runMeasured({DOWNGRADER_BINARY, "-v", "2", in, out}), r == 0);
        }
        if (!plain.ok || !v1.ok || !v2.ok) {
            fprintf(stderr, "a run failed at %g MB\n", mb);
            status = 1;
        }
        printf("%8.1f %10.2f %10.1f | %11.2fx %11.2fx | %11.2fx %11.2fx\n", fileSize(in) / 1048576.0, plain.seconds,
               plain.peakKilobytes / 1024.0, v1.seconds / plain.seconds,
               (double)v1.peakKilobytes / plain.peakKilobytes, v2.seconds / plain.seconds,
               (double)v2.peakKilobytes / plain.peakKilobytes);
        fflush(stdout);
        unlink(in.c_str());
        unlink(out.c_str());
    }
    rmdir(dir.c_str());
    return status;
}
