// One input through the guarded scene reader, as a fuzz target: whatever the
// bytes, the reader refuses them or hands back a graph that actions survive.
// Linked with libFuzzer for campaigns, and with ReplayMain.cpp to replay the
// kept corpus as a test.

#include "platform/SceneReader.h"
#include "testing/InventorTest.h"

#include <Inventor/SoOutput.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void initOnce() {
    static bool done = false;
    if (done)
        return;
    done = true;
    suitetest::initToolkit();
    // Inputs are small: a child that needs more than this is stuck.
    platform::setSceneReadPolicy({false, 2, 512u << 20});
}

void *grow(void *p, size_t n) { return realloc(p, n); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    initOnce();
    std::string error;
    SoSeparator *scene = platform::readSceneBuffer(data, size, "fuzz input", error);
    if (scene == nullptr)
        return 0;
    scene->ref();
    SoGetBoundingBoxAction bounds(SbViewportRegion(64, 64));
    bounds.apply(scene);
    SoOutput out;
    out.setBuffer(malloc(4096), 4096, grow);
    SoWriteAction writer(&out);
    writer.apply(scene);
    void *buffer;
    size_t written;
    out.getBuffer(buffer, written);
    free(buffer);
    scene->unref();
    return 0;
}
