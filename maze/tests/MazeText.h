#ifndef MAZE_TESTS_MAZE_TEXT_H
#define MAZE_TESTS_MAZE_TEXT_H

// A maze file's text from the three arrays as they stand, for the maze
// file's tests and its fuzz target's seeds.

#include "MazeModel.h"

#include <sstream>
#include <string>

inline std::string mazeText(const char *separator = " ", int perLine = 12) {
    std::ostringstream out;
    int n = 0;
    auto put = [&](short v) { out << v << (++n % perLine ? separator : "\n"); };
    for (auto &line : mazeRows)
        for (short v : line)
            put(v);
    for (auto &line : mazeColumns)
        for (short v : line)
            put(v);
    for (auto &line : mazeHoles)
        for (short v : line)
            put(v);
    return out.str();
}

#endif
