#ifndef PANOSCOPE_MY_FILE_READ_H
#define PANOSCOPE_MY_FILE_READ_H

// Reads a scene file of any format: Inventor and VRML 1.0 files directly,
// every other kind through the file-type router, which names a converter
// whose output is read. All data goes through the suite's guarded scene
// reader.

#include <Inventor/SbString.h>

#include <functional>
#include <string>
#include <vector>

class SoSeparator;

// The root of the file (unreferenced), or null with `errorText` set to a
// text of several lines for the user. `converted`, when given, tells
// whether the scene came from a converter rather than from the file itself.
SoSeparator *MyFileRead(const char *name, SbString &errorText, bool *converted = nullptr);

// Whether MyFileRead would hand the file to a converter: a readable regular
// file that is no Inventor or VRML 1.0 file.
bool needsConverter(const char *name);

// Called over and over while the router or a converter runs, so that the
// program's window goes on answering; returning false cancels the read,
// which then fails with a text that says so. None by default.
void setConversionWaitHandler(std::function<bool()> handler);

// The name a converted file's scene is saved under by default: the same
// with the Inventor extension ".iv" in place of its own.
std::string inventorNameFor(const std::string &name);

// The router run for foreign files ("filemorph", found on PATH); tests
// point it at fakes.
void setFileRouterForTesting(const std::string &router);

// Splits a converter command line into words as a POSIX shell would quote
// them (single and double quotes, backslashes), with nothing expanded and
// no shell run: false when a quote is left open.
bool splitCommandLine(const std::string &line, std::vector<std::string> &words);

#endif
