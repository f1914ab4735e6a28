#include "MazeModel.h"

#include "platform/RegularFile.h"

#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoTriangleStripSet.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

short mazeRows[12][12];
short mazeColumns[12][12];
short mazeHoles[11][11];

int startRow = 0, startColumn = 7;
int ballRow = 0, ballColumn = 7;
SbVec2s finishLocation(10, 10);

const SbVec3f mazeNormals[6] = {SbVec3f(0, -1, 0), SbVec3f(0, 1, 0),  SbVec3f(0, 0, 1),
                                SbVec3f(1, 0, 0),  SbVec3f(0, 0, -1), SbVec3f(-1, 0, 0)};

namespace {

constexpr float wallHalfThickness = 0.08f;
constexpr float wallHeight = 0.6f;
constexpr float holeRadius = 0.38f;
constexpr float holeHeight = 0.04f;

enum class Read { value, end, notANumber };

// The bytes of a maze file, at most largestMazeFile of them: a pipe has no
// size to refuse beforehand, and a file may grow while it is read. An
// editor's UTF-8 byte-order mark before the first value is dropped.
class MazeBytes {
  public:
    explicit MazeBytes(FILE *file) : file(file) {
        while (pending < 3 && (ahead[pending] = next()) != EOF)
            pending++;
        if (pending == 3 && ahead[0] == 0xEF && ahead[1] == 0xBB && ahead[2] == 0xBF)
            pending = 0;
    }
    int get() {
        if (given < pending)
            return ahead[given++];
        return next();
    }
    bool tooLong() const { return overLimit; }

  private:
    int next() {
        if (overLimit)
            return EOF;
        const int c = getc(file);
        if (c != EOF && ++count > largestMazeFile) {
            overLimit = true;
            return EOF;
        }
        return c;
    }
    FILE *file;
    long count = 0;
    bool overLimit = false;
    int ahead[3] = {};
    int pending = 0, given = 0;
};

// The next integer of the file; its end, or something that is no number.
// A value is a whole word between white space, so "1.5" is reported as the
// value it is rather than read as 1 with ".5" blamed on the next one. The
// reading stops at the first character that makes the word no number:
// nothing after it is read, so a huge file of other data (a disk image, a
// file of NULs) is given up at once rather than read to the word's end.
Read readValue(MazeBytes &file, short &value) {
    int c = file.get();
    while (c != EOF && std::isspace(c))
        c = file.get();
    if (c == EOF)
        return Read::end;
    // Leading zeros are dropped, and past the first 64 characters only
    // whether the word goes on in digits matters: such a number is beyond a
    // short and clamped like any other. A longer word than longestMazeValue
    // counts as none, so endless digits are not read to their end either.
    const size_t kept = 64;
    std::string word;
    size_t length = 0;
    bool leadingZero = false;
    for (; c != EOF && !std::isspace(c); c = file.get()) {
        const bool sign = (c == '-' || c == '+') && length == 0;
        if ((!sign && !std::isdigit(c)) || ++length > size_t(longestMazeValue))
            return Read::notANumber;
        if (c == '0' && (word.empty() || word == "-" || word == "+"))
            leadingZero = true;
        else if (word.size() < kept)
            word += char(c);
    }
    if (leadingZero && (word.empty() || word == "-" || word == "+"))
        word += '0';
    char *end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10); // out of range: the end of the range, clamped below
    if (end == word.c_str() || *end)
        return Read::notANumber;
    value = short(std::max(long(SHRT_MIN), std::min(long(SHRT_MAX), v)));
    return Read::value;
}

// Ends the program over a maze file it cannot read. The reason follows on a
// line of its own: a folder or a FIFO given by mistake looks like any other
// file in the name alone.
[[noreturn]] void cannotRead(const char *path, const std::string &reason) {
    fprintf(stderr, "ERROR:  Could not initialize maze %s.\n", path);
    fprintf(stderr, "maze: %s: %s\n", path, reason.c_str());
    exit(-1);
}


// Records the start and the finish the cell codes mark, and clears them.
void takeStartAndFinish() {
    for (int r = 0; r < mazeSize; r++)
        for (int k = 0; k < mazeSize; k++) {
            if (mazeHoles[r][k] == 2) {
                startRow = r;
                startColumn = k;
                mazeHoles[r][k] = 0;
            } else if (mazeHoles[r][k] == 3) {
                finishLocation.setValue(short(r), short(k));
                mazeHoles[r][k] = 0;
            }
        }
    ballRow = startRow;
    ballColumn = startColumn;
}

} // namespace

void closeMazeBorder() {
    for (int j = 0; j < mazeSize; j++) {
        mazeRows[0][j] = mazeRows[mazeSize][j] = 1;
        mazeColumns[j][0] = mazeColumns[j][mazeSize] = 1;
    }
}

int readMazeFile(const char *path) {
    // Only a regular file: a FIFO would hold the program before its window
    // ever shows, and a device is no maze.
    std::string reason;
    FILE *file = platform::openRegularStream(path, reason);
    if (!file)
        cannotRead(path, reason);
    // Gigabytes of white space would be read to their end before the file
    // was found to hold no maze.
    struct stat info;
    if (fstat(fileno(file), &info) == 0 && info.st_size > largestMazeFile)
        cannotRead(path, "is " + std::to_string(info.st_size) + " bytes long, far longer than any maze file (at most " +
                             std::to_string(largestMazeFile) + " bytes)");
    const int read = readMazeFrom(file, path);
    fclose(file);
    return read;
}

int readMazeFrom(FILE *file, const char *path) {
    // What the file does not hold is empty board, never what was there before.
    memset(mazeRows, 0, sizeof mazeRows);
    memset(mazeColumns, 0, sizeof mazeColumns);
    memset(mazeHoles, 0, sizeof mazeHoles);
    MazeBytes bytes(file);
    short *const targets[3] = {&mazeRows[0][0], &mazeColumns[0][0], &mazeHoles[0][0]};
    const int counts[3] = {144, 144, 121};
    int read = 0;
    Read last = Read::value;
    for (int t = 0; t < 3 && last == Read::value; t++)
        for (int i = 0; i < counts[t] && last == Read::value; i++) {
            last = readValue(bytes, targets[t][i]);
            read += last == Read::value;
        }
    const int readError = ferror(file) ? (errno ? errno : EIO) : 0;
    if (bytes.tooLong())
        cannotRead(path, "goes on past " + std::to_string(largestMazeFile) + " bytes, far longer than any maze file");
    // The file opened but its reading failed (an I/O error).
    if (readError)
        cannotRead(path, strerror(readError));
    // Where the reading stopped: a typo in the middle is not a short file.
    if (last == Read::notANumber)
        fprintf(stderr, "WARNING:  maze %s: value %d of its %d is not a whole number; it and the rest are taken as 0.\n",
                path, read + 1, mazeValueCount);
    else if (read < mazeValueCount)
        fprintf(stderr, "WARNING:  maze %s holds %d of its %d values; the rest are taken as 0.\n", path, read,
                mazeValueCount);
    // An open border would let the ball roll off the board.
    closeMazeBorder();
    takeStartAndFinish();
    return read;
}

void loadBuiltInMaze(int n) {
    if (n < 1 || n > 3)
        return;
    const BuiltInMaze &maze = builtInMazes[n - 1];
    for (int i = 0; i < 12; i++)
        for (int j = 0; j < 12; j++) {
            mazeRows[i][j] = maze.rows[i][j] == 'x';
            mazeColumns[i][j] = maze.columns[i][j] == 'x';
        }
    static const char codes[] = ".oSF";
    for (int r = 0; r < mazeSize; r++)
        for (int k = 0; k < mazeSize; k++)
            mazeHoles[r][k] = short(strchr(codes, maze.holes[r][k]) - codes);
    closeMazeBorder();
    takeStartAndFinish();
}

void addWallBox(const SbVec2f &from, const SbVec2f &to, SoCoordinate3 *mazeCoords, SoIndexedFaceSet *mazeFaces) {
    const float t = wallHalfThickness;
    const bool alongX = from[1] == to[1];
    SbVec2f base[4];
    if (alongX) {
        base[0].setValue(from[0] - t, from[1] + t);
        base[1].setValue(to[0] + t, to[1] + t);
        base[2].setValue(to[0] + t, to[1] - t);
        base[3].setValue(from[0] - t, from[1] - t);
    } else {
        base[0].setValue(from[0] - t, from[1] - t);
        base[1].setValue(to[0] - t, to[1] + t);
        base[2].setValue(to[0] + t, to[1] + t);
        base[3].setValue(from[0] + t, from[1] - t);
    }
    const int h = mazeCoords->point.getNum();
    for (int level = 0; level < 2; level++)
        for (int i = 0; i < 4; i++)
            mazeCoords->point.set1Value(h + 4 * level + i,
                                        SbVec3f(base[i][0], level ? wallHeight : 0.0f, base[i][1]));

    static const int quads[6][4] = {{3, 2, 1, 0}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                    {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    static const int normalsAlongX[6] = {0, 1, 2, 3, 4, 5};
    static const int normalsAlongZ[6] = {0, 1, 5, 2, 3, 4};
    SoMFInt32 &coordIndex = mazeFaces->coordIndex;
    SoMFInt32 &normalIndex = mazeFaces->normalIndex;
    int c = coordIndex.getNum();
    int n = normalIndex.getNum();
    for (int q = 0; q < 6; q++) {
        for (int i = 0; i < 4; i++)
            coordIndex.set1Value(c++, h + quads[q][i]);
        coordIndex.set1Value(c++, -1);
        normalIndex.set1Value(n++, alongX ? normalsAlongX[q] : normalsAlongZ[q]);
    }
}

void addHoleDisc(const SbVec2f &centre, SoCoordinate3 *holeCoords, SoTriangleStripSet *holeStrips) {
    const float cx = centre[0], cz = centre[1], r = holeRadius;
    int p = holeCoords->point.getNum();
    holeCoords->point.set1Value(p++, SbVec3f(cx, holeHeight, cz + r));
    // Zigzag down both sides, so one strip fills the 16-gon.
    for (int i = 1; i <= 7; i++) {
        const float a = float(i * M_PI / 8);
        holeCoords->point.set1Value(p++, SbVec3f(cx + r * sinf(a), holeHeight, cz + r * cosf(a)));
        holeCoords->point.set1Value(p++, SbVec3f(cx - r * sinf(a), holeHeight, cz + r * cosf(a)));
    }
    holeCoords->point.set1Value(p, SbVec3f(cx, holeHeight, cz - r));
    holeStrips->numVertices.set1Value(holeStrips->numVertices.getNum(), 16);
}

void buildMazeGeometry(SoCoordinate3 *mazeCoords, SoCoordinate3 *holeCoords, SoIndexedFaceSet *mazeFaces,
                       SoTriangleStripSet *holeStrips) {
    auto world = [](int x, int y) { return SbVec2f(x - 5.5f, y - 5.5f); };
    // Each maximal run of segments on a grid line is one box; a run reaching
    // the index beyond the board ends at the board's edge.
    for (int horizontal = 1; horizontal >= 0; horizontal--)
        for (int line = 0; line < 12; line++) {
            auto set = [&](int along) { return horizontal ? mazeRows[line][along] : mazeColumns[along][line]; };
            auto point = [&](int along) { return horizontal ? world(along, line) : world(line, along); };
            for (int start = 0; start < 12;) {
                if (!set(start)) {
                    start++;
                    continue;
                }
                int end = start;
                while (end < 12 && set(end))
                    end++;
                addWallBox(point(start), point(std::min(end, 11)), mazeCoords, mazeFaces);
                start = end;
            }
        }
    for (int k = 0; k < mazeSize; k++)
        for (int l = 0; l < mazeSize; l++)
            if (mazeHoles[k][l] == 1)
                addHoleDisc(SbVec2f(l - 5.0f, k - 5.0f), holeCoords, holeStrips);
}
