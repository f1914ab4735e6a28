#ifndef LAPSTER_TESTS_RACE_FIXTURE_H
#define LAPSTER_TESTS_RACE_FIXTURE_H

// A headless game on the four-segment loop, on a clock of the test's own,
// whose network is a fake transport: what the game sends is kept, and
// datagrams handed in arrive from the sources the test names.

#include "game/GameState.h"
#include "game/Network.h"
#include "tests/LapsterFixture.h"

#include <deque>
#include <utility>
#include <vector>

class RaceCar;

class FakeTransport : public NetworkTransport {
  public:
    bool send(const unsigned char *bytes, size_t size) override {
        sent.emplace_back(bytes, bytes + size);
        return true;
    }
    int receive(unsigned char *buffer, size_t capacity, uint32_t &source) override {
        if (inbox.empty())
            return -1;
        Datagram d = inbox.front().first;
        source = inbox.front().second;
        inbox.pop_front();
        const size_t n = std::min(capacity, d.size());
        std::copy(d.begin(), d.begin() + long(n), buffer);
        return int(n);
    }
    // The datagrams sent of one type.
    std::vector<Datagram> sentOf(int type) const {
        std::vector<Datagram> of;
        for (const Datagram &d : sent)
            if (d.size() > 4 && d[4] == type)
                of.push_back(d);
        return of;
    }
    std::vector<Datagram> sent;
    std::deque<std::pair<Datagram, uint32_t>> inbox;
};

class RaceTest : public LapsterTest {
  protected:
    static constexpr uint32_t peer = 0x0a000002;
    static constexpr uint8_t game = 7;

    void SetUp() override;
    void TearDown() override;

    // Hands a record to the game as a datagram from a source.
    template <class M> void receive(M message, uint32_t source = peer) {
        message.gameNumber = game;
        Datagram d = encode(message);
        dispatchDatagram(d.data(), d.size(), source, &state);
    }
    // This host's player car at a distance and lane.
    RaceCar *addPlayer(float distance, float lane, uint8_t number = 1);
    // A peer's car, joined and with its first state.
    Car *addPeerCar(uint8_t number, float distance, float lane, float speed = 0);
    CarInfo infoOf(uint8_t number, float distance, float lane, float speed, double time);
    void frameAt(double seconds);

    GameState state;
    FakeTransport *transport = nullptr;
    double now = 100;
};

#endif
