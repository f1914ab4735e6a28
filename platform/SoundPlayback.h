#ifndef PLATFORM_SOUND_PLAYBACK_H
#define PLATFORM_SOUND_PLAYBACK_H

// What the sound players share: the test for a free port, a sound file
// opened with its format and the port it plays through, a file played once
// (or repeated for a time) block by block, a whole file read for looping,
// and the resampling of a looping sound whose pitch glides across a block.

#include "platform/AudioPort.h"

#include <audiofile.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Whether a port can be opened now. A player tries one before it starts a
// sound's thread and drops the sound when there is none.
bool audioPortFree();

// The frames a player writes at a time: a twentieth of a second.
int soundBlockFrames(int rate);

// A port playing at the rate, its queue holding two blocks of
// soundBlockFrames(rate) frames; null when none opens.
std::unique_ptr<AudioPort> openSoundPort(const std::string &name, int rate, int bytesPerSample, int channels);

// A sound file opened for playing, its format, and the port it plays through.
struct SoundStream {
    std::string path;
    AFfilehandle file = AF_NULL_FILEHANDLE;
    std::unique_ptr<AudioPort> port;
    int rate = 0;
    int bytesPerSample = 0; // also the port's sample width: 1, 2 or 4
    int channels = 0;
    int blockFrames = 0;

    SoundStream() = default;
    SoundStream(const SoundStream &) = delete;
    SoundStream &operator=(const SoundStream &) = delete;
    ~SoundStream() { close(); }

    size_t frameBytes() const { return size_t(bytesPerSample) * size_t(channels); }
    // Plays out what the port holds and closes it, then the file.
    void close();
};

// Opens stream.path and takes its format: 1 or 2 channels, a playable rate
// and samples of up to 24 bits. With `messages` an unplayable rate or width
// prints the sound classes' message naming the file. False on any failure.
bool openSoundStream(SoundStream &stream, bool messages);

// Opens the stream's port (see openSoundPort) under the name.
bool openStreamPort(SoundStream &stream, const std::string &name);

// A game's request for one sound: made by the requester, owned and deleted
// by the sound's thread. Control is what the game and a looping sound's
// thread share; its atomic `ended` is set once the sound is gone, so the
// game sees the slot empty only after the port has played out.
template <class Control> struct SoundRequest : SoundStream {
    std::string name; // also the name of its audio port
    int continuous = 0;
    int id = -1;
    float pitch = 1; // the pitch a loop plays at
    float previousPitch = 1;
    float duration = 0; // seconds to keep playing a one-shot file; 0 plays it once
    float delay = 0;    // seconds to wait before playing
    std::shared_ptr<Control> control;

    ~SoundRequest() {
        close();
        if (control)
            control->ended = true;
    }
};

// A sound thread's wait before it starts, or while its sound is off.
void sleepSeconds(double seconds);

// Plays the stream's file from its start through its port, a block at a
// time; with a duration > 0 it starts again at the end until that many
// seconds were played. Stops early when the port stops taking samples.
void playSoundBlocks(SoundStream &stream, double duration);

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

// Plays a request through a port of its own named after it, after its
// delay: a continuous one by calling loop(), any other as its file's
// blocks (see playSoundBlocks). False when no port opens.
template <class Control, class Loop> bool playRequest(SoundRequest<Control> &request, Loop loop) {
    if (!openStreamPort(request, request.name))
        return false;
    sleepSeconds(request.delay);
    if (request.continuous)
        loop();
    else
        playSoundBlocks(request, request.duration);
    request.close();
    return true;
}

} // namespace platform

#endif
