/*
 * Holds the fixture's shared scene root, null until the first suite builds it.
 */
#include "MazeFixture.h"

SoSeparator *MazeTest::root = nullptr;
