#include "pieces/MechPiece.h"

#include "pieces/ResourceLooks.h"
#include "pieces/TickSchedule.h"

#include <Inventor/SoInput.h>
#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/draggers/SoDragger.h>
#include <Inventor/engines/SoEngine.h>
#include <Inventor/engines/SoOutputData.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/fields/SoFieldData.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/fields/SoSFRotation.h>
#include <Inventor/nodekits/SoNodekitCatalog.h>

#include <cmath>
#include <cstdio>
#include <string>

SO_KIT_SOURCE(MechPiece);

void MechPiece::initClass() {
    SO_KIT_INIT_CLASS(MechPiece, SoInteractionKit, "InteractionKit");
}

MechPiece::MechPiece() {
    SO_KIT_CONSTRUCTOR(MechPiece);
    isBuiltIn = TRUE;
    SO_KIT_ADD_FIELD(origin, (0, 0, 0));
    SO_KIT_INIT_INSTANCE();

    world = nullptr;
    axlePtrs = new SbPList;

    renderCaching = OFF;
    boundingBoxCaching = OFF;
    renderCulling = OFF;
    pickCulling = OFF;

    SoSeparator *top = static_cast<SoSeparator *>(getAnyPart("topSeparator", TRUE, FALSE, FALSE));
    if (top) {
        top->renderCaching = SoSeparator::OFF;
        top->boundingBoxCaching = SoSeparator::OFF;
        top->renderCulling = SoSeparator::OFF;
        top->pickCulling = SoSeparator::OFF;
    }

    MechPiece::setUpConnections(TRUE, TRUE);
}

MechPiece::~MechPiece() {
    TickSchedule::networkChanged();
    ResourceLooks::forget(this);
    delete axlePtrs;
}

float MechPiece::getZPlane() {
    return origin.getValue()[2];
}

namespace {

bool allFinite(const float *values, int count) {
    for (int i = 0; i < count; i++)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

// Puts a finite value into a number field that holds none; TRUE when it did.
bool makeFinite(SoField *field) {
    SoType type = field->getTypeId();
    if (type.isDerivedFrom(SoSFFloat::getClassTypeId())) {
        SoSFFloat *f = static_cast<SoSFFloat *>(field);
        float v = f->getValue();
        if (allFinite(&v, 1))
            return false;
        f->setValue(0);
    } else if (type.isDerivedFrom(SoSFVec3f::getClassTypeId())) {
        SoSFVec3f *f = static_cast<SoSFVec3f *>(field);
        SbVec3f v = f->getValue();
        if (allFinite(v.getValue(), 3))
            return false;
        for (int i = 0; i < 3; i++)
            if (!std::isfinite(v[i]))
                v[i] = 0;
        f->setValue(v);
    } else if (type.isDerivedFrom(SoSFRotation::getClassTypeId())) {
        SoSFRotation *f = static_cast<SoSFRotation *>(field);
        if (allFinite(f->getValue().getValue(), 4))
            return false;
        f->setValue(SbRotation::identity());
    } else {
        return false;
    }
    return true;
}

} // namespace

void MechPiece::replaceNonFiniteValues() {
    // A number that is not finite (a scene file's "nan" or "inf") never
    // compares equal to itself, so the engines and the toolkit's draggers,
    // which write only changed values, would pass it round for ever.
    const SoFieldData *fields = getFieldData();
    for (int i = 0; fields && i < fields->getNumFields(); i++) {
        SoField *field = fields->getField(this, i);
        if (!field->isConnected() && makeFinite(field))
            fprintf(stderr, "cogbench: the %s field of %s is not a finite number; 0 is used\n",
                    fields->getFieldName(i).getString(), getTypeId().getName().getString());
    }
}

// A part the file gave a node the catalog does not allow there; the node is
// held until the read shows whether the toolkit kept it.
struct MechPiece::FileNode {
    SbName part;
    SoNode *node;
};

// Notes the part `name` when the file gave it a node its catalog entry does
// not allow.
void MechPiece::noteWrongType(const SbName &name, std::vector<FileNode> &wrongTypes) {
    const SoNodekitCatalog *catalog = getNodekitCatalog();
    int part = catalog->getPartNumber(name);
    if (part < 0)
        return;
    SoNode *node = static_cast<SoSFNode *>(getField(name))->getValue();
    if (node && !node->isOfType(catalog->getType(part))) {
        node->ref();
        wrongTypes.push_back({name, node});
    }
}

bool MechPiece::readFieldsAhead(SoInput *in, std::vector<FileNode> &wrongTypes) {
    // The fields in front are read here as the toolkit would read them; the
    // kit then takes its parts from the fields as it does after its own
    // read. The first name that is no field (a field description, an error)
    // goes back for the toolkit, which reads the rest.
    const SoFieldData *fields = getFieldData();
    SbName name;
    bool readAny = false;
    while (in->read(name, TRUE) && !!name) {
        // "part.subpart" names a part inside a part: the toolkit's to read.
        char next = 0;
        if (in->get(next) && next == '.') {
            in->putBack((std::string(name.getString()) + ".").c_str());
            return true;
        }
        if (next)
            in->putBack(next);
        SbBool found = FALSE;
        if (!fields->read(in, this, name, found))
            return false;
        if (!found) {
            // Field descriptions stand before the fields or not at all.
            if (readAny && (name == "fields" || name == "inputs")) {
                SoReadError::post(in, "\"%s\" after the fields of %s", name.getString(), getTypeId().getName().getString());
                return false;
            }
            in->putBack(name.getString());
            return true;
        }
        readAny = true;
        noteWrongType(name, wrongTypes);
    }
    return true;
}

namespace {

// Binary data that holds no field: what the toolkit's kit reading is given
// once a piece has read its binary fields itself.
char noFields[] = "#Inventor V2.1 binary  \n\0\0\0";

} // namespace

bool MechPiece::readBinaryFields(SoInput *in, std::vector<FileNode> &wrongTypes) {
    // In binary data the fields come counted, so none can be handed back:
    // all are read here, as the toolkit's kit reading reads them, and the
    // toolkit is then given data with no field left to read, from which it
    // takes its parts from the fields as it does after its own read.
    SbBool notBuiltIn = FALSE;
    if (!getFieldData()->read(in, this, TRUE, notBuiltIn))
        return false;
    const SoNodekitCatalog *catalog = getNodekitCatalog();
    for (int i = 1; i < catalog->getNumEntries(); i++)
        if (getField(catalog->getName(i)) != nullptr)
            noteWrongType(catalog->getName(i), wrongTypes);
    return true;
}

SbBool MechPiece::readInstance(SoInput *in, unsigned short flags) {
    // The toolkit's read takes a kit's connections down while it fills the
    // fields and puts them back as it found them.
    const bool wasUp = connectionsSetUp;
    if (wasUp)
        setUpConnections(FALSE, FALSE);
    std::vector<FileNode> wrongTypes;
    SbBool ok;
    if (in->isBinary()) {
        SoInput rest;
        rest.setBuffer(noFields, sizeof noFields - 1);
        ok = readBinaryFields(in, wrongTypes) && SoInteractionKit::readInstance(&rest, flags);
    } else {
        ok = readFieldsAhead(in, wrongTypes) && SoInteractionKit::readInstance(in, flags);
    }
    if (wasUp)
        setUpConnections(TRUE, FALSE);
    const SoNodekitCatalog *catalog = getNodekitCatalog();
    for (const FileNode &wrong : wrongTypes) {
        SoSFNode *field = static_cast<SoSFNode *>(getField(wrong.part));
        if (ok && field->getValue() != wrong.node)
            fprintf(stderr, "cogbench: the %s part of %s holds a %s where %s belongs; it is left out\n",
                    wrong.part.getString(), getTypeId().getName().getString(),
                    wrong.node->getTypeId().getName().getString(), catalog->getType(wrong.part).getName().getString());
        wrong.node->unref();
    }
    return ok;
}

SbBool MechPiece::setUpConnections(SbBool onOff, SbBool doItAlways) {
    if (!doItAlways && connectionsSetUp == onOff)
        return onOff;
    if (!onOff)
        return undoConnections(0);
    replaceNonFiniteValues();
    SoInteractionKit::setUpConnections(TRUE, FALSE);
    startLookahead(sizeof(MechPiece));
    connectionsSetUp = TRUE;
    return FALSE;
}

SbBool MechPiece::undoConnections(int) {
    SoInteractionKit::setUpConnections(FALSE, FALSE);
    connectionsSetUp = FALSE;
    return TRUE;
}

void MechPiece::setDefaultOnNonWritingFields() {
    SoInteractionKit::setDefaultOnNonWritingFields();
    renderCaching.setDefault(TRUE);
    boundingBoxCaching.setDefault(TRUE);
    renderCulling.setDefault(TRUE);
    pickCulling.setDefault(TRUE);
    // A save in the middle of a drag must not store the drag: a handle read
    // back active would take the program's own moves for the user's. The
    // toolkit also stops caching a handle while it is dragged.
    const SoNodekitCatalog *catalog = getNodekitCatalog();
    for (int i = 1; i < catalog->getNumEntries(); i++) {
        SoField *field = getField(catalog->getName(i));
        if (!field || !field->isOfType(SoSFNode::getClassTypeId()))
            continue;
        SoNode *part = static_cast<SoSFNode *>(field)->getValue();
        if (!part || !part->isOfType(SoDragger::getClassTypeId()))
            continue;
        SoDragger *handle = static_cast<SoDragger *>(part);
        if (handle->isActive.isConnected() || !handle->isActive.getValue())
            continue;
        handle->isActive.setDefault(TRUE);
        if (!handle->renderCaching.isConnected())
            handle->renderCaching.setDefault(TRUE);
    }
}

void MechPiece::write(SoWriteAction *action) {
    // The write action visits twice: connections come down in the counting
    // pass and go up again after the writing pass, so the file holds values.
    SoOutput *out = action->getOutput();
    if (out->getStage() == SoOutput::COUNT_REFS) {
        setUpConnections(FALSE, FALSE);
        SoInteractionKit::write(action);
    } else {
        SoInteractionKit::write(action);
        setUpConnections(TRUE, FALSE);
    }
}

void MechPiece::setZPlane(float z) {
    SbBool wasEnabled = origin.enableNotify(FALSE);
    SbPList *axles = getAxlePtrs();
    for (int i = 0; i < axles->getLength(); i++) {
        MechPiece *axle = static_cast<MechPiece *>((*axles)[i]);
        if (axle != this)
            axle->setZPlane(z);
    }
    SbVec3f o = origin.getValue();
    if (std::fabs(double(z) - double(o[2])) > 0.005)
        origin.setValue(o[0], o[1], z);
    origin.enableNotify(wasEnabled);
}

void MechPiece::setWorld(WorldInfo *w) {
    SbPList *axles = getAxlePtrs();
    for (int i = 0; i < axles->getLength(); i++) {
        MechPiece *axle = static_cast<MechPiece *>((*axles)[i]);
        if (axle != this)
            axle->setWorld(w);
    }
    world = w;
}

void MechPiece::undoAxleDependencies() {
    SbPList *axles = getAxlePtrs();
    for (int i = 0; i < axles->getLength(); i++) {
        MechPiece *axle = static_cast<MechPiece *>((*axles)[i]);
        if (axle != this)
            axle->undoAxleDependencies();
    }
}

SbPList *MechPiece::getAxlePtrs() {
    return axlePtrs;
}

void MechPiece::connectFromField(SoField *from, SoField *to) {
    TickSchedule::networkChanged();
    if (!from || !to)
        return;
    SoField *current = nullptr;
    if (!to->isConnectedFromField() || !to->getConnectedField(current) || current != from)
        to->connectFrom(from);
    if (!to->isConnectionEnabled())
        to->enableConnection(TRUE);
}

void MechPiece::connectFromEngine(SoEngineOutput *from, SoField *to) {
    TickSchedule::networkChanged();
    if (!from || !to)
        return;
    SoEngineOutput *current = nullptr;
    if (!to->isConnectedFromEngine() || !to->getConnectedEngine(current) || current != from)
        to->connectFrom(from);
    if (!to->isConnectionEnabled())
        to->enableConnection(TRUE);
}

void MechPiece::disconnectField(SoField &field, SoField *from) {
    TickSchedule::networkChanged();
    if (!from) {
        if (field.isConnected())
            field.disconnect();
        return;
    }
    SoField *current = nullptr;
    if (field.isConnectedFromField() && field.getConnectedField(current) && current == from)
        field.disconnect();
}

void MechPiece::setVec3fDisabled(SoSFVec3f &field, const SbVec3f &value) {
    SbBool wasEnabled = field.enableNotify(FALSE);
    field.setValue(value);
    field.enableNotify(wasEnabled);
}

void MechPiece::startLookahead(size_t pieceSize) {
    // The whole piece: the notification reads its header and fields, the
    // node kit's own members and this filter and record.
    lookahead.objects.clear();
    lookahead.objects.add(this, pieceSize);
}

void MechPiece::notify(SoNotList *list) {
    if (!notifications.firstArrival(list))
        return;
    TickLookahead::reachedInNotification(lookahead);
    SoInteractionKit::notify(list);
}
