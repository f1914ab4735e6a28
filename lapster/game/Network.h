#ifndef LAPSTER_NETWORK_H
#define LAPSTER_NETWORK_H

// The race's link to the other copies of the game: one IP multicast group,
// no server. Every copy sends its own cars' states and events and takes
// the others' from the group; the game number (0 to 100) keeps races
// apart, and 101 means a single player with no network at all.
//
// The datagrams travel through a transport: the multicast socket in the
// program, a fake one in tests.

#include "game/NetworkMessages.h"

#include <Inventor/SbBasic.h>

#include <cstdint>
#include <memory>

class GameState;

class NetworkTransport {
  public:
    virtual ~NetworkTransport();
    virtual bool send(const unsigned char *bytes, size_t size) = 0;
    // One pending datagram into buffer (cut to capacity): its size, or -1
    // when none is pending; source gets its IPv4 source (host order).
    virtual int receive(unsigned char *buffer, size_t capacity, uint32_t &source) = 0;
    // The descriptor to watch for input, or -1.
    virtual int fd() const { return -1; }
};

// The multicast socket: bound to the group and port, time to live 8,
// loopback off, non-blocking.
class MulticastTransport : public NetworkTransport {
  public:
    // Null, after a message naming the step (with the system's reason),
    // when the socket cannot be set up.
    static std::unique_ptr<MulticastTransport> open(uint32_t group, uint16_t port);
    ~MulticastTransport() override;
    bool send(const unsigned char *bytes, size_t size) override;
    int receive(unsigned char *buffer, size_t capacity, uint32_t &source) override;
    int fd() const override { return socketFd; }

  private:
    MulticastTransport() = default;
    int socketFd = -1;
    uint32_t group = 0;
    uint16_t port = 0;
};

class Network {
  public:
    static constexpr unsigned char singlePlayer = 101;

    // The multicast group of the game (host byte order): the address of
    // the group's host name when it resolves, else a fixed one.
    static uint32_t groupAddress();
    // The UDP port: the "zeb-lapster" service, else 5141.
    static uint16_t port();

    // Opens the multicast socket, unless the game is 101; exits with status
    // 1 when it cannot be set up.
    explicit Network(unsigned char gameNumber);
    // Over a given transport (tests); null for none.
    Network(unsigned char gameNumber, std::unique_ptr<NetworkTransport> transport);
    ~Network();

    // Sends a record with this game's number; true on success (always
    // with game 101, where nothing is sent).
    template <class Message> bool send(Message message) {
        message.gameNumber = gameNumber;
        return sendDatagram(encode(message));
    }
    bool sendDatagram(const Datagram &datagram);

    // Reads and dispatches pending datagrams until none is left or one of
    // another game arrives.
    void readPending(GameState *gameState);
    // The toolkit's input callback on the socket.
    static void packetCB(void *gameState, int *fd, unsigned long *inputId);

    unsigned char gameNumber;
    int socketFd = -1;
    NetworkTransport *transport() const { return link.get(); }

  private:
    std::unique_ptr<NetworkTransport> link;
};

// Decodes one datagram from a source and hands it to its handler; a
// datagram that is short, malformed or names impossible values is dropped.
void dispatchDatagram(const unsigned char *bytes, size_t size, uint32_t source, GameState *gameState);

void processCarInfoPacket(const CarInfo &message, GameState *gameState);
void processCarCrashPacket(const CarCrash &message, GameState *gameState);
void processCarCollisionPacket(const CarCollision &message, GameState *gameState);
void processRaceStartPacket(const RaceStartInfo &message, GameState *gameState);
void processCarFinishPacket(const CarFinish &message, GameState *gameState);
void processCarJoinPacket(const CarJoin &message, GameState *gameState);
void processCarExitPacket(const CarExit &message, GameState *gameState);
void processCarQueryPacket(const CarQuery &message, GameState *gameState);
void processStartQueryPacket(const StartQuery &message, GameState *gameState);
void processFinishQueryPacket(const FinishQuery &message, GameState *gameState);
void processCarPointTotalPacket(const CarPointTotal &message, GameState *gameState);

#endif
