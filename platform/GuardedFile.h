#ifndef PLATFORM_GUARDED_FILE_H
#define PLATFORM_GUARDED_FILE_H

// Stands in for the toolkit's File node while scenes are read: the file it
// names goes through the same scan as any scene from outside, only regular
// files are read, and a file that is already being read (a file including
// itself, directly or through others) is refused instead of read for ever.

#include <Inventor/nodes/SoFile.h>
#include <Inventor/nodes/SoSubNode.h>

#include <string>

class GuardedFile : public SoFile {
    SO_NODE_HEADER(GuardedFile);

  public:
    GuardedFile();
    // Registers the class over the toolkit's File; later calls do nothing.
    static void initClass();

  protected:
    virtual SbBool readInstance(SoInput *in, unsigned short flags);
    virtual ~GuardedFile();

  private:
    bool readNamedFile(SoInput *in);
};

namespace platform {

// The file a File node names, as the toolkit looks for it: absolute as it
// stands, otherwise the first that exists in `besideFolder` (when given),
// then in the toolkit's search directories; the name itself when none does.
std::string locateNamedFile(const std::string &name, const std::string &besideFolder);

} // namespace platform

#endif
