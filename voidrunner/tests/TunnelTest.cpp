/*
 * Builds tunnels from fixed random seeds and checks their geometry, their contents and how a
 * ship's motion is followed through them. A tunnel here is a chain of sections adding up to 1000
 * units, with a wall of radius 1 around the axis. A Motion carries a step in and its outcome back:
 * updateShip takes a step to a given point, moveSafely a distance along the axis. Both advance
 * currentSection and passedLength, which belong to the tunnel, so the calls in a test build on one
 * another.
 */
#include "game/Mine.h"
#include "game/Motion.h"
#include "game/Ring.h"
#include "game/Scene.h"
#include "game/Setup.h"
#include "game/Tunnel.h"

#include "tests/VoidrunnerFixture.h"

#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

class TunnelTest : public VoidrunnerTest {
  protected:
    void SetUp() override {
        VoidrunnerTest::SetUp();
        Setup::texEnabled = 0;
    }
    // How many numbers were drawn since srand48(seed).
    static int drawsSince(long seed) {
        // The next number is drawn, the sequence restarted, and the draws before that number
        // counted: after 67 draws the 68th is found at n = 67. The generator ends up just past
        // that number, as if it had not been restarted. -1 means no match in 10000 draws.
        const double next = drand48();
        srand48(seed);
        for (int n = 0; n < 10000; n++)
            if (drand48() == next)
                return n;
        return -1;
    }
    static float distanceFromAxis(const TunnelSection &s, const SbVec3f &p) {
        // SbLine has no ends, so a point beyond the section is measured from its axis drawn on.
        return (p - SbLine(s.start, s.end).getClosestPoint(p)).length();
    }
};

TEST_F(TunnelTest, LevelOneIsTenStraightishSectionsWithoutMines) {
    const long seed = 1234;
    srand48(seed);
    Tunnel tunnel(1);
    // Five draws per section, one mine draw for sections 1 to 9, one ring draw for sections 1 to 8.
    EXPECT_EQ(drawsSince(seed), 10 * 5 + 9 + 8);
    ASSERT_EQ(tunnel.numSections, 10);
    for (const TunnelSection &s : tunnel.sections) {
        EXPECT_EQ(s.length, 100);
        EXPECT_EQ(s.numSubdivisions, 10);
        EXPECT_EQ(s.numMines, 0);
        EXPECT_EQ(s.ring, nullptr);
        SbVec3f axis;
        float angle;
        s.bend.getValue(axis, angle);
        EXPECT_LE(angle, float(M_PI / 180) + 1e-6f);
    }
    // Ten sections of ten subdivisions make 100 rows, plus the one at the start, with 21 vertices
    // a row.
    EXPECT_EQ(tunnel.numVertices, 21 * 101);
    EXPECT_EQ(tunnel.coords.size(), size_t(21 * 101)) << "the arrays hold exactly the rows made";
    EXPECT_EQ(tunnel.sections[0].end, SbVec3f(0, 0, -100));
    // Every row lies on the unit circle around its centre; the joint rows
    // lie in their section's end plane (the exit row faces its section).
    for (int row = 0; row <= 100; row += 10) {
        const SbVec3f centre = row == 0 ? SbVec3f(0, 0, 0) : tunnel.sections[size_t(row / 10 - 1)].end;
        for (int j = 0; j < 21; j++) {
            const SbVec3f &p = tunnel.coords[size_t(21 * row + j)];
            EXPECT_NEAR((p - centre).length(), 1, 1e-4);
            if (row > 0 && row < 100) {
                const SbPlane &plane = tunnel.sections[size_t(row / 10 - 1)].endPlane;
                EXPECT_NEAR(plane.getNormal().dot(p) - plane.getDistanceFromOrigin(), 0, 1e-3);
            }
        }
    }
    SoCoordinate3 *coords = static_cast<SoCoordinate3 *>(Scene::find("TunnelCoords"));
    EXPECT_EQ(coords->point.getNum(), tunnel.numVertices);
    // Sections are inserted at one index: the last one comes first.
    SoGroup *sep = static_cast<SoGroup *>(Scene::find("TunnelSep"));
    ASSERT_EQ(sep->getNumChildren(), 10);
    EXPECT_EQ(sep->getChild(0), tunnel.sections[9].sectionSwitch);
    // Only the sections within 200 units are switched on.
    EXPECT_EQ(tunnel.sections[0].sectionSwitch->whichChild.getValue(), SO_SWITCH_ALL);
    EXPECT_EQ(tunnel.sections[1].visible, 1);
    // Section 2 starts exactly 200 units ahead, which is already too far.
    EXPECT_EQ(tunnel.sections[2].visible, 0);
}

TEST_F(TunnelTest, LaterLevelsKeepTheirMinesAndRingsInRange) {
    // The bounds follow the level up to a limit. The shortest section is 100 / level but at least
    // 30 (level 8 would give 12.5), the smallest mine 0.2 - (level - 1) / 70 but at least 0.1, and
    // the sharpest bend one degree a level, at most 45.
    const struct {
        int level;
        float minLength, maxMines, minMineRadius, minRingRadius;
        double maxBend;
    } levels[] = {{3, 100.0f / 3, 1, 0.2f - 2.0f / 70, 0.6f, 3 * M_PI / 180},
                  {8, 30, 3, 0.1f, 0.2f, 8 * M_PI / 180},
                  {50, 30, 3, 0.1f, 0.2f, M_PI / 4}};
    int rings = 0, mines = 0;
    for (const auto &c : levels) {
        for (long seed = 1; seed <= 4; seed++) {
            SCOPED_TRACE(c.level * 100 + seed);
            srand48(seed);
            Tunnel tunnel(c.level);
            double sum = 0;
            for (int i = 0; i < tunnel.numSections; i++) {
                const TunnelSection &s = tunnel.sections[size_t(i)];
                sum += s.length;
                // The last section takes what is left of the 1000 units and may be shorter than
                // the minimum.
                if (i < tunnel.numSections - 1) {
                    EXPECT_GE(s.length, c.minLength - 1e-3f);
                }
                SbVec3f axis;
                float angle;
                s.bend.getValue(axis, angle);
                EXPECT_LE(angle, c.maxBend + 1e-5);
                EXPECT_LE(s.numMines, c.maxMines);
                for (int m = 0; m < s.numMines; m++) {
                    const Mine &mine = *s.mines[m];
                    EXPECT_GE(mine.radius, c.minMineRadius - 1e-6f);
                    EXPECT_LE(mine.radius, 0.2f);
                    EXPECT_GE(mine.fuse, 2 + 5.0f / c.level - 1e-5f);
                    EXPECT_LE(mine.fuse, 10);
                    EXPECT_LE(distanceFromAxis(s, mine.position), 0.9f + 1e-4f);
                    mines++;
                }
                if (s.ring) {
                    EXPECT_NE(i, 0);
                    EXPECT_NE(i, tunnel.numSections - 1);
                    EXPECT_GE(s.ring->radius, c.minRingRadius - 1e-5f);
                    EXPECT_LE(s.ring->radius, 0.8f + 1e-5f);
                    // The ring touches the wall from inside: one of radius 0.8 has its centre 0.2
                    // off the axis.
                    EXPECT_NEAR(distanceFromAxis(s, s.ring->position) + s.ring->radius, 1, 1e-3);
                    EXPECT_LE((s.ring->buttonPosition - s.ring->position).length(), s.ring->radius - 0.2f + 1e-4f);
                    rings++;
                }
            }
            EXPECT_NEAR(sum, 1000, 1e-3);
            EXPECT_EQ(tunnel.coords.size(), size_t(tunnel.numVertices));
        }
    }
    // Without a single ring or mine the range checks above would pass with nothing tested.
    EXPECT_GT(rings, 0);
    EXPECT_GT(mines, 0);
}

// A step that ends 0.95 from the axis touches the wall; one that crosses
// several end planes advances several sections, and the last one ends the tunnel.
TEST_F(TunnelTest, WallHitsAndSectionAdvance) {
    srand48(7);
    Tunnel tunnel(1);
    Motion m;
    m.from = SbVec3f(0, 0, -5);
    m.to = SbVec3f(0.95f, 0, -6);
    tunnel.updateShip(&m);
    EXPECT_EQ(m.hit, 1);
    EXPECT_NEAR((m.safePosition - SbVec3f(0.9f, 0, -6)).length(), 0, 1e-5);
    EXPECT_EQ(m.axisDirection, SbVec3f(0, 0, -1));

    m = Motion();
    m.to = SbVec3f(0.94f, 0, -6);
    tunnel.updateShip(&m);
    EXPECT_EQ(m.hit, 0);

    m.to = tunnel.sections[2].start + (tunnel.sections[2].end - tunnel.sections[2].start) * 0.5f;
    tunnel.updateShip(&m);
    EXPECT_EQ(tunnel.currentSection, 2);
    EXPECT_EQ(tunnel.passedLength, 200);
    EXPECT_EQ(m.endReached, 0);
    // The section just left stays, the one before it goes, and 200 units ahead show.
    const int shown[] = {0, 1, 1, 1, 0};
    // The 200 units count from the start of the ship's section, not from the ship: section 4
    // starts 200 beyond the start of section 2 and is off, though the ship is 150 away from it.
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(tunnel.sections[size_t(i)].visible, shown[i]) << i;
    EXPECT_EQ(tunnel.sections[0].sectionSwitch->whichChild.getValue(), SO_SWITCH_NONE);

    m.to = tunnel.sections[9].end + (tunnel.sections[9].end - tunnel.sections[9].start) * 0.01f;
    m.to += SbVec3f(5, 0, 0); // far outside the wall: no hit is reported at the end
    tunnel.updateShip(&m);
    EXPECT_EQ(m.endReached, 1);
    // This is one past the last index, so the two calls below must report the end without looking
    // up a section.
    EXPECT_EQ(tunnel.currentSection, tunnel.numSections);
    EXPECT_EQ(m.hit, 0);
    Motion after;
    tunnel.updateShip(&after);
    tunnel.moveSafely(&after, 10);
    EXPECT_EQ(after.endReached, 1) << "a flown tunnel stays at its end";
}

TEST_F(TunnelTest, WarpMovesAlongTheAxisAcrossSections) {
    srand48(11);
    Tunnel tunnel(2);
    Motion m;
    m.from = SbVec3f(0.3f, 0, -10);
    const float first = tunnel.sections[0].length;
    tunnel.moveSafely(&m, first + 5);
    EXPECT_EQ(tunnel.currentSection, 1);
    EXPECT_EQ(tunnel.passedLength, first);
    EXPECT_NEAR(distanceFromAxis(tunnel.sections[1], m.safePosition), 0, 1e-3);
    SbVec3f a = tunnel.sections[1].end - tunnel.sections[1].start;
    a.normalize();
    EXPECT_NEAR((m.axisDirection - a).length(), 0, 1e-5);
    // The warp starts from the point on the axis nearest the ship, 10 units in: 10 + first + 5 is
    // 15 past the end of section 0. The 0.3 to the side is gone.
    EXPECT_NEAR((m.safePosition - tunnel.sections[1].start).length(), 15, 1e-2);

    // The result comes back in safePosition; the caller makes it the start of the next move.
    m.from = m.safePosition;
    tunnel.moveSafely(&m, 5000);
    EXPECT_EQ(m.endReached, 1);
}

} // namespace
