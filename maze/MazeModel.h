#ifndef MAZE_MAZE_MODEL_H
#define MAZE_MAZE_MODEL_H

// The maze on its 11 x 11 board of cells: wall segments on the grid lines,
// the cell codes (holes, start, finish), the two loaders and the builders of
// the walls' and holes' geometry. Board coordinates: cell (row r, column k)
// is the square k <= x <= k + 1, r <= y <= r + 1; world x = x - 5.5 and
// world z = y - 5.5, the board surface at world y = 0.

#include <Inventor/SbLinear.h>

#include <cstdio>

class SoCoordinate3;
class SoIndexedFaceSet;
class SoTriangleStripSet;

constexpr int mazeSize = 11;           // cells per side
constexpr int mazeValueCount = 409;    // 144 + 144 + 121 values in a maze file
// The longest value a maze file may write (leading zeros and all), and the
// most bytes a maze file may hold: the 409 longest values each with a line
// of white space of their own fit with room to spare.
constexpr int longestMazeValue = 4096;
constexpr long largestMazeFile = 4L << 20;
constexpr float collisionRadius = 0.4f; // ball radius 0.32 plus wall half-thickness 0.08

// [i][j]: a wall on grid line y = i over column j; index 11 lies beyond the board.
extern short mazeRows[12][12];
// [i][j]: a wall on grid line x = j over row i; row index 11 lies beyond the board.
extern short mazeColumns[12][12];
// [r][k]: 0 empty, any other value a hole (the loaders turn the start 2 and
// the finish 3 into 0 after recording them).
extern short mazeHoles[11][11];

extern int startRow, startColumn;
extern int ballRow, ballColumn;
extern SbVec2s finishLocation; // (row, column)

// The built-in mazes, 1 to 3: x for a wall and . for none; ., o, S, F for
// the cell codes 0 to 3.
struct BuiltInMaze {
    const char *rows[12];
    const char *columns[12];
    const char *holes[11];
};
extern const BuiltInMaze builtInMazes[3];

// Loads a maze file of 409 integers (rows, columns, holes, in that order,
// any white space between them). A file that cannot be opened or read
// prints "ERROR:  Could not initialize maze PATH." and a line with the
// reason, and the program exits with status -1; a short file, or one with
// something that is no number, is taken with zeros from there on, after a
// warning that names the file and where it stopped. A file longer than
// largestMazeFile is refused as one that cannot be read, before any of it
// is read. Returns the number of values read.
int readMazeFile(const char *path);
// The same from a stream open for reading, which is left open; one that
// goes on past largestMazeFile bytes is refused when the reading gets there.
int readMazeFrom(FILE *file, const char *path);
void loadBuiltInMaze(int n);

// Sets the board's outer walls, which keep the ball on the board.
void closeMazeBorder();

// Appends the geometry of the current maze to the four nodes, which must be empty.
void buildMazeGeometry(SoCoordinate3 *mazeCoords, SoCoordinate3 *holeCoords, SoIndexedFaceSet *mazeFaces,
                       SoTriangleStripSet *holeStrips);
// A wall box between two grid points in world x and z (smaller end first).
void addWallBox(const SbVec2f &from, const SbVec2f &to, SoCoordinate3 *mazeCoords, SoIndexedFaceSet *mazeFaces);
// A flat 16-gon around a cell centre in world x and z.
void addHoleDisc(const SbVec2f &centre, SoCoordinate3 *holeCoords, SoTriangleStripSet *holeStrips);

// The six wall normals, bound PER_FACE_INDEXED.
extern const SbVec3f mazeNormals[6];

#endif
