#ifndef LAPSTER_NETWORK_MESSAGES_H
#define LAPSTER_NETWORK_MESSAGES_H

// The race protocol's eleven messages as records, and their wire form.
//
// On the wire a message is one UDP datagram, big-endian, floats in IEEE
// single precision, padding sent as zero and ignored: an 8-byte head (game
// number, 3 padding, type, 3 padding) and the body of the type. The
// records hold the same fields in the machine's own form (addresses in
// host byte order) plus the datagram's source address; every field is
// written and read one by one, so the layout of the records never matters.

#include "game/TrackPosition.h"

#include <Inventor/SbTime.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum MessageType : uint8_t {
    carInfoMessage = 1,
    carCrashMessage = 2,
    carCollisionMessage = 3,
    raceStartInfoMessage = 4,
    carFinishMessage = 5,
    carJoinMessage = 6,
    carExitMessage = 7,
    carQueryMessage = 8,
    startQueryMessage = 9,
    finishQueryMessage = 10,
    carPointTotalMessage = 11,
};

// The datagram size of a type; 0 for a type outside 1 to 11.
size_t wireSize(int type);

struct NetworkMsg {
    uint32_t senderAddress = 0; // source of a received datagram; not sent
    uint8_t gameNumber = 0;
    uint8_t type = 0;
};

struct CarInfo : NetworkMsg {
    uint8_t carNumber = 0;
    int8_t targetLane = 0;
    TrackPosition position;
    float speed = 0;
    float laneSpeed = 0;
    float screechAmount = 0;
    SbTime time;
    CarInfo() { type = carInfoMessage; }
};

struct CarCrash : NetworkMsg {
    uint8_t carNumber = 0;
    SbTime time;
    TrackPosition position;
    CarCrash() { type = carCrashMessage; }
};

struct CarCollision : NetworkMsg {
    SbTime time;
    TrackPosition position; // of the car that crashes
    float side = 0;
    uint32_t carAddress = 0; // the car that crashes
    uint8_t carNumber = 0;
    CarCollision() { type = carCollisionMessage; }
};

struct RaceStartInfo : NetworkMsg {
    SbTime startTime;
    RaceStartInfo() { type = raceStartInfoMessage; }
};

struct CarFinish : NetworkMsg {
    uint8_t carNumber = 0;
    SbTime finishTime;
    CarFinish() { type = carFinishMessage; }
};

struct CarJoin : NetworkMsg {
    uint8_t carNumber = 0;
    std::string name; // at most 15 characters go out
    int16_t points = 0;
    int16_t counter = 0;
    CarJoin() { type = carJoinMessage; }
};

struct CarExit : NetworkMsg {
    uint8_t carNumber = 0;
    CarExit() { type = carExitMessage; }
};

struct CarQuery : NetworkMsg {
    uint32_t carAddress = 0;
    uint8_t carNumber = 0;
    CarQuery() { type = carQueryMessage; }
};

struct StartQuery : NetworkMsg {
    StartQuery() { type = startQueryMessage; }
};

struct FinishQuery : NetworkMsg {
    uint32_t carAddress = 0;
    uint8_t carNumber = 0;
    FinishQuery() { type = finishQueryMessage; }
};

struct CarPointTotal : NetworkMsg {
    uint8_t carNumber = 0;
    int32_t points = 0;
    CarPointTotal() { type = carPointTotalMessage; }
};

using Datagram = std::vector<unsigned char>;

// The datagram of a record, with its own game number and type.
Datagram encode(const CarInfo &message);
Datagram encode(const CarCrash &message);
Datagram encode(const CarCollision &message);
Datagram encode(const RaceStartInfo &message);
Datagram encode(const CarFinish &message);
Datagram encode(const CarJoin &message);
Datagram encode(const CarExit &message);
Datagram encode(const CarQuery &message);
Datagram encode(const StartQuery &message);
Datagram encode(const FinishQuery &message);
Datagram encode(const CarPointTotal &message);

// The record of a datagram of the record's type: false, with the record
// untouched, when the datagram is shorter than the type's size or is of
// another type. Longer datagrams are read up to the type's size. A name is
// cut at its first zero and stripped of control characters.
bool decode(const unsigned char *bytes, size_t size, CarInfo &message);
bool decode(const unsigned char *bytes, size_t size, CarCrash &message);
bool decode(const unsigned char *bytes, size_t size, CarCollision &message);
bool decode(const unsigned char *bytes, size_t size, RaceStartInfo &message);
bool decode(const unsigned char *bytes, size_t size, CarFinish &message);
bool decode(const unsigned char *bytes, size_t size, CarJoin &message);
bool decode(const unsigned char *bytes, size_t size, CarExit &message);
bool decode(const unsigned char *bytes, size_t size, CarQuery &message);
bool decode(const unsigned char *bytes, size_t size, StartQuery &message);
bool decode(const unsigned char *bytes, size_t size, FinishQuery &message);
bool decode(const unsigned char *bytes, size_t size, CarPointTotal &message);

#endif
