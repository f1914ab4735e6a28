#ifndef PLATFORM_SOUND_FILE_H
#define PLATFORM_SOUND_FILE_H

// The sound players' common reading of AIFF and AIFF-C files: opening a
// regular file with the audio file library, the rates they play, and the
// sample size the audio port takes for a file's sample width.

#include <audiofile.h>

#include <string>

namespace platform {

// The file opened for reading, or AF_NULL_FILEHANDLE when it is not a
// regular file the library knows.
AFfilehandle openSoundFile(const std::string &path);

// The sound file open on fd opened with the library, which owns fd from
// then on and closes it on failure too. A FORM (AIFF, AIFF-C) or RIFF
// container that says it holds more than the file does is shown to the
// library as ending where the file ends: the library reads chunk headers
// past the end for as long as the container's size runs, which for a size
// of gigabytes held the player for good, while a file merely cut short
// still plays what it holds.
AFfilehandle openSoundDescriptor(int fd);

// 8000, 11025, 16000, 22050, 32000, 44100 or 48000 frames per second.
bool playableSoundRate(int rate);

// The file's rate in whole frames per second, or 0 when its header holds
// one no integer carries (infinite, not a number, negative or huge).
int soundFileRate(AFfilehandle file);

// Bytes per sample on the port for the file's width (1 up to 8 bits, 2 up
// to 16, 4 up to 24), with the library set to hand over signed samples of
// that size; 0 when the width is wider or unknown (`widthBits` says which).
int prepareSoundSamples(AFfilehandle file, int channels, int &widthBits);

} // namespace platform

#endif
