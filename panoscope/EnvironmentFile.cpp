/*
 * Saves the settings of a view as a flat list of Inventor nodes and reads such a list back. A node
 * is known by its position alone (label, camera, environment, light group, headlight), so writer
 * and reader must keep the same order. Reading goes through a chain of checks: the file opens and
 * parses, the label matches, count and types fit, the lights in switches are of known kinds, and
 * the float fields are finite. The first check that fails sets the error and drops the scene, so
 * the caller gets node pointers only after the last one.
 */
#include "panoscope/EnvironmentFile.h"

#include "platform/OutputFile.h"
#include "platform/SceneReader.h"

#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/fields/SoFieldData.h>
#include <Inventor/fields/SoMFColor.h>
#include <Inventor/fields/SoMFFloat.h>
#include <Inventor/fields/SoMFMatrix.h>
#include <Inventor/fields/SoMFPlane.h>
#include <Inventor/fields/SoMFRotation.h>
#include <Inventor/fields/SoMFVec2f.h>
#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/fields/SoMFVec4f.h>
#include <Inventor/fields/SoSFColor.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFMatrix.h>
#include <Inventor/fields/SoSFPlane.h>
#include <Inventor/fields/SoSFRotation.h>
#include <Inventor/fields/SoSFVec2f.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/fields/SoSFVec4f.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoLabel.h>
#include <Inventor/nodes/SoPointLight.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSpotLight.h>
#include <Inventor/nodes/SoSwitch.h>

#include <cctype>
#include <cstring>

// Compared as a whole string on reading, so changing any character makes files saved earlier come
// back as NotFormatted.
const char *const psEnvironmentLabel = "SoPanoscope Environment v3.0";

bool writeEnvironmentFile(const std::string &name, SoLabel *label, SoCamera *camera, SoEnvironment *environment,
                          SoGroup *lightGroup, SoDirectionalLight *headlight, std::string &error) {
    platform::OutputFile file;
    if (!file.open(name, error))
        return false;
    SoWriteAction write;
    write.getOutput()->setFilePointer(file.file());
    // One write action for all nodes, so the file has one header.
    write.apply(label);
    if (camera)
        write.apply(camera);
    write.apply(environment);
    write.apply(lightGroup);
    // Comes last, so that leaving it out moves no other node from the position the reader expects.
    if (headlight)
        write.apply(headlight);
    // The apply calls return nothing, so success or failure of the save is known only from the
    // commit.
    return file.commit(error);
}

namespace {

bool holdsFloats(const SoType &type) {
    // Built at the first call rather than at program start, because the class type ids are set
    // only when the toolkit is initialised.
    static const SoType types[] = {
        SoSFFloat::getClassTypeId(),    SoMFFloat::getClassTypeId(),    SoSFVec2f::getClassTypeId(),
        SoMFVec2f::getClassTypeId(),    SoSFVec3f::getClassTypeId(),    SoMFVec3f::getClassTypeId(),
        SoSFVec4f::getClassTypeId(),    SoMFVec4f::getClassTypeId(),    SoSFColor::getClassTypeId(),
        SoMFColor::getClassTypeId(),    SoSFRotation::getClassTypeId(), SoMFRotation::getClassTypeId(),
        SoSFMatrix::getClassTypeId(),   SoMFMatrix::getClassTypeId(),   SoSFPlane::getClassTypeId(),
        SoMFPlane::getClassTypeId()};
    for (const SoType &t : types)
        if (type.isDerivedFrom(t))
            return true;
    return false;
}

// Whether a field's text holds "nan" or "inf", as the toolkit writes
// values that are not finite.
bool textNotFinite(const char *text) {
    std::string lower;
    for (const char *c = text; *c; c++)
        lower += char(std::tolower(static_cast<unsigned char>(*c)));
    // Plain numbers such as "1e+10" match neither word, but ordinary text can: "information"
    // contains "inf". Callers therefore pass only fields that holdsFloats accepts.
    return lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos;
}

// The first node of `root` with a float field that is not finite.
const SoNode *notFiniteNode(SoSeparator *root) {
    SoSearchAction search;
    search.setType(SoNode::getClassTypeId(), TRUE);
    search.setInterest(SoSearchAction::ALL);
    // Without this the search would skip what a traversal skips, such as the children of a switch
    // that is turned off, and a bad value there would go unseen.
    search.setSearchingAll(TRUE);
    search.apply(root);
    for (int p = 0; p < search.getPaths().getLength(); p++) {
        const SoNode *node = search.getPaths()[p]->getTail();
        const SoFieldData *data = node->getFieldData();
        // A node without field data gives null and is passed over. The node returned below is kept
        // alive by the caller's reference to the root, not by this search.
        for (int f = 0; data && f < data->getNumFields(); f++) {
            SoField *field = data->getField(node, f);
            if (!holdsFloats(field->getTypeId()))
                continue;
            SbString text;
            field->get(text);
            if (textNotFinite(text.getString()))
                return node;
        }
    }
    return nullptr;
}

bool isKnownLight(const SoNode *node) {
    return node->isOfType(SoDirectionalLight::getClassTypeId()) || node->isOfType(SoPointLight::getClassTypeId()) ||
           node->isOfType(SoSpotLight::getClassTypeId());
}

std::string typeName(const SoNode *node) { return node->getTypeId().getName().getString(); }

} // namespace

PsEnvironmentRead readEnvironmentFile(const std::string &name, PsEnvironmentContents &contents, std::string &error) {
    // Cleared first, so that after any failure the caller finds null pointers and not those of an
    // earlier read.
    contents = PsEnvironmentContents();
    bool couldNotOpen = false;
    SoSeparator *root = platform::readSceneFile(name, error, platform::SceneTop::EveryNode, &couldNotOpen);
    if (!root)
        return couldNotOpen ? PsEnvironmentRead::CouldNotOpen : PsEnvironmentRead::Unreadable;
    // Needed before the search in notFiniteNode: its paths reference and release the root, which
    // would delete a root nobody else holds.
    root->ref();
    // Ends a failed check: the unref deletes the whole scene, so `reason` must already be a string
    // of its own, built from the nodes before the call.
    auto refuse = [&](PsEnvironmentRead why, const std::string &reason) {
        error = reason;
        root->unref();
        return why;
    };
    int n = root->getNumChildren();
    SoNode *first = n > 0 ? root->getChild(0) : nullptr;
    // The order of the tests matters: an empty file has no first node, and the cast is valid only
    // once the type is known.
    if (!first || !first->isOfType(SoLabel::getClassTypeId()) ||
        strcmp(static_cast<SoLabel *>(first)->label.getValue().getString(), psEnvironmentLabel) != 0)
        return refuse(PsEnvironmentRead::NotFormatted, "Sorry, file is not formatted correctly");
    // Also keeps the index into `slots` in range: with n = 5 the last i is 4, which uses slots[3],
    // the final entry.
    if (n > 5)
        return refuse(PsEnvironmentRead::Refused, "more nodes than an environment holds");
    struct Slot {
        SoType type;
        const char *what;
    } slots[] = {{SoCamera::getClassTypeId(), "a camera"},
                 {SoEnvironment::getClassTypeId(), "an environment"},
                 {SoGroup::getClassTypeId(), "a light group"},
                 {SoDirectionalLight::getClassTypeId(), "a directional headlight"}};
    // Nodes missing at the end are accepted, so a file with only the label passes. The message
    // counts from 1 with the label as node 1: a wrong child 1 is reported as "node 2".
    for (int i = 1; i < n; i++) {
        SoNode *node = root->getChild(i);
        if (!node->isOfType(slots[i - 1].type))
            return refuse(PsEnvironmentRead::Refused,
                          "node " + std::to_string(i + 1) + " is a " + typeName(node) + ", not " + slots[i - 1].what);
    }
    if (n > 3) {
        SoGroup *group = static_cast<SoGroup *>(root->getChild(3));
        for (int i = 0; i < group->getNumChildren(); i++) {
            SoNode *child = group->getChild(i);
            // Only lights directly inside a switch are examined; other children of the group are
            // passed over.
            if (!child->isOfType(SoSwitch::getClassTypeId()))
                continue;
            SoGroup *sw = static_cast<SoGroup *>(child);
            for (int j = 0; j < sw->getNumChildren(); j++)
                if (sw->getChild(j)->isOfType(SoLight::getClassTypeId()) && !isKnownLight(sw->getChild(j)))
                    return refuse(PsEnvironmentRead::Refused,
                                  "a light of the unknown kind " + typeName(sw->getChild(j)));
        }
    }
    if (const SoNode *bad = notFiniteNode(root))
        return refuse(PsEnvironmentRead::Refused, "a " + typeName(bad) + " holds a value that is not finite");
    // The reference taken above passes to the caller here. The other pointers are borrowed from
    // the root, stay null for nodes the file lacks, and rely on the slot check for their casts.
    contents.root = root;
    if (n > 1)
        contents.camera = static_cast<SoCamera *>(root->getChild(1));
    if (n > 2)
        contents.environment = static_cast<SoEnvironment *>(root->getChild(2));
    if (n > 3)
        contents.lightGroup = static_cast<SoGroup *>(root->getChild(3));
    if (n > 4)
        contents.headlight = static_cast<SoDirectionalLight *>(root->getChild(4));
    return PsEnvironmentRead::Read;
}
