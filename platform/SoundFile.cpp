#include "platform/SoundFile.h"

#include "platform/RegularFile.h"

#include <af_vfs.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

// A descriptor as the library's virtual file, with size fields of the
// container and its chunks replaced where the library would read on
// without end: a container claiming more than the file holds, and a chunk
// whose size brings the library's 32-bit sum of chunk sizes back round.
struct FittedFile {
    int fd = -1;
    AFfileoffset position = 0;
    AFfileoffset size = 0;
    std::vector<std::pair<AFfileoffset, std::array<unsigned char, 4>>> sizeFields; // where, and the bytes shown
};

FittedFile &fitted(AFvirtualfile *v) { return *static_cast<FittedFile *>(v->closure); }

ssize_t fittedRead(AFvirtualfile *v, void *data, size_t bytes) {
    FittedFile &f = fitted(v);
    const ssize_t got = pread(f.fd, data, bytes, off_t(f.position));
    // The library reads on in a buffer a read cut short at the end of the
    // file left unfilled: it finds zeros there, not what the stack held.
    if (got >= 0 && size_t(got) < bytes)
        memset(static_cast<unsigned char *>(data) + got, 0, bytes - size_t(got));
    if (got <= 0)
        return got;
    for (const auto &field : f.sizeFields)
        for (AFfileoffset at = std::max(f.position, field.first);
             at < std::min(f.position + got, field.first + 4); at++)
            static_cast<unsigned char *>(data)[at - f.position] = field.second[size_t(at - field.first)];
    f.position += got;
    return got;
}

AFfileoffset fittedLength(AFvirtualfile *v) { return fitted(v).size; }

ssize_t fittedWrite(AFvirtualfile *, const void *, size_t) {
    errno = EBADF;
    return -1;
}

void fittedDestroy(AFvirtualfile *v) {
    close(fitted(v).fd);
    delete &fitted(v);
}

AFfileoffset fittedSeek(AFvirtualfile *v, AFfileoffset offset, int relative) {
    FittedFile &f = fitted(v);
    const AFfileoffset to = relative ? f.position + offset : offset;
    if (to < 0)
        return -1;
    return f.position = to;
}

AFfileoffset fittedTell(AFvirtualfile *v) { return fitted(v).position; }

} // namespace

AFfilehandle openSoundFile(const std::string &path) {
    // A FIFO or a device in place of the file would hold the sound's
    // thread, and its slot, for good.
    std::string reason;
    int fd = openRegularFile(path, reason);
    if (fd < 0)
        return AF_NULL_FILEHANDLE;
    if (afIdentifyFD(fd) == AF_FILE_UNKNOWN) {
        close(fd);
        return AF_NULL_FILEHANDLE;
    }
    return openSoundDescriptor(fd);
}

AFfilehandle openSoundDescriptor(int fd) {
    struct stat info;
    if (fstat(fd, &info) != 0) {
        close(fd);
        return AF_NULL_FILEHANDLE;
    }
    FittedFile *f = new FittedFile;
    f->fd = fd;
    f->size = AFfileoffset(info.st_size);
    // The size fields are big-endian in a FORM, little-endian in a RIFF.
    unsigned char head[12];
    const bool container = pread(fd, head, sizeof head, 0) == ssize_t(sizeof head) &&
                           (memcmp(head, "FORM", 4) == 0 || memcmp(head, "RIFF", 4) == 0);
    const bool big = container && head[0] == 'F';
    auto field = [&](const unsigned char *b) {
        return big ? uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]
                   : uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
    };
    auto show = [&](AFfileoffset at, uint64_t value) {
        std::array<unsigned char, 4> bytes;
        for (int i = 0; i < 4; i++)
            bytes[size_t(i)] = (unsigned char)(value >> (big ? 24 - 8 * i : 8 * i));
        f->sizeFields.emplace_back(at, bytes);
    };
    if (container) {
        const uint64_t holds = uint64_t(info.st_size) - 8;
        uint64_t end = 8 + uint64_t(field(head + 4));
        if (end - 8 > holds) {
            show(4, holds);
            end = 8 + holds;
        }
        // The chunks, each an id, a size and its bytes padded to an even
        // count; a size within 16 of 2^32 would keep the library in place.
        for (uint64_t at = 12; at + 8 <= end;) {
            unsigned char chunk[8];
            if (pread(fd, chunk, sizeof chunk, off_t(at)) != ssize_t(sizeof chunk))
                break;
            const uint64_t size = field(chunk + 4);
            if (size >= 0xfffffff0u) {
                show(AFfileoffset(at + 4), end - at - 8);
                break;
            }
            at += 8 + size + (size & 1);
        }
    }
    AFvirtualfile *v = af_virtual_file_new();
    if (v == nullptr) {
        close(fd);
        delete f;
        return AF_NULL_FILEHANDLE;
    }
    v->closure = f;
    v->read = fittedRead;
    v->length = fittedLength;
    v->write = fittedWrite;
    v->destroy = fittedDestroy;
    v->seek = fittedSeek;
    v->tell = fittedTell;
    // The library destroys the virtual file, closing fd, when it fails too.
    return afOpenVirtualFile(v, "r", AF_NULL_FILESETUP);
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
