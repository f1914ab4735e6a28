#ifndef LAPSTER_OPTIONS_H
#define LAPSTER_OPTIONS_H

// The command line of lapster.

#include <string>

struct Options {
    int carNumber = -1;  // -c 1..8; -1: chosen when the player starts
    int gameNumber = 0;  // -g 0..100; -s makes it 101
    std::string playerName;
    int robotCount = 0;  // -r 0..8
    bool quiet = false;  // -q
    bool noOverlay = false;
    bool forceTexture = false;
    bool noTexture = false;
    bool helpRequested = false; // -h: the usage text, and the program ends well
};

// Parses argv into options (the player name defaults to `loginName`).
// False for a usage error: an unknown letter, a value out of range, a name
// longer than 15 characters, a second -g or -s (which also prints "Only
// one -g or -s option allowed"), or a word that is no option (named in a
// line of its own). -h is no error; it sets helpRequested.
bool parseOptions(int argc, char **argv, const std::string &loginName, Options &options);

// The usage text, line by line as the program prints it.
extern const char *const usageText;

// The user's login name, or a fixed player name when there is none.
std::string loginName();

#endif
