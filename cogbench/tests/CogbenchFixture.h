#ifndef COGBENCH_TESTS_FIXTURE_H
#define COGBENCH_TESTS_FIXTURE_H

#include "testing/InventorTest.h"

// Headless fixture: the toolkit plus every class of cogbench, registered once.
class CogbenchTest : public suitetest::InventorTest {
  protected:
    static void SetUpTestSuite();
};

#endif
