#ifndef PLATFORM_WINDOW_CLOSE_H
#define PLATFORM_WINDOW_CLOSE_H

// The window manager's close of a top-level window, for the programs and
// for the help tools, which use Motif without the toolkit.

#include <X11/Intrinsic.h>

#include <functional>

namespace platform {

// Makes the window manager's close of a top-level shell run `onClose` in
// place of the shell's default, which ends the program at once.
void onWindowClose(Widget shell, std::function<void()> onClose);

} // namespace platform

#endif
