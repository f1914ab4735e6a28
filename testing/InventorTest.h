#ifndef TESTING_INVENTOR_TEST_H
#define TESTING_INVENTOR_TEST_H

// Headless test support: the toolkit's database, node kits and interaction
// classes initialised once per test process, plus small scene helpers.

#include <gtest/gtest.h>
#include <string>

class SoNode;
class SoSeparator;

namespace suitetest {

// SoDB, SoNodeKit and SoInteraction, once.
void initToolkit();

// Base fixture for headless toolkit tests. A program's tests derive from it
// and register their own classes in SetUpTestSuite after calling this one's.
class InventorTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { initToolkit(); }
};

// Reads a scene from text (a header is added when missing); null on error.
SoSeparator *readScene(const std::string &text);
// Writes a node with the toolkit's write action into a string, ASCII or in
// the toolkit's binary form.
std::string writeScene(SoNode *node, bool binary = false);

// Whether a node lies under itself in the graph from `node`, which drawing
// would follow without end.
bool holdsItself(SoNode *node);

// A scratch directory removed (with its files) at the end of the test.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return dir; }
    // Writes a file under the directory and returns its full path.
    std::string write(const std::string &name, const std::string &contents) const;
    std::string file(const std::string &name) const { return dir + "/" + name; }

  private:
    std::string dir;
};

std::string readFile(const std::string &path);

// Turns every run of white space into one blank, so tests can look for
// "origin 1 2 0" whatever the writer's tabs and line breaks.
std::string collapseSpaces(const std::string &text);

// How often part stands in text (overlapping counts): for messages that
// must be said exactly once.
int occurrences(const std::string &text, const std::string &part);

} // namespace suitetest

#endif
