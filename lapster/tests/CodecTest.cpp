/*
 * Checks the byte layout of the race messages and what decoding refuses or repairs. One table
 * holds, for each message type, a filled-in message, its expected bytes as hex and a function that
 * decodes and encodes again. The main test runs that table in both directions, and smaller tests
 * cover times, records of the wrong type and names. In the hex, byte 0 is the game number, byte 4
 * the type, and the fields of the type start at byte 8.
 */
#include "game/NetworkMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// Blanks are dropped first, so the hex can be grouped by field. The digits are then taken in
// pairs, and a single digit left at the end is ignored.
Datagram bytesOf(const std::string &hex) {
    Datagram bytes;
    std::string digits;
    for (char c : hex)
        if (c != ' ')
            digits += c;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(uint8_t(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Takes and returns the message by value, so a temporary can be passed and the table entry needs
// one line for the game number 7.
template <class M> M withGame(M m) {
    m.gameNumber = 7;
    return m;
}

// Field values shared by the table: 10.25 = 41240000, 2 = 40000000,
// 1.5 = 3fc00000, -2 = c0000000, -40 = c2200000; 3.5 s = 3 s 500000 us.
const SbTime stateTime(3.5);
const TrackPosition where(10.25f, 2);

// The two functions hide the message type, which lets messages of unrelated classes stand in one
// array.
struct CodecCase {
    const char *name;
    std::function<Datagram()> encoded;
    std::function<bool(const Datagram &, Datagram &)> roundTrip; // decode, then encode again
    const char *wire;
};

template <class M> std::function<bool(const Datagram &, Datagram &)> roundTrip() {
    return [](const Datagram &in, Datagram &out) {
        M m;
        // On a refusal the output is left as it was, so callers look at it after a true result.
        if (!decode(in.data(), in.size(), m))
            return false;
        out = encode(m);
        return true;
    };
}

const CodecCase cases[] = {
    {"CarInfo",
     [] {
         CarInfo m = withGame(CarInfo());
         m.carNumber = 5;
         // A lane of -1 goes out as the single byte ff, right after the car number 05.
         m.targetLane = -1;
         m.position = where;
         m.speed = 1.5f;
         m.laneSpeed = -2;
         m.screechAmount = -40;
         m.time = stateTime;
         return encode(m);
     },
     roundTrip<CarInfo>(),
     "07000000 01000000 05ff0000 41240000 40000000 3fc00000 c0000000 c2200000 00000003 0007a120"},
    {"CarCrash",
     [] {
         CarCrash m = withGame(CarCrash());
         m.carNumber = 5;
         m.time = stateTime;
         m.position = where;
         return encode(m);
     },
     roundTrip<CarCrash>(), "07000000 02000000 05000000 00000003 0007a120 41240000 40000000"},
    {"CarCollision",
     [] {
         CarCollision m = withGame(CarCollision());
         m.time = stateTime;
         m.position = where;
         m.side = -2;
         // The address and number name a car; the number takes one byte and three zero bytes fill
         // up the word.
         m.carAddress = 0x0a000002;
         m.carNumber = 5;
         return encode(m);
     },
     roundTrip<CarCollision>(), "07000000 03000000 00000003 0007a120 41240000 40000000 c0000000 0a000002 05000000"},
    {"RaceStartInfo",
     [] {
         RaceStartInfo m = withGame(RaceStartInfo());
         m.startTime = SbTime(45.0);
         return encode(m);
     },
     roundTrip<RaceStartInfo>(), "07000000 04000000 0000002d 00000000"},
    {"CarFinish",
     [] {
         CarFinish m = withGame(CarFinish());
         m.carNumber = 5;
         m.finishTime = stateTime;
         return encode(m);
     },
     roundTrip<CarFinish>(), "07000000 05000000 05000000 00000003 0007a120"},
    {"CarJoin",
     [] {
         CarJoin m = withGame(CarJoin());
         m.carNumber = 5;
         m.name = "Ann";
         // Here the points take two bytes (000d) at offset 26 and the counter two (0002) at 28,
         // after the 15 name bytes at 9 to 23 and the zero at 24.
         m.points = 13;
         m.counter = 2;
         return encode(m);
     },
     roundTrip<CarJoin>(), "07000000 06000000 05 416e6e 000000000000000000000000 00 00 000d 0002 0000"},
    {"CarExit",
     [] {
         CarExit m = withGame(CarExit());
         m.carNumber = 5;
         return encode(m);
     },
     roundTrip<CarExit>(), "07000000 07000000 05000000"},
    {"CarQuery",
     [] {
         CarQuery m = withGame(CarQuery());
         m.carAddress = 0x0a000002;
         m.carNumber = 5;
         return encode(m);
     },
     roundTrip<CarQuery>(), "07000000 08000000 0a000002 05000000"},
    {"StartQuery", [] { return encode(withGame(StartQuery())); }, roundTrip<StartQuery>(), "07000000 09000000"},
    {"FinishQuery",
     [] {
         FinishQuery m = withGame(FinishQuery());
         m.carAddress = 0x0a000002;
         m.carNumber = 5;
         return encode(m);
     },
     roundTrip<FinishQuery>(), "07000000 0a000000 0a000002 05000000"},
    {"CarPointTotal",
     [] {
         CarPointTotal m = withGame(CarPointTotal());
         m.carNumber = 5;
         // Unlike in CarJoin, the points fill four bytes here, 0000000d.
         m.points = 13;
         return encode(m);
     },
     roundTrip<CarPointTotal>(), "07000000 0b000000 05000000 0000000d"},
};

TEST(Codec, EveryTypeHasItsByteLayoutInNetworkOrder) {
    for (const CodecCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Datagram wire = bytesOf(c.wire);
        EXPECT_EQ(c.encoded(), wire);
        // The type byte read from the expected bytes is the key for wireSize, so the size table is
        // checked against the layout as well.
        EXPECT_EQ(wire.size(), wireSize(wire[4]));
        Datagram again;
        ASSERT_TRUE(c.roundTrip(wire, again));
        // Comparing bytes after a second encode finds a field lost or mixed up in decoding,
        // without a comparison for each message class.
        EXPECT_EQ(again, wire);
        // One byte short is refused; padding and extra bytes are not read.
        Datagram shorter(wire.begin(), wire.end() - 1);
        EXPECT_FALSE(c.roundTrip(shorter, again));
        Datagram longer = wire;
        longer.push_back(0xff);
        ASSERT_TRUE(c.roundTrip(longer, again));
        EXPECT_EQ(again, wire);
    }
}

// Times go out as whole seconds and 0 to 999999 microseconds, however
// the toolkit holds them.
TEST(Codec, TimesGoOutWithMicrosecondsBelowASecond) {
    // The toolkit may hold a microsecond part of a million or more, or below 0, and the surplus
    // must move into the seconds. 108 s and 2500000 us is 110.5 s, sent as 6e (110) and 7a120
    // (500000). 108 s less 1 us is 107 s (6b) and 999999 us (f423f).
    const struct {
        SbTime time;
        const char *wire; // its 8 bytes
    } times[] = {
        {SbTime(108.9999999), "0000006d 00000000"}, // held as 108 s and 1000000 us
        {SbTime(108, 2500000), "0000006e 0007a120"},
        {SbTime(108, -1), "0000006b 000f423f"},
        {SbTime(3.5), "00000003 0007a120"},
    };
    for (const auto &c : times) {
        RaceStartInfo start = withGame(RaceStartInfo());
        start.startTime = c.time;
        EXPECT_EQ(encode(start), bytesOf(std::string("07000000 04000000 ") + c.wire)) << c.time.getValue();
    }
}

TEST(Codec, ARecordOfAnotherTypeIsRefusedAndLeftAlone) {
    // Index 1 is the CarCrash entry, so the order of the table matters here.
    const Datagram crash = bytesOf(cases[1].wire);
    CarFinish finish;
    finish.carNumber = 9;
    EXPECT_FALSE(decode(crash.data(), crash.size(), finish));
    // The 9 set before the call shows that a refused record changes nothing in the message.
    EXPECT_EQ(finish.carNumber, 9);
    // The types run from 1 to 11; the numbers on either side have no size.
    EXPECT_EQ(wireSize(0), 0u);
    EXPECT_EQ(wireSize(12), 0u);
}

TEST(Codec, AJoinNameIsCutAtFifteenBytesAndItsZeroAndCleanedOfControls) {
    // The second name ends at its zero, so the C behind it is lost. In the third, the control
    // bytes 1b and 0a each become a question mark while the printable bytes around them stay.
    const struct {
        const char *nameBytes; // the 15 bytes at offset 9, as hex
        const char *name;
    } names[] = {
        {"414243444546474849 4a4b4c4d4e4f", "ABCDEFGHIJKLMNO"}, // no zero at all
        {"41420043 0000000000000000000000", "AB"},
        {"411b5b32 4a0a420000000000000000", "A?[2J?B"},
    };
    for (auto c : names) {
        Datagram wire = bytesOf(std::string("07000000 06000000 05 ") + c.nameBytes + " 00 00 0000 0000 0000");
        ASSERT_EQ(wire.size(), 32u) << c.name;
        wire[24] = 'Z'; // the terminating byte is not trusted either
        CarJoin join;
        ASSERT_TRUE(decode(wire.data(), wire.size(), join));
        EXPECT_EQ(join.name, c.name);
    }
    CarJoin longName;
    longName.name = "ABCDEFGHIJKLMNOPQRS";
    // The name has 19 letters. The fifteenth, O, lands at 9 + 14 = 23, and byte 24 stays 0 to end
    // it.
    EXPECT_EQ(encode(longName)[23], 'O');
    EXPECT_EQ(encode(longName)[24], 0);
}

} // namespace
