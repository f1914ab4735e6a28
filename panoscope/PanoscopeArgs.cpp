/*
 * Sorts the words after the program name into an environment and a scene name, by their count
 * first and then by where -e stands.
 */
#include "panoscope/PanoscopeArgs.h"

#include <cstring>

const char *const panoscopeUsage = "usage:  Panoscope [-e environ.iv] [file.iv]\n";

bool parseArgs(int argc, char **argv, const char *&envFileName, const char *&sceneFileName) {
    envFileName = sceneFileName = nullptr;
    int words = argc - 1;
    char **w = argv + 1;
    if (words == 0)
        return true;
    if (words == 1) { // any single word names the scene, "-e" too
        sceneFileName = w[0];
        return true;
    }
    if (strcmp(w[0], "-e") == 0) { // words after the third are ignored
        envFileName = w[1];
        if (words >= 3)
            sceneFileName = w[2];
        return true;
    }
    // `a.iv -e b.iv` gives scene a.iv and environment b.iv; `a.iv b.iv` reaches the end and is a
    // usage error.
    if (words == 3 && strcmp(w[1], "-e") == 0) {
        sceneFileName = w[0];
        envFileName = w[2];
        return true;
    }
    return false;
}
