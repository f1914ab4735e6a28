// Times the guarded scene reader against a plain toolkit read of the same
// generated scene, in the same process and run, and prints the ratios: a
// scene the scan passes (read in the process), the same scene with a node
// kit added (which the scan sends to a child), and the plain scene read in
// a child on purpose, which is what isolation costs.
//
//   reader_bench [size in MB (default 33)] [runs (default 3)]

#include "bench/common/SceneGenerator.h"
#include "platform/SceneReader.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/nodekits/SoNodeKit.h>
#include <Inventor/nodes/SoSeparator.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

SoSeparator *plainRead(const std::string &path) {
    SoInput in;
    if (!in.openFile(path.c_str()))
        return nullptr;
    SoSeparator *root = SoDB::readAll(&in);
    in.closeFile();
    return root;
}

SoSeparator *guardedRead(const std::string &path) {
    std::string error;
    SoSeparator *root = platform::readSceneFile(path, error);
    if (root == nullptr)
        fprintf(stderr, "%s\n", error.c_str());
    return root;
}

// Seconds of one read; the graph is released outside the timing.
double timed(const std::function<SoSeparator *()> &read) {
    auto start = std::chrono::steady_clock::now();
    SoSeparator *root = read();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (root == nullptr) {
        fprintf(stderr, "a read failed\n");
        exit(1);
    }
    root->ref();
    root->unref();
    return seconds;
}

long fileSize(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? long(info.st_size) : -1;
}

} // namespace

int main(int argc, char **argv) {
    double megabytes = argc > 1 ? atof(argv[1]) : 33;
    int runs = argc > 2 ? atoi(argv[2]) : 3;
    SoDB::init();
    SoNodeKit::init();

    char dirTemplate[] = "/tmp/reader-bench-XXXXXX";
    if (mkdtemp(dirTemplate) == nullptr) {
        perror("mkdtemp");
        return 1;
    }
    std::string dir = dirTemplate, plain = dir + "/scene.iv", kit = dir + "/kit.iv";
    benchscene::generateScene(plain, long(megabytes * 1024 * 1024));
    std::string copy = "cp " + plain + " " + kit;
    if (system(copy.c_str()) != 0)
        return 1;
    if (FILE *f = fopen(kit.c_str(), "a")) {
        fputs("ShapeKit { shape Cube { } }\n", f);
        fclose(f);
    }

    // Runs in turn, best of each, so that load on the machine hits all alike;
    // one read first, untimed, since the toolkit's name tables keep what the
    // first read put there; and the two in-process reads change places from
    // one run to the next.
    timed([&] { return plainRead(plain); });
    double toolkit = 1e9, guarded = 1e9, scanIsolated = 1e9, isolated = 1e9;
    for (int r = 0; r < runs; r++) {
        if (r % 2 == 0) {
            toolkit = std::min(toolkit, timed([&] { return plainRead(plain); }));
            guarded = std::min(guarded, timed([&] { return guardedRead(plain); }));
        } else {
            guarded = std::min(guarded, timed([&] { return guardedRead(plain); }));
            toolkit = std::min(toolkit, timed([&] { return plainRead(plain); }));
        }
        scanIsolated = std::min(scanIsolated, timed([&] { return guardedRead(kit); }));
        platform::setSceneReadPolicy({true, 0, 0});
        isolated = std::min(isolated, timed([&] { return guardedRead(plain); }));
        platform::setSceneReadPolicy({});
    }
    printf("scene: %.1f MB, best of %d runs\n", fileSize(plain) / 1048576.0, runs);
    printf("%-44s %8.3f s\n", "plain toolkit read", toolkit);
    printf("%-44s %8.3f s  %5.2fx\n", "guarded read, in the process", guarded, guarded / toolkit);
    printf("%-44s %8.3f s  %5.2fx\n", "guarded read, a kit sends it to a child", scanIsolated, scanIsolated / toolkit);
    printf("%-44s %8.3f s  %5.2fx\n", "guarded read, always in a child", isolated, isolated / toolkit);
    unlink(plain.c_str());
    unlink(kit.c_str());
    rmdir(dir.c_str());
    return 0;
}
