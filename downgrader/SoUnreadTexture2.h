#ifndef DOWNGRADER_SO_UNREAD_TEXTURE2_H
#define DOWNGRADER_SO_UNREAD_TEXTURE2_H

// Stands in for Texture2 while a scene is read: the fields are read as they
// stand and the image file a texture names is left unread. Both versions
// write the file's name alone, so the image is never needed, and the
// toolkit's open of a named pipe would hold the conversion until some
// writer came.

#include <Inventor/nodes/SoSubNode.h>
#include <Inventor/nodes/SoTexture2.h>

class SoUnreadTexture2 : public SoTexture2 {
    SO_NODE_HEADER(SoUnreadTexture2);

  public:
    SoUnreadTexture2();
    static void initClass();

  protected:
    virtual SbBool readInstance(SoInput *in, unsigned short flags);
    virtual ~SoUnreadTexture2();
};

#endif
