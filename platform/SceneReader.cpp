#include "platform/SceneReader.h"

#include "platform/Command.h"
#include "platform/FileNodeExpansion.h"
#include "platform/GuardedFile.h"
#include "platform/GuardedTexture2.h"
#include "platform/RegularFile.h"
#include "platform/SceneGraphCheck.h"
#include "platform/SceneIndexCheck.h"
#include "platform/SceneReadContext.h"
#include "platform/SceneScan.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoOutput.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodes/SoFile.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoInfo.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define SCENE_READER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCENE_READER_SANITIZED 1
#endif
#endif
#ifdef SCENE_READER_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace platform {

namespace {

thread_local ReadContext *currentContext = nullptr;
SceneReadPolicy policy;
// Whether the reason of this thread's last failed read is a toolkit read
// error the capture below has already written to standard error.
thread_local bool reasonPrinted = false;

// Streams (standard input, pipes) have no size to trust; past this they are refused.
constexpr size_t maxStreamBytes = size_t(1) << 30;

// Collects the toolkit's read errors while one scene is read, so the
// caller's message can give the reason; they still reach standard error.
class ReadErrorCapture {
  public:
    explicit ReadErrorCapture(const std::string &label) : label(label) {
        oldHandler = SoReadError::getHandlerCallback();
        oldData = SoReadError::getHandlerData();
        SoReadError::setHandlerCallback(collect, this);
    }
    ~ReadErrorCapture() { SoReadError::setHandlerCallback(oldHandler, oldData); }
    const std::string &first() const { return firstError; }

  private:
    static void collect(const SoError *error, void *data) {
        auto *self = static_cast<ReadErrorCapture *>(data);
        std::string text = error->getDebugString().getString();
        // The toolkit reads our copy of the data and cannot know its name.
        size_t unnamed = text.rfind(" in <");
        if (unnamed != std::string::npos && !self->label.empty())
            text = text.substr(0, unnamed) + " in " + self->label;
        fprintf(stderr, "%s\n", text.c_str());
        if (self->firstError.empty()) {
            // The reason is the first line; the rest tells where, in terms of a buffer.
            std::string line = text;
            line = line.substr(0, line.find('\n'));
            const std::string prefix = "Inventor read error: ";
            if (line.rfind(prefix, 0) == 0)
                line = line.substr(prefix.size());
            self->firstError = line;
        }
    }
    std::string label;
    SoErrorCB *oldHandler;
    void *oldData;
    std::string firstError;
};

// What one read may say on standard error is kept in memory up to this
// bound; past it a line says the rest is left out, so that a hostile file
// cannot fill memory with words.
constexpr size_t maxReaderMessages = size_t(1) << 20;

// What one read said on standard error.
struct ReaderWords {
    std::string text;
    bool cut = false; // it said more than the bound
};

// The text up to its last line break, when it was cut in mid-line.
std::string wholeLines(const std::string &text, bool cut) {
    if (!cut)
        return text;
    size_t end = text.rfind('\n');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

void say(const std::string &text) { writeAll(2, text.data(), text.size()); }

void sayCut(const std::string &label) {
    fprintf(stderr, "%s: the reader said more than %zu MB; the rest of what it said is left out\n", label.c_str(),
            maxReaderMessages >> 20);
}

void show(const ReaderWords &words, const std::string &label) {
    say(wholeLines(words.text, words.cut));
    if (words.cut)
        sayCut(label);
}

// Calls `take` with each line of `text`, its line break included.
template <class Take> void forEachLine(const std::string &text, Take take) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        take(text.substr(start, end - start));
        start = end;
    }
}

// The lines of `text` beyond those `said` holds (as many times as it holds
// each), in their order.
std::string linesNotSaid(const std::string &text, const std::string &said) {
    std::unordered_map<std::string, int> counts;
    forEachLine(said, [&](const std::string &line) { counts[line]++; });
    std::string fresh;
    forEachLine(text, [&](const std::string &line) {
        auto found = counts.find(line);
        if (found != counts.end() && found->second > 0)
            found->second--;
        else
            fresh += line;
    });
    return fresh;
}

// What is written through standard error's stream while a capture runs;
// outside one, it goes on to standard error.
struct CaughtWords {
    std::mutex mutex;
    bool catching = false;
    ReaderWords words;
};

CaughtWords &caughtWords() {
    static CaughtWords caught;
    return caught;
}

// Held by a capture, and by a fork: a child forked while another thread
// caught standard error would say its words into its own copy of them.
std::recursive_mutex &captureMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

ssize_t catchWords(void *, const char *data, size_t size) {
    CaughtWords &caught = caughtWords();
    std::lock_guard<std::mutex> hold(caught.mutex);
    if (!caught.catching)
        return writeAll(2, data, size) ? ssize_t(size) : -1;
    size_t room = maxReaderMessages - caught.words.text.size();
    caught.words.text.append(data, std::min(size, room));
    caught.words.cut = caught.words.cut || size > room;
    return ssize_t(size);
}

// Catches what is said on standard error while a read that a child may
// repeat runs, so that what both say is shown once. The stream (the
// toolkit's messages and ours go through it) is swapped, not the file
// descriptor: a sanitizer's report of a fault, which ends the program,
// still reaches standard error. The catching stream is never closed, as
// another thread may still hold it. Other threads' words in that time
// come out after the read; one capture runs at a time.
class StderrCapture {
  public:
    StderrCapture() : lock(captureMutex()) {
        static FILE *catcher = [] {
            FILE *stream = fopencookie(nullptr, "w", {nullptr, catchWords, nullptr, nullptr});
            if (stream)
                setvbuf(stream, nullptr, _IONBF, 0);
            return stream;
        }();
        // Inside another capture on this thread, the words go to that one.
        if (catcher == nullptr || stderr == catcher)
            return;
        fflush(stderr);
        CaughtWords &caught = caughtWords();
        {
            std::lock_guard<std::mutex> hold(caught.mutex);
            caught.words = ReaderWords();
            caught.catching = true;
        }
        previous = stderr;
        stderr = catcher;
    }
    // Puts standard error back and gives what was said meanwhile.
    ReaderWords finish() {
        if (previous == nullptr)
            return ReaderWords();
        stderr = previous;
        previous = nullptr;
        CaughtWords &caught = caughtWords();
        std::lock_guard<std::mutex> hold(caught.mutex);
        caught.catching = false;
        ReaderWords words = std::move(caught.words);
        words.text = wholeLines(words.text, words.cut);
        return words;
    }
    // A read left by an exception still has standard error put back, and nothing lost.
    ~StderrCapture() {
        if (previous != nullptr)
            say(finish().text);
    }
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

  private:
    std::unique_lock<std::recursive_mutex> lock;
    FILE *previous = nullptr;
};

// Hands the toolkit our copy of the bytes as a file: its reader parses
// numbers differently from a buffer than from a file ("nan" and "inf" only
// from a file), and scenes must read as they did from disk. A memory file
// reads as fast as a file on disk; a FILE over the bytes themselves is
// slower by half.
class MemoryFile {
  public:
    MemoryFile(SoInput &in, const std::string &bytes) {
        int fd = memfd_create("scene", MFD_CLOEXEC);
        if (fd >= 0 && writeAll(fd, bytes.data(), bytes.size()) && lseek(fd, 0, SEEK_SET) == 0)
            file = fdopen(fd, "r");
        if (file == nullptr && fd >= 0)
            close(fd);
        if (file == nullptr && !bytes.empty())
            file = fmemopen(const_cast<char *>(bytes.data()), bytes.size(), "r");
        if (file)
            in.setFilePointer(file);
        else
            in.setBuffer(const_cast<char *>(bytes.data()), bytes.size());
    }
    ~MemoryFile() {
        if (file)
            fclose(file);
    }
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

  private:
    FILE *file = nullptr;
};

// Puts a folder first on the toolkit's search path for the length of a read.
class SearchFirst {
  public:
    explicit SearchFirst(const std::string &folder) : folder(folder) {
        if (!folder.empty())
            SoInput::addDirectoryFirst(folder.c_str());
    }
    ~SearchFirst() {
        if (!folder.empty())
            SoInput::removeDirectory(folder.c_str());
    }

  private:
    std::string folder;
};

// The toolkit's reader takes bytes after binary scene data that form no
// object for the end of the data and drops them. The scene is read as
// always, and said to be read without them.
void sayIgnoredTail(const std::string &label, const BinaryDataTail &tail) {
    if (tail.bytesAfter == 0)
        return;
    if (tail.anotherFile)
        fprintf(stderr,
                "%s: another scene file (%ld bytes) after its binary scene data (the first %ld bytes) was ignored: "
                "files joined into one are read as the first alone\n",
                label.c_str(), tail.bytesAfter, tail.dataBytes);
    else
        fprintf(stderr, "%s: the %ld bytes after its binary scene data (the first %ld bytes) were ignored\n",
                label.c_str(), tail.bytesAfter, tail.dataBytes);
}

bool readAllFrom(int fd, std::string &bytes, size_t limit, std::string &error) {
    char chunk[1 << 16];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = std::string("cannot be read (") + strerror(errno) + ")";
            return false;
        }
        if (n == 0)
            return true;
        if (bytes.size() + size_t(n) > limit) {
            error = "is larger than " + std::to_string(limit >> 20) + " MB";
            return false;
        }
        bytes.append(chunk, size_t(n));
    }
}

// Shapes a separator holding every top-level node as the caller asked.
SoSeparator *shaped(SoSeparator *all, SceneTop top) {
    if (top == SceneTop::EveryNode || all->getNumChildren() != 1 ||
        !all->getChild(0)->isOfType(SoSeparator::getClassTypeId()))
        return all;
    SoSeparator *only = static_cast<SoSeparator *>(all->getChild(0));
    only->ref();
    all->ref();
    all->unref();
    only->unrefNoDelete();
    return only;
}

double secondsFor(size_t size) {
    return policy.seconds > 0 ? policy.seconds : policy.baseSeconds + policy.secondsPerMegabyte * double(size) / (1 << 20);
}

int nestingLimit() { return policy.nestingLevels > 0 ? policy.nestingLevels : maxNesting; }

size_t memoryFor(size_t size) {
    if (policy.memoryBytes > 0)
        return policy.memoryBytes;
    size_t scaled = size * 64;
    return scaled > (size_t(2) << 30) ? scaled : size_t(2) << 30;
}

// In the child: one status byte, then the reason.
void tellParent(int fd, char status, const std::string &reason) {
    std::string message = status + reason;
    writeAll(fd, message.data(), message.size());
}

int messageFd = -1;

void *growBuffer(void *buffer, size_t size) { return realloc(buffer, size); }

void outOfMemoryInChild() {
    tellParent(messageFd, 'M', "");
    _exit(3);
}

void limitChild(size_t size) {
#ifndef SCENE_READER_SANITIZED
    // The sanitizers reserve terabytes of address space up front; there the
    // child runs under the time limit only.
    long pages = 0;
    if (FILE *statm = fopen("/proc/self/statm", "r")) {
        if (fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        fclose(statm);
    }
    struct rlimit memory;
    memory.rlim_cur = memory.rlim_max = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + memoryFor(size);
    setrlimit(RLIMIT_AS, &memory);
#endif
    struct rlimit cpu;
    cpu.rlim_cur = cpu.rlim_max = rlim_t(std::ceil(secondsFor(size))) + 1;
    setrlimit(RLIMIT_CPU, &cpu);
}

[[noreturn]] void readInChild(const std::string &bytes, const std::string &label, const std::string &folder,
                              const std::vector<ReadContext::ChainLink> &chain, int dataFd, int outputFd) {
    // A crash here is the expected end of a bad read: the program's own
    // handlers (saving work, a fuzzer's reports) must not run for it.
    for (int crash : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        signal(crash, SIG_DFL);
#ifdef SCENE_READER_SANITIZED
    __sanitizer_set_death_callback(nullptr);
#endif
    // What the read says here the parent shows, and keeps its read back from saying again.
    if (outputFd >= 0)
        dup2(outputFd, 2);
    // Forked within a capture (a read inside a read), the catching stream passes its words on to the pipe.
    caughtWords().catching = false;
    limitChild(bytes.size());
    std::set_new_handler(outOfMemoryInChild);
    // Only here are image files opened.
    GuardedTexture2::initClass();
    ReadContext context(ReadMode::Isolated);
    context.chain = chain;
    CurrentReadContext current(context);
    std::string reason;
    SoSeparator *all = readScannedBytes(bytes, label, folder, reason);
    if (all == nullptr) {
        // 'P': the child has printed the toolkit's error already.
        tellParent(messageFd, reasonPrinted ? 'P' : 'E', reason);
        _exit(1);
    }
    all->ref();
    std::vector<SoFile *> files;
    std::vector<SoTexture2 *> textures;
    auto collect = [&](SoNode *node) {
        if (node->isOfType(SoFile::getClassTypeId()))
            files.push_back(static_cast<SoFile *>(node));
        else if (node->isOfType(SoTexture2::getClassTypeId()))
            textures.push_back(static_cast<SoTexture2 *>(node));
    };
    if (!checkSceneGraph(all, reason, collect, nestingLimit())) {
        tellParent(messageFd, 'E', reason);
        _exit(1);
    }
    // What nodes read from other files does not go out with them: the
    // contents of File nodes, and the images of textures (sent inline, so
    // that no image file is decoded outside the child), go along in the
    // order the parent's walk will meet their nodes.
    SoGroup *result = new SoGroup;
    result->ref();
    result->addChild(all);
    SoGroup *contents = new SoGroup;
    result->addChild(contents);
    for (SoFile *file : files) {
        SoGroup *holder = new SoGroup;
        SoChildList *children = file->getChildren();
        for (int i = 0; i < children->getLength(); i++)
            holder->addChild((*children)[i]);
        contents->addChild(holder);
    }
    SoGroup *imageFiles = new SoGroup;
    result->addChild(imageFiles);
    for (SoTexture2 *texture : textures) {
        SoInfo *name = new SoInfo;
        name->string = texture->filename.getValue();
        imageFiles->addChild(name);
        if (texture->filename.getValue().getLength() == 0)
            continue;
        SbBool notify = texture->filename.enableNotify(FALSE);
        texture->filename.setValue("");
        texture->filename.enableNotify(notify);
        texture->image.setDefault(FALSE);
    }
    // Into memory first: the toolkit writes a file a few bytes at a time,
    // four times slower.
    SoWriteAction writer;
    writer.getOutput()->setBuffer(malloc(1 << 20), 1 << 20, growBuffer);
    writer.getOutput()->setBinary(TRUE);
    writer.apply(result);
    void *written = nullptr;
    size_t writtenSize = 0;
    writer.getOutput()->getBuffer(written, writtenSize);
    if (!writeAll(dataFd, static_cast<const char *>(written), writtenSize))
        _exit(4);
    tellParent(messageFd, 'K', "");
    _exit(0);
}

std::string secondsText(double seconds) {
    char text[32];
    snprintf(text, sizeof text, "%g", seconds);
    return text;
}

std::string signalText(int signal) {
    const char *name = strsignal(signal);
    return "signal " + std::to_string(signal) + (name ? std::string(", ") + name : std::string());
}

// Reads what the child handed back: the scene, then the contents of its File nodes.
SoSeparator *readBack(std::string &data, std::string &error) {
    ReadContext context(ReadMode::Readback);
    CurrentReadContext current(context);
    ReadErrorCapture capture("the scene handed back");
    SoInput in;
    in.setBuffer(data.data(), data.size());
    SoNode *result = nullptr;
    if (!SoDB::read(&in, result) || result == nullptr) {
        error = "the reading process handed back nothing readable";
        return nullptr;
    }
    result->ref();
    SoChildList *parts = result->getChildren();
    if (!result->isOfType(SoGroup::getClassTypeId()) || parts->getLength() != 3 ||
        !(*parts)[0]->isOfType(SoSeparator::getClassTypeId()) || !(*parts)[1]->isOfType(SoGroup::getClassTypeId()) ||
        !(*parts)[2]->isOfType(SoGroup::getClassTypeId())) {
        result->unref();
        error = "the reading process handed back nothing readable";
        return nullptr;
    }
    SoSeparator *all = static_cast<SoSeparator *>((*parts)[0]);
    SoGroup *contents = static_cast<SoGroup *>((*parts)[1]);
    SoGroup *imageFiles = static_cast<SoGroup *>((*parts)[2]);
    all->ref();
    int nextFile = 0, nextImage = 0;
    auto takeIn = [&](SoNode *node) {
        if (node->isOfType(SoFile::getClassTypeId()) && nextFile < contents->getNumChildren()) {
            SoGroup *holder = static_cast<SoGroup *>(contents->getChild(nextFile++));
            SoChildList *children = node->getChildren();
            for (int i = 0; i < holder->getNumChildren(); i++)
                children->append(holder->getChild(i));
        } else if (node->isOfType(SoTexture2::getClassTypeId()) && nextImage < imageFiles->getNumChildren()) {
            // The image came inline; the texture names its file again, as
            // read from disk, without reading it here.
            const SbString &name = static_cast<SoInfo *>(imageFiles->getChild(nextImage++))->string.getValue();
            if (name.getLength() == 0)
                return;
            SoTexture2 *texture = static_cast<SoTexture2 *>(node);
            SbBool notify = texture->filename.enableNotify(FALSE);
            texture->filename = name;
            texture->filename.enableNotify(notify);
            texture->image.setDefault(TRUE);
        }
    };
    bool checked = checkSceneGraph(all, error, takeIn, nestingLimit());
    result->unref();
    if (!checked) {
        all->unref();
        return nullptr;
    }
    all->unrefNoDelete();
    return all;
}

// One of the reading process's pipes, read into memory up to `limit`.
struct ChildPipe {
    int fd;
    std::string &into;
    size_t limit;
    // Past the limit: messages are read on and dropped, so that the child
    // is never held; the scene is no longer read, and its read back fails.
    bool drainPastLimit;
    bool cut = false;
    bool done = false;
};

// Reads the child's pipes side by side until each ends; false when the
// deadline comes first.
bool readPipes(std::vector<ChildPipe *> pipes, std::chrono::steady_clock::time_point deadline) {
    char chunk[1 << 16];
    for (;;) {
        std::vector<struct pollfd> waits;
        std::vector<ChildPipe *> waiting;
        for (ChildPipe *p : pipes)
            if (!p->done) {
                waits.push_back({p->fd, POLLIN, 0});
                waiting.push_back(p);
            }
        if (waits.empty())
            return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        int ready = poll(waits.data(), waits.size(), int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return ready == 0 ? false : true;
        for (size_t i = 0; i < waits.size(); i++) {
            if (waits[i].revents == 0)
                continue;
            ChildPipe &p = *waiting[i];
            ssize_t n = read(p.fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                p.done = true;
            } else if (p.into.size() + size_t(n) <= p.limit) {
                p.into.append(chunk, size_t(n));
            } else {
                if (p.drainPastLimit)
                    p.into.append(chunk, p.limit - p.into.size());
                p.cut = true;
                p.done = !p.drainPastLimit;
            }
        }
    }
}

// `early`: what the program's own read said before it found the scene needs a child.
SoSeparator *readIsolated(const std::string &bytes, const std::string &label, const std::string &folder,
                          const std::vector<ReadContext::ChainLink> &chain, const ReaderWords &early,
                          std::string &error) {
    int data[2], message[2];
    if (pipe2(data, O_CLOEXEC) != 0) {
        error = std::string("cannot start a reading process (") + strerror(errno) + ")";
        return nullptr;
    }
    if (pipe2(message, O_CLOEXEC) != 0) {
        error = std::string("cannot start a reading process (") + strerror(errno) + ")";
        close(data[0]);
        close(data[1]);
        return nullptr;
    }
    int output[2] = {-1, -1};
    if (pipe2(output, O_CLOEXEC) != 0)
        output[0] = output[1] = -1;
    std::unique_lock<std::recursive_mutex> noCapture(captureMutex());
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(data[0]);
        close(message[0]);
        if (output[0] >= 0)
            close(output[0]);
        messageFd = message[1];
        readInChild(bytes, label, folder, chain, data[1], output[1]);
    }
    noCapture.unlock();
    close(data[1]);
    close(message[1]);
    if (output[1] >= 0)
        close(output[1]);
    if (child < 0) {
        error = std::string("cannot start a reading process (") + strerror(errno) + ")";
        close(data[0]);
        close(message[0]);
        if (output[0] >= 0)
            close(output[0]);
        return nullptr;
    }
    double seconds = secondsFor(bytes.size());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(long(seconds * 1000));
    std::string result, status, said;
    ChildPipe scene{data[0], result, memoryFor(bytes.size()), false};
    ChildPipe reply{message[0], status, 1 << 20, false};
    ChildPipe words{output[0], said, maxReaderMessages, true};
    std::vector<ChildPipe *> pipes = {&scene, &reply};
    if (output[0] >= 0)
        pipes.push_back(&words);
    bool inTime = readPipes(pipes, deadline);
    close(data[0]);
    close(message[0]);
    if (!inTime)
        kill(child, SIGKILL);
    int exitStatus = 0;
    pid_t waited;
    while ((waited = waitpid(child, &exitStatus, 0)) < 0 && errno == EINTR) {
    }
    if (output[0] >= 0) {
        // Whatever came after the deadline, up to the bound.
        if (!inTime) {
            words.done = false;
            readPipes({&words}, std::chrono::steady_clock::now() + std::chrono::seconds(1));
        }
        close(output[0]);
    }
    // The child's words stand whether its read succeeded or not (some only
    // it says, as a number it replaced), then what the program's own read
    // said before it sent the scene here, unless the child said it again.
    ReaderWords childWords{wholeLines(said, words.cut), words.cut};
    show(childWords, label);
    std::string earlyOnly = childWords.cut ? "" : linesNotSaid(early.text, childWords.text);
    say(earlyOnly);
    if (!inTime) {
        error = "reading it took longer than " + secondsText(seconds) + " seconds";
        return nullptr;
    }
    if (!status.empty() && status[0] == 'K') {
        // The read back meets the same nodes and would say the same again.
        // Past the child's bound its words are not known, and what the read
        // back says there would mostly be them again.
        StderrCapture capture;
        SoSeparator *all = readBack(result, error);
        ReaderWords again = capture.finish();
        if (!childWords.cut) {
            say(linesNotSaid(again.text, childWords.text + earlyOnly));
            if (again.cut)
                sayCut(label);
        }
        return all;
    }
    if (!status.empty() && (status[0] == 'E' || status[0] == 'P')) {
        error = status.substr(1);
        reasonPrinted = status[0] == 'P';
    }
    else if (!status.empty() && status[0] == 'M')
        error = "reading it needs more than " + std::to_string(memoryFor(bytes.size()) >> 20) + " MB of memory";
    else if (waited == child && WIFSIGNALED(exitStatus) &&
             (WTERMSIG(exitStatus) == SIGXCPU || WTERMSIG(exitStatus) == SIGKILL))
        error = "reading it took longer than " + secondsText(seconds) + " seconds";
    else if (waited == child && WIFSIGNALED(exitStatus))
        error = "reading it crashed the reader (" + signalText(WTERMSIG(exitStatus)) + ")";
    else
        error = "reading it crashed the reader";
    return nullptr;
}

SoSeparator *readTopLevel(const std::string &bytes, const std::string &label, const std::string &folder,
                          const std::vector<ReadContext::ChainLink> &chain, SceneTop top, std::string &error) {
    GuardedFile::initClass();
    std::string reason;
    SoSeparator *all = nullptr;
    bool isolate = policy.alwaysIsolate;
    reasonPrinted = false;
    ReaderWords early;
    if (!isolate) {
        // Held until it is known whether a child reads the scene again.
        StderrCapture capture;
        ReadContext context(ReadMode::InProcess);
        context.chain = chain;
        CurrentReadContext current(context);
        bool needsGraphCheck = true;
        all = readScannedBytes(bytes, label, folder, reason, &needsGraphCheck);
        if (all != nullptr) {
            all->ref();
            if (needsGraphCheck && !checkSceneGraph(all, reason, {}, nestingLimit())) {
                all->unref();
                all = nullptr;
            } else {
                all->unrefNoDelete();
            }
        }
        isolate = all == nullptr && context.needsIsolation;
        early = capture.finish();
        if (!isolate)
            show(early, label);
    }
    if (isolate) {
        reasonPrinted = false;
        all = readIsolated(bytes, label, folder, chain, early, reason);
    }
    if (all != nullptr) {
        all->ref();
        if (!checkSceneIndices(all, reason, policy.nodeVisits > 0 ? policy.nodeVisits : 20000000)) {
            all->unref();
            all = nullptr;
        } else {
            all->unrefNoDelete();
        }
    }
    if (all == nullptr) {
        error = label + ": " + reason;
        return nullptr;
    }
    return shaped(all, top);
}

} // namespace

ReadContext *ReadContext::current() { return currentContext; }

bool readingHandedBackScene() { return currentContext && currentContext->mode == ReadMode::Readback; }

CurrentReadContext::CurrentReadContext(ReadContext &context) : previous(currentContext) { currentContext = &context; }

CurrentReadContext::~CurrentReadContext() { currentContext = previous; }

std::string folderOf(const std::string &fileName) {
    size_t slash = fileName.rfind('/');
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : fileName.substr(0, slash);
}

bool loadSceneFile(const std::string &fileName, std::string &bytes, SceneFileId &id, std::string &error) {
    // Only regular files: a FIFO or a device could hold the program for
    // ever; streams come in through standard input.
    std::string reason;
    int fd = openRegularFile(fileName, reason);
    if (fd < 0) {
        error = unreadableFileText(reason);
        return false;
    }
    struct stat info;
    fstat(fd, &info);
    id = {info.st_dev, info.st_ino};
    bytes.clear();
    bytes.reserve(size_t(info.st_size));
    bool read = readAllFrom(fd, bytes, ~size_t(0), error);
    close(fd);
    return read;
}

SoSeparator *readScannedBytes(const std::string &bytes, const std::string &label, const std::string &folder,
                              std::string &error, bool *needsGraphCheck) {
    ReadContext *context = currentContext;
    SceneScan scan = scanScene(bytes.data(), bytes.size(), nestingLimit());
    if (needsGraphCheck)
        *needsGraphCheck = scan.usesNodesAgain || scan.includesFiles || scan.verdict != SceneScan::Plain;
    if (scan.verdict == SceneScan::Refuse) {
        error = scan.reason;
        return nullptr;
    }
    if (scan.verdict == SceneScan::Isolate && context != nullptr && context->mode == ReadMode::InProcess) {
        context->needsIsolation = true;
        error = "it holds " + scan.reason;
        return nullptr;
    }
    SearchFirst search(folder);
    ReadErrorCapture capture(label);
    SoInput in;
    MemoryFile memory(in, bytes);
    SoSeparator *all = new SoSeparator;
    all->ref();
    for (;;) {
        // Before the read that finds no more objects: where the data ends.
        long dataEnd = inputPosition(in);
        SoBase *object = nullptr;
        if (!SoDB::read(&in, object)) {
            all->unref();
            reasonPrinted = false;
            if (context != nullptr && !context->refusal.empty())
                error = context->refusal;
            else if (capture.first().empty())
                error = "not a readable Inventor scene";
            else {
                error = capture.first();
                reasonPrinted = true;
            }
            return nullptr;
        }
        if (object == nullptr) {
            sayIgnoredTail(label, binaryDataTail(in, dataEnd));
            break;
        }
        // A path stands for its head node, as in the toolkit's read-everything call.
        object->ref();
        if (object->isOfType(SoNode::getClassTypeId()))
            all->addChild(static_cast<SoNode *>(object));
        else if (object->isOfType(SoPath::getClassTypeId()) && static_cast<SoPath *>(object)->getHead() != nullptr)
            all->addChild(static_cast<SoPath *>(object)->getHead());
        object->unref();
    }
    all->unrefNoDelete();
    return all;
}

SoSeparator *readSceneFile(const std::string &fileName, std::string &error, SceneTop top, bool *couldNotOpen) {
    std::string bytes, reason;
    SceneFileId id;
    if (couldNotOpen)
        *couldNotOpen = false;
    reasonPrinted = false;
    if (!loadSceneFile(fileName, bytes, id, reason)) {
        if (couldNotOpen)
            *couldNotOpen = reason.rfind("cannot be opened", 0) == 0;
        error = fileName + ": " + reason;
        return nullptr;
    }
    return readTopLevel(bytes, fileName, folderOf(fileName), {{id, fileName}}, top, error);
}

SoSeparator *readSceneFile(const std::string &fileName, std::string &error) {
    return readSceneFile(fileName, error, SceneTop::AsReadAll);
}

SoSeparator *readSceneStdin(std::string &error) {
    std::string bytes, reason;
    reasonPrinted = false;
    if (!readAllFrom(0, bytes, maxStreamBytes, reason)) {
        error = "standard input " + reason;
        return nullptr;
    }
    return readTopLevel(bytes, "standard input", "", {}, SceneTop::AsReadAll, error);
}

SoSeparator *readSceneBuffer(const void *data, size_t size, const std::string &label, std::string &error) {
    std::string bytes(static_cast<const char *>(data), size);
    return readTopLevel(bytes, label, "", {}, SceneTop::AsReadAll, error);
}

bool readReasonPrinted() { return reasonPrinted; }

void printReadReason(const std::string &reason) {
    if (!reasonPrinted)
        fprintf(stderr, "%s\n", reason.c_str());
}

void setSceneReadPolicy(const SceneReadPolicy &newPolicy) { policy = newPolicy; }

SceneReadPolicy sceneReadPolicy() { return policy; }

} // namespace platform
