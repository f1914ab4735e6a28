// Runs the protocol's fuzz target without libFuzzer, as a test: every file
// named and every file under the folders named, then a fixed series of
// inputs made from well-formed datagrams of every type with bytes changed,
// cut and repeated. With --write-seeds FOLDER, writes the campaign's seeds.

#include "game/NetworkMessages.h"
#include "testing/FuzzReplay.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

// The values fit the race that FuzzRace builds: its clock starts at 1000, its host address is
// 0x0a000001 and its robot car number is set to 16. The collision and the queries thus name this
// host and that number, while the other messages mostly speak for a car 2.
std::vector<Datagram> wellFormed() {
    CarInfo info;
    info.carNumber = 2;
    info.position = TrackPosition(9.5f, 2);
    info.speed = 2;
    info.time = SbTime(1000.0);
    CarJoin join;
    join.carNumber = 2;
    join.name = "peer";
    CarJoin robot;
    robot.carNumber = 16;
    CarCrash crash;
    crash.carNumber = 2;
    crash.time = SbTime(1000.0);
    CarCollision collision;
    collision.carAddress = 0x0a000001;
    collision.carNumber = 16;
    collision.side = 2;
    collision.time = SbTime(1000.0);
    RaceStartInfo start;
    // Ten seconds ahead of the clock's start. An input gets one frame of 0.02 s per datagram, so
    // twelve datagrams only reach about 1000.24.
    start.startTime = SbTime(1010.0);
    CarFinish finish;
    finish.carNumber = 2;
    finish.finishTime = SbTime(1001.0);
    CarQuery query;
    query.carAddress = 0x0a000001;
    query.carNumber = 16;
    FinishQuery finishQuery;
    finishQuery.carAddress = 0x0a000001;
    finishQuery.carNumber = 16;
    CarPointTotal total;
    total.carNumber = 2;
    total.points = 5;
    CarExit exit;
    exit.carNumber = 2;
    std::vector<Datagram> all = {encode(join),   encode(robot),     encode(info),   encode(crash),
                                 encode(collision), encode(start),  encode(finish), encode(query),
                                 encode(finishQuery), encode(total), encode(StartQuery()), encode(exit)};
    // The first byte becomes 7, the same number the fuzz target passes to its Network.
    for (Datagram &d : all)
        d[0] = 7;
    return all;
}

void run(const std::vector<uint8_t> &input) { LLVMFuzzerTestOneInput(input.data(), input.size()); }

// One input of the target's framing: [length][source][bytes] per datagram.
void frame(std::string &input, const Datagram &d, uint8_t source) {
    // The length must fit one byte, so a datagram of 300 bytes goes in as length 255 with its
    // first 255 bytes.
    input += char(std::min<size_t>(d.size(), 255));
    input += char(source);
    input.append(d.begin(), d.begin() + long(std::min<size_t>(d.size(), 255)));
}

} // namespace

// Each well-formed datagram alone from a peer, and a race of them all.
suitetest::FuzzSeeds fuzzSeeds() {
    suitetest::FuzzSeeds seeds;
    std::string all;
    int n = 0;
    for (const Datagram &d : wellFormed()) {
        std::string one;
        frame(one, d, 0);
        seeds.emplace_back("datagram-" + std::to_string(++n), one);
        // Sources run from 1 to 12. The target takes a source that leaves 7 modulo 8 as this host,
        // so the seventh datagram, the finish, poses as the host and the others come from peers.
        frame(all, d, uint8_t(n));
    }
    seeds.emplace_back("all-datagrams", all);
    return seeds;
}

int main(int argc, char **argv) {
    if (argc == 3 && std::string(argv[1]) == "--write-seeds")
        return suitetest::writeFuzzSeeds(argv[2], fuzzSeeds()) ? 0 : 1;
    for (const std::string &kept : suitetest::fuzzInputs(std::vector<std::string>(argv + 1, argv + argc)))
        run(std::vector<uint8_t>(kept.begin(), kept.end()));
    const std::vector<Datagram> seeds = wellFormed();
    // The fixed seed repeats the same series on each run, so a failing input comes up again.
    std::mt19937 random(20261226);
    const int inputs = 1500;
    for (int n = 0; n < inputs; n++) {
        std::vector<uint8_t> input;
        const int count = 1 + int(random() % 12);
        for (int k = 0; k < count; k++) {
            Datagram d = seeds[random() % seeds.size()];
            // None to three changes, so some datagrams go in intact.
            const int changes = int(random() % 4);
            // A cut can leave nothing; stopping then avoids a remainder by zero below, and the
            // datagram is sent with length 0.
            for (int c = 0; c < changes && !d.empty(); c++) {
                switch (random() % 4) {
                case 0: d[random() % d.size()] = uint8_t(random()); break;
                case 1: d.resize(random() % (d.size() + 1)); break;
                case 2: d.push_back(uint8_t(random())); break;
                default: d[random() % d.size()] ^= uint8_t(1u << (random() % 8)); break;
                }
            }
            input.push_back(uint8_t(std::min<size_t>(d.size(), 255)));
            // Any byte will do as a source: one value in eight stands for this host, the rest for
            // four peers.
            input.push_back(uint8_t(random()));
            input.insert(input.end(), d.begin(), d.begin() + long(std::min<size_t>(d.size(), 255)));
        }
        run(input);
    }
    // Getting here is the pass: no result is compared, and a fault would have ended the process.
    // Inputs from files are not counted.
    printf("%d inputs went through the game\n", inputs);
    return 0;
}
