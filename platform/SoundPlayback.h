#ifndef PLATFORM_SOUND_PLAYBACK_H
#define PLATFORM_SOUND_PLAYBACK_H

// The sample loops the game sound players share: a file played once (or
// repeated for a time) block by block, a whole file read for looping, and
// the resampling of a looping sound whose pitch glides across a block.

#include "platform/AudioPort.h"

#include <audiofile.h>

#include <vector>

namespace platform {

// A sound thread's wait before it starts, or while its sound is off.
void sleepSeconds(double seconds);

// Plays the file from its start in blocks of blockFrames frames; with a
// duration > 0 it starts again at the end until that many seconds were
// played. Stops early when the port stops taking samples.
void playSoundBlocks(AFfilehandle file, AudioPort &port, int channels, int bytesPerSample, int rate,
                     int blockFrames, double duration);

// Reads every frame of the file (frameBytes each) for a loop; false for an
// empty, oversized or short file.
bool readWholeSound(AFfilehandle file, size_t frameBytes, std::vector<unsigned char> &sound, long &frames);

// The input frame a resampler takes for a phase, wrapped into [0, frames)
// whatever the phase's sign, moving the phase by whole loops; frames > 0.
long wrapFrame(double &phase, long frames);

// Fills blockFrames frames of out from the looped sound, the pitch going
// linearly from `from` to `to` across the block; the phase carries on.
void resampleBlock(const std::vector<unsigned char> &sound, long frames, size_t frameBytes, unsigned char *out,
                   int blockFrames, double &phase, float from, float to);

} // namespace platform

#endif
