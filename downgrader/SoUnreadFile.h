#ifndef DOWNGRADER_SO_UNREAD_FILE_H
#define DOWNGRADER_SO_UNREAD_FILE_H

// Stands in for File while a scene is read: only the name is read, so that
// the converter opens the named file itself, where it can see a file that
// includes itself instead of following the toolkit down until the stack ends.

#include <Inventor/nodes/SoFile.h>
#include <Inventor/nodes/SoSubNode.h>

class SoUnreadFile : public SoFile {
    SO_NODE_HEADER(SoUnreadFile);

  public:
    SoUnreadFile();
    static void initClass();

  protected:
    virtual SbBool readInstance(SoInput *in, unsigned short flags);
    virtual ~SoUnreadFile();
};

#endif
