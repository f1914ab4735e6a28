#ifndef PLATFORM_GUARDED_TEXTURE2_H
#define PLATFORM_GUARDED_TEXTURE2_H

// Stands in for the toolkit's Texture2 while the reading process reads a
// scene: the image file a texture names is opened by the toolkit only when
// it is a regular file. The toolkit's open of a named pipe waits for a
// writer, and a device may never end; either held the read until its time
// ran out. Everything else is the toolkit's own texture.

#include <Inventor/nodes/SoSubNode.h>
#include <Inventor/nodes/SoTexture2.h>

class GuardedTexture2 : public SoTexture2 {
    SO_NODE_HEADER(GuardedTexture2);

  public:
    GuardedTexture2();
    // Registers the class over the toolkit's Texture2, unless the program
    // has put a Texture2 of its own there; later calls do nothing.
    static void initClass();

  protected:
    virtual SbBool readInstance(SoInput *in, unsigned short flags);
    virtual ~GuardedTexture2();
};

#endif
