/*
 * Runs the converter and the checker as child processes and turns their results into test
 * expectations. A table case enters at expectGolden, which calls convert; that writes the scene to
 * a scratch folder, runs the converter there and hands back the output text and, on request, the
 * messages. The text is then compared in normalized form. The run functions only return the
 * process result and judge nothing, so tests that expect a failing run can use them directly.
 */
#include "DowngraderRun.h"

#include <sstream>

namespace downgradertest {

suitetest::ProgramResult runDowngrader(const std::vector<std::string> &args, const std::string &workdir) {
    return suitetest::runProgram(DOWNGRADER_BINARY, args, workdir);
}

// With args `-v 1` and input `in.iv`, the shell sees `sh` as $0 and `in.iv` as $1; after the
// shift, "$@" is the converter's path followed by `-v 1`. Because exec replaces the shell, the
// exit status is the converter's own.
suitetest::ProgramResult runDowngraderFromFile(const std::vector<std::string> &args, const std::string &input,
                                               const std::string &workdir) {
    // The shell only redirects: the file name and arguments stay separate words.
    std::vector<std::string> shellArgs{"-c", "f=$1; shift; exec \"$@\" < \"$f\"", "sh", input, DOWNGRADER_BINARY};
    // The arguments must follow the converter's path, since exec takes the first remaining word as
    // the program to run.
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    return suitetest::runProgram("/bin/sh", shellArgs, workdir);
}

suitetest::ProgramResult runChecker(const std::vector<std::string> &args, const std::string &workdir) {
    return suitetest::runProgram(DOWNGRADER_CHECK_BINARY, args, workdir);
}

std::string sceneFile(const std::string &body) { return "#Inventor V2.1 ascii\n" + body + "\n"; }

std::string convert(const std::string &body, const std::string &version, std::string *notes) {
    suitetest::TempDir dir;
    dir.write("in.iv", sceneFile(body));
    suitetest::ProgramResult result = runDowngrader({"-v", version, "in.iv", "out.iv"}, dir.path());
    // The check is non-fatal because ASSERT macros need a function that returns void; after a
    // failed run the code still goes on to read the output.
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    if (notes != nullptr)
        *notes = result.err;
    else
        EXPECT_EQ(result.err, "");
    // The text itself is returned rather than a path, as the scratch folder object lives only
    // until this call ends.
    return suitetest::readFile(dir.file("out.iv"));
}

// Drops everything up to the first newline, then joins the remaining words with single spaces: a
// header line followed by `Cube {`, a newline and `}` gives `Cube { }`. Text without a newline
// gives an empty string. Quoted strings are split like the rest, so a difference in the amount of
// whitespace inside one does not show.
std::string normalized(const std::string &sceneText) {
    std::string::size_type firstLineEnd = sceneText.find('\n');
    std::istringstream words(firstLineEnd == std::string::npos ? "" : sceneText.substr(firstLineEnd + 1));
    std::string word, text;
    while (words >> word)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

void expectGolden(const GoldenCase &c) {
    std::string notes;
    // Passing `notes` keeps convert from demanding empty messages itself; the row decides that
    // below.
    std::string output = convert(c.input, c.version, &notes);
    if (c.note == nullptr)
        EXPECT_EQ(notes, "");
    else
        EXPECT_NE(notes.find(c.note), std::string::npos) << notes;
    std::string header = std::string("#Inventor V") + c.version + ".0 ascii\n";
    // The header is compared here because normalized removes it. An output shorter than the
    // header, even an empty one, makes substr return what there is, so the check fails instead of
    // throwing.
    EXPECT_EQ(output.substr(0, header.size()), header);
    EXPECT_EQ(normalized(output), c.expected) << "input: " << c.input;
}

// GoogleTest finds this overload through the argument's namespace, so it must stay in the same one
// as GoldenCase.
void PrintTo(const GoldenCase &c, std::ostream *os) { *os << c.name; }

std::string caseName(const GoldenCase &c) { return c.name; }

} // namespace downgradertest
