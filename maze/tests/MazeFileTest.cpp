// Maze files: the 409 values in any layout, the start and finish they mark,
// and what a short, open or missing file does.

#include "MazeFixture.h"
#include "tests/MazeText.h"

#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sameArrays(const short (&rows)[12][12], const short (&columns)[12][12], const short (&holes)[11][11]) {
    return !memcmp(rows, mazeRows, sizeof rows) && !memcmp(columns, mazeColumns, sizeof columns) &&
           !memcmp(holes, mazeHoles, sizeof holes);
}

class MazeFileTest : public MazeTest {
  protected:
    suitetest::TempDir dir;
};

TEST_F(MazeFileTest, ShippedMazeLoadsItsStartFinishAndHoles) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(readMazeFile(MAZE_DATA_DIR "/mazes/serpentine.maze"), mazeValueCount);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(startRow, 0);
    EXPECT_EQ(startColumn, 0);
    EXPECT_EQ(ballRow, 0);
    EXPECT_EQ(ballColumn, 0);
    EXPECT_EQ(finishLocation, SbVec2s(10, 0));
    EXPECT_EQ(mazeHoles[0][0], 0) << "the start's code stays in the holes";
    EXPECT_EQ(mazeHoles[10][0], 0) << "the finish's code stays in the holes";
    EXPECT_EQ(mazeHoles[1][5], 1);
    EXPECT_EQ(mazeRows[2][3], 1);
    EXPECT_EQ(mazeRows[2][10], 0);
}

TEST_F(MazeFileTest, LayoutOfTheNumbersDoesNotMatter) {
    // Built-in maze 2 written back with its start and finish marked.
    loadBuiltInMaze(2);
    mazeHoles[0][7] = 2;
    mazeHoles[10][10] = 3;
    short rows[12][12], columns[12][12], holes[11][11];
    memcpy(rows, mazeRows, sizeof rows);
    memcpy(columns, mazeColumns, sizeof columns);
    memcpy(holes, mazeHoles, sizeof holes);
    holes[0][7] = holes[10][10] = 0;
    // The last: an editor's UTF-8 byte-order mark before the first value.
    const std::string layouts[] = {mazeText(" ", 12), mazeText("\t", 7), mazeText("\n\n  ", 409),
                                   mazeText(" ", 1), "\xEF\xBB\xBF" + mazeText(" ", 12)};
    for (const std::string &text : layouts) {
        memset(mazeRows, 0, sizeof mazeRows);
        EXPECT_EQ(readMazeFile(dir.write("m.maze", text).c_str()), mazeValueCount);
        EXPECT_TRUE(sameArrays(rows, columns, holes));
        EXPECT_EQ(startRow * 100 + startColumn, 7);
        EXPECT_EQ(finishLocation, SbVec2s(10, 10));
    }
}

TEST_F(MazeFileTest, WithoutStartOrFinishThePreviousOnesStay) {
    loadBuiltInMaze(1);
    std::string text = mazeText(); // no 2 and no 3: the loader cleared them
    startRow = 3;
    startColumn = 4;
    finishLocation.setValue(4, 7);
    readMazeFile(dir.write("m.maze", text).c_str());
    EXPECT_EQ(startRow, 3);
    EXPECT_EQ(startColumn, 4);
    EXPECT_EQ(ballRow * 100 + ballColumn, 304);
    EXPECT_EQ(finishLocation, SbVec2s(4, 7));
}

TEST_F(MazeFileTest, ShortFileWarnsAndTakesZerosWithTheBorderClosed) {
    loadBuiltInMaze(3); // walls and holes a short file must not inherit
    // The rows complete, then 20 columns values: the rest is missing.
    std::string text;
    for (int i = 0; i < 144; i++)
        text += (i / 12 == 5 && i % 12 < 6) ? "1 " : "0 ";
    for (int i = 0; i < 20; i++)
        text += "0 ";
    const std::string path = dir.write("short.maze", text + "\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(readMazeFile(path.c_str()), 164);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(path), std::string::npos) << err;
    EXPECT_NE(err.find("164"), std::string::npos) << err;
    for (int r = 0; r < 11; r++)
        for (int k = 0; k < 11; k++)
            EXPECT_EQ(mazeHoles[r][k], 0) << r << "," << k;
    EXPECT_EQ(mazeRows[5][3], 1);
    EXPECT_EQ(mazeColumns[5][5], 0) << "an entry the file lacks";
    for (int j = 0; j < 11; j++) {
        EXPECT_TRUE(mazeRows[0][j] && mazeRows[11][j]) << j;
        EXPECT_TRUE(mazeColumns[j][0] && mazeColumns[j][11]) << j;
    }

    // Something that is not a whole number ends the values as well, and the
    // warning names that very value rather than calling the file short.
    const struct {
        std::string text;
        int values; // read before it
    } badValues[] = {{"1 1 1 wall 1 1\n", 3}, {"1 1 1.5 1\n", 2}, {"0x1 1\n", 0}, {"1 -2e3 1\n", 1},
                     {"1 0-5 1\n", 1},       {"1 00+1 1\n", 1},  {std::string("1 1\0x 1\n", 8), 1},
                     {"1 " + std::string(5000, '7') + " 1\n", 1}};
    for (const auto &bad : badValues) {
        const std::string file = dir.write("bad.maze", bad.text);
        testing::internal::CaptureStderr();
        EXPECT_EQ(readMazeFile(file.c_str()), bad.values) << bad.text.substr(0, 40);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "WARNING:  maze " + file + ": value " + std::to_string(bad.values + 1) +
                      " of its 409 is not a whole number; it and the rest are taken as 0.\n")
            << bad.text.substr(0, 40);
    }
}

// Gigabytes of NULs (a sparse file, a disk image) are no maze: the file is
// given up at once instead of being read through, which kept the window
// from showing for minutes.
TEST_F(MazeFileTest, HugeFileOfOtherDataIsGivenUpAtOnce) {
    const std::string path = dir.file("sparse.maze");
    ASSERT_EQ(truncate(dir.write("sparse.maze", "").c_str(), off_t(16) << 30), 0);
    EXPECT_EXIT((alarm(10), readMazeFile(path.c_str()), exit(0)), testing::ExitedWithCode(255),
                "maze: " + path + ": is 17179869184 bytes long, far longer than any maze file");
}

// Gigabytes of white space were read to their end before the file was
// found to hold no maze. The largest maze there can be (every value as
// long as a value may be, white space up to the limit) still reads; a byte
// more and the file is refused unread, and a stream that has no size to
// look at is refused when it goes on past the limit.
TEST_F(MazeFileTest, FileFarLargerThanAnyMazeIsRefusedUnread) {
    loadBuiltInMaze(3);
    short rows[12][12], columns[12][12], holes[11][11];
    memcpy(rows, mazeRows, sizeof rows);
    memcpy(columns, mazeColumns, sizeof columns);
    memcpy(holes, mazeHoles, sizeof holes);
    std::istringstream values(mazeText());
    std::string largest, value;
    while (values >> value)
        largest += std::string(longestMazeValue - value.size(), '0') + value + "\r\n";
    ASSERT_LT(largest.size(), size_t(largestMazeFile));
    largest.resize(largestMazeFile, ' ');

    testing::internal::CaptureStderr();
    memset(mazeRows, 0, sizeof mazeRows);
    EXPECT_EQ(readMazeFile(dir.write("largest.maze", largest).c_str()), mazeValueCount);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(sameArrays(rows, columns, holes));

    const std::string tooLarge = dir.write("larger.maze", largest + " ");
    EXPECT_EXIT((alarm(10), readMazeFile(tooLarge.c_str())), testing::ExitedWithCode(255),
                "^ERROR:  Could not initialize maze " + tooLarge + "\\.\nmaze: " + tooLarge + ": is " +
                    std::to_string(largestMazeFile + 1) + " bytes long, far longer than any maze file \\(at most " +
                    std::to_string(largestMazeFile) + " bytes\\)\n$");

    std::string blanks(largestMazeFile + 1, '\n');
    FILE *stream = fmemopen(&blanks[0], blanks.size(), "r");
    ASSERT_NE(stream, nullptr);
    EXPECT_EXIT((alarm(10), readMazeFrom(stream, "stream")), testing::ExitedWithCode(255),
                "^ERROR:  Could not initialize maze stream\\.\nmaze: stream: goes on past " +
                    std::to_string(largestMazeFile) + " bytes, far longer than any maze file\n$");
    fclose(stream);
}

TEST_F(MazeFileTest, NumbersBeyondAShortAreTakenAsItsLimits) {
    std::string text;
    for (int i = 0; i < 288; i++)
        text += "0 ";
    const std::string longest(100, '9');
    const std::string zeros(100, '0');
    text += "70000 -99999999999999999999 " + longest + " -" + longest + " " + zeros + "7 -00 " + longest + "x";
    const std::string path = dir.write("big.maze", text + "\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(readMazeFile(path.c_str()), 294);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("value 295 of its 409 is not a whole number"), std::string::npos) << err;
    const short expected[] = {32767, -32768, 32767, -32768, 7, 0, 0};
    for (int k = 0; k < 7; k++)
        EXPECT_EQ(mazeHoles[0][k], expected[k]) << k;
}

TEST_F(MazeFileTest, OpenBorderIsClosedAndKeepsTheBallOnTheBoard) {
    emptyBoard(5, 0);
    for (int j = 0; j < 12; j++)
        mazeRows[0][j] = mazeRows[11][j] = mazeColumns[j][0] = mazeColumns[j][11] = 0;
    mazeHoles[5][0] = 2;
    ASSERT_EQ(readMazeFile(dir.write("open.maze", mazeText()).c_str()), mazeValueCount);
    resetBall();
    // Tipped to the left and towards the viewer for a long while: the ball
    // ends in the corner, on the board.
    tilt(0.2f, 0.2f);
    steps(200);
    EXPECT_FLOAT_EQ(ballPosition[0], collisionRadius);
    EXPECT_FLOAT_EQ(ballPosition[1], 11 - collisionRadius);
    EXPECT_EQ(ballRow, 10);
    EXPECT_EQ(ballColumn, 0);
}

// The reason comes on a line of its own after the name.
TEST_F(MazeFileTest, FileThatCannotBeOpenedEndsTheProgramSayingWhy) {
    // A FIFO nobody writes to is refused at once; the alarm ends a reader
    // that waits on it instead.
    const std::string fifo = dir.file("fifo.maze");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path, reason;
    } cases[] = {
        {dir.file("none.maze"), "No such file or directory"},
        {dir.path(), "Is a directory"},
        {fifo, "not a regular file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EXIT((alarm(5), readMazeFile(c.path.c_str())), testing::ExitedWithCode(255),
                    "^ERROR:  Could not initialize maze " + c.path + "\\.\nmaze: " + c.path + ": " + c.reason + "\n$");
    }
}

} // namespace
