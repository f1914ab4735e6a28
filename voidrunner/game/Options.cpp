/*
 * Turns argv into an Options value with getopt, and supplies the usage text and a fallback player
 * name. parseArgs starts from the defaults on each call, so nothing of an earlier result survives,
 * and it returns false at the first argument it refuses, with the options read so far left in
 * place.
 */
#include "game/Options.h"

#include "game/HighScore.h"

#include "platform/NumberText.h"
#include "platform/Utf8Text.h"

#include <climits>
#include <cstdio>
#include <ctime>
#include <pwd.h>
#include <unistd.h>

bool parseArgs(int argc, char **argv, Options &options) {
    options = Options();
    // The time in seconds is the seed unless -r replaces it, so two runs begun within the same
    // second share one.
    options.gameSeed = long(time(nullptr));
    optind = 0; // 0 starts glibc's getopt afresh, also after an earlier parse
    opterr = 1;
    int c;
    // A colon marks an option that takes a value. For an unknown letter or a missing value getopt
    // prints its own message, as opterr is 1, and returns '?', which ends in the default case.
    while ((c = getopt(argc, argv, "acdhl:n:qr:R")) != -1) {
        switch (c) {
        case 'a':
            options.airplaneMode = 1;
            break;
        case 'c':
            options.skipAnimation = 1;
            break;
        case 'd':
            options.darkMode = 1;
            break;
        case 'l': {
            // The tunnel divides by the level, and the time bonus grows with
            // it: a level beyond the start screen's range is held to it.
            long level = 1;
            if (platform::readWholeNumber(optarg, 1, 50, level) == platform::NumberRead::notANumber) {
                fprintf(stderr, "%s\n", platform::refusedOptionText(argv[0], "-l", optarg, "a whole number").c_str());
                return false;
            }
            options.startLevel = int(level);
            break;
        }
        case 'n':
            options.playerName = platform::utf8Prefix(optarg, HighScore::maxNameLength);
            break;
        case 'q':
            options.soundOn = 0;
            break;
        case 'r':
            // A seed is replayed as given, so one that does not fit is refused.
            if (platform::readWholeNumber(optarg, LONG_MIN, LONG_MAX, options.gameSeed) != platform::NumberRead::number) {
                const std::string range = "a whole number from " + std::to_string(LONG_MIN) + " to " + std::to_string(LONG_MAX);
                fprintf(stderr, "%s\n", platform::refusedOptionText(argv[0], "-r", optarg, range).c_str());
                return false;
            }
            break;
        case 'R':
            options.printSeed = 1;
            break;
        case 'h':
            // Parsing goes on, so "-h -x" is still a usage error.
            options.helpRequested = true;
            break;
        default:
            return false;
        }
    }
    // glibc's getopt moves operands behind the options, so a rest means an operand was given:
    // "prog -d extra" ends with optind 2 and argc 3, and fails.
    return optind >= argc;
}

void printUsage(FILE *out, const char *program) {
    // The options as getopt takes them: airplane mode is -a.
    fprintf(out, "Usage: %s [-acdhqR] [-l N] [-n name] [-r N]\n", program);
    fprintf(out, "\t-a      Use airplane-style motion (move mouse down to go up)\n"
                 "\t-c      Skip initial animation sequence\n"
                 "\t-d      Fly in the dark - scores are doubled\n"
                 "\t-h      Help - prints this message\n"
                 "\t-l N    Start at level N (1 to 50)\n"
                 "\t-n name Set player name\n"
                 "\t-q      Don't play game sounds\n"
                 "\t-r N    Use N to seed the random number generator\n"
                 "\t-R      Print the seed used for the random number generator\n");
}

std::string defaultPlayerName() {
    // getlogin can return null, for instance without a controlling terminal, so the password entry
    // of the real user id comes next; an id without an entry ends as "player". The cut to the
    // file's name length comes last and covers all three sources.
    const char *login = getlogin();
    if (login == nullptr || login[0] == '\0') {
        const struct passwd *pw = getpwuid(getuid());
        login = pw ? pw->pw_name : nullptr;
    }
    return platform::utf8Prefix(login && login[0] ? login : "player", HighScore::maxNameLength);
}
