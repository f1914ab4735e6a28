// One input as the scene viewer's environment file, as a fuzz target:
// whatever the bytes, the reading refuses them with a reason or gives the
// nodes of a view of the kinds it promises, which the viewer then takes:
// the lights in the light group's switches and the headlight's values;
// written back as the viewer saves it, the view reads again.
// Seeds: files written by the viewer's own writer, and ones it refuses.

#include "panoscope/EnvironmentFile.h"
#include "testing/FuzzReplay.h"
#include "testing/InventorTest.h"

#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoLabel.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoPointLight.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The folder is made on first use and kept for the life of the process. Inputs reuse the same few
// file names in it, so a long run does not fill the disk with one file per input.
const suitetest::TempDir &folder() {
    static const suitetest::TempDir scratch;
    return scratch;
}

// A fuzz engine notices crashes, not messages, so a broken promise has to end in abort() to be
// recorded with the input that caused it.
void fail(const char *what) {
    fprintf(stderr, "environment file: %s\n", what);
    abort();
}

// What the file gave, written again as the viewer saves its view (its own
// nodes standing in for those the file left out), reads again.
void writtenBackReads(const PsEnvironmentContents &contents) {
    SoGroup *keep = new SoGroup;
    keep->ref();
    SoLabel *label = new SoLabel;
    label->label = psEnvironmentLabel;
    keep->addChild(label);
    SoCamera *camera = contents.camera;
    if (camera == nullptr) {
        camera = new SoPerspectiveCamera;
        keep->addChild(camera);
    }
    SoEnvironment *environment = contents.environment;
    if (environment == nullptr) {
        environment = new SoEnvironment;
        keep->addChild(environment);
    }
    SoGroup *lights = contents.lightGroup;
    if (lights == nullptr) {
        lights = new SoGroup;
        keep->addChild(lights);
    }
    std::string error;
    const std::string name = folder().file("written.env");
    if (!writeEnvironmentFile(name, label, camera, environment, lights, contents.headlight, error))
        fail(("cannot write it back: " + error).c_str());
    // A second, fresh result keeps the caller's contents intact; the caller still has to release
    // its own root.
    PsEnvironmentContents again;
    if (readEnvironmentFile(name, again, error) != PsEnvironmentRead::Read)
        fail(("written back, it does not read again: " + error).c_str());
    again.root->unref();
    keep->unref();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The engine calls this function again and again in one process, while the toolkit needs
    // setting up once.
    static bool ready = false;
    if (!ready) {
        suitetest::initToolkit();
        ready = true;
    }
    // The reader takes a file name, so the bytes go through the disk. Building the string with its
    // size keeps zero bytes in the input.
    const std::string name = folder().write("input.env", std::string(reinterpret_cast<const char *>(data), size));
    PsEnvironmentContents contents;
    std::string error;
    // Refusal is a correct outcome for most bytes. It must leave root null, because nobody
    // releases the nodes of a refused file.
    if (readEnvironmentFile(name, contents, error) != PsEnvironmentRead::Read) {
        if (contents.root != nullptr)
            fail("a refused file left its nodes");
        return 0;
    }
    // The pointer's static type proves nothing if the reader cast the wrong node, so the run-time
    // type is asked.
    if (contents.camera && !contents.camera->isOfType(SoCamera::getClassTypeId()))
        fail("the camera is no camera");
    if (contents.lightGroup) {
        for (int i = 0; i < contents.lightGroup->getNumChildren(); i++) {
            SoNode *child = contents.lightGroup->getChild(i);
            // Children that are not switches, and nodes in a switch that are not lights, are
            // allowed and passed over; casting them would read foreign memory.
            if (!child->isOfType(SoSwitch::getClassTypeId()))
                continue;
            SoSwitch *sw = static_cast<SoSwitch *>(child);
            for (int j = 0; j < sw->getNumChildren(); j++)
                if (sw->getChild(j)->isOfType(SoLight::getClassTypeId()))
                    static_cast<SoLight *>(sw->getChild(j))->on.getValue();
        }
    }
    if (contents.headlight) {
        // The values are copied into a separate node, which the ref and unref pair creates and
        // frees within this block.
        SoDirectionalLight *own = new SoDirectionalLight;
        own->ref();
        own->intensity = contents.headlight->intensity.getValue();
        own->color = contents.headlight->color.getValue();
        own->direction = contents.headlight->direction.getValue();
        own->unref();
    }
    // The root is released last, since the other pointers in contents are used until the writing
    // back is done.
    suitetest::applyActions(contents.root);
    writtenBackReads(contents);
    contents.root->unref();
    return 0;
}

suitetest::FuzzSeeds fuzzSeeds() {
    suitetest::initToolkit();
    SoLabel *label = new SoLabel;
    label->label = psEnvironmentLabel;
    SoPerspectiveCamera *camera = new SoPerspectiveCamera;
    camera->position.setValue(1, 2, 3);
    SoEnvironment *environment = new SoEnvironment;
    SoGroup *lights = new SoGroup;
    SoSwitch *sw = new SoSwitch;
    sw->addChild(new SoPointLight);
    lights->addChild(sw);
    SoDirectionalLight *headlight = new SoDirectionalLight;
    SoGroup *keep = new SoGroup;
    keep->ref();
    // The casts give the list one element type. With all five nodes under keep, one unref frees
    // them after both files are written.
    for (SoNode *node : {static_cast<SoNode *>(label), static_cast<SoNode *>(camera),
                         static_cast<SoNode *>(environment), static_cast<SoNode *>(lights),
                         static_cast<SoNode *>(headlight)})
        keep->addChild(node);
    suitetest::FuzzSeeds seeds;
    std::string error;
    const std::string whole = folder().file("whole.env"), bare = folder().file("bare.env");
    // A seed is added only when its write succeeds, so a failed write means fewer seeds, not a
    // failed start.
    if (writeEnvironmentFile(whole, label, camera, environment, lights, headlight, error))
        seeds.emplace_back("whole.env", suitetest::readFile(whole));
    if (writeEnvironmentFile(bare, label, nullptr, environment, lights, nullptr, error))
        seeds.emplace_back("no-camera-no-headlight.env", suitetest::readFile(bare));
    keep->unref();
    const std::string header = "#Inventor V2.1 ascii\n";
    const std::string labelText = std::string("Label { label \"") + psEnvironmentLabel + "\" }\n";
    // These are typed by hand because the writer would not produce them. Thing is not a toolkit
    // class, but its fields list lets Inventor read it as an unknown node: it has a field called
    // on and yet is no SoLight, which tests the type check on a switch's children.
    seeds.insert(seeds.end(), {
        {"wrong-label.env", header + "Label { label \"something else\" }\n"},
        {"wrong-kind.env", header + labelText + "Environment { }\n"},
        {"not-finite.env", header + labelText + "PerspectiveCamera { position nan 0 inf }\n"},
        {"unknown-light.env", header + labelText + "PerspectiveCamera { } Environment { }"
                                                   " Group { Switch { Thing { fields [ SFBool on ] } } }\n"},
    });
    return seeds;
}
