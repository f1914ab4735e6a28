#ifndef VOIDRUNNER_OPTIONS_H
#define VOIDRUNNER_OPTIONS_H

// The command line: "acdhl:n:qr:R".

#include <cstdio>
#include <string>

struct Options {
    int airplaneMode = 0;
    int skipAnimation = 0; // -c
    int darkMode = 0;
    int startLevel = 1;
    std::string playerName; // empty: the login name
    int soundOn = 1;
    long gameSeed = 0;
    int printSeed = 0;
    bool helpRequested = false; // -h: the usage text, and the program ends well
};

// False for a usage error, an unknown option or an operand; the caller
// prints the usage. -h is no error; it sets helpRequested.
// The start level is held to 1..50, names are cut to what the score file holds.
bool parseArgs(int argc, char **argv, Options &options);
void printUsage(FILE *out, const char *program);
// The player name when none was given: the login name, else "player".
std::string defaultPlayerName();

#endif
