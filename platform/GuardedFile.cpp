#include "platform/GuardedFile.h"

#include "platform/SceneReadContext.h"

#include <Inventor/SoInput.h>
#include <Inventor/SbString.h>
#include <Inventor/SbPList.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodes/SoSeparator.h>

#include <memory>
#include <sys/stat.h>

SO_NODE_SOURCE(GuardedFile);

void GuardedFile::initClass() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    SO__NODE_INIT_CLASS(GuardedFile, "File", SoFile);
    SoType::overrideType(SoFile::getClassTypeId(), &GuardedFile::createInstance);
}

GuardedFile::GuardedFile() {
    SO_NODE_CONSTRUCTOR(GuardedFile);
    // Written as the toolkit's own File, without a field description.
    isBuiltIn = TRUE;
}

GuardedFile::~GuardedFile() {}

SbBool GuardedFile::readInstance(SoInput *in, unsigned short flags) {
    // The toolkit's File reads its file again whenever the name changes;
    // here the name is read quietly and the file read once, guarded.
    SbBool notify = name.enableNotify(FALSE);
    SbBool fieldsRead = SoFieldContainer::readInstance(in, flags);
    name.enableNotify(notify);
    if (!fieldsRead)
        return FALSE;
    return readNamedFile(in);
}

namespace platform {

std::string locateNamedFile(const std::string &name, const std::string &besideFolder) {
    struct stat info;
    if (name.empty() || name[0] == '/')
        return name;
    std::vector<std::string> candidates;
    if (!besideFolder.empty())
        candidates.push_back(besideFolder + "/" + name);
    const SbStringList &directories = SoInput::getDirectories();
    for (int i = 0; i < directories.getLength(); i++)
        candidates.push_back(std::string(directories[i]->getString()) + "/" + name);
    for (const std::string &candidate : candidates)
        if (stat(candidate.c_str(), &info) == 0)
            return candidate;
    return name;
}

} // namespace platform

bool GuardedFile::readNamedFile(SoInput *in) {
    std::unique_ptr<platform::ReadContext> own;
    std::unique_ptr<platform::CurrentReadContext> ownCurrent;
    platform::ReadContext *context = platform::ReadContext::current();
    if (context == nullptr) {
        // A program's own read of its own data: read it, still guarded.
        own = std::make_unique<platform::ReadContext>(platform::ReadMode::Isolated);
        ownCurrent = std::make_unique<platform::CurrentReadContext>(*own);
        context = own.get();
    }
    if (context->mode == platform::ReadMode::Readback)
        return true;

    const std::string named = name.getValue().getString();
    std::string besideFolder;
    if (!context->chain.empty())
        besideFolder = platform::folderOf(context->chain.back().name);
    else if (in->getCurFileName() != nullptr)
        besideFolder = platform::folderOf(in->getCurFileName());
    // The reason is given under the name of the outermost file; a file it
    // includes is named where it holds the fault.
    std::string holder = context->chain.size() > 1 ? context->chain.back().name + ": its" : "its";
    auto refuse = [&](const std::string &what) {
        if (context->refusal.empty())
            context->refusal = holder + " File node names \"" + named + "\", which " + what;
        return false;
    };

    // The name's default is no file's name: the toolkit's reader refuses it.
    if (name.isDefault()) {
        if (context->refusal.empty())
            context->refusal = holder + " File node names no file: its name is not set";
        return false;
    }
    std::string path = platform::locateNamedFile(named, besideFolder);
    struct stat info;
    if (named.empty() || stat(path.c_str(), &info) != 0)
        return refuse("cannot be found");
    if (S_ISDIR(info.st_mode))
        return refuse("is a directory");
    if (!S_ISREG(info.st_mode))
        return refuse("is not a regular file");
    platform::SceneFileId id{info.st_dev, info.st_ino};
    for (const auto &link : context->chain)
        if (link.id == id)
            return refuse("is already being read: the files include each other");
    if (context->chain.size() >= platform::maxFileChain)
        return refuse("lies deeper than " + std::to_string(platform::maxFileChain) + " File nodes");

    std::string bytes, reason;
    if (!platform::loadSceneFile(path, bytes, id, reason))
        return refuse(reason);
    context->chain.push_back({id, path});
    SoSeparator *contents = platform::readScannedBytes(bytes, path, platform::folderOf(path), reason);
    context->chain.pop_back();
    if (contents == nullptr) {
        if (!context->needsIsolation)
            refuse(reason);
        return false;
    }
    contents->ref();
    SoChildList *children = getChildren();
    for (int i = 0; i < contents->getNumChildren(); i++)
        children->append(contents->getChild(i));
    contents->unref();
    return true;
}
