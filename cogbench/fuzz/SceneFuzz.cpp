// One input as a scene file cogbench opens, as a fuzz target: whatever the
// bytes, the program's reading refuses them or gives a scene whose pieces
// the world takes in, wires and runs as time passes; every top-level piece
// is then made current, deleted and brought back, and the scene is drawn,
// picked and saved as the program does, without a fault; the saved scene
// opens again. Seeds: a scene of every piece the program's factories make,
// and a long chain of the tests.

#include "main/Startup.h"
#include "pieces/MechPiece.h"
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
#include <cstdio>
#include <cstdlib>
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

const suitetest::TempDir &folder() {
    static const suitetest::TempDir scratch;
    return scratch;
}

// The bytes as a file the program opens, read as it reads one.
SoSeparator *open(const std::string &bytes, const char *name, std::string &error) {
    const std::string path = folder().write(name, bytes);
    const char *names[] = {path.c_str()};
    return readSceneFiles(1, names, &error);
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

// What a save writes, with the pieces' connections down around it; it
// must open again.
void saveAndReopen(WorldInfo &world) {
    std::string saved;
    {
        WorldInfo::ChainUpdateHold hold(world);
        saved = suitetest::writeScene(world.scene);
    }
    std::string error;
    SoSeparator *reopened = open(saved, "saved.iv", error);
    if (reopened == nullptr) {
        fprintf(stderr, "the saved scene does not open again: %s\n", error.c_str());
        abort();
    }
    reopened->ref();
    reopened->unref();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    initOnce();
    std::string error;
    SoSeparator *scene = open(std::string(reinterpret_cast<const char *>(data), size), "input.iv", error);
    if (scene == nullptr)
        return 0;
    scene->ref();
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
        saveAndReopen(world);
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
