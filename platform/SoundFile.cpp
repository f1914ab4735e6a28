#include "platform/SoundFile.h"

#include "platform/RegularFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

AFfilehandle openSoundFile(const std::string &path) {
    // A FIFO or a device in place of the file would hold the sound's
    // thread, and its slot, for good.
    std::string reason;
    int fd = openRegularFile(path, reason);
    if (fd < 0)
        return AF_NULL_FILEHANDLE;
    AFfilehandle file = AF_NULL_FILEHANDLE;
    if (afIdentifyFD(fd) != AF_FILE_UNKNOWN && soundFileWhole(fd) && lseek(fd, 0, SEEK_SET) == 0) {
        // The library owns the descriptor from here on, and closes it
        // itself when the file cannot be opened.
        file = afOpenFD(fd, "r", AF_NULL_FILESETUP);
        fd = -1;
    }
    if (fd >= 0)
        close(fd);
    return file;
}

bool soundFileWhole(int fd) {
    unsigned char head[8];
    struct stat info;
    if (pread(fd, head, sizeof head, 0) != ssize_t(sizeof head) || fstat(fd, &info) != 0)
        return true; // too short for a container: the library refuses it
    uint64_t claimed;
    if (memcmp(head, "FORM", 4) == 0)
        claimed = uint64_t(head[4]) << 24 | uint64_t(head[5]) << 16 | uint64_t(head[6]) << 8 | head[7];
    else if (memcmp(head, "RIFF", 4) == 0)
        claimed = uint64_t(head[7]) << 24 | uint64_t(head[6]) << 16 | uint64_t(head[5]) << 8 | head[4];
    else
        return true;
    return claimed + 8 <= uint64_t(info.st_size);
}

bool playableSoundRate(int rate) {
    static const int rates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000};
    return std::find(std::begin(rates), std::end(rates), rate) != std::end(rates);
}

int soundFileRate(AFfilehandle file) {
    const double rate = afGetRate(file, AF_DEFAULT_TRACK);
    return std::isfinite(rate) && rate >= 0 && rate < 2147483648.0 ? int(rate) : 0;
}

int prepareSoundSamples(AFfilehandle file, int channels, int &widthBits) {
    int format = 0;
    widthBits = 0;
    afGetSampleFormat(file, AF_DEFAULT_TRACK, &format, &widthBits);
    if (widthBits <= 0 || widthBits > 24)
        return 0;
    const int bytes = widthBits <= 8 ? 1 : widthBits <= 16 ? 2 : 4;
    // The port takes signed samples: the library converts unsigned ones, and
    // the players' buffers rely on the frame size it then delivers.
    afSetVirtualSampleFormat(file, AF_DEFAULT_TRACK, AF_SAMPFMT_TWOSCOMP, widthBits);
    if (afGetVirtualFrameSize(file, AF_DEFAULT_TRACK, 1) != bytes * channels)
        return 0;
    return bytes;
}

} // namespace platform
