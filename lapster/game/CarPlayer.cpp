/*
 * Settles which host a car belongs to. The two-argument constructor looks this host's address up
 * while hostAddr is still 0 and then puts it in place of a 0 argument, while exactly() takes both
 * values unaltered and touches no static state.
 */
#include "game/CarPlayer.h"

#include "game/Network.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

uint32_t CarPlayer::hostAddr = 0;

CarPlayer::CarPlayer(uint32_t address, uint8_t number) : address(address), number(number) {
    if (hostAddr == 0)
        hostAddr = lookupHostAddress();
    if (this->address == 0)
        this->address = hostAddr;
}

CarPlayer CarPlayer::exactly(uint32_t address, uint8_t number) {
    CarPlayer player;
    player.address = address;
    player.number = number;
    return player;
}

uint32_t lookupHostAddress() {
    // Connecting a datagram socket sends nothing; it only picks the route,
    // and with it the source address the group's members will see.
    uint32_t address = INADDR_LOOPBACK;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return address;
    sockaddr_in group{};
    group.sin_family = AF_INET;
    group.sin_addr.s_addr = htonl(Network::groupAddress());
    group.sin_port = htons(Network::port());
    sockaddr_in local{};
    socklen_t length = sizeof local;
    // An unset local address is refused, so the lookup gives loopback rather than 0: hostAddr at 0
    // means not yet looked up.
    if (connect(fd, reinterpret_cast<sockaddr *>(&group), sizeof group) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) == 0 && local.sin_addr.s_addr != 0)
        address = ntohl(local.sin_addr.s_addr);
    close(fd);
    return address;
}
