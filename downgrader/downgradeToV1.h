#ifndef DOWNGRADER_DOWNGRADE_TO_V1_H
#define DOWNGRADER_DOWNGRADE_TO_V1_H

// The converter: command line, reading, File-node expansion, conversion of
// the scene for file-format version 1.0 or 2.0, and writing.

#include <Inventor/SbPList.h>

#include <cstdio>

class SoError;
class SoInput;
class SoNode;
class SoPath;
class SoPathList;

// The whole run of the program; returns its exit status (0 or -1).
int downgraderMain(int argc, char **argv);

// The conversion process's work on the input the command line named
// (standard input when none): read, convert and write into out. 0 when
// the scene was written; otherwise it has said why.
int convertInto(FILE *out);

// Parses the command line into the program-wide settings; exits with
// status -1 after the usage text on a bad option or target version.
void getargs(int argc, char **argv);

// Reads every object of the input: paths into the list, nodes under one
// new group handed back in root with one reference (none when nothing but
// paths or nothing at all was read). False when the input holds a read error.
bool readAll(SoInput *in, SoPathList &paths, SoNode *&root);

// Rebuilds a path over a converted head, following the old child indices
// as far as they still lead somewhere.
SoPath *recreatePath(SbPList &indices, SoNode *head);

void readErrorCB(const SoError *error, void *data);

// Replaces every File node at and below the root by a group of copies of
// its children.
void expandFileNodes(SoNode *&root);

// The version-1.0 form of a scene graph.
SoNode *downgradeToV1(SoNode *root);
SoNode *downgradeCopy(SoNode *node);
// The version-2.0 form of a scene graph. Vertex shapes with their own
// properties are written after them in separators of their own, for both
// versions, as the writer meets them.
SoNode *downgradeToV2(SoNode *node);

// Class registration in the order the conversion needs: the version-2
// substitutes before reading, the version-1 classes after it.
void registerReadSubstitutes(float targetVersion);
void registerVersion1Classes();

#endif
