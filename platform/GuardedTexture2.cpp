#include "platform/GuardedTexture2.h"

#include "platform/GuardedFile.h"
#include "platform/SceneReadContext.h"

#include <sys/stat.h>

SO_NODE_SOURCE(GuardedTexture2);

void GuardedTexture2::initClass() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // A program's own Texture2 (one that never reads images, say) stays.
    SoNode *standing = static_cast<SoNode *>(SoTexture2::getClassTypeId().createInstance());
    standing->ref();
    bool toolkitOwn = standing->getTypeId() == SoTexture2::getClassTypeId();
    standing->unref();
    if (!toolkitOwn)
        return;
    SO__NODE_INIT_CLASS(GuardedTexture2, "Texture2", SoTexture2);
    SoType::overrideType(SoTexture2::getClassTypeId(), &GuardedTexture2::createInstance);
}

GuardedTexture2::GuardedTexture2() {
    SO_NODE_CONSTRUCTOR(GuardedTexture2);
    // Written as the toolkit's own Texture2, without a field description.
    isBuiltIn = TRUE;
}

GuardedTexture2::~GuardedTexture2() {}

SbBool GuardedTexture2::readInstance(SoInput *in, unsigned short flags) {
    // The name is read quietly and looked at before the toolkit opens it.
    SbBool notify = filename.enableNotify(FALSE);
    SbBool fieldsRead = SoFieldContainer::readInstance(in, flags);
    filename.enableNotify(notify);
    setReadStatus(fieldsRead);
    if (!fieldsRead)
        return FALSE;
    const std::string named = filename.getValue().getString();
    if (named.empty())
        return TRUE;
    // Where the toolkit will look: the search directories, which hold the
    // scene's folder for the length of the read.
    std::string path = platform::locateNamedFile(named, "");
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        platform::ReadContext *context = platform::ReadContext::current();
        if (context != nullptr && context->refusal.empty()) {
            std::string holder = context->chain.size() > 1 ? context->chain.back().name + ": its" : "its";
            context->refusal = holder + " Texture2 node names \"" + named + "\", which " +
                               (S_ISDIR(info.st_mode) ? "is a directory" : "is not a regular file");
        }
        return FALSE;
    }
    // The toolkit reads the image as the name changes.
    filename.touch();
    return TRUE;
}
