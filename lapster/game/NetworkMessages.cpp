/*
 * Turns the race's message records into datagrams and back, field by field. Each encode chains
 * calls on a Writer, which starts with a zeroed buffer of the type's size and its head filled in.
 * Each decode passes a lambda to decodeBody, which checks the head, lets a Reader walk the body in
 * the same order and then replaces the caller's record. The sizes table, the encode chain and the
 * decode lambda of a type must change together, as must the other copies of the game.
 */
#include "game/NetworkMessages.h"

#include <cstring>

namespace {

// Indexed by message type, with a filler at 0; each entry counts the 8-byte head. A finish message
// is 8 for the head, 4 for the car number and padding and 8 for the time, which makes 20.
const size_t sizes[12] = {0, 40, 28, 36, 16, 20, 32, 12, 16, 8, 16, 16};

// Nothing checks at against the end of the buffer, so the fields and padding of a chain must add
// up to exactly the type's size. That size comes from message.type, which the record's constructor
// sets and which must not be altered before encoding.
class Writer {
  public:
    Writer(const NetworkMsg &message) : bytes(wireSize(message.type), 0) {
        bytes[0] = message.gameNumber;
        bytes[4] = message.type;
        at = 8;
    }
    Writer &u8(uint8_t value) {
        bytes[at++] = value;
        return *this;
    }
    // High byte first, whatever the machine's own order: 0x1234 goes out as 0x12, 0x34. u32 builds
    // on this, and f32 sends the float's bit pattern through u32.
    Writer &u16(uint16_t value) { return u8(uint8_t(value >> 8)).u8(uint8_t(value)); }
    Writer &u32(uint32_t value) { return u16(uint16_t(value >> 16)).u16(uint16_t(value)); }
    Writer &f32(float value) {
        uint32_t bits;
        memcpy(&bits, &value, 4);
        return u32(bits);
    }
    Writer &time(const SbTime &t) {
        timeval tv;
        t.getValue(&tv);
        // The toolkit makes a time from seconds just short of a whole one
        // with a full second of microseconds; peers take 0 to 999999.
        long long seconds = tv.tv_sec + tv.tv_usec / 1000000;
        // A time of 4 s and 1000000 µs becomes 5 s and 0 µs. The remainder of a negative time is
        // negative, so one second is borrowed: -1 s and -250000 µs becomes -2 s and 750000 µs,
        // still -1.25 s.
        long long micro = tv.tv_usec % 1000000;
        if (micro < 0) {
            micro += 1000000;
            seconds--;
        }
        return u32(uint32_t(int32_t(seconds))).u32(uint32_t(int32_t(micro)));
    }
    Writer &position(const TrackPosition &p) { return f32(p.distance).f32(p.lane); }
    // Skipping is enough to send zeros, because the buffer starts out zeroed.
    Writer &pad(size_t n) {
        at += n;
        return *this;
    }
    Datagram done() { return bytes; }

  private:
    Datagram bytes;
    size_t at = 0;
};

// Reads without checking bounds: head must have accepted the size first, and a body must not read
// past its type's size. The bytes are borrowed and have to outlive the reader.
class Reader {
  public:
    Reader(const unsigned char *bytes) : bytes(bytes), at(8) {}
    uint8_t u8() { return bytes[at++]; }
    uint16_t u16() {
        // The high byte is read in a statement of its own, because C++ does not fix which operand
        // of | is evaluated first. u32 and position split their reads for the same reason.
        uint16_t high = u8();
        return uint16_t(high << 8 | u8());
    }
    uint32_t u32() {
        uint32_t high = u16();
        return high << 16 | u16();
    }
    float f32() {
        uint32_t bits = u32();
        float value;
        memcpy(&value, &bits, 4);
        return value;
    }
    SbTime time() {
        timeval tv;
        tv.tv_sec = int32_t(u32());
        tv.tv_usec = int32_t(u32());
        return SbTime(&tv);
    }
    TrackPosition position() {
        float distance = f32();
        return TrackPosition(distance, f32());
    }
    void pad(size_t n) { at += n; }

  private:
    const unsigned char *bytes;
    size_t at;
};

// Checks the head and takes its fields; the body is the caller's.
bool head(const unsigned char *bytes, size_t size, NetworkMsg &message, uint8_t type) {
    // The size is tested before byte 4 is touched, so a datagram too short to hold a type is
    // refused without being read.
    if (bytes == nullptr || size < sizes[type] || bytes[4] != type)
        return false;
    message.gameNumber = bytes[0];
    message.type = type;
    return true;
}

// Decodes into a copy, so that a refused datagram leaves the record as it was.
template <class Message, class Body>
bool decodeBody(const unsigned char *bytes, size_t size, Message &m, uint8_t type, Body body) {
    Message d;
    if (!head(bytes, size, d, type))
        return false;
    Reader r(bytes);
    body(r, d);
    // The source address is not on the wire, so the one the caller put in the record is carried
    // over before the record is replaced.
    d.senderAddress = m.senderAddress;
    m = d;
    return true;
}

} // namespace

size_t wireSize(int type) { return type >= 1 && type <= 11 ? sizes[type] : 0; }

// The body is 4 bytes of car number, lane and padding, 8 of position, 12 for three floats and 8 of
// time; with the head that makes 40. A negative lane travels as its two's complement byte, so -1
// goes out as 255.
Datagram encode(const CarInfo &m) {
    return Writer(m)
        .u8(m.carNumber)
        .u8(uint8_t(m.targetLane))
        .pad(2)
        .position(m.position)
        .f32(m.speed)
        .f32(m.laneSpeed)
        .f32(m.screechAmount)
        .time(m.time)
        .done();
}

Datagram encode(const CarCrash &m) { return Writer(m).u8(m.carNumber).pad(3).time(m.time).position(m.position).done(); }

Datagram encode(const CarCollision &m) {
    return Writer(m).time(m.time).position(m.position).f32(m.side).u32(m.carAddress).u8(m.carNumber).pad(3).done();
}

Datagram encode(const RaceStartInfo &m) { return Writer(m).time(m.startTime).done(); }

Datagram encode(const CarFinish &m) { return Writer(m).u8(m.carNumber).pad(3).time(m.finishTime).done(); }

Datagram encode(const CarJoin &m) {
    Writer w(m);
    w.u8(m.carNumber);
    // The name takes exactly 15 bytes, longer ones cut and shorter ones filled with zeros. The
    // zero written after the loop ends even a full name, so a 15-byte name still arrives
    // terminated.
    for (size_t i = 0; i < 15; i++)
        w.u8(i < m.name.size() ? uint8_t(m.name[i]) : 0);
    return w.u8(0).pad(1).u16(uint16_t(m.points)).u16(uint16_t(m.counter)).pad(2).done();
}

// The padding after the car number carries nothing but is part of the type's 12 bytes, which
// receivers require.
Datagram encode(const CarExit &m) { return Writer(m).u8(m.carNumber).pad(3).done(); }

Datagram encode(const CarQuery &m) { return Writer(m).u32(m.carAddress).u8(m.carNumber).pad(3).done(); }

Datagram encode(const StartQuery &m) { return Writer(m).done(); }

Datagram encode(const FinishQuery &m) { return Writer(m).u32(m.carAddress).u8(m.carNumber).pad(3).done(); }

// Points are sent here in 32 bits, while a join message has only 16 for them.
Datagram encode(const CarPointTotal &m) { return Writer(m).u8(m.carNumber).pad(3).u32(uint32_t(m.points)).done(); }

bool decode(const unsigned char *bytes, size_t size, CarInfo &m) {
    return decodeBody(bytes, size, m, carInfoMessage, [](Reader &r, CarInfo &d) {
        d.carNumber = r.u8();
        // The cast back to a signed byte restores negative lanes: 255 becomes -1.
        d.targetLane = int8_t(r.u8());
        r.pad(2);
        d.position = r.position();
        d.speed = r.f32();
        d.laneSpeed = r.f32();
        d.screechAmount = r.f32();
        d.time = r.time();
    });
}

bool decode(const unsigned char *bytes, size_t size, CarCrash &m) {
    return decodeBody(bytes, size, m, carCrashMessage, [](Reader &r, CarCrash &d) {
        d.carNumber = r.u8();
        r.pad(3);
        d.time = r.time();
        d.position = r.position();
    });
}

// The padding after the last field is not skipped, since nothing is read behind it.
bool decode(const unsigned char *bytes, size_t size, CarCollision &m) {
    return decodeBody(bytes, size, m, carCollisionMessage, [](Reader &r, CarCollision &d) {
        d.time = r.time();
        d.position = r.position();
        d.side = r.f32();
        d.carAddress = r.u32();
        d.carNumber = r.u8();
    });
}

bool decode(const unsigned char *bytes, size_t size, RaceStartInfo &m) {
    return decodeBody(bytes, size, m, raceStartInfoMessage, [](Reader &r, RaceStartInfo &d) {
        d.startTime = r.time();
    });
}

bool decode(const unsigned char *bytes, size_t size, CarFinish &m) {
    return decodeBody(bytes, size, m, carFinishMessage, [](Reader &r, CarFinish &d) {
        d.carNumber = r.u8();
        r.pad(3);
        d.finishTime = r.time();
    });
}

bool decode(const unsigned char *bytes, size_t size, CarJoin &m) {
    return decodeBody(bytes, size, m, carJoinMessage, [](Reader &r, CarJoin &d) {
        d.carNumber = r.u8();
        // The name need not end in a zero: at most its 15 bytes, and no
        // control characters, ever reach a label or a terminal.
        bool ended = false;
        // The loop runs through all 15 bytes even after a zero, so that the fields behind the name
        // are read from their fixed places. The bytes 'A', tab, 'B', 0, 'x' give "A?B".
        for (int i = 0; i < 15; i++) {
            const uint8_t c = r.u8();
            if (c == 0)
                ended = true;
            if (!ended)
                d.name += (c < 32 || c == 127) ? '?' : char(c);
        }
        // Steps over the terminating zero and one byte of padding.
        r.pad(2);
        d.points = int16_t(r.u16());
        d.counter = int16_t(r.u16());
    });
}

bool decode(const unsigned char *bytes, size_t size, CarExit &m) {
    return decodeBody(bytes, size, m, carExitMessage, [](Reader &r, CarExit &d) {
        d.carNumber = r.u8();
    });
}

bool decode(const unsigned char *bytes, size_t size, CarQuery &m) {
    return decodeBody(bytes, size, m, carQueryMessage, [](Reader &r, CarQuery &d) {
        d.carAddress = r.u32();
        d.carNumber = r.u8();
    });
}

bool decode(const unsigned char *bytes, size_t size, StartQuery &m) {
    // This message is only a head, so an accepted head is the whole decode.
    return decodeBody(bytes, size, m, startQueryMessage, [](Reader &, StartQuery &) {});
}

bool decode(const unsigned char *bytes, size_t size, FinishQuery &m) {
    return decodeBody(bytes, size, m, finishQueryMessage, [](Reader &r, FinishQuery &d) {
        d.carAddress = r.u32();
        d.carNumber = r.u8();
    });
}

bool decode(const unsigned char *bytes, size_t size, CarPointTotal &m) {
    return decodeBody(bytes, size, m, carPointTotalMessage, [](Reader &r, CarPointTotal &d) {
        d.carNumber = r.u8();
        r.pad(3);
        d.points = int32_t(r.u32());
    });
}
