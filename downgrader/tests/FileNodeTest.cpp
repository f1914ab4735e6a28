// File nodes are replaced by their contents before the scene is converted.

#include "DowngraderRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <utility>
#include <vector>

using namespace downgradertest;
using suitetest::ProgramResult;
using suitetest::TempDir;

namespace {

// Each test gets a new fixture object, and so a scratch folder of its own. The converter runs with
// that folder as its base, so a plain name such as main.iv means the same file to the test and to
// the converter.
class FileNodes : public ::testing::Test {
  protected:
    TempDir dir;

    // mkdir makes one level only, so a parent has to be made before its child, as "a" is before
    // "a/b".
    void makeDir(const std::string &name) { mkdir(dir.file(name).c_str(), 0755); }

    // Converts the named file, relative to the scratch folder, and returns
    // the normalized output.
    std::string convertFile(const std::string &name, const std::string &version = "1") {
        ProgramResult result = runDowngrader({"-v", version, name, "out.iv"}, dir.path());
        // EXPECT, not ASSERT: gtest's ASSERT macros return without a value and so cannot stand in
        // a function that returns a string.
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        return normalized(suitetest::readFile(dir.file("out.iv")));
    }
};

TEST_F(FileNodes, ReplacedByGroupOfItsContents) {
    dir.write("part.iv", sceneFile("Cube { } Sphere { }"));
    dir.write("main.iv", sceneFile("Separator { File { name \"part.iv\" } Cone { } }"));
    // The file's two nodes share one Group, which takes the File node's place among the children,
    // so Cone is still child 1 of the Separator.
    EXPECT_EQ(convertFile("main.iv"), "Separator { Group { Cube { } Sphere { } } Cone { } }");
}

TEST_F(FileNodes, NestedFilesAreExpanded) {
    dir.write("inner.iv", sceneFile("Sphere { }"));
    dir.write("outer.iv", sceneFile("Cube { } File { name \"inner.iv\" }"));
    dir.write("main.iv", sceneFile("Separator { File { name \"outer.iv\" } }"));
    // Each level adds a Group: the outer one holds Cube and, where outer.iv had its own File node,
    // the Group made from inner.iv.
    EXPECT_EQ(convertFile("main.iv", "2"), "Separator { Group { Cube { } Group { Sphere { } } } }");
}

TEST_F(FileNodes, EmptyIncludedFileGivesEmptyGroup) {
    dir.write("empty.iv", sceneFile(""));
    dir.write("main.iv", sceneFile("Separator { File { name \"empty.iv\" } Cube { } }"));
    // The Group stays even without children, so Cube does not move from child 1 to child 0.
    EXPECT_EQ(convertFile("main.iv"), "Separator { Group { } Cube { } }");
}

TEST_F(FileNodes, IncludedFilesAreConvertedToo) {
    dir.write("part.iv", sceneFile("LOD { range 10 Cube { } }"));
    dir.write("main.iv", sceneFile("Separator { File { name \"part.iv\" } }"));
    // The LOD comes only from part.iv, so its Switch in the output shows that expansion came
    // before conversion. In the other order an unconverted LOD would be left in a version 1 file.
    EXPECT_EQ(convertFile("main.iv"), "Separator { Group { Switch { whichChild 0 Cube { } } } }");
}

TEST_F(FileNodes, InsideNodeKitPartsAreExpanded) {
    dir.write("part.iv", sceneFile("LOD { range 10 Cube { } }"));
    dir.write("main.iv", sceneFile("Separator { WrapperKit { contents Separator { File { name \"part.iv\" } } } }"));
    // The File node lies below a kit's part here, not in a plain chain of groups, so the search
    // for File nodes has to go into kits as well.
    EXPECT_EQ(convertFile("main.iv", "2"),
              "Separator { WrapperKit { contents Separator { Group { LOD { fields [ MFFloat range, SFNode alternateRep ] "
              "range 10 alternateRep LevelOfDetail { screenArea 36000 Cube { } } } } } } }");
}

TEST_F(FileNodes, AKitsPartIsReplacedThroughTheKit) {
    dir.write("part.iv", sceneFile("Sphere { }"));
    dir.write("main.iv", sceneFile("LightKit { icon File { name \"part.iv\" } }"));
    // The File node is itself the value of the icon part and has no group as parent, so its Group
    // has to be set on the kit. The DirectionalLight is not in the input; the kit supplies it.
    EXPECT_EQ(convertFile("main.iv", "2"), "LightKit { light DirectionalLight { } icon Group { Sphere { } } }");
}

TEST_F(FileNodes, FoundBesideAnInputInASubfolder) {
    // Only the input's own folder holds the included files.
    makeDir("a");
    makeDir("a/b");
    dir.write("a/b/part.iv", sceneFile("Cube { }"));
    dir.write("a/b/main.iv", sceneFile("Separator { File { name \"part.iv\" } }"));
    // The converter is started in the scratch folder, which has no part.iv at its top. The name
    // resolves only if the lookup uses the folder of a/b/main.iv.
    EXPECT_EQ(convertFile("a/b/main.iv"), "Separator { Group { Cube { } } }");
}

TEST_F(FileNodes, IncludedFileInASubfolderOfItsOwn) {
    makeDir("parts");
    dir.write("parts/inner.iv", sceneFile("Sphere { }"));
    dir.write("parts/outer.iv", sceneFile("File { name \"inner.iv\" }"));
    dir.write("main.iv", sceneFile("Separator { File { name \"parts/outer.iv\" } }"));
    // outer.iv names inner.iv without a folder, and only parts/ holds it, so a name is looked up
    // beside the file that contains it, not beside main.iv. The two levels give two nested Groups.
    EXPECT_EQ(convertFile("main.iv"), "Separator { Group { Group { Sphere { } } } }");
}

TEST_F(FileNodes, InsidePathHeadAreExpanded) {
    // The writer keeps a path's groups left of it, without their shapes.
    dir.write("part.iv", sceneFile("Cube { }"));
    dir.write("main.iv", sceneFile("Path { Group { File { name \"part.iv\" } Sphere { } } 1 1 }"));
    // In "1 1" the first number counts the indices and the second is the index. One File node
    // becomes one Group, so index 1 still leads to Sphere.
    EXPECT_EQ(convertFile("main.iv", "2"), "Path { Group { Group { } Sphere { } } 1 1 }");
}

TEST_F(FileNodes, PathHeadFileStays) {
    dir.write("part.iv", sceneFile("Cube { }"));
    dir.write("main.iv", sceneFile("Path { File { name \"part.iv\" } 0 }"));
    // The count 0 makes the path its head alone. part.iv exists, so the node is not kept for want
    // of a file.
    EXPECT_EQ(convertFile("main.iv", "2"), "Path { File { name \"part.iv\" } 0 }");
}

struct FileCycle {
    const char *name;
    std::vector<std::pair<const char *, const char *>> files; // name, body
    // DIR/ stands for the scratch folder, whose path is known only when the test runs.
    const char *chain;                                      // in the message, after the folder
};

// gtest finds this overload through the parameter's namespace and prints the case name; without it
// a failure would show the struct's raw bytes.
void PrintTo(const FileCycle &c, std::ostream *os) { *os << c.name; }

class FileNodeCycles : public FileNodes, public ::testing::WithParamInterface<FileCycle> {};

TEST_P(FileNodeCycles, RefusedNamingTheFilesAndNothingWritten) {
    makeDir("parts");
    for (const auto &file : GetParam().files)
        dir.write(file.first, sceneFile(file.second));
    // An output file from before the run shows that a refused conversion neither empties nor
    // replaces it.
    dir.write("out.iv", "old contents\n");
    ProgramResult result = runDowngrader({"main.iv", "out.iv"}, dir.path());
    EXPECT_EQ(result.exitStatus, 255);
    std::string chain = GetParam().chain;
    // Each pass replaces the first DIR/ left, 4 being its length, and searches again from the
    // start. This ends only because the folder's own path does not contain that text.
    for (std::string::size_type at; (at = chain.find("DIR/")) != std::string::npos;)
        chain.replace(at, 4, dir.path() + "/");
    EXPECT_NE(result.err.find("includes a file that is being read already: " + chain), std::string::npos)
        << result.err;
    EXPECT_EQ(suitetest::readFile(dir.file("out.iv")), "old contents\n");
}

// In the second case b.iv names "../main.iv" from parts/, yet the chain ends in DIR/main.iv. The
// cycle is found only if both spellings are taken as the same file.
const FileCycle fileCycles[] = {
    {"ItsOwnFile", {{"main.iv", "Separator { File { name \"main.iv\" } }"}},
     "\"DIR/main.iv\" -> \"DIR/main.iv\""},
    {"ThroughAnotherFolder",
     {{"main.iv", "Separator { Cube { } File { name \"parts/a.iv\" } }"},
      {"parts/a.iv", "Group { File { name \"b.iv\" } }"},
      {"parts/b.iv", "Group { File { name \"../main.iv\" } }"}},
     "\"DIR/main.iv\" -> \"DIR/parts/a.iv\" -> \"DIR/parts/b.iv\" -> \"DIR/main.iv\""},
};

INSTANTIATE_TEST_SUITE_P(Files, FileNodeCycles, ::testing::ValuesIn(fileCycles),
                         [](const ::testing::TestParamInfo<FileCycle> &info) { return std::string(info.param.name); });

TEST_F(FileNodes, SameFileTwiceSideBySideIsNoCycle) {
    dir.write("part.iv", sceneFile("Cube { }"));
    dir.write("main.iv", sceneFile("Separator { File { name \"part.iv\" } File { name \"part.iv\" } }"));
    // A file counts as a cycle only while it is still being read. part.iv is finished before the
    // second File node is reached, so it may be read again, and each use gets a Group of its own.
    EXPECT_EQ(convertFile("main.iv", "2"), "Separator { Group { Cube { } } Group { Cube { } } }");
}

TEST_F(FileNodes, MissingIncludedFileFailsNamingIt) {
    struct Case {
        const char *scene, *message;
    } cases[] = {
        {"Separator { File { name \"gone.iv\" } }", "\"main.iv\": cannot open \"gone.iv\", which a File node names"},
        // The name's default is no file's name.
        {"Separator { File { } Cube { } }", "\"main.iv\": a File node names no file: its name is not set; nothing written"},
    };
    // Both cases write main.iv in the same folder, the second over the first. No gone.iv is ever
    // made there.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scene);
        dir.write("main.iv", sceneFile(c.scene));
        ProgramResult result = runDowngrader({"main.iv", "out.iv"}, dir.path());
        EXPECT_EQ(result.exitStatus, 255);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

TEST_F(FileNodes, AnIncludedBinaryFileWithBytesAfterItsDataFailsNamingIt) {
    dir.write("part.iv", sceneFile("Cube { }"));
    ASSERT_EQ(runChecker({"binary", "part.iv", "part.bin"}, dir.path()).exitStatus, 0);
    const std::string data = suitetest::readFile(dir.file("part.bin"));
    dir.write("main.iv", sceneFile("Separator { File { name \"joined.bin\" } }"));
    // Two complete copies end to end: the reader could stop happily after the first, so the error
    // has to give the first copy's size, data.size(), as the place where the data ends.
    dir.write("joined.bin", data + data);
    dir.write("out.iv", "old contents\n");
    ProgramResult result = runDowngrader({"main.iv", "out.iv"}, dir.path());
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_NE(result.err.find("joined.bin\", which a File node names\nthe binary scene data ends after its first " +
                              std::to_string(data.size()) + " bytes, and another scene file"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(suitetest::readFile(dir.file("out.iv")), "old contents\n");
    // The data alone is included as a text file is.
    dir.write("joined.bin", data + "\n");
    // main.iv still names joined.bin, which now holds one copy and a newline. The newline after
    // the data is accepted where a second scene was not.
    EXPECT_EQ(convertFile("main.iv", "2"), "Separator { Group { Cube { } } }");
}

TEST_F(FileNodes, FifoOrDeviceIncludedIsRefusedAtOnce) {
    // Opened by the toolkit, a FIFO would hold the converter until some
    // writer came; a device may never end.
    ASSERT_EQ(mkfifo(dir.file("pipe.iv").c_str(), 0644), 0);
    // The loop variable is a std::string because the list holds plain character pointers, which
    // could not be joined with + below.
    for (const std::string name : {"pipe.iv", "/dev/null"}) {
        SCOPED_TRACE(name);
        dir.write("main.iv", sceneFile("Separator { File { name \"" + name + "\" } }"));
        dir.write("out.iv", "old contents\n");
        // The program is run directly to pass a time limit, so a converter stuck on the FIFO shows
        // up as timedOut and does not hang the tests.
        ProgramResult result = suitetest::runProgram(DOWNGRADER_BINARY, {"main.iv", "out.iv"}, dir.path(), 10);
        EXPECT_FALSE(result.timedOut) << "the converter waits on the file";
        EXPECT_EQ(result.exitStatus, 255);
        // The match starts at the name itself, so it holds whether or not a folder is written
        // before it.
        EXPECT_NE(result.err.find(name + "\", which a File node names, is not a regular file"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(suitetest::readFile(dir.file("out.iv")), "old contents\n");
    }
}

} // namespace
