#include "SoUnreadFile.h"

SO_NODE_SOURCE(SoUnreadFile);

void SoUnreadFile::initClass() {
    SO__NODE_INIT_CLASS(SoUnreadFile, "File", SoFile);
    SoType::overrideType(SoFile::getClassTypeId(), &SoUnreadFile::createInstance);
}

SoUnreadFile::SoUnreadFile() {
    SO_NODE_CONSTRUCTOR(SoUnreadFile);
    // Written as the toolkit's own File, without a field description.
    isBuiltIn = TRUE;
}

SoUnreadFile::~SoUnreadFile() {}

SbBool SoUnreadFile::readInstance(SoInput *in, unsigned short flags) {
    // The toolkit's File reads its file as soon as the name changes; a
    // name read without notification stays just a name.
    SbBool wasEnabled = name.enableNotify(FALSE);
    SbBool ok = SoFieldContainer::readInstance(in, flags);
    name.enableNotify(wasEnabled);
    return ok;
}
