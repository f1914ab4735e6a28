#ifndef DOWNGRADER_SO_PACKED_COLOR_V2_H
#define DOWNGRADER_SO_PACKED_COLOR_V2_H

// Stands in for PackedColor: its colours are written in the older field
// "rgba", whose byte order is the reverse of orderedRGBA.

#include <Inventor/fields/SoMFUInt32.h>
#include <Inventor/nodes/SoPackedColor.h>
#include <Inventor/nodes/SoSubNode.h>

class SoPackedColorV2 : public SoPackedColor {
    SO_NODE_HEADER(SoPackedColorV2);

  public:
    SoMFUInt32 rgba;

    SoPackedColorV2();
    static void initClass();

    virtual void write(SoWriteAction *action);

  protected:
    virtual ~SoPackedColorV2();
};

#endif
