/*
 * Gives each test its own referenced kit, and helpers that swap a curve's points in one
 * notification or search inside the kit for a node's path.
 */
#include "ZiruruTest.h"

#include "linemanip/LineManip.h"

namespace zirurutest {

::testing::AssertionResult near(const SbVec3f &a, const SbVec3f &b, float tolerance) {
    if ((a - b).length() <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a[0] << ", " << a[1] << ", " << a[2] << ") is not (" << b[0]
                                         << ", " << b[1] << ", " << b[2] << ")";
}

void ZiruruTest::SetUpTestSuite() {
    suitetest::InventorTest::SetUpTestSuite();
    // GoogleTest calls this once per suite, so several suites in one process would otherwise
    // register the classes again.
    static bool registered = false;
    if (!registered) {
        GeneralizedCylinder::initClass();
        LineManip2::initClass();
        registered = true;
    }
}

void ZiruruTest::SetUp() {
    kit = new GeneralizedCylinder;
    kit->ref();
}

void ZiruruTest::TearDown() {
    delete search;
    kit->unref();
}

SoFullPath *ZiruruTest::pathTo(SoNode *node) {
    // The action owns the returned path, so a second call ends the first path unless the caller
    // has referenced it.
    delete search;
    search = new SoSearchAction;
    search->setNode(node);
    search->setSearchingAll(TRUE);
    // This switch is global to all kits, hence the reset straight after the search.
    SoBaseKit::setSearchingChildren(TRUE);
    search->apply(kit);
    SoBaseKit::setSearchingChildren(FALSE);
    return static_cast<SoFullPath *>(search->getPath());
}

void ZiruruTest::setCurve(const char *name, const std::vector<SbVec3f> &points) {
    SoMFVec3f &field = part(name)->point;
    field.enableNotify(FALSE);
    // setValues grows the field but never shrinks it: three points set over five would leave the
    // last two old ones.
    field.setNum(0);
    field.setValues(0, int(points.size()), points.data());
    field.enableNotify(TRUE);
    field.touch();
}

std::vector<SbVec3f> ZiruruTest::pointsOf(const SoMFVec3f &field) {
    return std::vector<SbVec3f>(field.getValues(0), field.getValues(0) + field.getNum());
}

} // namespace zirurutest
