/*
 * Sets up the base fixture first, then cogbench's classes.
 */
#include "tests/CogbenchFixture.h"

#include "main/Startup.h"

void CogbenchTest::SetUpTestSuite() {
    suitetest::InventorTest::SetUpTestSuite();
    // Static because this runs again for each suite in the process.
    static bool registered = false;
    if (!registered) {
        registered = true;
        registerClasses();
    }
}
