#ifndef DOWNGRADER_SO_TEXT2_V2_H
#define DOWNGRADER_SO_TEXT2_V2_H

// Stands in for Text2: its strings are written in 7-bit ASCII.

#include <Inventor/nodes/SoSubNode.h>
#include <Inventor/nodes/SoText2.h>

class SoText2V2 : public SoText2 {
    SO_NODE_HEADER(SoText2V2);

  public:
    SoText2V2();
    static void initClass();

    virtual void write(SoWriteAction *action);

  protected:
    virtual ~SoText2V2();
};

#endif
