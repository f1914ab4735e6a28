#ifndef DOWNGRADER_SO_LOD_V2_H
#define DOWNGRADER_SO_LOD_V2_H

// Stands in for LOD while a scene is read and written for version 2.0: it is
// written as an unknown class whose alternate representation is a
// LevelOfDetail holding its children, with screen areas derived from ranges.

#include <Inventor/fields/SoSFNode.h>
#include <Inventor/nodes/SoLOD.h>
#include <Inventor/nodes/SoSubNode.h>

class SoLODV2 : public SoLOD {
    SO_NODE_HEADER(SoLODV2);

  public:
    SoSFNode alternateRep;

    SoLODV2();
    static void initClass();

    virtual void write(SoWriteAction *action);

  protected:
    virtual ~SoLODV2();
};

#endif
