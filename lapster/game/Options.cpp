/*
 * Reads the command line into an Options record and finds a default player name. parseOptions
 * resets the record, takes the options one by one with getopt and then refuses leftover words. A
 * mistake clears the result but does not stop the parsing, so one run can report several. The
 * numeric options share one helper, which checks the range and prints the reason for a refusal.
 */
#include "game/Options.h"

#include "platform/NumberText.h"
#include "platform/Utf8Text.h"

#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

const char *const usageText = "\nUsage:  lapster [-c 1-8] [-g 1-100] [-h] [-n name] [-q] [-s] [-r 1-8] \n"
                              "    [-r 1-8]  :  Number of robot cars (default 0).\n"
                              "    [-n name] :  Your name (maximum 15 characters, default is your login).\n"
                              "    [-c 1-8]  :  Desired car number (chosen randomly by default)\n"
                              "    [-g 2-100]:  Private game from 2 to 100.  (1 is default.)\n"
                              "    [-s]      :  Single-player mode (no network stuff).\n"
                              "    [-q]      :  Play the game quietly (no sound).\n"
                              "    [-h]      :  Print out this message.\n";

namespace {

// A whole decimal number in [low, high]; anything else is refused, saying why.
bool number(const char *program, const char *option, int low, int high, int &value) {
    long parsed = 0;
    if (platform::readWholeNumber(optarg, low, high, parsed) != platform::NumberRead::number) {
        const std::string wanted = "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
        fprintf(stderr, "%s\n", platform::refusedOptionText(program, option, optarg, wanted).c_str());
        return false;
    }
    value = int(parsed);
    return true;
}

} // namespace

bool parseOptions(int argc, char **argv, const std::string &login, Options &options) {
    // Values from an earlier call are dropped first. When the result is false, the options
    // accepted so far are still in the record.
    options = Options();
    options.playerName = login;
    bool ok = true;
    optind = 0; // a full reset, so the parser can run again
    // Silences getopt's own messages; an unknown letter or a missing argument comes back as '?'
    // and ends in the default case.
    opterr = 0;
    int c;
    while ((c = getopt(argc, argv, "c:g:n:r:sqotTh")) != -1) {
        switch (c) {
        case 'c':
            // The call stands before && ok on purpose: the other way round, an earlier mistake
            // would skip it, leaving this option neither read nor reported.
            ok = number(argv[0], "-c", 1, 8, options.carNumber) && ok;
            break;
        case 'g':
        case 's':
            // Game 0 counts as unset.
            if (options.gameNumber != 0) {
                fprintf(stderr, "Only one -g or -s option allowed\n");
                ok = false;
            } else if (c == 's') {
                // The same value as Network::singlePlayer, outside the 0 to 100 that -g accepts.
                // With "-g 5 -s" the 5 stays, and the second option is refused.
                options.gameNumber = 101;
            } else {
                ok = number(argv[0], "-g", 0, 100, options.gameNumber) && ok;
            }
            break;
        case 'n':
            // The race's messages carry 15 bytes of a name.
            if (std::string(optarg).size() > 15) {
                fprintf(stderr, "%s\n",
                        platform::refusedOptionText(argv[0], "-n", optarg, "a name of at most 15 bytes").c_str());
                ok = false;
            } else
                options.playerName = optarg;
            break;
        case 'r':
            ok = number(argv[0], "-r", 0, 8, options.robotCount) && ok;
            break;
        case 'q': options.quiet = true; break;
        case 'o': options.noOverlay = true; break;
        case 't': options.forceTexture = true; break;
        case 'T': options.noTexture = true; break;
        // Only recorded; parsing goes on, and showing the help is left to the caller.
        case 'h': options.helpRequested = true; break;
        default: ok = false; break;
        }
    }
    // The race reads no files and takes no words of its own: a stray word
    // is a mistyped option rather than something to pass over in silence.
    for (int i = optind; i < argc; i++) {
        // GNU getopt by default moves words that are not options behind the others, so a stray
        // word is found here even when it stood between options.
        fprintf(stderr, "%s: \"%s\" is not an option\n", argv[0], argv[i]);
        ok = false;
    }
    return ok;
}

// Falls back to "Player" when the user has no password entry or an empty name in it. The limit of
// 15 matches the one on -n, which parseOptions does not apply to the login it is given.
std::string loginName() {
    if (passwd *entry = getpwuid(getuid()))
        if (entry->pw_name != nullptr && entry->pw_name[0] != '\0')
            return platform::utf8Prefix(entry->pw_name, 15);
    return "Player";
}
