/*
 * Carries the race's datagrams between a Network object and a UDP multicast socket. A single
 * player gets no socket; sending then reports success and reading does nothing. Otherwise open
 * sets the socket up step by step, sendDatagram passes bytes to the transport, and readPending
 * pulls waiting datagrams, checks their game number and hands them on with their source address.
 * The transport owns the descriptor, and Network's socketFd is a plain copy of it.
 */
#include "game/Network.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

NetworkTransport::~NetworkTransport() {}

uint32_t Network::groupAddress() {
    // An administratively scoped group: it stays inside the site, and every
    // copy of the game uses this same one. No name is looked up, so a
    // missing name server cannot hold the start.
    return (239u << 24) | (255u << 16) | (41u << 8) | 41u;
}

uint16_t Network::port() {
    // The answer is kept after the first call, so the services database is read once per run.
    // s_port comes in network byte order, while 5141 and the returned port are in host order.
    static int found = -1;
    if (found < 0) {
        servent *service = getservbyname("zeb-lapster", "udp");
        found = service != nullptr ? ntohs(uint16_t(service->s_port)) : 5141;
        endservent();
    }
    return uint16_t(found);
}

// The descriptor is stored in the transport as soon as it exists, so each later early return
// closes it through the destructor.
std::unique_ptr<MulticastTransport> MulticastTransport::open(uint32_t group, uint16_t port) {
    std::unique_ptr<MulticastTransport> transport(new MulticastTransport);
    transport->group = group;
    transport->port = port;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        perror("Could not open socket");
        return nullptr;
    }
    transport->socketFd = fd;
    int flags = fcntl(fd, F_GETFL);
    // A failure here is reported but does not stop the set-up: receive also passes MSG_DONTWAIT,
    // so reading does not depend on this flag.
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
        perror("Could not set socket for nonblocking reads");
    int on = 1;
    // Both options must be set before bind, which is where they take effect; they let several
    // sockets on one host share the group's address and port.
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) < 0 ||
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) < 0) {
        perror("Could not set reuse on socket");
        return nullptr;
    }
    // Bound to the group, not to every address: only the race's datagrams
    // reach this socket.
    sockaddr_in name{};
    name.sin_family = AF_INET;
    name.sin_addr.s_addr = htonl(group);
    name.sin_port = htons(port);
    if (bind(fd, reinterpret_cast<sockaddr *>(&name), sizeof name) < 0) {
        perror("Could not bind socket name");
        return nullptr;
    }
    // Binding only filters what arrives; joining the group is what makes the host accept its
    // traffic. INADDR_ANY leaves the choice of interface to the system.
    ip_mreq membership{};
    membership.imr_multiaddr.s_addr = htonl(group);
    membership.imr_interface.s_addr = htonl(INADDR_ANY);
    if (setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) < 0) {
        perror("Could not add multicast address to socket");
        return nullptr;
    }
    unsigned char ttl = 8;
    if (setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) < 0) {
        perror("Could not initialize ttl on socket");
        return nullptr;
    }
    // With loopback off, a copy does not get its own datagrams back and so does not take its own
    // cars for a peer's.
    unsigned char loop = 0;
    if (setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) < 0) {
        perror("Could not initialize socket");
        return nullptr;
    }
    return transport;
}

MulticastTransport::~MulticastTransport() {
    if (socketFd >= 0)
        close(socketFd);
    socketFd = -1;
}

bool MulticastTransport::send(const unsigned char *bytes, size_t size) {
    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_addr.s_addr = htonl(group);
    destination.sin_port = htons(port);
    return sendto(socketFd, bytes, size, 0, reinterpret_cast<sockaddr *>(&destination), sizeof destination) ==
           ssize_t(size);
}

// Retries when a signal interrupts the call. Any other error, an empty queue included, gives -1,
// and source is then left as it was.
int MulticastTransport::receive(unsigned char *buffer, size_t capacity, uint32_t &source) {
    sockaddr_in from{};
    socklen_t length = sizeof from;
    ssize_t n;
    do
        n = recvfrom(socketFd, buffer, capacity, MSG_DONTWAIT, reinterpret_cast<sockaddr *>(&from), &length);
    while (n < 0 && errno == EINTR);
    if (n < 0 || from.sin_family != AF_INET)
        return -1;
    source = ntohl(from.sin_addr.s_addr);
    return int(n);
}

Network::Network(unsigned char gameNumber) : gameNumber(gameNumber) {
    if (gameNumber == singlePlayer)
        return;
    link = MulticastTransport::open(groupAddress(), port());
    // The failed step has already been printed by open, so nothing more is said before leaving.
    if (!link)
        exit(1);
    socketFd = link->fd();
}

Network::Network(unsigned char gameNumber, std::unique_ptr<NetworkTransport> transport)
    : gameNumber(gameNumber), link(std::move(transport)) {
    if (link)
        socketFd = link->fd();
}

Network::~Network() {
    link.reset();
    socketFd = -1;
}

bool Network::sendDatagram(const Datagram &datagram) {
    // Reporting success without a link lets callers send in the same way with or without a
    // network.
    if (gameNumber == singlePlayer || !link)
        return true;
    return link->send(datagram.data(), datagram.size());
}

void Network::readPending(GameState *gameState) {
    if (gameNumber == singlePlayer || !link)
        return;
    // Bounded, so that a flood of datagrams cannot keep the window from
    // drawing; what is left is read at the next call.
    unsigned char buffer[252];
    for (int i = 0; i < 500; i++) {
        uint32_t source = 0;
        const int size = link->receive(buffer, sizeof buffer, source);
        // The size is tested first: after a -1 or a short read, the buffer holds no complete head
        // to compare.
        if (size < 8 || buffer[0] != gameNumber)
            return;
        dispatchDatagram(buffer, size_t(size), source, gameState);
    }
}
