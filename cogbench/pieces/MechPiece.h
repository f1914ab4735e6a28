#ifndef COGBENCH_MECH_PIECE_H
#define COGBENCH_MECH_PIECE_H

// MechPiece: the node kit every piece of a mechanism derives from.
//
// A piece has one reference point (`origin`), knows its world and its axles,
// and follows one wiring protocol: each class makes its own connections in
// setUpConnections (after its base class) and takes them down in
// undoConnections (before its base class). While a scene is written every
// piece's connections are down, so files hold plain values.

#include <Inventor/SbPList.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodekits/SoInteractionKit.h>

#include <vector>

#include "pieces/NotificationFilter.h"
#include "pieces/TickLookahead.h"

class SoEngineOutput;
class SoField;
class SoInput;
class SoWriteAction;
class WorldInfo;

class MechPiece : public SoInteractionKit {
    SO_KIT_HEADER(MechPiece);

  public:
    SoSFVec3f origin;

    static void initClass();
    MechPiece();

    // The operations through which the world drives any piece.
    virtual void setZPlane(float z);
    virtual void setWorld(WorldInfo *w);
    virtual void undoAxleDependencies();
    // The piece's axles, refreshed at each call; valid until the next call.
    virtual SbPList *getAxlePtrs();
    virtual SbBool undoConnections(int);

    float getZPlane();
    WorldInfo *getWorld() const { return world; }

    virtual SbBool setUpConnections(SbBool onOff, SbBool doItAlways = FALSE);
    // Puts node in as the part, public or not (the world's unsharing of
    // parts a file gave to two pieces).
    SbBool replacePart(const SbName &partName, SoNode *node) { return setAnyPart(partName, node, TRUE); }
    virtual void setDefaultOnNonWritingFields();
    virtual void write(SoWriteAction *action);
    // Passes each change on once, however many paths bring it here.
    virtual void notify(SoNotList *list);
    // Whether a sensor of the piece's own watches the field.
    virtual bool hasSensorOn(const SoField *) const { return false; }

    // Connect `to` from `from` unless that very connection exists; then
    // make sure it is enabled. Existing identical connections are kept.
    static void connectFromField(SoField *from, SoField *to);
    static void connectFromEngine(SoEngineOutput *from, SoField *to);
    // With no `from`: disconnect whatever drives the field. With `from`:
    // only a connection from that field is removed.
    static void disconnectField(SoField &field, SoField *from = nullptr);
    // Set a value without notifying anything that depends on the field.
    static void setVec3fDisabled(SoSFVec3f &field, const SbVec3f &value);

  protected:
    virtual ~MechPiece();

    // Reads as the toolkit's node kit does, and says which parts the file
    // gave a node of the wrong type: the toolkit drops those without a word.
    virtual SbBool readInstance(SoInput *in, unsigned short flags);

    // Before a piece wires itself: number fields a file filled with values
    // that are not finite get 0, with a message.
    void replaceNonFiniteValues();

    WorldInfo *world;
    SbPList *axlePtrs;
    // What the tick touches at this piece, filled as it wires: the piece
    // itself (its class's size), then its parts and engines.
    TickLookahead::Stop lookahead;
    void startLookahead(size_t pieceSize);

  private:
    struct FileNode;
    void noteWrongType(const SbName &name, std::vector<FileNode> &wrongTypes);
    bool readFieldsAhead(SoInput *in, std::vector<FileNode> &wrongTypes);
    bool readBinaryFields(SoInput *in, std::vector<FileNode> &wrongTypes);

    NotificationFilter notifications;
};

#endif
