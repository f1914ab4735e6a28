// Datagrams from the network into a headless game, as a fuzz target: an
// input is a run of datagrams, each [length][source][bytes], dispatched in
// turn with a frame of the race after each. Whatever arrives, the game
// drops it or takes it, and goes on without a fault.

#include "fuzz/FuzzRace.h"
#include "game/CarPlayer.h"
#include "game/Network.h"
#include "game/Track.h"
#include "testing/InventorTest.h"

#include <Inventor/nodes/SoSeparator.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

class SilentTransport : public NetworkTransport {
  public:
    bool send(const unsigned char *, size_t) override { return true; }
    int receive(unsigned char *, size_t, uint32_t &) override { return -1; }
};

Track *track = nullptr;

void initOnce() {
    if (track != nullptr)
        return;
    enterFuzzFolder();
    SoSeparator *root = suitetest::readScene("Separator { StartFinish { length 1 } Curve { radius 1 angle 0.5 }"
                                             " Straight { length 1 } Curve { radius 1 angle 0.5 } }");
    root->ref();
    track = new Track;
    std::string error;
    if (track->setUpTrack(root, error) == nullptr)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    initOnce();
    Network network(7, std::make_unique<SilentTransport>());
    FuzzRace race(track, &network);
    GameState *game = &race.game;

    size_t at = 0;
    while (at + 2 <= size) {
        const size_t length = data[at];
        // Four peers and, now and then, a datagram posing as this host.
        const uint32_t source = data[at + 1] % 8 == 7 ? CarPlayer::hostAddr : 0x0a000002u + data[at + 1] % 4;
        at += 2;
        const size_t take = std::min(length, size - at);
        dispatchDatagram(data + at, take, source, game);
        at += take;
        race.frame();
    }
    return 0;
}
