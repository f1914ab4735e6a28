#ifndef PANOSCOPE_PANOSCOPE_ARGS_H
#define PANOSCOPE_PANOSCOPE_ARGS_H

// Panoscope's command line: [-e environ.iv] [file.iv], or file.iv -e environ.iv.

extern const char *const panoscopeUsage; // "usage:  Panoscope [-e environ.iv] [file.iv]\n"

// False for a usage error. The names point into argv; null when not given.
bool parseArgs(int argc, char **argv, const char *&envFileName, const char *&sceneFileName);

#endif
