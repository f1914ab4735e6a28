// Converts generated scenes of growing size to versions 1.0 and 2.0 and
// prints time and peak memory of each run as a ratio to a plain toolkit
// read and write of the same file, measured in the same run. A ratio near 1
// that stays flat as the file grows means the conversion adds no cost of
// its own beyond the toolkit's.
//
//   downgrader_bench [size in MB ...]      (default: 1 10 100)
//   downgrader_bench --generate FILE MB    only writes a scene, for profiling

#include "bench/common/SceneGenerator.h"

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

long fileSize(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? (long)info.st_size : -1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 4 && std::string(argv[1]) == "--generate") {
        benchscene::generateScene(argv[2], (long)(atof(argv[3]) * 1024 * 1024));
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
        benchscene::generateScene(in, (long)(mb * 1024 * 1024));
        // Small files are over quickly, and a shared machine's noise is a
        // large share of their time: the best of several runs each, in turn.
        int runs = mb < 5 ? 7 : mb < 50 ? 3 : 1;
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
    // Profiled with perf on the 30 MB scene, the toolkit's own reading and
    // writing spends half its time in SbDict::findEntry under
    // SoBase::getName: the names of nodes live in one dictionary with a
    // fixed number of buckets, so every name looked up (each node the writer
    // writes, each DEF the reader meets) walks a chain as long as a fixed
    // share of all named nodes, and the time grows with the square of the
    // scene. SbNameEntry::insert, the name table, is the next, alike.
    printf("\nThe plain read and write grows faster than the file: the toolkit keeps node names in one\n"
           "dictionary of fixed size (SbDict under SoBase::getName), so each name looked up walks a\n"
           "chain that grows with the number of named nodes; the converter pays the same cost.\n");
    return status;
}
