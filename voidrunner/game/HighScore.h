#ifndef VOIDRUNNER_HIGH_SCORE_H
#define VOIDRUNNER_HIGH_SCORE_H

// HighScore: the ten best scores, best first, and the score file that all
// players of the machine share. The file holds big-endian 32-bit integers:
// the entry count, then per entry the name's length + 1, the name with a
// NUL, the level reached and the score.

#include <string>
#include <vector>

struct ScoreEntry {
    std::string name;
    int level = 0;
    int score = 0;
};

class HighScore {
  public:
    static constexpr int maxScores = 10;
    // Longest name the file holds (260 bytes with the NUL).
    static constexpr size_t maxNameLength = 259;

    static std::string scoreFileName;
    static std::vector<ScoreEntry> scores;
    static int numScores;

    // Where the table is kept: "/usr/tmp/Voidrunner.scores" where that
    // folder exists, else the user's data folder (made when missing).
    static std::string defaultFileName();

    static void init(const char *fileName);
    // The new entry's place (0 = best), or -1 when it does not enter.
    static int addScore(const char *name, int level, int score);
    // A game's end: adds the score to the table the file holds now (kept
    // when the file is missing or corrupt) and, when it enters, writes the
    // file, all under a lock that other copies wait for; a file that is
    // there but cannot be read is left as it is. Returns the place.
    static int enterScore(const char *name, int level, int score);
    static int getNumScores() { return numScores; }
    static void getScore(int i, const char *&name, int &level, int &score);
    // False, with a message, when the file could not be written.
    static bool write();

  private:
    // Entries of this run that the file did not take (best first, at most
    // ten): put back into the table each game's end reads from the file.
    static std::vector<ScoreEntry> unsaved;
    static bool readFile(std::vector<ScoreEntry> &entries, bool &found, bool &unreadable);
    // A descriptor holding the lock on the file's folder, or -1 (waited 2 s).
    static int lockFolder();
};

#endif
