/*
 * Flies a ship through a tunnel frame by frame and checks what a frame does to its speed, place,
 * heading and energy. The tests write the static state of Ship and Panel, call Ship::update, and
 * read the results back from the same statics. That state outlives a test, so the fixture sets it
 * up anew before and cleans it up after. The seed is fixed too, which lets the tests expect exact
 * numbers.
 */
#include "game/Blaster.h"
#include "game/Panel.h"
#include "game/Setup.h"
#include "game/Ship.h"
#include "game/Tunnel.h"

#include "tests/VoidrunnerFixture.h"

#include <Inventor/nodes/SoPerspectiveCamera.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr float frame = 1.0f / 30;

class ShipTest : public VoidrunnerTest {
  protected:
    void SetUp() override {
        VoidrunnerTest::SetUp();
        Setup::texEnabled = 0;
        Panel::init();
        Panel::setScore(0);
        Panel::scoreMult = 1;
        Panel::reset();
        Ship::init();
        Ship::airplaneMode = 0;
        // Tunnel takes its bends from drand48, so the seed has to be set before it is built.
        srand48(3);
        tunnel = std::make_unique<Tunnel>(1);
        Ship::setTunnel(tunnel.get());
        Ship::setBaseCursor(SbVec2s(450, 360));
        Ship::setCursor(SbVec2s(450, 360));
    }
    void TearDown() override {
        // Ship was given a bare pointer to the tunnel, which the fixture owns, so Ship is cleaned
        // up before the tunnel is freed.
        Ship::cleanUp();
        tunnel.reset();
        Panel::cleanUp();
        VoidrunnerTest::TearDown();
    }
    std::unique_ptr<Tunnel> tunnel;
};

TEST_F(ShipTest, AcceleratingCostsEnergyEveryFrameEvenAtTopSpeed) {
    Ship::state = 0;
    for (int i = 0; i < 30; i++)
        EXPECT_EQ(Ship::update(frame), 0);
    EXPECT_NEAR(Ship::speed, 0.3f, 1e-5);
    // Accelerating costs 0.001 a frame, so 30 frames take 0.03. The panel shows the speed as a
    // share of the top speed: 0.3 / 2 = 0.15.
    EXPECT_NEAR(Panel::getEnergy(), 0.97f, 1e-5);
    EXPECT_NEAR(Panel::getSpeed(), 0.15f, 1e-5);
    // 0.01 + 0.02 + ... + 0.30 units flown straight down the axis.
    EXPECT_NEAR(Ship::position[2], -4.65f, 1e-3);
    EXPECT_EQ(Ship::camera->position.getValue(), Ship::position);

    Ship::speed = 2;
    Panel::setEnergy(1);
    for (int i = 0; i < 10; i++)
        Ship::update(frame);
    EXPECT_EQ(Ship::speed, 2);
    EXPECT_NEAR(Panel::getEnergy(), 0.99f, 1e-5);

    Ship::state = 1;
    Ship::update(frame);
    EXPECT_NEAR(Ship::speed, 1.98f, 1e-5);
    Ship::state = 2;
    Ship::update(frame);
    EXPECT_NEAR(Ship::speed, 1.98f, 1e-5);
}

TEST_F(ShipTest, SteeringRollsAndPitchesByThePointerOffset) {
    Ship::speed = 0.5f;
    Ship::update(frame);
    EXPECT_EQ(Ship::motion.forward, SbVec3f(0, 0, -1)) << "the centre steers nowhere";

    Ship::setCursor(SbVec2s(450, 400)); // 40 pixels above the centre
    Ship::update(frame);
    const float pitch = 40 * 2.5e-5f;
    EXPECT_NEAR(Ship::motion.forward[1], std::sin(pitch), 1e-6) << "the nose rises";
    // The heading carries over between frames, so the reversed pitch takes off the 0.001 rad just
    // gained and the nose is level again.
    Ship::airplaneMode = 1;
    Ship::update(frame);
    EXPECT_NEAR(Ship::motion.forward[1], 0, 1e-6) << "in airplane mode the same pointer puts it down";

    // The pointer is back at centre height, so up turns by the roll alone. The min keeps a dot
    // product rounded above 1 from giving NaN.
    Ship::setCursor(SbVec2s(550, 360));
    const SbVec3f up = Ship::motion.up;
    Ship::update(frame);
    EXPECT_NEAR(std::acos(std::min(1.0f, up.dot(Ship::motion.up))), 0.1f, 1e-3) << "100 pixels roll 0.1 rad";
}

TEST_F(ShipTest, AWallHitAtTopSpeedCostsEnergyAndHalvesTheSpeed) {
    Ship::speed = 2;
    // 0.9 out and heading 45 degrees into the wall: a step of 2 would end about 2.3 from the axis.
    Ship::position.setValue(0.9f, 0, -10);
    Ship::motion.forward = SbVec3f(1, 0, -1);
    Ship::motion.forward.normalize();
    Ship::update(frame);
    EXPECT_NEAR(Panel::getEnergy(), 1 - 0.4f, 1e-5);
    EXPECT_EQ(Ship::speed, 1);
    EXPECT_NEAR(SbVec2f(Ship::position[0], Ship::position[1]).length(), 0.9f, 1e-4);
    EXPECT_NEAR((Ship::motion.forward - SbVec3f(0, 0, -1)).length(), 0, 1e-5) << "turned along the axis";
    EXPECT_EQ(Panel::crash.active, 1);
    EXPECT_EQ(Panel::getCentering(), 0.9f);
}

TEST_F(ShipTest, BonusesDamageAndStealth) {
    const struct {
        float mult;
        int points;
    } modes[] = {{1, 50}, {2, 100}};
    for (auto c : modes) {
        Panel::setScore(0);
        Panel::scoreMult = c.mult;
        Panel::setEnergy(1);
        // The energy is full and cannot take the bonus, which turns into points instead: 0.5 * 100
        // * the multiplier, 50 or 100.
        Ship::motion.energyBonus = 0.5f;
        Ship::update(frame);
        EXPECT_EQ(Panel::score, c.points);
        EXPECT_EQ(Panel::getEnergy(), 1);
        EXPECT_EQ(Ship::motion.energyBonus, 0);
    }
    Panel::setEnergy(0.5f);
    Ship::motion.energyBonus = 0.2f;
    Ship::update(frame);
    EXPECT_NEAR(Panel::getEnergy(), 0.7f, 1e-6);

    const long seed = 99;
    srand48(seed);
    // Damage is scaled by 0.2 before it reaches the energy: 0.5 takes off 0.1, from 0.7 to 0.6.
    Ship::motion.damage = 0.5f;
    const SbVec3f forward = Ship::motion.forward;
    Ship::update(frame);
    EXPECT_NEAR(Panel::getEnergy(), 0.6f, 1e-6);
    EXPECT_EQ(Ship::motion.damage, 0);
    EXPECT_NE(Ship::motion.forward, forward) << "the explosion shakes the ship";
    // The draw after the update must be the fifth of the seed's sequence, which shows that the
    // shake used four.
    const double next = drand48();
    srand48(seed);
    for (int i = 0; i < 4; i++)
        drand48();
    EXPECT_EQ(drand48(), next) << "four draws per shake";

    Ship::motion.stealthLeft = 0.05f;
    Ship::update(frame);
    EXPECT_NEAR(Ship::motion.stealthLeft, 0.05f - frame, 1e-6);
    // About 0.017 s are left, less than a frame, so the time stops at 0 instead of going negative.
    Ship::update(frame);
    EXPECT_EQ(Ship::motion.stealthLeft, 0);
}

// Two units a frame: the last of 75 frames is shortened to end the warp at 149 units.
TEST_F(ShipTest, AWarpOf149UnitsTakes75FramesAndEndsAtRest) {
    Ship::motion.warpLeft = 149;
    Ship::motion.stealthLeft = 5;
    Ship::state = 0;
    Ship::blaster->setFiring(1);
    int frames = 0;
    while (Ship::motion.warpLeft > 0 && frames < 200) {
        EXPECT_EQ(Ship::speed == 0 && frames > 0, false);
        Ship::update(frame);
        frames++;
    }
    EXPECT_EQ(frames, 75);
    EXPECT_EQ(Ship::speed, 0);
    EXPECT_EQ(Panel::getEnergy(), 1) << "a warp costs no energy";
    EXPECT_EQ(Ship::motion.stealthLeft, 5);
    EXPECT_EQ(Ship::blaster->numBlasts, 0) << "the gun rests in warp";
    // Level 1 has sections of 100 units, so the warp ends in the second: 100 passed plus 49 into
    // it.
    const TunnelSection &s = tunnel->sections[size_t(tunnel->currentSection)];
    EXPECT_NEAR(tunnel->passedLength + (Ship::position - s.start).length(), 149, 0.05);
}

TEST_F(ShipTest, TheTunnelsEndReturnsBeforeAnyPenalty) {
    // One unit before the end of the last section, so that a step of 2 crosses it. currentSection
    // is set by hand because the ship was placed there, not flown.
    Ship::position = tunnel->sections[9].end - (tunnel->sections[9].end - tunnel->sections[9].start) * 0.01f;
    tunnel->currentSection = 9;
    Ship::speed = 2;
    Ship::motion.damage = 1;
    Ship::motion.forward = tunnel->sections[9].end - tunnel->sections[9].start;
    Ship::motion.forward.normalize();
    EXPECT_EQ(Ship::update(frame), 1);
    EXPECT_EQ(Panel::getEnergy(), 1);
    EXPECT_EQ(Panel::getSpeed(), 0);

    // Closing the window before a game stops no sound that was never started.
    Ship::stop();
    EXPECT_EQ(Ship::shipSound, -1);

    Ship::setTunnel(tunnel.get());
    EXPECT_EQ(Ship::position, SbVec3f(0, 0, 0));
    EXPECT_EQ(Ship::motion.damage, 0);
    EXPECT_EQ(Ship::speed, 0);
}

} // namespace
