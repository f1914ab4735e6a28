#include "game/HighScore.h"

#include "platform/OutputFile.h"
#include "platform/RegularFile.h"
#include "platform/Utf8Text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

std::string HighScore::scoreFileName;
std::vector<ScoreEntry> HighScore::scores;
int HighScore::numScores = 0;
std::vector<ScoreEntry> HighScore::unsaved;

namespace {

bool readInt(FILE *fp, int32_t &value) {
    unsigned char b[4];
    if (fread(b, 1, 4, fp) != 4)
        return false;
    value = int32_t(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]));
    return true;
}

bool writeInt(FILE *fp, int32_t value) {
    const uint32_t v = uint32_t(value);
    const unsigned char b[4] = {(unsigned char)(v >> 24), (unsigned char)(v >> 16), (unsigned char)(v >> 8),
                                (unsigned char)v};
    return fwrite(b, 1, 4, fp) == 4;
}

bool isFolder(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes each missing folder of path; true when path is a folder afterwards.
bool makeFolders(const std::string &path) {
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!isFolder(part) && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return isFolder(path);
    }
}

} // namespace

std::string HighScore::defaultFileName() {
    if (isFolder("/usr/tmp"))
        return "/usr/tmp/Voidrunner.scores";
    std::string data;
    if (const char *xdg = getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        data = xdg;
    else {
        const char *home = getenv("HOME");
        if (!home || home[0] != '/') {
            const struct passwd *pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        data = std::string(home && home[0] == '/' ? home : "/tmp") + "/.local/share";
    }
    const std::string folder = data + "/voidrunner";
    makeFolders(folder);
    return folder + "/Voidrunner.scores";
}

// Reads the table the file holds into entries. Missing or empty: an empty
// table. A corrupt file: the message, and false. A file that is there but
// cannot be read (no read permission, not a regular file, a read error):
// the message, false, and `unreadable`, since writing the table over it
// would throw away entries this copy never saw.
bool HighScore::readFile(std::vector<ScoreEntry> &entries, bool &found, bool &unreadable) {
    entries.clear();
    found = false;
    unreadable = false;
    auto cannotRead = [&](const char *why) {
        fprintf(stderr, "Can't read the high scores in \"%s\": %s\n", scoreFileName.c_str(), why);
        entries.clear();
        unreadable = true;
        return false;
    };
    // The system's reason for a failed read, taken before anything else sets errno.
    auto readError = [](FILE *fp) { return ferror(fp) ? (errno != 0 ? errno : EIO) : 0; };
    // Anyone on the machine may write this file: it is read only when it is
    // a regular file, and every count and length is checked.
    std::string reason;
    FILE *fp = platform::openRegularStream(scoreFileName, reason);
    if (fp == nullptr) {
        struct stat there;
        if (stat(scoreFileName.c_str(), &there) != 0 && errno == ENOENT)
            return true;
        return cannotRead(reason.c_str());
    }
    int32_t n = 0;
    if (!readInt(fp, n)) {
        const int error = readError(fp);
        fclose(fp);
        // An empty file is an empty table.
        return error == 0 || cannotRead(strerror(error));
    }
    bool good = n >= 0 && n <= maxScores;
    for (int32_t i = 0; good && i < n; i++) {
        int32_t length = 0, level = 0, score = 0;
        char name[maxNameLength + 1];
        good = readInt(fp, length) && length >= 1 && length <= int32_t(maxNameLength + 1) &&
               fread(name, 1, size_t(length), fp) == size_t(length) &&
               memchr(name, 0, size_t(length)) == name + length - 1 && readInt(fp, level) && readInt(fp, score);
        if (good)
            entries.push_back(ScoreEntry{name, level, score});
    }
    const int error = good ? 0 : readError(fp);
    fclose(fp);
    if (error != 0)
        return cannotRead(strerror(error));
    if (!good) {
        fprintf(stderr, "Score file (\"%s\") is corrupt\n", scoreFileName.c_str());
        entries.clear();
        return false;
    }
    found = true;
    return true;
}

void HighScore::init(const char *fileName) {
    scoreFileName = fileName;
    scores.clear();
    scores.reserve(maxScores);
    numScores = 0;
    unsaved.clear();
    // A copy writing the file in place (one owned by another player) holds
    // the lock, so the table is never read half written.
    const int lock = lockFolder();
    bool found = false, unreadable = false;
    readFile(scores, found, unreadable);
    numScores = int(scores.size());
    if (lock >= 0)
        close(lock);
}

int HighScore::enterScore(const char *name, int level, int score) {
    // Other copies, of this player or others, share the file: the lock keeps
    // two games ending at once from each writing a table without the other's
    // entry, and the table the file holds now replaces the one read at the
    // first game, whose later entries by others would be lost.
    const int lock = lockFolder();
    std::vector<ScoreEntry> now;
    bool found = false, unreadable = false;
    bool unsavedEntered = false;
    if (readFile(now, found, unreadable) && found) {
        scores = std::move(now);
        numScores = int(scores.size());
        // A file this copy could not write (another player's, a full disk)
        // would otherwise take the run's earlier scores from the table.
        for (const ScoreEntry &e : unsaved)
            unsavedEntered = addScore(e.name.c_str(), e.level, e.score) >= 0 || unsavedEntered;
    }
    const int place = addScore(name, level, score);
    if (place >= 0) {
        unsaved.push_back(scores[size_t(place)]);
        std::stable_sort(unsaved.begin(), unsaved.end(),
                         [](const ScoreEntry &a, const ScoreEntry &b) { return a.score > b.score; });
        if (unsaved.size() > size_t(maxScores))
            unsaved.resize(maxScores);
    }
    // A file that is there but unreadable keeps what it holds; the run's
    // scores stay in the table, as when the file cannot be written.
    if ((place >= 0 || unsavedEntered) && !unreadable && write())
        unsaved.clear();
    if (lock >= 0)
        close(lock);
    return place;
}

int HighScore::lockFolder() {
    // The file itself is replaced at every write, so the lock is taken on
    // its folder; a holder that never lets go costs only the wait.
    const size_t slash = scoreFileName.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : scoreFileName.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    for (int tries = 0; tries < 200; tries++) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        usleep(10000);
    }
    close(fd);
    return -1;
}

int HighScore::addScore(const char *name, int level, int score) {
    int i = 0;
    while (i < numScores && scores[size_t(i)].score >= score)
        i++;
    if (i == numScores && numScores >= maxScores)
        return -1;
    // Every entry owns its name, cut to what the file holds.
    std::string own = platform::utf8Prefix(name ? name : "", maxNameLength);
    scores.insert(scores.begin() + i, ScoreEntry{own, level, score});
    if (scores.size() > size_t(maxScores))
        scores.resize(maxScores);
    numScores = int(scores.size());
    return i;
}

void HighScore::getScore(int i, const char *&name, int &level, int &score) {
    const ScoreEntry &e = scores.at(size_t(i));
    name = e.name.c_str();
    level = e.level;
    score = e.score;
}

bool HighScore::write() {
    // A temporary of its own beside the file, renamed over it: no fixed
    // name in a shared folder that another user could plant a link at.
    platform::OutputFile out;
    std::string error;
    bool ok = out.open(scoreFileName, error);
    if (ok) {
        FILE *fp = out.file();
        ok = writeInt(fp, numScores);
        for (const ScoreEntry &e : scores) {
            ok = ok && writeInt(fp, int32_t(e.name.size() + 1)) && fwrite(e.name.c_str(), 1, e.name.size() + 1, fp) == e.name.size() + 1 &&
                 writeInt(fp, e.level) && writeInt(fp, e.score);
        }
        if (ok)
            ok = out.commit(error);
        else {
            error = "a write failed";
            out.discard();
        }
    }
    if (!ok)
        fprintf(stderr, "Can't save the high scores in \"%s\": %s\n", scoreFileName.c_str(), error.c_str());
    return ok;
}
