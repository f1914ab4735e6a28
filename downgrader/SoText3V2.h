#ifndef DOWNGRADER_SO_TEXT3_V2_H
#define DOWNGRADER_SO_TEXT3_V2_H

// Stands in for Text3: its strings are written in 7-bit ASCII.

#include <Inventor/nodes/SoSubNode.h>
#include <Inventor/nodes/SoText3.h>

class SoText3V2 : public SoText3 {
    SO_NODE_HEADER(SoText3V2);

  public:
    SoText3V2();
    static void initClass();

    virtual void write(SoWriteAction *action);

  protected:
    virtual ~SoText3V2();
};

#endif
