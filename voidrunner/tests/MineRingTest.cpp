/*
 * Checks how mines, rings and the blaster answer a step of flight, without a running game. The
 * tests build a Motion from one point to another, pass it to updateShip, updateBlast or
 * Blaster::update, and then read what was written back into it (damage, hit, bonuses) along with
 * the object's own state. Panel is static state shared by them all: it holds the score and the
 * energy and marks the running effects, so the fixture prepares it before each test.
 */
#include "game/Blaster.h"
#include "game/Mine.h"
#include "game/Motion.h"
#include "game/Panel.h"
#include "game/Ring.h"
#include "game/Setup.h"
#include "game/Tunnel.h"

#include "tests/VoidrunnerFixture.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGetMatrixAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>

#include <cstdlib>

namespace {

// Panel's members are static and outlive a test, so the score and the multiplier start from known
// values here. One test below sets the multiplier to 2, which could otherwise double the 100
// points expected by the last one.
class MineRingTest : public VoidrunnerTest {
  protected:
    void SetUp() override {
        VoidrunnerTest::SetUp();
        Panel::init();
        Panel::setScore(0);
        Panel::scoreMult = 1;
    }
    void TearDown() override {
        Panel::cleanUp();
        VoidrunnerTest::TearDown();
    }
    // A step along -z from z0 to z1 at x, y.
    static Motion step(float z0, float z1, float x = 0, float y = 0, float dt = 1.0f / 30) {
        Motion m;
        m.from.setValue(x, y, z0);
        m.to.setValue(x, y, z1);
        // A step of no length takes the +z branch, so forward stays a unit vector even where from
        // equals to.
        m.forward.setValue(0, 0, z1 < z0 ? -1.0f : 1.0f);
        m.dt = dt;
        return m;
    }
};

TEST_F(MineRingTest, AMineWakesNearTheShipUnlessInStealthAndItsFuseRunsOut) {
    Mine mine(SbVec3f(0, 0, -40), 0.2f, 0.1f);
    Motion far = step(0, -1);
    mine.updateShip(&far);
    EXPECT_EQ(mine.mineState, 0) << "41 units away";
    // This step ends 24 units from the mine. The same step without stealth wakes it below, so
    // stealth alone makes the difference.
    Motion stealthy = step(-15, -16);
    stealthy.stealthLeft = 3;
    mine.updateShip(&stealthy);
    EXPECT_EQ(mine.mineState, 0);
    Motion near = step(-15, -16);
    mine.updateShip(&near);
    EXPECT_EQ(mine.mineState, 1);
    EXPECT_EQ(mine.stateSwitch->whichChild.getValue(), 1);
    // Repeating the same motion brings the ship no nearer, so from here on it is the time in dt
    // that moves the mine along.
    mine.updateShip(&near);
    mine.updateShip(&near);
    EXPECT_EQ(mine.mineState, 1);
    EXPECT_EQ(near.damage, 0);
    mine.updateShip(&near); // the fuse of 0.1 s is out after the third frame
    // With dt at zero this frame uses up no more of the fuse, so the explosion comes from the time
    // already run. The two frames of 0.1 s that follow take the mine on to 3 and then to 6.
    near.dt = 0.0f;
    mine.updateShip(&near);
    EXPECT_EQ(mine.mineState, 2);
    // Damage falls with the distance from the end of the step: here d is 24, so it is 1 / (1 +
    // 1.2), about 0.45.
    const float d = (SbVec3f(0, 0, -40) - near.to).length();
    EXPECT_FLOAT_EQ(near.damage, 1 / (1 + 0.05f * d));
    EXPECT_EQ(Panel::explode.active, 1);
    near.dt = 0.1f;
    mine.updateShip(&near);
    EXPECT_EQ(mine.mineState, 3);
    mine.updateShip(&near);
    EXPECT_EQ(mine.mineState, 6);
}

TEST_F(MineRingTest, RunningIntoAMineExplodesItEvenInStealth) {
    const struct {
        float z0, z1;
        int state;
    } cases[] = {{-19, -19.8f, 2}, {-19.5f, -20.5f, 6}, {-18, -19.5f, 0}};
    for (auto c : cases) {
        SCOPED_TRACE(c.z1);
        Mine mine(SbVec3f(0, 0, -20), 0.2f, 5);
        Motion m = step(c.z0, c.z1);
        m.stealthLeft = 10;
        mine.updateShip(&m);
        EXPECT_EQ(mine.mineState, c.state);
        EXPECT_EQ(m.damage > 0, c.state != 0);
    }
    Mine mine(SbVec3f(0, 0, -20), 0.2f, 5);
    Motion still = step(-19.8f, -19.8f);
    mine.updateShip(&still);
    EXPECT_EQ(mine.mineState, 1) << "a step of no length meets nothing, but the mine wakes";
}

TEST_F(MineRingTest, ABlastDisarmsDormantAndAwakeMinesOnly) {
    Panel::scoreMult = 2;
    for (int state : {0, 1, 2, 6}) {
        SCOPED_TRACE(state);
        Mine mine(SbVec3f(0, 0, -20), 0.2f, 5);
        mine.mineState = state;
        Motion blast = step(-19, -20.5f);
        // The score runs on from one state to the next in this loop, so the gain is measured as a
        // difference: 100 points times the multiplier of 2.
        const int before = Panel::score;
        mine.updateBlast(&blast);
        const bool disarmed = state <= 1;
        EXPECT_EQ(blast.hit, disarmed ? 1 : 0);
        EXPECT_EQ(Panel::score - before, disarmed ? 200 : 0);
        EXPECT_EQ(mine.mineState, disarmed ? 4 : state);
        if (disarmed) {
            blast.dt = 0.1f;
            // The blast's motion now serves as the ship's, as a disarmed mine goes on to 5 and 6
            // through updateShip. Its zero damage is not checked here.
            mine.updateShip(&blast);
            EXPECT_EQ(mine.mineState, 5);
            mine.updateShip(&blast);
            EXPECT_EQ(mine.mineState, 6);
        }
    }
}

TEST_F(MineRingTest, ARingsButtonMustBeShotBeforeItsBonusIsFlownThrough) {
    // A fixed seed puts the button in the same place at every run.
    srand48(5);
    EnergizerRing ring(SbVec3f(0, 0, -10), SbRotation::identity(), 0.6f, 0.5f);
    const SbVec3f b = ring.buttonPosition;
    // 0.4 is the ring's radius of 0.6 less the button's 0.2, so the whole button lies inside the
    // ring; the small addition allows for rounding.
    EXPECT_LE(SbVec2f(b[0], b[1]).length(), 0.4f + 1e-5f);

    Motion fly = step(-9, -11);
    ring.updateShip(&fly);
    EXPECT_EQ(fly.energyBonus, 0) << "not activated yet";

    Motion miss = step(-9, -11, b[0] + 0.21f, b[1]);
    ring.updateBlast(&miss);
    EXPECT_EQ(miss.hit, 0) << "more than 0.2 from the button";
    Motion shot = step(-9, -11, b[0] + 0.15f, b[1]);
    ring.updateBlast(&shot);
    EXPECT_EQ(shot.hit, 1);
    EXPECT_EQ(ring.ringSwitch->whichChild.getValue(), 1);
    Motion again = step(-9, -11, b[0], b[1]);
    ring.updateBlast(&again);
    EXPECT_EQ(again.hit, 0) << "an activated ring lets blasts fly on";

    // 0.61 is just outside the radius of 0.6, and such a miss must not use up the bonus, which the
    // next step through the centre still collects.
    Motion outside = step(-9, -11, 0.61f, 0);
    ring.updateShip(&outside);
    EXPECT_EQ(outside.energyBonus, 0);
    ring.updateShip(&fly);
    EXPECT_FLOAT_EQ(fly.energyBonus, 0.5f);
    EXPECT_EQ(ring.ringSwitch->whichChild.getValue(), 2);
    EXPECT_EQ(Panel::ring.active, 1);
    // The motion keeps its bonus of 0.5 from the first pass, so a second one added to it would
    // show as 1.
    ring.updateShip(&fly);
    EXPECT_FLOAT_EQ(fly.energyBonus, 0.5f) << "used once";
    Motion spent = step(-9, -11, b[0], b[1]);
    ring.updateBlast(&spent);
    EXPECT_EQ(spent.hit, 0);

    Motion stop = step(-10, -10);
    StealthRing stealth(SbVec3f(0, 0, -10), SbRotation::identity(), 0.6f, 12);
    // Setting the flag directly stands for the shot at the button, which is not the matter here.
    stealth.activated = 1;
    stealth.updateShip(&stop);
    EXPECT_EQ(stop.stealthLeft, 0) << "a step of no length crosses no ring";
    WarpRing warp(SbVec3f(0, 0, -10), SbRotation::identity(), 0.6f, 150);
    warp.activated = 1;
    Motion through = step(-9, -11);
    stealth.updateShip(&through);
    warp.updateShip(&through);
    EXPECT_EQ(through.stealthLeft, 12);
    EXPECT_EQ(through.warpLeft, 150);
}

TEST_F(MineRingTest, TheButtonIsDrawnWhereItIsHitTested) {
    srand48(9);
    WarpRing ring(SbVec3f(1, 2, -10), SbRotation(SbVec3f(0, 1, 0), 0.3f), 0.5f, 100);
    SoSearchAction search;
    search.setName("RingButtonXform");
    search.apply(ring.root);
    ASSERT_NE(search.getPath(), nullptr);
    // Applied to a path, the action gathers all transformations from the ring's root down to the
    // button's, so the button's own origin and edge can be mapped to where they are drawn.
    SoGetMatrixAction matrix(SbViewportRegion(100, 100));
    matrix.apply(search.getPath());
    SbVec3f drawn;
    matrix.getMatrix().multVecMatrix(SbVec3f(0, 0, 0), drawn);
    EXPECT_NEAR((drawn - ring.buttonPosition).length(), 0, 1e-4);
    SbVec3f edge;
    matrix.getMatrix().multVecMatrix(SbVec3f(0.2f, 0, 0), edge);
    EXPECT_NEAR((edge - drawn).length(), 0.2f, 1e-4) << "at its true size";
}

TEST_F(MineRingTest, TheBlasterFiresEveryQuarterSecondWhileHeld) {
    Blaster blaster;
    Motion ship = step(0, -1);
    ship.up.setValue(0, 1, 0);
    Panel::setEnergy(1);
    blaster.setFiring(1);
    int shots = 0;
    // A shot needs 0.25 s since the last one: seven frames make 0.233 s, eight make 0.267 s. No
    // blast flies far enough in 17 frames to be removed, so the growth of numBlasts counts the
    // shots.
    for (int frame = 0; frame < 17; frame++) {
        const int before = blaster.numBlasts;
        blaster.update(&ship);
        shots += blaster.numBlasts - before;
    }
    EXPECT_EQ(shots, 3) << "frames 0, 8 and 16 of 1/30 s";
    EXPECT_NEAR(Panel::getEnergy(), 1 - 3 * 0.001f, 1e-6);
    // The first blast starts at ship.to in frame 0 and moves in the 16 frames after it, by 1.333
    // units each, to about z = -22.3. It starts 0.1 below the ship.
    EXPECT_NEAR(blaster.blasts[0].position[2], -1 - 16 * 40.0f / 30, 1e-3) << "40 units a second";
    EXPECT_EQ(blaster.blasts[0].position[1], -0.1f);
    blaster.setFiring(0);

    // A click between two frames still gets its shot.
    for (int frame = 0; frame < 8; frame++)
        blaster.update(&ship);
    blaster.setFiring(1);
    blaster.setFiring(0);
    const int before = blaster.numBlasts;
    blaster.update(&ship);
    EXPECT_EQ(blaster.numBlasts, before + 1);
    blaster.update(&ship);
    EXPECT_EQ(blaster.fireRequest, 0);

    // After 100 units a blast is gone.
    Motion slow = ship;
    // At 40 units a second this frame carries the older blasts 104 units, past their range, while
    // the new one has not moved yet.
    slow.dt = 2.6f;
    blaster.setFiring(1);
    blaster.update(&slow);
    EXPECT_EQ(blaster.numBlasts, 1) << "only the blast just fired is left";
}

TEST_F(MineRingTest, BlastsDisarmTheTunnelsMinesAndStop) {
    Setup::texEnabled = 0;
    // Where mines go depends on the seed, so seeds are tried until section 1 is visible and has a
    // mine. The first that fits is tested, and the test ends there.
    for (long seed = 1; seed < 50; seed++) {
        srand48(seed);
        Tunnel tunnel(8);
        // A mine among the sections that show at the start.
        const TunnelSection &s = tunnel.sections[1];
        if (s.numMines == 0 || !s.visible)
            continue;
        Mine *mine = s.mines[0];
        Blaster blaster;
        blaster.setTunnel(&tunnel);
        SbVec3f toward = mine->position - s.start;
        toward.normalize();
        Motion ship;
        // Blasts start 0.1 below the ship, so raising it by 0.1 sends them straight at the mine.
        // The 5 units take four steps of 1.333, well within the ten frames allowed.
        ship.to = mine->position - toward * 5 + SbVec3f(0, 0.1f, 0);
        ship.forward = toward;
        ship.up.setValue(0, 1, 0);
        ship.dt = 1.0f / 30;
        blaster.setFiring(1);
        // Stopping at the first change of state keeps the mine at 4, and a second shot, due in
        // frame 8, is not needed.
        for (int frame = 0; frame < 10 && mine->mineState == 0; frame++)
            blaster.update(&ship);
        EXPECT_EQ(mine->mineState, 4);
        EXPECT_EQ(Panel::score, 100);
        return;
    }
    FAIL() << "no seed put a mine into section 1";
}

} // namespace
