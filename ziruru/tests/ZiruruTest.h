#ifndef ZIRURU_TESTS_ZIRURU_TEST_H
#define ZIRURU_TESTS_ZIRURU_TEST_H

#include "testing/InventorTest.h"
#include "ziruru/GeneralizedCylinder.h"

#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoCoordinate3.h>

#include <vector>

namespace zirurutest {

// Points within a distance, with both shown when they are not.
::testing::AssertionResult near(const SbVec3f &a, const SbVec3f &b, float tolerance = 1e-5f);

// Headless fixture with the kit registered and one referenced kit.
class ZiruruTest : public suitetest::InventorTest {
  protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    SoCoordinate3 *part(const char *name) const { return static_cast<SoCoordinate3 *>(kit->getPart(name, FALSE)); }
    bool has(const char *name) const { return kit->getPart(name, FALSE) != nullptr; }
    void setCurve(const char *name, const std::vector<SbVec3f> &points);
    static std::vector<SbVec3f> pointsOf(const SoMFVec3f &field);
    // Full path from the kit to one of its nodes, private parts included;
    // it lives until the end of the test.
    SoFullPath *pathTo(SoNode *node);

    GeneralizedCylinder *kit = nullptr;
    SoSearchAction *search = nullptr;
};

} // namespace zirurutest

#endif
