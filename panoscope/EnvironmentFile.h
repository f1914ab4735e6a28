#ifndef PANOSCOPE_ENVIRONMENT_FILE_H
#define PANOSCOPE_ENVIRONMENT_FILE_H

// The environment file of the scene viewer: everything of a view that is
// not the scene (label, camera, environment, light group and, when it is
// on, the headlight), written and read without any window.

#include <string>

class SoCamera;
class SoDirectionalLight;
class SoEnvironment;
class SoGroup;
class SoLabel;
class SoSeparator;

extern const char *const psEnvironmentLabel;

// Writes the nodes in their order into one checked, atomic save; a null
// headlight writes none. `error` tells why it failed.
bool writeEnvironmentFile(const std::string &name, SoLabel *label, SoCamera *camera, SoEnvironment *environment,
                          SoGroup *lightGroup, SoDirectionalLight *headlight, std::string &error);

// What a read found; the nodes belong to `root` and live while it does.
struct PsEnvironmentContents {
    SoSeparator *root = nullptr; // referenced; the caller unrefs it
    SoCamera *camera = nullptr;
    SoEnvironment *environment = nullptr;
    SoGroup *lightGroup = nullptr;
    SoDirectionalLight *headlight = nullptr; // none: the headlight goes off
};

enum class PsEnvironmentRead {
    Read,         // contents filled
    CouldNotOpen, // "Error opening file: "
    Unreadable,   // "Error reading file: "
    NotFormatted, // no label or another label: nothing changes
    Refused,      // wrong node types or values that are not finite: nothing changes
};

// Reads a whole environment file through the scene reader and checks it
// before anything of it is used; `error` tells why it was refused.
PsEnvironmentRead readEnvironmentFile(const std::string &name, PsEnvironmentContents &contents, std::string &error);

#endif
