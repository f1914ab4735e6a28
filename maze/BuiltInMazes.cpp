// The three mazes the program carries: nearly the same walls, ever more holes.

#include "MazeModel.h"

// Draws each maze as three grids of text: row walls, column walls, then cells. An x is a wall, an
// o a hole, and S and F mark the start and finish, which stand at row 0, column 7 and row 10,
// column 10 in all three. Row string i lies on grid line i, so the solid first and last strings
// close two sides; the x at both ends of each column string closes the other two. An edit must
// keep this border, which holds the ball on the board.
const BuiltInMaze builtInMazes[3] = {
    {{"xxxxxxxxxxxx", "..xx..xx...x", ".x..xx.....x", "x..xx.xx..xx", "..x......x.x", "....x..x...x",
      ".x.x.......x", ".....xx....x", "xx..x......x", ".xxx..x....x", ".......x...x", "xxxxxxxxxxxx"},
     {"xx...x..x..x", "x...x....x.x", "x.x........x", "x.x....x..xx", "x.x..x..x..x", "x.x.....x..x",
      "x...xx..x..x", "x.x.x..xx.xx", "x......x..xx", "x....x..x.xx", "x...x.....xx", "xxxxxxxxxxxx"},
     {"o......S...", "..o...o..o.", "........o..", ".....o....o", "........o..", ".oo..o.....", "...........",
      "...........", "...o....o..", "..o..o.....", "....o.....F"}},
    {{"xxxxxxxxxxxx", "..xx..xx...x", ".x..xx.....x", "x..xx.xx..xx", "..x......x.x", "....x..x...x",
      ".x.x.......x", ".....x...x.x", "xx..x......x", ".xxx..x....x", ".......x...x", "xxxxxxxxxxxx"},
     {"xx...x..x..x", "x...x....x.x", "x.x........x", "x.x....x..xx", "x.x..x..x..x", "x.x........x",
      "x...xx..x..x", "x.x.x...x.xx", "x......x..xx", "x....x..x.xx", "x...x.....xx", "xxxxxxxxxxxx"},
     {"o......S..o", "..o...o..o.", ".......oo.o", ".....oo...o", "....o...oo.", ".oo..o.oo..", "...o.....o.",
      "o.....o....", "...o....o..", "..o..o.....", "o...o....oF"}},
    {{"xxxxxxxxxxxx", "..xx..xx...x", ".x..xx.....x", "...xx.xx..xx", ".........x.x", ".......x...x",
      ".x.x.......x", ".....x.....x", ".x..x......x", ".xxx..x....x", ".......x...x", "xxxxxxxxxxxx"},
     {"x....x..x..x", "x........x.x", "x.x........x", "x.x....x..xx", "x.x..x..x..x", "x.x..x.....x",
      "x...xx..x..x", "x.x.....x.xx", "x......x..xx", "x....x..x.xx", "x...x.....xx", "xxxxxxxxxxxx"},
     {"o......S..o", ".ooo..o..o.", ".o.....oo.o", "o..oooo..oo", "o.o.oo..ooo", ".oo..o.oo.o", "...o.oo..o.",
      "oo.o..o..o.", "...o..o.o..", ".oo..o..o..", "o..ooo...oF"}},
};
