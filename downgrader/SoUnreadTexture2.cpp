#include "SoUnreadTexture2.h"

SO_NODE_SOURCE(SoUnreadTexture2);

void SoUnreadTexture2::initClass() {
    SO__NODE_INIT_CLASS(SoUnreadTexture2, "Texture2", SoTexture2);
    SoType::overrideType(SoTexture2::getClassTypeId(), &SoUnreadTexture2::createInstance);
}

SoUnreadTexture2::SoUnreadTexture2() {
    SO_NODE_CONSTRUCTOR(SoUnreadTexture2);
    // Written as the toolkit's own Texture2, without a field description.
    isBuiltIn = TRUE;
}

SoUnreadTexture2::~SoUnreadTexture2() {}

SbBool SoUnreadTexture2::readInstance(SoInput *in, unsigned short flags) {
    // The toolkit's Texture2 reads its image file as the name changes; a
    // name read without notification stays just a name.
    SbBool wasEnabled = filename.enableNotify(FALSE);
    SbBool ok = SoFieldContainer::readInstance(in, flags);
    filename.enableNotify(wasEnabled);
    setReadStatus(ok);
    // As the toolkit leaves a texture whose file it has read: that file's
    // image stands in place of one given inline, and only the name is written.
    if (ok && filename.getValue().getLength() > 0)
        image.setDefault(TRUE);
    return ok;
}
