// Panoscope's file-type router: for a file that the Open Asset Import
// Library can read, prints the command line that converts it to Inventor
// data on standard output; exits non-zero for every other file.
//
// Usage: filemorph -d Inventor2.1File FILE
//
// The printed line quotes the file name as a POSIX shell word, so it names
// the file and nothing else, whatever characters the name holds.

#include <assimp/cimport.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string shellQuoted(const std::string &word) {
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4 || strcmp(argv[1], "-d") != 0) {
        fprintf(stderr, "Usage: %s -d Inventor2.1File FILE\n", argv[0]);
        return 2;
    }
    if (strcmp(argv[2], "Inventor2.1File") != 0) {
        fprintf(stderr, "%s: cannot convert to %s\n", argv[0], argv[2]);
        return 1;
    }
    std::string file = argv[3];
    size_t dot = file.rfind('.');
    size_t slash = file.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        !aiIsExtensionSupported(file.substr(dot).c_str())) {
        fprintf(stderr, "%s: %s: no converter for this file type\n", argv[0], file.c_str());
        return 1;
    }
    // The converter stands beside the router, on the same search path.
    printf("assimp2iv -b %s\n", shellQuoted(file).c_str());
    return fflush(stdout) == 0 ? 0 : 1;
}
