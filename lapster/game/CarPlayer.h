#ifndef LAPSTER_CAR_PLAYER_H
#define LAPSTER_CAR_PLAYER_H

// Who a car is across workstations: the IPv4 address of the host that owns
// it (host byte order) and its number there. Humans are numbered 1 to 8,
// a host's robots from 16 up; any number above 15 is a robot.

#include <cstdint>

struct CarPlayer {
    uint32_t address = 0;
    uint8_t number = 0;

    // Address 0 means this host.
    CarPlayer(uint32_t address, uint8_t number);
    // An identity exactly as given, as it comes from the wire.
    static CarPlayer exactly(uint32_t address, uint8_t number);

    bool operator==(const CarPlayer &other) const { return address == other.address && number == other.number; }
    bool operator!=(const CarPlayer &other) const { return !(*this == other); }
    bool isThisHost() const { return address == hostAddr; }
    bool isRobot() const { return number > 15; }

    // This host's IPv4 address as peers see it on its datagrams; filled on
    // the first construction (from the network, or by a test beforehand).
    static uint32_t hostAddr;

  private:
    CarPlayer() = default;
};

// The address the system would send to the race's multicast group from:
// the source peers see. Loopback when there is no route.
uint32_t lookupHostAddress();

#endif
