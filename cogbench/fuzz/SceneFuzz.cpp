// One input as a scene file cogbench opens, as a fuzz target: whatever the
// bytes, the guarded reader refuses them or gives a scene whose pieces the
// world takes in, wires and runs as time passes; every top-level piece is
// then made current, deleted and brought back, and the scene is drawn,
// picked and saved as the program does, without a fault. Seeds: a scene of
// every piece the program's factories make, and a long chain of the tests.

#include "main/Startup.h"
#include "pieces/MechPiece.h"
#include "platform/FileNodeExpansion.h"
#include "platform/SceneReader.h"
#include "platform/SilentAudio.h"
#include "testing/FuzzReplay.h"
#include "testing/InventorTest.h"
#include "tests/ChainScene.h"
#include "workspace/WorldInfo.h"

#include <Inventor/SoDB.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/fields/SoSFTime.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

SoSFTime *realTime = nullptr;

void initOnce() {
    static const bool ready = [] {
        suitetest::initToolkit();
        registerClasses();
        platform::selectAudioOutput(&platform::silentAudio());
        // The pieces take their looks from the shipped resources, as in the program.
        std::string error;
        SoSeparator *resources = platform::readSceneFile(COGBENCH_SOURCE_DIR "/data/cogbenchResourceFile.iv", error);
        if (resources)
            resources->ref();
        suitetest::limitReadsForFuzzing();
        realTime = static_cast<SoSFTime *>(SoDB::getGlobalField("realTime"));
        return true;
    }();
    (void)ready;
}

// Time passes as the toolkit's timer moves it, the sensors run as the main
// loop runs them and the scene is drawn and picked.
void run(WorldInfo &world, double &now, int frames) {
    for (int i = 0; i < frames; i++) {
        now += 0.05;
        realTime->setValue(SbTime(now));
        SoDB::getSensorManager()->processDelayQueue(TRUE);
        suitetest::applyActions(world.worldRoot);
    }
}

// What a save writes, with the pieces' connections down around it.
void save(WorldInfo &world) {
    WorldInfo::ChainUpdateHold hold(world);
    SoWriteAction writer;
    writer.getOutput()->setBuffer(malloc(1024), 1024, realloc);
    writer.apply(world.scene);
    void *buffer;
    size_t size;
    writer.getOutput()->getBuffer(buffer, size);
    free(buffer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    initOnce();
    std::string error;
    SoSeparator *scene = platform::readSceneBuffer(data, size, "fuzz scene", error);
    if (scene == nullptr)
        return 0;
    scene->ref();
    platform::takeInIncludedFiles(scene, "cogbench");
    double now = SbTime::getTimeOfDay().getValue();
    realTime->setValue(SbTime(now));
    {
        WorldInfo world;
        world.setScene(scene);
        run(world, now, 3);
        std::vector<MechPiece *> pieces;
        for (int i = 0; i < world.scene->getNumChildren(); i++)
            if (world.scene->getChild(i)->isOfType(MechPiece::getClassTypeId()))
                pieces.push_back(static_cast<MechPiece *>(world.scene->getChild(i)));
        for (MechPiece *piece : pieces) {
            world.setCurrentPiece(piece);
            world.deleteCurrentPiece();
        }
        run(world, now, 1);
        for (size_t i = 0; i < pieces.size(); i++)
            world.undeletePiece();
        run(world, now, 2);
        save(world);
        world.setScene(nullptr);
    }
    scene->unref();
    return 0;
}

suitetest::FuzzSeeds fuzzSeeds() {
    initOnce();
    suitetest::FuzzSeeds seeds;
    WorldInfo world;
    world.setScene(nullptr);
    world.addNewAxle();
    world.addNewRigidStrut();
    world.addNewDoubleStrut();
    world.addNewWheel();
    world.addNewArrow();
    world.addNewDoubleArrow();
    world.addNewBell();
    world.addNewRotorMotor();
    {
        WorldInfo::ChainUpdateHold hold(world);
        seeds.emplace_back("every-piece.iv", suitetest::writeScene(world.scene));
    }
    world.setScene(nullptr);
    seeds.emplace_back("chain.iv", chainScene(4));
    return seeds;
}
