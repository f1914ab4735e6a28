// The converter's command line, input and output handling and exit status.

#include "DowngraderRun.h"
#include "testing/Waiting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace downgradertest;
using suitetest::ProgramResult;
using suitetest::TempDir;

namespace {

// The program must print its name as the whole DOWNGRADER_BINARY path, not just the last part of
// it. HelpPrintsUsageThenConverts compares this text exactly, line break included.
const std::string usage = std::string("Usage: ") + DOWNGRADER_BINARY + " [-v targetVersion] inputFile outputFile\n";
const std::string cubeScene = sceneFile("Separator { Cube { } }");

// A name counts as existing when stat succeeds. stat follows links, so a link that leads nowhere
// counts as absent.
bool exists(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Runs the program in the folder on a cube scene "in.iv" written there,
// with the options before the input and output names.
ProgramResult runOnCube(const TempDir &dir, std::vector<std::string> args) {
    // No old "out.iv" is put here, so a test may take the presence of that file as proof that the
    // run created it. The arguments come by value and can be extended: {"-v", "1"} runs as -v 1
    // in.iv out.iv.
    dir.write("in.iv", cubeScene);
    args.push_back("in.iv");
    args.push_back("out.iv");
    return runDowngrader(args, dir.path());
}

struct RefusedArgs {
    // Becomes the last part of the test's name, so it must be unique in its table and hold nothing
    // but letters, digits and underscores.
    const char *name;
    std::vector<std::string> args;
};

// GoogleTest finds this by the type of the argument and uses it to describe a failing case;
// without it the struct would be shown as raw bytes.
void PrintTo(const RefusedArgs &c, std::ostream *os) { *os << c.name; }

class RefusedCommandLine : public ::testing::TestWithParam<RefusedArgs> {};

TEST_P(RefusedCommandLine, PrintsUsageAndFails) {
    TempDir dir;
    ProgramResult result = runOnCube(dir, GetParam().args);
    // The program's status of -1 reaches the parent as its low eight bits, 255.
    EXPECT_EQ(result.exitStatus, 255);
    // getopt names a bad option on the line before.
    ASSERT_GE(result.err.size(), usage.size());
    // Comparing just the tail lets other lines stand before the usage text. The size check above
    // keeps the subtraction from wrapping around when the output is shorter than the usage.
    EXPECT_EQ(result.err.substr(result.err.size() - usage.size()), usage);
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(exists(dir.file("out.iv")));
}

// "1.5" and "3" are numbers but not target versions, while "1abc" shows that text after a valid
// number spoils it. The last case shows that -h does not end the parsing: the version after it is
// still judged and refused.
const RefusedArgs refusedArgs[] = {
    {"VersionBetween", {"-v", "1.5"}},
    {"VersionTooHigh", {"-v", "3"}},
    {"VersionNotANumber", {"-v", "abc"}},
    {"VersionWithJunk", {"-v", "1abc"}},
    {"VersionEmpty", {"-v", ""}},
    {"UnknownOption", {"-x"}},
    {"HelpWithBadVersion", {"-h", "-v", "0"}},
};

// The lambda replaces the running index in the test names, giving for example
// Options/RefusedCommandLine.PrintsUsageAndFails/VersionBetween.
INSTANTIATE_TEST_SUITE_P(Options, RefusedCommandLine, ::testing::ValuesIn(refusedArgs),
                         [](const ::testing::TestParamInfo<RefusedArgs> &info) { return std::string(info.param.name); });

struct AcceptedArgs {
    const char *name;
    std::vector<std::string> args;
    // The expected first line of the output without its line break; the test adds that and the
    // blank line after it.
    const char *header;
};

void PrintTo(const AcceptedArgs &c, std::ostream *os) { *os << c.name; }

class AcceptedCommandLine : public ::testing::TestWithParam<AcceptedArgs> {};

TEST_P(AcceptedCommandLine, WritesTheTargetHeader) {
    TempDir dir;
    ProgramResult result = runOnCube(dir, GetParam().args);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // Compared byte for byte, so the blank line after the header and the indentation by four
    // spaces are part of what is checked. Many later tests pass the output through normalized and
    // look at the nodes alone.
    EXPECT_EQ(suitetest::readFile(dir.file("out.iv")),
              std::string(GetParam().header) + "\n\nSeparator {\n    Cube {\n    }\n}\n");
}

// The target may be given as "1" or "1.0", and without -v it is 2.0. With -b the expected header
// still says ascii, so that option is accepted without changing the format.
const AcceptedArgs acceptedArgs[] = {
    {"DefaultIsVersion2", {}, "#Inventor V2.0 ascii"},
    {"Version1", {"-v", "1"}, "#Inventor V1.0 ascii"},
    {"Version1Point0", {"-v", "1.0"}, "#Inventor V1.0 ascii"},
    {"Version2", {"-v", "2"}, "#Inventor V2.0 ascii"},
    {"BinaryFlagIgnored", {"-b", "-v", "1"}, "#Inventor V1.0 ascii"},
};

INSTANTIATE_TEST_SUITE_P(Options, AcceptedCommandLine, ::testing::ValuesIn(acceptedArgs),
                         [](const ::testing::TestParamInfo<AcceptedArgs> &info) { return std::string(info.param.name); });

// Asking for help is not an error: the usage goes to standard error, and the run carries on to the
// conversion and status 0. The exact comparison of the error output also shows that the text is
// printed just once.
TEST(CommandLine, HelpPrintsUsageThenConverts) {
    TempDir dir;
    ProgramResult result = runOnCube(dir, {"-h", "-v", "1"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, usage);
    EXPECT_EQ(normalized(suitetest::readFile(dir.file("out.iv"))), "Separator { Cube { } }");
}

// A single operand is the input; with no output name the scene goes to standard output, header and
// layout the same as in a file.
TEST(CommandLine, OneOperandWritesStandardOutput) {
    TempDir dir;
    dir.write("in.iv", cubeScene);
    ProgramResult result = runDowngrader({"-v", "1", "in.iv"}, dir.path());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, "#Inventor V1.0 ascii\n\nSeparator {\n    Cube {\n    }\n}\n");
}

// With three operands none of the names is used. "other.iv" holds a Sphere while standard input
// holds a Cube, so the Cube in the result proves where the scene came from, and the missing "x.iv"
// and "y.iv" prove that no name was taken as output.
TEST(CommandLine, NoOrThreeOperandsUseStandardInputAndOutput) {
    TempDir dir;
    std::string input = dir.write("in.iv", cubeScene);
    dir.write("other.iv", sceneFile("Sphere { }"));
    for (std::vector<std::string> args : {std::vector<std::string>{"-v", "1"},
                                          std::vector<std::string>{"-v", "1", "other.iv", "x.iv", "y.iv"}}) {
        ProgramResult result = runDowngraderFromFile(args, input, dir.path());
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(normalized(result.out), "Separator { Cube { } }");
        EXPECT_FALSE(exists(dir.file("x.iv")));
        EXPECT_FALSE(exists(dir.file("y.iv")));
    }
}

// The nodes are read under one common group. That group must not show up in the output, or the
// three separators would come out one level deeper.
TEST(CommandLine, TopLevelNodesStayAtTopLevel) {
    EXPECT_EQ(normalized(convert("Separator { Cube {} } Separator { Sphere {} } Separator { Cone {} }", "1")),
              "Separator { Cube { } } Separator { Sphere { } } Separator { Cone { } }");
}

// The number after the underscore runs on through the scene instead of starting again for a new
// name: c becomes c_0 and s, the second name met, becomes s_1. The USE lines must carry the same
// invented name as their DEF.
TEST(CommandLine, Version1InventsNamesWithUnderscore) {
    EXPECT_EQ(normalized(convert("Group { DEF c Cube {} USE c Separator { DEF s Sphere {} } USE s }", "1")),
              "Group { DEF c_0 Cube { } USE c_0 Separator { DEF s_1 Sphere { } } USE s_1 }");
}

// The first number of a path counts the indices after it: "2 0 1" goes to child 0, the Group, and
// then to its child 1, the Sphere. The Cube has no effect on the Sphere and is left out, so the
// Sphere moves to index 0 and the path is written as "2 0 0". The Cone beside the path is dropped
// too.
TEST(CommandLine, PathsAreWrittenWithoutOtherNodes) {
    std::string body = "Cone { }\n"
                       "Path { Separator { Group { Cube { } Sphere { } } Environment { fogType FOG fogVisibility 20 } } 2 0 1 }";
    EXPECT_EQ(normalized(convert(body, "1")), "Path { Separator { Group { Sphere { } } } 2 0 0 }");
}

// The first path writes the head with the Cube's branch alone, so a plain USE of it in the second
// path would lack the Sphere. The second therefore writes its own DEF h. Its index 1 becomes 0
// because the Cube's branch is not written there.
TEST(CommandLine, PathsSharingAHeadAreEachWrittenWhole) {
    std::string body = "Path { DEF h Separator { Separator { Cube { } } Separator { Sphere { } } } 1 0 } Path { USE h 1 1 }";
    for (const char *version : {"1", "2"}) {
        SCOPED_TRACE(version);
        TempDir dir;
        dir.write("in.iv", sceneFile(body));
        ASSERT_EQ(runDowngrader({"-v", version, "in.iv", "out.iv"}, dir.path()).exitStatus, 0);
        EXPECT_EQ(normalized(suitetest::readFile(dir.file("out.iv"))),
                  "Path { DEF h Separator { Separator { Cube { } } } 1 0 } "
                  "Path { DEF h Separator { Separator { Sphere { } } } 1 0 }");
        // The name h is now defined twice in one file, so the checker must show that such a file
        // can still be processed.
        EXPECT_EQ(runChecker({"print", "out.iv"}, dir.path()).exitStatus, 0);
    }
}

TEST(CommandLine, PathFollowsOldIndicesAsFarAsTheyLead) {
    // The converted strip set becomes a separator: the path ends there.
    std::string body = "Path { Separator { Cube { } IndexedTriangleStripSet { coordIndex [ 0, 1, 2, -1 ] "
                       "vertexProperty VertexProperty { vertex [ 0 0 0, 1 0 0, 0 1 0 ] } } } 1 1 }";
    // The Cube at index 0 is not written, so index 1 becomes 0. The separator found there ends the
    // path and is written with its whole contents: the coordinates first, then the shape that uses
    // them.
    EXPECT_EQ(normalized(convert(body, "1")),
              "Path { Separator { Separator { Group { Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] } } "
              "IndexedTriangleMesh { coordIndex [ 0, 1, 2, -1 ] } } } 1 0 }");
}

// Unlike the strip set above, a FaceSet keeps its class. It still moves one level down, into a
// separator that holds its properties ahead of it, and the written path stops at that separator in
// both versions.
TEST(CommandLine, PathToAShapeWithItsOwnPropertiesEndsAtItsSeparator) {
    std::string body = "Path { Separator { Cube { } FaceSet { numVertices 3 "
                       "vertexProperty VertexProperty { vertex [ 0 0 0, 1 0 0, 0 1 0 ] } } } 1 1 }";
    EXPECT_EQ(normalized(convert(body, "1")),
              "Path { Separator { Separator { Group { Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] } } "
              "FaceSet { numVertices 3 } } } 1 0 }");
    // For 2.0 the VertexProperty stays, but it describes its own fields and carries an
    // alternateRep, which a reader that does not know the class can use in its place.
    EXPECT_EQ(normalized(convert(body, "2")),
              "Path { Separator { Separator { VertexProperty { fields [ SFNode alternateRep ] alternateRep Group { "
              "Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] } } } FaceSet { numVertices 3 } } } 1 0 }");
}

// The indices "3 1 0 0" lead to the LOD, its Separator and the Cube. The Transform affects what
// comes after it and is written, so the LOD keeps index 1 in both results.
TEST(CommandLine, PathThroughAnLODEndsAtItWhereItsChildrenMoveIntoItsAlternate) {
    std::string body = "Path { Separator { Transform { } LOD { range 1 Separator { Cube { } } Sphere { } } } 3 1 0 0 }";
    // In version 1.0 the LOD becomes a Switch with the same children in the same order, so all
    // three indices still lead to the Cube.
    EXPECT_EQ(normalized(convert(body, "1")),
              "Path { Separator { Transform { } Switch { whichChild 0 Separator { Cube { } } Sphere { } } } 3 1 0 0 }");
    // In version 2.0 the children sit inside the alternateRep field and are no longer children of
    // the LOD. The second index leads nowhere, and the path is cut to "1 1".
    EXPECT_EQ(normalized(convert(body, "2")),
              "Path { Separator { Transform { } LOD { fields [ MFFloat range, SFNode alternateRep ] range 1 "
              "alternateRep LevelOfDetail { screenArea 3.6e+06 Separator { Cube { } } Sphere { } } } } 1 1 }");
}

TEST(CommandLine, Version2PathLeadsIntoANodeKitAsRead) {
    // Version 1.0 makes the kit a group of its parts: the path ends at it.
    std::string body = "Path { Separator { Cube { } ShapeKit { shape Sphere { } } } 4 1 0 0 0 }";
    EXPECT_EQ(normalized(convert(body, "1")),
              "Path { Separator { Group { Label { label \"ShapeKit\" } Separator { Separator { Sphere { } } } } } 1 0 }");
    // The kit stays a kit, so the three indices inside it still hold. Just the first one changes,
    // from 1 to 0, because the Cube before the kit is not written.
    EXPECT_EQ(normalized(convert(body, "2")), "Path { Separator { ShapeKit { shape Sphere { } } } 4 0 0 0 0 }");
}

// An engine is neither a node nor a path, so it has no place in the output; the Cube read after it
// must still arrive.
TEST(CommandLine, TopLevelEngineIsDropped) {
    EXPECT_EQ(normalized(convert("ElapsedTime { } Cube { }", "2")), "Cube { }");
}

struct BadInput {
    const char *name;
    const char *contents; // null: the file does not exist
    // A part of the expected error output; other text may stand before and after it.
    const char *message;
};

void PrintTo(const BadInput &c, std::ostream *os) { *os << c.name; }

class BadInputFile : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputFile, FailsWithMessageAndWritesNothing) {
    TempDir dir;
    if (GetParam().contents != nullptr)
        dir.write("in.iv", GetParam().contents);
    // An old output file is put in place first, so that a run which empties, removes or replaces
    // it before failing is noticed.
    dir.write("out.iv", "old contents\n");
    ProgramResult result = runDowngrader({"-v", "1", "in.iv", "out.iv"}, dir.path());
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(suitetest::readFile(dir.file("out.iv")), "old contents\n");
}

// The cases go from an input that cannot be opened, through a bad or lone header, to read errors
// and graphs that contain themselves. Where good nodes come before the error, the whole input
// still fails: the Cube read first must not be written.
const BadInput badInputs[] = {
    {"Missing", nullptr, "cannot open input file \"in.iv\""},
    {"NotInventor", "#VRML V2.0 utf8\nShape {}\n", "\"in.iv\" is not an Inventor scene file"},
    {"EmptyFile", "", "\"in.iv\" is not an Inventor scene file"},
    {"HeaderOnly", "#Inventor V2.1 ascii\n", "\"in.iv\" holds no nodes or paths"},
    {"BinaryHeaderOnly", "#Inventor V2.1 binary\n", "\"in.iv\" holds no nodes or paths"},
    // The toolkit reads it as a binary file that ends at once.
    {"TextUnderABinaryHeader", "#Inventor V2.1 binary\nSeparator { Cube { } }\n",
     "\"in.iv\": its header says binary, but what follows it is not binary scene data"},
    {"ErrorAfterGoodNodes", "#Inventor V2.1 ascii\nCube { }\nSphere { radius }\n", "error reading \"in.iv\""},
    {"UnknownClassAfterGoodNodes", "#Inventor V2.1 ascii\nCube { }\nNoSuchThing { }\n", "error reading \"in.iv\""},
    // Read fine, but no conversion or write survives a graph that holds itself.
    {"GroupHoldsItself", "#Inventor V2.1 ascii\nDEF a Separator { Cube { } USE a }\n",
     "\"in.iv\": the Separator \"a\" contains itself"},
    {"GroupBelowPathHeadHoldsItself", "#Inventor V2.1 ascii\nPath { Separator { DEF b Group { USE b } } 1 0 }\n",
     "\"in.iv\": the Group \"b\" contains itself"},
};

INSTANTIATE_TEST_SUITE_P(Inputs, BadInputFile, ::testing::ValuesIn(badInputs),
                         [](const ::testing::TestParamInfo<BadInput> &info) { return std::string(info.param.name); });

// A file a test writes, or a folder of that name.
struct Written {
    // The name is relative to the test's folder. The contents are not used when the entry is a
    // folder.
    std::string name, contents;
    bool folder = false;
};

// Runs the converter on "in.iv" among the files written over an old
// "out.iv"; the run must fail, keep the old file and say `message`.
void expectRefused(const std::vector<std::string> &options, const std::vector<Written> &files,
                   const std::string &message) {
    // An ASSERT that fails in here returns from this helper alone; the calling test goes on with
    // its next line.
    TempDir dir;
    for (const Written &f : files)
        if (f.folder)
            ASSERT_EQ(mkdir(dir.file(f.name).c_str(), 0755), 0);
        else
            dir.write(f.name, f.contents);
    // Written after the listed files, so an entry named "out.iv" in the list would be overwritten
    // by the old contents.
    dir.write("out.iv", "old contents\n");
    std::vector<std::string> args = options;
    // The options stay ahead of the two operands, so callers pass options alone.
    args.insert(args.end(), {"in.iv", "out.iv"});
    ProgramResult result = runDowngrader(args, dir.path());
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    EXPECT_EQ(suitetest::readFile(dir.file("out.iv")), "old contents\n");
}

TEST(CommandLine, AFolderIsSaidToBeOne) {
    expectRefused({}, {{"in.iv", "", true}}, "\"in.iv\" is a directory, not a scene file");
    // Here the folder is met while a File node is being expanded. The expected text begins at
    // "inc.iv", so whatever path is printed ahead of that name does not matter.
    expectRefused({}, {{"in.iv", sceneFile("Separator { File { name \"inc.iv\" } }")}, {"inc.iv", "", true}},
                  "inc.iv\", which a File node names, is a directory, not a scene file");
}

TEST(CommandLine, AVersion2FileUsingVertexPropertyIsRefusedNamingIt) {
    // The toolkit reads such a node from a 2.0 file without its values.
    const std::string refused = "its header says version 2.0, but it uses VertexProperty, a node of version 2.1";
    // Holds both coordinates and a colour, and serves as a node of its own in one case and as the
    // value of a shape's field in another.
    const std::string property = "VertexProperty { vertex [ 0 0 0, 1 0 0, 0 1 0 ] orderedRGBA 0xff0000ff }";
    const std::string asNode = "#Inventor V2.0 ascii\nSeparator { " + property + " FaceSet { numVertices 3 } }\n";
    struct Case {
        const char *name;
        std::vector<Written> files;
        std::string message;
    } cases[] = {
        {"a node", {{"in.iv", asNode}}, "\"in.iv\": " + refused},
        {"a shape's field",
         {{"in.iv", "#Inventor V2.0 ascii\nFaceSet { numVertices 3 vertexProperty " + property + " }\n"}},
         "\"in.iv\": " + refused},
        {"in an included file",
         {{"in.iv", sceneFile("Separator { File { name \"inc.iv\" } }")}, {"inc.iv", asNode}},
         "inc.iv\", which a File node names: " + refused},
    };
    // The refusal is about what the input says of itself, so it must come for both target
    // versions. In the last case the included file is judged by its own header, not by that of the
    // file naming it.
    for (const Case &c : cases)
        for (const char *version : {"1", "2"}) {
            SCOPED_TRACE(std::string(c.name) + ", for version " + version);
            expectRefused({"-v", version}, c.files, c.message);
        }
}

TEST(CommandLine, AVersion1FileKeepsItsVertexProperty) {
    // The toolkit's reader keeps the values there: nothing to refuse.
    TempDir dir;
    dir.write("in.iv", "#Inventor V1.0 ascii\nSeparator { VertexProperty { vertex [ 1 2 3 ] } PointSet { } }\n");
    ProgramResult result = runDowngrader({"-v", "1", "in.iv", "out.iv"}, dir.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // The point 1 2 3 in the Coordinate3 is the proof that the vertex was read with its value. A
    // list of one value is written without brackets.
    EXPECT_EQ(normalized(suitetest::readFile(dir.file("out.iv"))),
              "Separator { Group { Coordinate3 { point 1 2 3 } } PointSet { } }");
}

TEST(CommandLine, ReadsTheFileItsNameFindsFromTheStartFolder) {
    // A file of the same name one folder further down must not be taken.
    TempDir dir;
    mkdir(dir.file("a").c_str(), 0755);
    mkdir(dir.file("a/a").c_str(), 0755);
    dir.write("a/b.iv", sceneFile("Cube { }"));
    dir.write("a/a/b.iv", sceneFile("Sphere { }"));
    // Taking "a/b.iv" relative to the input's own folder "a" would find "a/a/b.iv", which holds a
    // Sphere. The expected Cube is in the file found from the folder the program was started in.
    ProgramResult result = runDowngrader({"-v", "1", "a/b.iv", "out.iv"}, dir.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(normalized(suitetest::readFile(dir.file("out.iv"))), "Cube { }");
}

TEST(CommandLine, LongFirstLineIsJudgedByTheToolkitsHeaderTest) {
    TempDir dir;
    // The header text has 20 characters, so with the blanks the first line is 120 long. The blanks
    // are not part of the header's meaning and must not make the file count as something else.
    dir.write("in.iv", "#Inventor V2.1 ascii" + std::string(100, ' ') + "\nCube { }\n");
    ProgramResult result = runDowngrader({"in.iv", "out.iv"}, dir.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(normalized(suitetest::readFile(dir.file("out.iv"))), "Cube { }");
}

TEST(CommandLine, ReaderBreakdownIsAReadErrorAndKeepsTheOldFile) {
    // Nesting this deep takes the toolkit's reader past the end of its stack.
    TempDir dir;
    std::string deep = "#Inventor V2.1 ascii\n";
    // This opens 300000 groups one inside the other, and the line after the loop closes as many.
    // The text itself is well formed, so the failure comes from its depth and not from a missing
    // brace.
    for (int i = 0; i < 300000; i++)
        deep += "Group {";
    deep += std::string(300000, '}') + "\n";
    dir.write("in.iv", deep);
    dir.write("out.iv", "old contents\n");
    ProgramResult result = runDowngrader({"in.iv", "out.iv"}, dir.path());
    EXPECT_EQ(result.exitStatus, 255);
    // The program outlives the breakdown and can report it because the conversion runs in a
    // process of its own.
    EXPECT_NE(result.err.find("converting \"in.iv\" failed: the toolkit stopped"), std::string::npos) << result.err;
    // The suite's scene scan says what in the file does it.
    EXPECT_NE(result.err.find("it nests deeper than"), std::string::npos) << result.err;
    EXPECT_EQ(suitetest::readFile(dir.file("out.iv")), "old contents\n");
    // The -A option lists hidden names too, so a temporary file left behind would show up even if
    // its name began with a dot.
    ProgramResult listing = suitetest::runProgram("/bin/ls", {"-A"}, dir.path());
    EXPECT_EQ(listing.out, "in.iv\nout.iv\n");
}

TEST(CommandLine, BreakdownOnAShapesIndexNamesTheShape) {
    // The box of an LOD's shapes, which its 2.0 form needs, follows the index.
    TempDir dir;
    // Three coordinates allow the indices 0 to 2. The run below gives no -v and so converts for
    // 2.0, the version for which the box of the LOD's shapes is worked out.
    dir.write("in.iv", sceneFile("Separator { Coordinate3 { point [ 0 0 0, 1 0 0, 0 1 0 ] } "
                                 "LOD { range 10 IndexedFaceSet { coordIndex [ 0, 1, 2000000000, -1 ] } } }"));
    dir.write("out.iv", "old contents\n");
    ProgramResult result = runDowngrader({"in.iv", "out.iv"}, dir.path());
    EXPECT_EQ(result.exitStatus, 255);
    // The message is checked in two pieces, so the words between the opening parenthesis and the
    // shape's name are left open.
    EXPECT_NE(result.err.find("converting \"in.iv\" failed: the toolkit stopped ("), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(": IndexedFaceSet: coordIndex 2000000000 is beyond the 3 coordinates in effect)"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(suitetest::readFile(dir.file("out.iv")), "old contents\n");
}

TEST(CommandLine, TextureImageFilesAreNamedAndLeftUnread) {
    // Opened by the toolkit, a FIFO would hold the converter until some writer came.
    TempDir dir;
    // Nothing in this test writes to the FIFO, so an attempt to read the image could not finish.
    ASSERT_EQ(mkfifo(dir.file("pipe.rgb").c_str(), 0644), 0);
    dir.write("in.iv", sceneFile("Separator { Texture2 { filename \"pipe.rgb\" wrapS CLAMP } Cube { } }"));
    for (const char *version : {"1", "2"}) {
        SCOPED_TRACE(version);
        // Started with a time limit of its own, so that a converter stuck on the image file ends
        // as a failed check and does not hold up the whole suite.
        ProgramResult result = suitetest::runProgram(DOWNGRADER_BINARY, {"-v", version, "in.iv", "out.iv"}, dir.path(), 10);
        EXPECT_FALSE(result.timedOut) << "the converter waits on the image file";
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        // The file name and the other texture fields must survive although the image was not
        // loaded.
        EXPECT_EQ(normalized(suitetest::readFile(dir.file("out.iv"))),
                  "Separator { Texture2 { filename \"pipe.rgb\" wrapS CLAMP } Cube { } }");
    }
}

// Opens the FIFO for writing once the converter has opened it for reading.
int openWhenRead(const std::string &fifo) {
    int writer = -1;
    suitetest::waitUntil([&] {
        // Opening a FIFO for writing with O_NONBLOCK fails as long as no process has it open for
        // reading. Success therefore means that the converter has reached its input.
        writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        return writer >= 0;
    });
    // Still -1 when the wait ended without a reader, which callers must check. Otherwise the
    // descriptor belongs to the caller, and the converter sees the end of its input when it is
    // closed.
    return writer;
}

TEST(CommandLine, AFifoIsConvertedAsItsWriterSendsIt) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("in.iv").c_str(), 0644), 0);
    platform::BackgroundCommand converter;
    // Started in the background because the test itself has to be the writer; waiting for the
    // converter here would leave both sides waiting for each other.
    ASSERT_TRUE(suitetest::startProgram(converter, DOWNGRADER_BINARY, {"-v", "1", "in.iv", "out.iv"}, dir.path()));
    int writer = openWhenRead(dir.file("in.iv"));
    ASSERT_GE(writer, 0) << "the converter never reads its input";
    ASSERT_EQ(write(writer, cubeScene.data(), cubeScene.size()), (ssize_t)cubeScene.size());
    // Closing the one writing end is what tells the converter that the scene is complete.
    close(writer);
    platform::CommandResult result = converter.finish(20);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(normalized(suitetest::readFile(dir.file("out.iv"))), "Separator { Cube { } }");
}

TEST(CommandLine, AFifoOutOfTimeSaysWhatItWaitedFor) {
    // Passed to the converter as an environment setting. It shortens the time limit, and the "1
    // second" in both expected messages comes from it.
    const std::vector<std::string> shortTime{"DOWNGRADER_SECONDS=1"};
    struct Case {
        const char *name;
        bool writerComes;
        const char *message;
    } cases[] = {
        {"no writer", false, "\"in.iv\" is a FIFO, and no program opened it for writing within 1 second; nothing written"},
        {"a writer that sends part and stays", true,
         "reading \"in.iv\" did not end within 1 second: what writes to it neither ended nor closed it; nothing written"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("out.iv", "old contents\n");
        ASSERT_EQ(mkfifo(dir.file("in.iv").c_str(), 0644), 0);
        platform::BackgroundCommand converter;
        ASSERT_TRUE(suitetest::startProgram(converter, DOWNGRADER_BINARY, {"in.iv", "out.iv"}, dir.path(), shortTime));
        int writer = -1;
        if (c.writerComes) {
            writer = openWhenRead(dir.file("in.iv"));
            ASSERT_GE(writer, 0) << "the converter never reads its input";
            // The 32 bytes are the header line, 21 with its line break, and the 11 of "Separator
            // {". The scene is left open in the middle of a node.
            ASSERT_EQ(write(writer, "#Inventor V2.1 ascii\nSeparator {", 32), 32);
        }
        // The writer is still open here on purpose. Closing it before the converter finishes would
        // end the input, and the run would fail for a broken scene and not for the time that ran
        // out.
        platform::CommandResult result = converter.finish(20);
        if (writer >= 0)
            close(writer);
        EXPECT_EQ(result.exitStatus, 255);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(suitetest::readFile(dir.file("out.iv")), "old contents\n");
        ProgramResult listing = suitetest::runProgram("/bin/ls", {"-A"}, dir.path());
        // The input FIFO stays and no temporary file is left, also when the run ends by its time
        // limit.
        EXPECT_EQ(listing.out, "in.iv\nout.iv\n");
    }
}

TEST(CommandLine, ReadErrorOnStandardInputWritesNothing) {
    TempDir dir;
    // The Cube before the broken Sphere is a good node. It must not reach standard output, where,
    // unlike a file, text once written could not be taken back.
    std::string input = dir.write("in.iv", "#Inventor V2.1 ascii\nCube { }\nSphere { radius }\n");
    ProgramResult result = runDowngraderFromFile({}, input, dir.path());
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_NE(result.err.find("error reading standard input"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

TEST(CommandLine, UncreatableOutputFailsAndNamesIt) {
    TempDir dir;
    dir.write("in.iv", cubeScene);
    mkdir(dir.file("sub").c_str(), 0755);
    // Two ways for an output name to fail: its folder does not exist, or the name itself is a
    // folder.
    for (const char *target : {"missing/out.iv", "sub"}) {
        ProgramResult result = runDowngrader({"in.iv", target}, dir.path());
        EXPECT_EQ(result.exitStatus, 255);
        EXPECT_NE(result.err.find(std::string("cannot create output file \"") + target + "\""), std::string::npos)
            << result.err;
        EXPECT_EQ(result.out, "");
    }
    // The missing folder must not be made on the way to the failure.
    EXPECT_FALSE(exists(dir.file("missing")));
}

TEST(CommandLine, ConvertsAFileInPlace) {
    TempDir dir;
    dir.write("scene.iv", sceneFile("LOD { range 5 Cube { } }"));
    // Input and output are one file, so the scene has to be read completely before the file's
    // contents are replaced.
    ProgramResult result = runDowngrader({"-v", "1", "scene.iv", "scene.iv"}, dir.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // An exact comparison: a tab stands between the field's name and its value. The LOD becomes a
    // Switch showing child 0, and its range has no counterpart in the result.
    EXPECT_EQ(suitetest::readFile(dir.file("scene.iv")),
              "#Inventor V1.0 ascii\n\nSwitch {\n    whichChild\t0\n    Cube {\n    }\n}\n");
}

TEST(CommandLine, ReadsBinaryScenes) {
    TempDir dir;
    dir.write("text.iv", sceneFile("Environment { fogType FOG fogVisibility 20 } Cube { }"));
    ASSERT_EQ(runChecker({"binary", "text.iv", "binary.iv"}, dir.path()).exitStatus, 0);
    // Makes sure the checker really wrote a binary file; with a text file the rest would pass
    // without testing the binary reader.
    ASSERT_EQ(suitetest::readFile(dir.file("binary.iv")).rfind("#Inventor V2.1 binary", 0), 0u);
    ProgramResult result = runDowngrader({"-v", "1", "binary.iv", "out.iv"}, dir.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // The Environment's converted values show that field contents, and not just node names, were
    // taken from the binary data.
    EXPECT_EQ(normalized(suitetest::readFile(dir.file("out.iv"))),
              "Environment { fogType EXPONENTIAL_SQUARED fogDensity 0.2 } Cube { }");
}

// The toolkit's reader ends a binary file where its data ends, whatever
// follows; what follows is said, with where the data ends, and nothing is
// written. Through a file operand and through a pipe on standard input.
TEST(CommandLine, BytesAfterBinaryDataAreRefusedSayingWhereTheDataEnds) {
    TempDir dir;
    dir.write("cube.iv", cubeScene);
    dir.write("sphere.iv", sceneFile("Separator { Sphere { radius 2 } }"));
    ASSERT_EQ(runChecker({"binary", "cube.iv", "cube.bin"}, dir.path()).exitStatus, 0);
    ASSERT_EQ(runChecker({"binary", "sphere.iv", "sphere.bin"}, dir.path()).exitStatus, 0);
    const std::string cube = suitetest::readFile(dir.file("cube.bin"));
    const std::string sphere = suitetest::readFile(dir.file("sphere.bin"));
    ASSERT_EQ(cube.rfind("#Inventor V2.1 binary", 0), 0u);
    // The count covers the file from its first byte, header line included, since it is the size of
    // the whole converted cube file.
    const std::string dataEnds = "the binary scene data ends after its first " + std::to_string(cube.size()) + " bytes";
    struct Case {
        const char *name;
        std::string contents;
        std::string message; // empty: converted without a word
    } cases[] = {
        {"junk", cube + "hello junk\n", dataEnds + ", and the 11 bytes after it are not part of it"},
        {"two files joined", cube + sphere, dataEnds + ", and another scene file (" + std::to_string(sphere.size()) +
                                                " bytes) follows it"},
        {"the tail of another file", cube + sphere.substr(sphere.find("Sphere")),
         dataEnds + ", and the " + std::to_string(sphere.size() - sphere.find("Sphere")) +
             " bytes after it are not part of it"},
        {"zeros", cube + std::string(4, '\0'), "error reading"},
        // Blanks hold nothing that could be lost.
        {"a line break", cube + "\n", ""},
        {"the data alone", cube, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("in.iv", c.contents);
        dir.write("out.iv", "old contents\n");
        ProgramResult named = runDowngrader({"in.iv", "out.iv"}, dir.path());
        // The shell receives the program's path as $0. The status of a pipeline is that of its
        // last command, which is the converter, so the checks below see the converter's own exit
        // status.
        ProgramResult piped = suitetest::runProgram(
            "/bin/sh", {"-c", "cat in.iv | exec \"$0\"", DOWNGRADER_BINARY}, dir.path());
        if (c.message.empty()) {
            EXPECT_EQ(named.exitStatus, 0) << named.err;
            // Success must also be silent: a line break after the data is no reason for a warning.
            EXPECT_EQ(named.err, "");
            EXPECT_EQ(normalized(suitetest::readFile(dir.file("out.iv"))), "Cube { }");
            EXPECT_EQ(piped.exitStatus, 0) << piped.err;
            EXPECT_EQ(piped.err, "");
            EXPECT_EQ(normalized(piped.out), "Cube { }");
            continue;
        }
        EXPECT_EQ(named.exitStatus, 255);
        // The general line naming the input and the detail in c.message are looked for separately,
        // so their order is not fixed. For standard input the same line names no file.
        EXPECT_NE(named.err.find("error reading \"in.iv\"; nothing written\n"), std::string::npos) << named.err;
        EXPECT_NE(named.err.find(c.message), std::string::npos) << named.err;
        EXPECT_EQ(suitetest::readFile(dir.file("out.iv")), "old contents\n");
        EXPECT_EQ(piped.exitStatus, 255);
        EXPECT_NE(piped.err.find("error reading standard input; nothing written\n"), std::string::npos) << piped.err;
        EXPECT_NE(piped.err.find(c.message), std::string::npos) << piped.err;
        EXPECT_EQ(piped.out, "");
    }
}

TEST(CommandLine, NamelessUnknownNodeInABinaryFileIsWrittenAsALabel) {
    // The toolkit writes no such node, binary or not: one of another
    // class's name, as long, is renamed in the bytes.
    TempDir dir;
    dir.write("text.iv", sceneFile("Separator { UnknownNodX { fields [ SFFloat a ] a 1 } } Cube { }"));
    ASSERT_EQ(runChecker({"binary", "text.iv", "made.iv"}, dir.path()).exitStatus, 0);
    std::string bytes = suitetest::readFile(dir.file("made.iv"));
    std::string::size_type at = bytes.find("UnknownNodX");
    // Without this check a failed search would make the assignment below write at a place computed
    // from npos.
    ASSERT_NE(at, std::string::npos);
    // Offset 10 is the last of the name's 11 letters, so X becomes e and the name reads
    // UnknownNode. One byte is replaced by another, and nothing after it moves.
    bytes[at + 10] = 'e';
    dir.write("binary.iv", bytes);
    for (const char *version : {"1", "2"}) {
        SCOPED_TRACE(version);
        ProgramResult result = runDowngrader({"-v", version, "binary.iv", "out.iv"}, dir.path());
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        // The label keeps the class name; the node's own field a does not appear in the output.
        EXPECT_EQ(normalized(suitetest::readFile(dir.file("out.iv"))),
                  "Separator { Label { label \"UnknownNode\" } } Cube { }");
    }
}

TEST(CommandLine, AShapeWhoseVertexPropertyIsAnotherNodeIsRefused) {
    // No action of the toolkit survives such a shape; writing it took the converter down.
    struct Case {
        const char *scene, *message;
    } cases[] = {
        {"FaceSet { numVertices 3 vertexProperty Cube { } }", "FaceSet: its vertexProperty is a Cube, not a VertexProperty"},
        {"Separator { IndexedTriangleStripSet { coordIndex [ 0, 1, 2 ] vertexProperty UnknownNode { } } }",
         "IndexedTriangleStripSet: its vertexProperty is a UnknownNode, not a VertexProperty"},
        {"ShapeKit { shape PointSet { vertexProperty Sphere { } } }",
         "PointSet: its vertexProperty is a Sphere, not a VertexProperty"},
    };
    for (const Case &c : cases)
        for (const char *version : {"1", "2"}) {
            // Both loops share one trace text, so a failure tells which scene and which target
            // version it belongs to.
            SCOPED_TRACE(std::string(c.scene) + ", for version " + version);
            // The target is given as "1" or "2" but reported in full, so the test adds ".0": the
            // first case expects "cannot be written for version 1.0: FaceSet: its vertexProperty
            // is a Cube, not a VertexProperty".
            expectRefused({"-v", version}, {{"in.iv", sceneFile(c.scene)}},
                          std::string("\"in.iv\" cannot be written for version ") + version + ".0: " + c.message);
        }
}

TEST(CommandLine, FailedWriteToStandardOutputFails) {
    TempDir dir;
    std::string input = dir.write("in.iv", cubeScene);
    // A full device, and standard output closed, where the next file the
    // converter opened would take its place.
    for (const char *redirection : {"> /dev/full", ">&-"}) {
        SCOPED_TRACE(redirection);
        // The redirection is pasted into the command text because the shell has to interpret it,
        // while the program and the input go in as $0 and $1. With exec the converter takes the
        // shell's place, and its status is the one the test sees.
        std::vector<std::string> shellArgs{"-c", std::string("exec \"$0\" \"$1\" ") + redirection, DOWNGRADER_BINARY,
                                           input};
        ProgramResult result = suitetest::runProgram("/bin/sh", shellArgs, dir.path());
        EXPECT_EQ(result.exitStatus, 255);
        EXPECT_NE(result.err.find("cannot write standard output"), std::string::npos) << result.err;
    }
}

TEST(OutputTargets, StandardOutputByName) {
    TempDir dir;
    dir.write("in.iv", cubeScene);
    // This name leads to the stream the test captures. The scene must be written into it, not into
    // a new file put in its place.
    ProgramResult result = runDowngrader({"-v", "1", "in.iv", "/dev/stdout"}, dir.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "#Inventor V1.0 ascii\n\nSeparator {\n    Cube {\n    }\n}\n");
}

TEST(OutputTargets, LinkStaysALinkToTheConvertedFile) {
    TempDir dir;
    dir.write("in.iv", cubeScene);
    dir.write("real.iv", "old contents\n");
    // The link's target is given relative to the folder the link is in, so it leads to the
    // "real.iv" beside it.
    ASSERT_EQ(symlink("real.iv", dir.file("link.iv").c_str()), 0);
    ProgramResult result = runDowngrader({"in.iv", "link.iv"}, dir.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    struct stat info;
    // lstat looks at the link itself. stat would follow it and report an ordinary file even with
    // the link intact.
    ASSERT_EQ(lstat(dir.file("link.iv").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(normalized(suitetest::readFile(dir.file("real.iv"))), "Separator { Cube { } }");
}

TEST(OutputTargets, ReadOnlyFileIsRefusedAndKeptWhole) {
    // Root may write anything: the run then drops to an ordinary user.
    TempDir dir;
    dir.write("in.iv", cubeScene);
    std::string target = dir.write("out.iv", "old contents\n");
    // No write permission for anyone, the owner included.
    chmod(target.c_str(), 0444);
    std::vector<std::string> args{"in.iv", "out.iv"};
    ProgramResult result;
    if (geteuid() == 0) {
        const uid_t nobody = 65534;
        // The ordinary user owns the file, and the folder is opened to everybody. That user could
        // create or rename files there, so the refusal has to come from the mode of the file
        // itself.
        ASSERT_EQ(chown(target.c_str(), nobody, nobody), 0);
        chmod(dir.path().c_str(), 0777);
        // setpriv sets user and group to 65534, drops the other groups and then runs the
        // converter. The program's path must come after these options, and its own operands after
        // that.
        std::vector<std::string> asNobody{"--reuid=65534", "--regid=65534", "--clear-groups", DOWNGRADER_BINARY};
        asNobody.insert(asNobody.end(), args.begin(), args.end());
        result = suitetest::runProgram("/usr/bin/setpriv", asNobody, dir.path());
    } else {
        result = runDowngrader(args, dir.path());
    }
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_NE(result.err.find("cannot create output file \"out.iv\""), std::string::npos) << result.err;
    EXPECT_EQ(suitetest::readFile(target), "old contents\n");
    // The refusal must also leave no temporary file in a folder where one could have been created.
    ProgramResult listing = suitetest::runProgram("/bin/ls", {"-A"}, dir.path());
    EXPECT_EQ(listing.out, "in.iv\nout.iv\n");
}

TEST(CommandLine, OutputReplacesOldFileAndLeavesNoTemporary) {
    TempDir dir;
    dir.write("in.iv", cubeScene);
    dir.write("out.iv", "old contents\n");
    // A mode that a newly created file would not usually get, so finding it again afterwards shows
    // that it was carried over from the old file.
    chmod(dir.file("out.iv").c_str(), 0640);
    ProgramResult result = runDowngrader({"in.iv", "out.iv"}, dir.path());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(normalized(suitetest::readFile(dir.file("out.iv"))), "Separator { Cube { } }");
    struct stat info;
    ASSERT_EQ(stat(dir.file("out.iv").c_str(), &info), 0);
    // The mask leaves out the bits for the file type and keeps the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    ProgramResult listing = suitetest::runProgram("/bin/ls", {"-A"}, dir.path());
    EXPECT_EQ(listing.out, "in.iv\nout.iv\n");
}

TEST(CommandLine, StoppedWhileConvertingLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    dir.write("out.iv", "old contents\n");
    // An input that holds the conversion until a writer comes, and then
    // until the writer goes, so that the converter is stopped while it works.
    ASSERT_EQ(mkfifo(dir.file("in.iv").c_str(), 0644), 0);
    // Both rounds use the same folder and FIFO, so the first one must leave them as it found them
    // for the second to start properly.
    for (int stopSignal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(stopSignal));
        platform::BackgroundCommand converter;
        ASSERT_TRUE(suitetest::startProgram(converter, DOWNGRADER_BINARY, {"in.iv", "out.iv"}, dir.path()));
        int writer = -1;
        ASSERT_TRUE(suitetest::waitUntil([&] {
            writer = open(dir.file("in.iv").c_str(), O_WRONLY | O_NONBLOCK);
            return writer >= 0;
        })) << "the converter never reads its input";
        // The header line with its break is 21 bytes. The writer stays open after it, so the
        // converter is still waiting for the rest of the scene when the signal comes.
        ASSERT_EQ(write(writer, "#Inventor V2.1 ascii\n", 21), 21);
        kill(converter.pid(), stopSignal);
        platform::CommandResult result = converter.finish(10);
        close(writer);
        // The converter must end by the signal itself and not by an exit status of its own, so
        // that whoever started it can tell that it was stopped.
        EXPECT_EQ(result.signal, stopSignal) << result.err;
        EXPECT_EQ(suitetest::readFile(dir.file("out.iv")), "old contents\n");
        // Cleaning up has to happen before the process dies by the signal; a temporary file left
        // over would be listed here.
        ProgramResult listing = suitetest::runProgram("/bin/ls", {"-A"}, dir.path());
        EXPECT_EQ(listing.out, "in.iv\nout.iv\n");
    }
}

} // namespace
