#ifndef PLATFORM_MENU_ACCELERATOR_H
#define PLATFORM_MENU_ACCELERATOR_H

// Menu accelerators are written in the translation form "Alt <Key> s".
// Motif's menus read everything after the ">" as the key's name, so the
// blank there makes a key " s" that no key press matches and the
// accelerator never fires; the blanks after each ">" have to go.

#include <string>

namespace platform {

// "Alt <Key> s" becomes "Alt <Key>s"; other text is left as it is.
std::string motifAccelerator(const std::string &accelerator);

} // namespace platform

#endif
