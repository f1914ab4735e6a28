// The mechanism model on chains of N rigid struts: a rotor motor, running
// from the toolkit's real-time field, turns a wheel; the first strut hangs
// from the wheel's rim axle and every further strut from the end axle of the
// one before. For each N a child process of its
// own opens the chain's scene file, runs real-time ticks and saves it again;
// its peak memory is the child's. Every figure is printed as a ratio to the
// first (smallest) N of the same run, and per piece: a per-piece ratio near
// 1.0 at every N is linear growth.
//
// Each N runs in three children, taken in turn, and every time is the
// fastest of the three: here one process in several runs its ticks at twice
// their time or more from start to end, at any N, with nothing changed in
// what it does, and a baseline timed in such a process would make every
// ratio look better than it is (a slow large N, worse).
//
// The tick is the program's: the motor's turn carried through the chain by
// the mechanism's tick schedule. It is timed again with the schedule off,
// through the toolkit's notification alone.
//
// Beside it, in the same child, the same tick is timed on the toolkit's own
// engines in the barest chain of that shape (two engines a link, as a
// link's follow and strut engines): how far the machine itself lets a
// chain of engines grow linearly, so the mechanism's figure can be read
// against it.
//
//   cogbench_bench [N ...]          (default: 10 100 1000)
//   cogbench_bench --write FILE N   only writes the chain's scene, for profiling
//   cogbench_bench --measure N DIR  one N in this process (what each child runs)

#include "main/FileCommands.h"
#include "main/Startup.h"
#include "platform/DeepStack.h"
#include "platform/LargePages.h"
#include "platform/SceneReader.h"
#include "pieces/Axle.h"
#include "pieces/TickSchedule.h"
#include "tests/ChainScene.h"
#include "workspace/WorldInfo.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoInteraction.h>
#include <Inventor/engines/SoCompose.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/fields/SoSFTime.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <Inventor/nodekits/SoNodeKit.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/sensors/SoSensorManager.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const float LINK_LENGTH = CHAIN_LINK_LENGTH;
const double TICK = 0.03;  // the program's real-time interval
// The motor's speed, radians a second. At the motor's own 1 the rim moves
// 0.03 a tick, and a strut passes a move on once it is beyond its engines'
// tolerance (a squared length of 0.001, a move of 0.032): every other tick
// would then stop at the first strut, and a median of ticks would time
// either kind. At 2 every tick carries the turn down the whole chain.
const float MOTOR_SPEED = 2;

// Seconds of this thread's processor time: on a shared machine the time
// another process holds the processor is not the mechanism's.
double cpuSeconds() {
    struct timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The median of what `sample` measures, over at least `least` samples and
// `budget`, but no more than 2000.
double medianOf(const std::function<double()> &sample, size_t least, std::chrono::milliseconds budget) {
    std::vector<double> samples;
    const Clock::time_point start = Clock::now();
    while (samples.size() < least || (Clock::now() - start < budget && samples.size() < 2000))
        samples.push_back(sample());
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

// Median seconds of one call.
double timeOf(const std::function<void()> &call, size_t least, std::chrono::milliseconds budget) {
    return medianOf(
        [&] {
            const double before = cpuSeconds();
            call();
            return cpuSeconds() - before;
        },
        least, budget);
}

// Runs `call` over and over for two seconds of processor time and at least a
// hundred times before it is timed. Here the first ticks after a chain is
// opened have been seen to run up to ten times slower (at 1000 links for
// about 150 ticks, half a second; why is not known): a tick of a motor
// that keeps running is what is timed.
void warmUp(const std::function<void()> &call) {
    const double start = cpuSeconds();
    for (int i = 0; i < 100 || cpuSeconds() - start < 2.0; i++)
        call();
}

bool writeText(const std::string &path, const std::string &text) {
    FILE *f = fopen(path.c_str(), "w");
    if (!f)
        return false;
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    return fclose(f) == 0 && ok;
}

Axle *axlePart(SoNode *kit, const char *part) {
    SoField *field = kit ? kit->getField(part) : nullptr;
    if (!field || !field->isOfType(SoSFNode::getClassTypeId()))
        return nullptr;
    SoNode *node = static_cast<SoSFNode *>(field)->getValue();
    return node && node->isOfType(Axle::getClassTypeId()) ? static_cast<Axle *>(node) : nullptr;
}

class NoDialogs : public CommandDialogs {
  public:
    bool failed = false;
    void showError(const std::string &title, const std::vector<std::string> &lines) override {
        fprintf(stderr, "%s: %s\n", title.c_str(), lines.empty() ? "" : lines[0].c_str());
        failed = true;
    }
    void showConfirm(const std::string &, const std::string &, const std::string &, std::function<void()>) override {}
    void chooseFile(const std::string &, std::function<void(const std::string &)>) override {}
    void quit() override {}
};

// Heap bytes in use, from the allocator's own count.
size_t heapInUse() {
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

struct ChainFigures {
    double tick = 0, open = 0, save = 0;
    double letGo = 0; // letting the opened chain go, as File > New does
    float drift = 0; // how far the chain's last axle is from where the rim puts it
    double heapPerLink = 0; // KB of heap the opened chain holds per link
    double toolkitTick = 0; // the same tick on the toolkit's barest chain of engines
    double notifiedTick = 0; // the mechanism's tick with its schedule off
};

// The real-time field, moved by hand from the time of day on: the
// motor's engine takes the field's time when it is made.
class RealTime {
  public:
    RealTime() : time(SbTime::getTimeOfDay().getValue()) { set(); }
    void advance() {
        time += TICK;
        set();
    }

  private:
    void set() { static_cast<SoSFTime *>(SoDB::getGlobalField("realTime"))->setValue(SbTime(time)); }
    double time;
};

// The chain as read: the wheel's rim axle it hangs from and its last axle.
class Chain {
  public:
    explicit Chain(WorldInfo &world) : world(world) {}

    bool find() {
        SoSeparator *scene = world.scene;
        const int last = scene->getNumChildren() - 1;
        rim = last >= 1 ? axlePart(scene->getChild(1), "inertAxle") : nullptr;
        end = last >= 1 ? axlePart(scene->getChild(last), "endPointAxle") : nullptr;
        links = last - 1;
        return rim && end;
    }

    // One real-time tick as the main loop makes it: the real-time field
    // moves on, the motor turns, then every engine and sensor is brought
    // to rest. Kept out of line, so a profiler can collect this alone.
    __attribute__((noinline)) void tick(RealTime &clock) {
        clock.advance();
        settle();
    }

    SbVec3f endPosition() { return end->origin.getValue(); }

    float drift() {
        SbVec3f want = rim->origin.getValue() + SbVec3f(LINK_LENGTH * links, 0, 0);
        SbVec3f got = end->origin.getValue();
        want[2] = got[2] = 0;
        return (want - got).length();
    }

  private:
    void settle() {
        SoSensorManager *sensors = SoDB::getSensorManager();
        for (int round = 0; round < 100 && sensors->isDelaySensorPending(); round++)
            sensors->processDelayQueue(FALSE);
        end->origin.getValue();
        for (int round = 0; round < 100 && sensors->isDelaySensorPending(); round++)
            sensors->processDelayQueue(FALSE);
    }

    WorldInfo &world;
    Axle *rim = nullptr, *end = nullptr;
    int links = 0;
};

// The toolkit's own engines in a chain of n links: each link a translation
// under a separator of its own, moved from the link before through a
// decompose and a compose engine. A tick moves the first and reads the last,
// as the mechanism's tick moves the wheel and reads the chain's last axle.
class ToolkitChain {
  public:
    explicit ToolkitChain(int n) : root(new SoSeparator) {
        root->ref();
        for (int i = 0; i < n; i++) {
            SoSeparator *link = new SoSeparator;
            SoTranslation *place = new SoTranslation;
            link->addChild(place);
            root->addChild(link);
            if (!links.empty()) {
                SoDecomposeVec3f *apart = new SoDecomposeVec3f;
                SoComposeVec3f *together = new SoComposeVec3f;
                apart->vector.connectFrom(&links.back()->translation);
                together->x.connectFrom(&apart->x);
                together->y.connectFrom(&apart->y);
                together->z.connectFrom(&apart->z);
                place->translation.connectFrom(&together->vector);
            }
            links.push_back(place);
        }
    }
    ~ToolkitChain() { root->unref(); }

    __attribute__((noinline)) void tick() {
        x += float(TICK);
        links.front()->translation.setValue(x, 0, 0);
        links.back()->translation.getValue();
        SoSensorManager *sensors = SoDB::getSensorManager();
        for (int round = 0; round < 100 && sensors->isDelaySensorPending(); round++)
            sensors->processDelayQueue(FALSE);
    }

    bool moved() { return links.back()->translation.getValue()[0] == x; }

  private:
    SoSeparator *root;
    std::vector<SoTranslation *> links;
    float x = 0;
};

// The child's work for one N; prints on one line the tick, open and save
// (seconds), the drift, the heap per link (KB), the toolkit chain's tick, the
// tick through notification alone and the let-go (seconds).
int measure(int n, const std::string &dir) {
    SoDB::init();
    SoNodeKit::init();
    SoInteraction::init();
    SoDB::setRealTimeInterval(SbTime(TICK));
    RealTime clock;
    SoInput::addDirectoryFirst(COGBENCH_DATA_DIR);
    registerClasses();
    if (!readResources())
        return 1;
    // Under a profiler reading takes many times as long as the reader allows.
    platform::setSceneReadPolicy({false, 3600, size_t(1) << 36});

    const std::string scenePath = dir + "/chain.iv", savePath = dir + "/saved.iv";
    if (!writeText(scenePath, chainScene(n, MOTOR_SPEED))) {
        perror(scenePath.c_str());
        return 1;
    }

    WorldInfo world;
    world.setShadowOn(FALSE); // as the program starts
    NoDialogs dialogs;
    FileCommands files(world, dialogs);
    ChainFigures figures;
    // The scene an open replaces is let go after the clock stops: its
    // teardown is not part of the open.
    bool first = true;
    figures.open = medianOf(
        [&] {
            SoSeparator *old = world.scene;
            old->ref();
            const size_t heapBefore = heapInUse();
            const double before = cpuSeconds();
            files.openFileSelected(scenePath);
            const double seconds = cpuSeconds() - before;
            if (first)
                figures.heapPerLink = (double(heapInUse()) - double(heapBefore)) / n / 1024;
            first = false;
            old->unref();
            return seconds;
        },
        3, std::chrono::milliseconds(1000));
    if (dialogs.failed || world.scene->getNumChildren() != n + 2)
        return 1;

    Chain chain(world);
    if (!chain.find()) {
        fprintf(stderr, "the chain's axles are missing\n");
        return 1;
    }
    const SbVec3f before = chain.endPosition();
    chain.tick(clock);
    // The first tick lists the chain and asks for its heap in large pages,
    // which the kernel does beside it: the ticks are timed after that.
    platform::waitForLargePages();
    warmUp([&] { chain.tick(clock); });
    figures.tick = timeOf([&] { chain.tick(clock); }, 5, std::chrono::milliseconds(500));
    figures.drift = chain.drift();
    if (!world.tickSchedule.ranLastTick()) {
        fprintf(stderr, "the tick schedule did not take the chain on\n");
        return 1;
    }
    // The same tick with the schedule off: the toolkit's notification alone.
    TickSchedule::setBypassed(true);
    warmUp([&] { chain.tick(clock); });
    figures.notifiedTick = timeOf([&] { chain.tick(clock); }, 5, std::chrono::milliseconds(500));
    TickSchedule::setBypassed(false);
    if ((chain.endPosition() - before).length() < 1e-3f) {
        fprintf(stderr, "the chain's last axle did not move\n");
        return 1;
    }
    // Every tick timed is one that reaches the chain's end.
    for (int i = 0; i < 4; i++) {
        const SbVec3f was = chain.endPosition();
        chain.tick(clock);
        if (chain.endPosition() == was) {
            fprintf(stderr, "a tick stopped short of the chain's last axle\n");
            return 1;
        }
    }

    files.fileNames = {savePath};
    figures.save = timeOf([&] { files.writeSceneFile(); }, 3, std::chrono::milliseconds(1000));
    // What was saved opens again as the whole chain.
    files.openFileSelected(savePath);
    if (dialogs.failed || world.scene->getNumChildren() != n + 2 || !Chain(world).find()) {
        fprintf(stderr, "the saved chain does not open again\n");
        return 1;
    }

    // Letting the chain go, as File > New does; the open before it is not
    // timed.
    figures.letGo = medianOf(
        [&] {
            if (world.scene->getNumChildren() != n + 2)
                files.openFileSelected(savePath);
            const double before = cpuSeconds();
            files.newSceneConfirmed();
            return cpuSeconds() - before;
        },
        1, std::chrono::milliseconds(1000));
    if (dialogs.failed || !world.isSceneEmpty()) {
        fprintf(stderr, "the chain was not let go\n");
        return 1;
    }

    {
        ToolkitChain toolkit(n);
        toolkit.tick();
        warmUp([&] { toolkit.tick(); });
        figures.toolkitTick = timeOf([&] { toolkit.tick(); }, 5, std::chrono::milliseconds(500));
        if (!toolkit.moved()) {
            fprintf(stderr, "the toolkit's chain did not follow its first link\n");
            return 1;
        }
    }

    printf("%.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g\n", figures.tick, figures.open, figures.save, figures.drift,
           figures.heapPerLink, figures.toolkitTick, figures.notifiedTick, figures.letGo);
    return 0;
}

struct Run {
    int n = 0;
    ChainFigures figures;
    long peakKilobytes = 0;
    bool ok = false;
};

// Runs this program again for one N, collecting its line and its peak memory.
Run runChild(int n, const std::string &dir) {
    Run run;
    run.n = n;
    const std::string count = std::to_string(n), log = dir + "/child.log";
    int out[2];
    if (pipe(out) != 0)
        return run;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0)
            dup2(err, 2);
        const char *argv[] = {"cogbench_bench", "--measure", count.c_str(), dir.c_str(), nullptr};
        execv("/proc/self/exe", const_cast<char **>(argv));
        _exit(127);
    }
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        return run;
    }
    std::string line;
    char buffer[256];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0)
        line.append(buffer, size_t(got));
    close(out[0]);
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.peakKilobytes = usage.ru_maxrss;
    ChainFigures &f = run.figures;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
             sscanf(line.c_str(), "%lf %lf %lf %f %lf %lf %lf %lf", &f.tick, &f.open, &f.save, &f.drift,
                    &f.heapPerLink, &f.toolkitTick, &f.notifiedTick, &f.letGo) == 8;
    if (!run.ok) {
        fprintf(stderr, "the run for N = %d failed:\n", n);
        if (FILE *l = fopen(log.c_str(), "r")) {
            while ((got = ssize_t(fread(buffer, 1, sizeof buffer, l))) > 0)
                fwrite(buffer, 1, size_t(got), stderr);
            fclose(l);
        }
    }
    return run;
}

// How many children time each N; see the top of the file.
const int CHILDREN_PER_COUNT = 3;

// Two runs of one N joined: each time the faster of the two, memory as the
// first measured it.
Run fastest(const Run &a, const Run &b) {
    Run r = a;
    ChainFigures &f = r.figures;
    const ChainFigures &g = b.figures;
    f.tick = std::min(f.tick, g.tick);
    f.open = std::min(f.open, g.open);
    f.save = std::min(f.save, g.save);
    f.letGo = std::min(f.letGo, g.letGo);
    f.toolkitTick = std::min(f.toolkitTick, g.toolkitTick);
    f.notifiedTick = std::min(f.notifiedTick, g.notifiedTick);
    return r;
}

// Where a piece's memory goes: the heap taken by one made piece of each
// kind that a chain link holds, averaged over a few. Run in a child of its
// own, so the toolkit starts fresh; its lines come back through a pipe.
std::vector<std::string> partMemory() {
    int out[2];
    if (pipe(out) != 0)
        return {};
    // The child would write out again what stdout holds unwritten.
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        SoDB::init();
        SoNodeKit::init();
        SoInteraction::init();
        SoInput::addDirectoryFirst(COGBENCH_DATA_DIR);
        registerClasses();
        readResources();
        const int count = 40;
        std::string text;
        for (const char *kind : {"RigidStrut", "Axle", "AxleShaft", "AxleLeg", "AxlePin", "RigidStrutEngine",
                                 "AxleFollowEngine"}) {
            SoType type = SoType::fromName(kind);
            std::vector<SoBase *> made;
            const size_t before = heapInUse();
            for (int i = 0; i < count; i++) {
                SoBase *b = static_cast<SoBase *>(type.createInstance());
                b->ref();
                made.push_back(b);
            }
            const size_t after = heapInUse();
            for (SoBase *b : made)
                b->unref();
            char line[80];
            snprintf(line, sizeof line, "%s %.1f\n", kind, double(after - before) / count / 1024);
            text += line;
        }
        ssize_t written = write(out[1], text.data(), text.size());
        _exit(written == ssize_t(text.size()) ? 0 : 1);
    }
    close(out[1]);
    std::string all;
    char buffer[256];
    ssize_t got;
    while (pid > 0 && (got = read(out[0], buffer, sizeof buffer)) > 0)
        all.append(buffer, size_t(got));
    close(out[0]);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(all.substr(at, end - at));
    return lines;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 4 && std::string(argv[1]) == "--write")
        return writeText(argv[2], chainScene(atoi(argv[3]), MOTOR_SPEED)) ? 0 : 1;
    // On a deep stack, as the program runs: a motor's step goes down the
    // chain by recursion, and some thousands of pieces outrun the main stack.
    if (argc == 4 && std::string(argv[1]) == "--measure")
        return platform::runOnDeepStack([](int, char **args) { return measure(atoi(args[2]), args[3]); }, argc, argv);

    std::vector<int> counts;
    for (int i = 1; i < argc; i++)
        if (atoi(argv[i]) > 0)
            counts.push_back(atoi(argv[i]));
    if (counts.empty())
        counts = {10, 100, 1000};
    std::sort(counts.begin(), counts.end());

    char dirTemplate[] = "/tmp/cogbench-bench-XXXXXX";
    if (!mkdtemp(dirTemplate)) {
        perror("mkdtemp");
        return 1;
    }
    const std::string dir = dirTemplate;

    std::vector<Run> runs(counts.size());
    bool failed = false;
    for (int child = 0; child < CHILDREN_PER_COUNT && !failed; child++)
        for (size_t i = 0; i < counts.size() && !failed; i++) {
            Run run = runChild(counts[i], dir);
            failed = !run.ok;
            runs[i] = child == 0 ? run : fastest(runs[i], run);
        }
    for (const char *name : {"/chain.iv", "/saved.iv", "/child.log"})
        unlink((dir + name).c_str());
    rmdir(dir.c_str());
    if (runs.empty() || failed)
        return 1;

    const Run &base = runs[0];
    printf("Each time is the fastest of %d processes for its N.\n", CHILDREN_PER_COUNT);
    printf("Baseline N = %d: tick %.3f ms, open %.2f ms, save %.2f ms, let go %.2f ms, peak %.1f MB\n", base.n,
           base.figures.tick * 1e3, base.figures.open * 1e3, base.figures.save * 1e3, base.figures.letGo * 1e3,
           base.peakKilobytes / 1024.0);
    printf("Ratios to the baseline; \"/piece\" divides by N's ratio too (1.0 is linear). toolkit: the\n"
           "same tick on the toolkit's barest chain of two engines a link (baseline %.3f ms), against\n"
           "its own baseline. KB/piece: peak memory added per piece since the row above. drift: how\n"
           "far the last axle is from where the rim puts it.\n\n",
           base.figures.toolkitTick * 1e3);
    printf("%6s | %8s %8s %8s | %8s %8s | %8s %8s | %8s %8s | %8s %9s | %8s\n", "N", "tick", "/piece", "toolkit",
           "open", "/piece", "save", "/piece", "let go", "/piece", "memory", "KB/piece", "drift");
    for (size_t i = 0; i < runs.size(); i++) {
        const Run &r = runs[i];
        const double grow = double(r.n) / base.n;
        const double tick = r.figures.tick / base.figures.tick, open = r.figures.open / base.figures.open,
                     save = r.figures.save / base.figures.save, letGo = r.figures.letGo / base.figures.letGo;
        char perPiece[32] = "-";
        if (i > 0)
            snprintf(perPiece, sizeof perPiece, "%.2f",
                     double(r.peakKilobytes - runs[i - 1].peakKilobytes) / (r.n - runs[i - 1].n));
        printf("%6d | %8.2f %8.2f %8.2f | %8.2f %8.2f | %8.2f %8.2f | %8.2f %8.2f | %8.2f %9s | %8.1e\n", r.n, tick,
               tick / grow, r.figures.toolkitTick / base.figures.toolkitTick, open, open / grow, save, save / grow,
               letGo, letGo / grow, double(r.peakKilobytes) / base.peakKilobytes, perPiece, r.figures.drift);
    }

    // The real-time tick's growth in one figure, when both sizes ran.
    const Run *hundred = nullptr, *thousand = nullptr;
    for (const Run &r : runs) {
        hundred = r.n == 100 ? &r : hundred;
        thousand = r.n == 1000 ? &r : thousand;
    }
    if (hundred && thousand)
        printf("\ntick(1000) / tick(100) = %.1f (linear growth would give 10); on the toolkit's barest\n"
               "chain of engines, in the same run: %.1f\n",
               thousand->figures.tick / hundred->figures.tick,
               thousand->figures.toolkitTick / hundred->figures.toolkitTick);
    // The tick as the toolkit's notification alone makes it, the schedule off.
    for (const Run &r : runs)
        printf("%s%d: %.3f ms a tick through the schedule, %.3f ms through the toolkit's notification alone\n",
               &r == &runs.front() ? "\nN = " : "N = ", r.n, r.figures.tick * 1e3, r.figures.notifiedTick * 1e3);
    if (hundred && thousand)
        printf("(that notification alone: tick(1000) / tick(100) = %.1f)\n",
               thousand->figures.notifiedTick / hundred->figures.notifiedTick);

    // Where a link's memory goes: every figure is heap taken by one made
    // piece or part of that kind (KB).
    std::vector<std::string> parts = partMemory();
    if (!parts.empty()) {
        std::map<std::string, double> kb;
        for (const std::string &line : parts) {
            char name[64];
            double value;
            if (sscanf(line.c_str(), "%63s %lf", name, &value) == 2)
                kb[name] = value;
        }
        const double axle = kb["Axle"], parts3 = kb["AxleShaft"] + kb["AxleLeg"] + kb["AxlePin"];
        printf("\nMemory of one link (a RigidStrut), heap per made piece: %.1f KB, of which its two axles\n"
               "%.1f KB each; an axle's shaft, leg and pin draggers %.1f, %.1f and %.1f KB (%.0f %% of the\n"
               "axle); its follow engine %.1f KB, the strut's engine %.1f KB; the rest of the strut (bar\n"
               "transforms, switches) %.1f KB. The toolkit's draggers are node kits of many nodes each.\n",
               kb["RigidStrut"], axle, kb["AxleShaft"], kb["AxleLeg"], kb["AxlePin"],
               axle > 0 ? 100 * parts3 / axle : 0.0, kb["AxleFollowEngine"], kb["RigidStrutEngine"],
               kb["RigidStrut"] - 2 * axle - kb["RigidStrutEngine"]);
        printf("A chain as opened holds %.1f KB of heap per link (N = %d). The peak per piece above is about\n"
               "twice that: each timed open reads the new chain while the old one is still held.\n",
               runs.back().figures.heapPerLink, runs.back().n);
    }
    return 0;
}
