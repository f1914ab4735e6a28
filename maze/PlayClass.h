#ifndef MAZE_PLAY_CLASS_H
#define MAZE_PLAY_CLASS_H

// PlayClass: one sound effect player, named in its messages and on its
// audio port. It plays one AIFF or AIFF-C file in a sound thread of its
// own, once or looping, with an optional fade-in, fade-out, total playing
// time, maximum level and a callback after a successful play. Without
// audio hardware it stays silent.

#include "platform/AudioPort.h"

#include <audiofile.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

class PlayClass {
  public:
    typedef void (*Callback)(void *data, PlayClass *player);

    // The fade modes of attenuatesamps.
    enum { fadeInMode = 0, fadeOutMode = 1, constantMode = 2 };

    explicit PlayClass(const char *name);
    // Stops a play still running and waits for it.
    ~PlayClass();
    PlayClass(const PlayClass &) = delete;
    PlayClass &operator=(const PlayClass &) = delete;

    void setFilename(const char *name);
    void setVerbose(int on);
    void setQuiet(int on);
    void setRude(int on);
    void setCallback(Callback callback, void *data);
    void setLoop(short on);
    void setTime(double seconds); // the total playing time, fade-out included
    void setInTime(double seconds);
    void setOutTime(double seconds);
    void setMaxOutputLevel(double level);

    int getIsLive() const { return isLive; }
    int donep() const { return done; }

    // 1 when a play thread was started; -1 without a file, without audio
    // hardware or a free port, or while this player still plays.
    int start();
    // Ends a running play at its next block and waits for it; -1 when none ran.
    int stop();
    // Begins the fade-out now, when an out-time is set.
    void fadeOut();

    // The play thread's entry.
    static void go(void *player);
    // Plays on the calling thread: 1 for a successful play, -1 otherwise
    // (also while another play of this player runs).
    int beginPlaying();

    // Scales sampleCount signed samples of sampleWidth bytes (1, 2 or 4) by
    // maxLevel x fadeLevel; in the fade modes fadeLevel then moves by
    // blockSeconds / fadeTime over the block, towards 1 (in) or 0 (out).
    // A fade of no time jumps at once and leaves the block as it is.
    static void attenuatesamps(void *buffer, int sampleWidth, int sampleCount, double blockSeconds,
                               double maxLevel, double &fadeLevel, double fadeTime, int mode, int verbose = 0);

  private:
    // What one play reads of the settings, taken when it begins, so a
    // setter called meanwhile changes only the next play.
    struct Settings {
        std::string filename;
        int verbose = 0, quiet = 0;
        short looping = 0, timeSet = 0;
        double inTime = 0, totalTime = 0, outTime = 0, maxOutputLevel = 1;
        Callback callback = nullptr;
        void *callbackData = nullptr;
    };

    int play();
    int init_audio(AFfilehandle file, const Settings &settings, std::unique_ptr<platform::AudioPort> &port);
    int play_audio_samps(AFfilehandle file, const Settings &settings, platform::AudioPort &port);
    // The fades of one block about to be written, t seconds into the play.
    // False once a fade-out has reached silence.
    bool applyFades(const Settings &settings, double t, double duration, int frames);
    void finished();

    std::string playerName;
    mutable std::mutex settingsMutex;
    Settings settings;
    int rude = 0;

    // Between the main thread and the play thread.
    std::atomic<int> done{1};
    std::atomic<int> isLive{0};
    std::atomic<int> stopRequested{0};
    std::atomic<short> fadingIn{0}, fadingOut{0};
    std::mutex doneMutex;
    std::condition_variable doneChanged;

    // The play thread's own.
    int fileFormat = 0;
    int bytesPerSample = 0, sampleWidth = 0, channels = 0;
    int outputRate = 0;
    int blockBytes = 0, blockSamples = 0, blockFrames = 0;
    double secondsPerFrame = 0, secondsPerBlock = 0;
    int compression = 0;
    double fileRate = 0;
    double fadeLevel = 1;
    std::unique_ptr<char[]> sampleBuffer;
};

#endif
