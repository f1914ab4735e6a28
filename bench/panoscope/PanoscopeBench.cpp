// Panoscope's benchmark, in one run under one X server:
//   (1) assimp2iv converting a generated OBJ of about a million triangles
//       to binary Inventor, time and peak memory, as a ratio to the
//       library's own import of it (goal: at most 1.3);
//   (2) the time from start until Panoscope shows that OBJ, as a ratio to
//       f3d showing the same file (goal: at most 1.0).
// Each figure is the best of three runs.
//
//   panoscope_bench [triangles]     (default 1000000)

#include "testing/WindowGrab.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string bin = BIN_DIR;

struct Measure {
    double seconds = 1e30;
    long peakKilobytes = 0;
    bool ok = false;
};

pid_t spawn(const std::vector<std::string> &argv, const char *workingDirectory, bool quiet) {
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (workingDirectory && chdir(workingDirectory) != 0)
            _exit(127);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        if (quiet)
            dup2(null, 2);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

// Runs a program to its end, its output thrown away; its time and peak memory.
Measure runMeasured(const std::vector<std::string> &argv) {
    Measure m;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = spawn(argv, nullptr, false);
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.peakKilobytes = usage.ru_maxrss;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

// Starts a viewer and measures until its window, named `title`, shows
// more than its background; the viewer is ended then.
Measure timeToShow(const std::vector<std::string> &argv, const std::string &title, const char *workingDirectory) {
    Measure m;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = spawn(argv, workingDirectory, true);
    if (pid < 0)
        return m;
    suitetest::XWindowId window = suitetest::waitForWindow(title, 120);
    auto end = start + std::chrono::seconds(120);
    while (window && std::chrono::steady_clock::now() < end) {
        suitetest::Image image = suitetest::grabWindow(window);
        if (!image.empty() && suitetest::showsMoreThanBackground(image, 0.05)) {
            m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            m.ok = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    // The next run must not find this window.
    while (suitetest::waitForWindow(title, 0.05))
        ;
    return m;
}

Measure bestOf(int runs, const std::function<Measure()> &run) {
    Measure best;
    for (int i = 0; i < runs; i++) {
        Measure m = run();
        if (!m.ok)
            return m;
        if (m.seconds < best.seconds)
            best = m;
    }
    return best;
}

// A wavy square grid of two triangles per cell.
bool writeGrid(const std::string &path, long triangles) {
    int cells = int(std::ceil(std::sqrt(triangles / 2.0)));
    FILE *f = fopen(path.c_str(), "w");
    if (!f)
        return false;
    for (int j = 0; j <= cells; j++)
        for (int i = 0; i <= cells; i++)
            fprintf(f, "v %g %g %g\n", i / double(cells), j / double(cells),
                    0.05 * std::sin(i * 0.05) * std::cos(j * 0.07));
    for (int j = 0; j < cells; j++)
        for (int i = 0; i < cells; i++) {
            int a = j * (cells + 1) + i + 1, b = a + 1, c = a + cells + 1, d = c + 1;
            fprintf(f, "f %d %d %d\nf %d %d %d\n", a, b, d, a, d, c);
        }
    return fclose(f) == 0;
}

} // namespace

int main(int argc, char **argv) {
    long triangles = argc > 1 ? atol(argv[1]) : 1000000;
    if (!getenv("DISPLAY")) {
        fprintf(stderr, "%s: needs an X display (DISPLAY)\n", argv[0]);
        return 2;
    }
    char dirTemplate[] = "/tmp/panoscope-bench-XXXXXX";
    if (!mkdtemp(dirTemplate))
        return 1;
    std::string dir = dirTemplate, obj = dir + "/grid.obj";
    if (!writeGrid(obj, triangles)) {
        fprintf(stderr, "%s: cannot write %s\n", argv[0], obj.c_str());
        return 1;
    }
    printf("generated OBJ: %ld triangles asked, %s\n", triangles, obj.c_str());

    Measure import = bestOf(3, [&] { return runMeasured({bin + "/panoscope_bench_import", obj}); });
    Measure convert = bestOf(3, [&] { return runMeasured({bin + "/assimp2iv", "-b", obj}); });
    if (!import.ok || !convert.ok) {
        fprintf(stderr, "%s: the import or the conversion failed\n", argv[0]);
        return 1;
    }
    printf("(1) aiImportFile      %7.3f s  %8ld KB\n", import.seconds, import.peakKilobytes);
    printf("    assimp2iv -b      %7.3f s  %8ld KB\n", convert.seconds, convert.peakKilobytes);
    printf("    ratio             time %.2f  memory %.2f  (goal <= 1.3)\n", convert.seconds / import.seconds,
           double(convert.peakKilobytes) / import.peakKilobytes);

    std::string path = "PATH=" + bin + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
    putenv(const_cast<char *>(path.c_str()));
    Measure f3d = bestOf(3, [&] { return timeToShow({"f3d", "--resolution=520,510", obj}, "F3D", nullptr); });
    Measure panoscope = bestOf(3, [&] {
        return timeToShow({bin + "/Panoscope", obj}, "Panoscope (Examiner)", PANOSCOPE_DATA_DIR);
    });
    if (!f3d.ok)
        printf("(2) f3d did not show the file; no ratio\n");
    if (!panoscope.ok)
        printf("(2) Panoscope did not show the file\n");
    if (f3d.ok && panoscope.ok) {
        printf("(2) f3d shows it      %7.3f s\n", f3d.seconds);
        printf("    Panoscope shows it %6.3f s\n", panoscope.seconds);
        printf("    ratio             %.2f  (goal <= 1.0)\n", panoscope.seconds / f3d.seconds);
    }
    unlink(obj.c_str());
    rmdir(dir.c_str());
    return 0;
}
