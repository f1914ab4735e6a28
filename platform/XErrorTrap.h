#ifndef PLATFORM_X_ERROR_TRAP_H
#define PLATFORM_X_ERROR_TRAP_H

// Xlib's default handler ends the program on any X protocol error. Around
// work whose failure must not cost the user an unsaved scene (printing,
// where the server may refuse the GL context or pixmap asked for), a trap
// takes every X error instead and tells what they were: of its display and
// of any other connection opened meanwhile, as the toolkit's offscreen
// renderer opens one of its own.

#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace platform {

class XErrorTrap {
  public:
    // Syncs first, so that errors of earlier requests still go to the
    // handler in place before.
    explicit XErrorTrap(Display *display);
    // Syncs, then puts the previous handler back.
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap &) = delete;
    XErrorTrap &operator=(const XErrorTrap &) = delete;

    // The errors caught so far, as Xlib describes them, after a sync.
    std::vector<std::string> errors();

  private:
    friend class XErrorTrapHandler;
    Display *display;
    void *previous = nullptr; // Xlib's handler type, kept out of this header
    XErrorTrap *outer = nullptr;
    std::vector<std::string> caught;
};

} // namespace platform

#endif
