// The three event callbacks, fed synthetic events through the scene.

#include "MazeFixture.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/events/SoKeyboardEvent.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoSphere.h>
#include <Inventor/nodes/SoTriangleStripSet.h>

#include <string>

namespace {

class MazeInputTest : public MazeTest {
  protected:
    // Sends an event to the scene; true when a callback handled it.
    bool send(SoEvent &event, short x = 0, short y = 0) {
        event.setPosition(SbVec2s(x, y));
        event.setTime(SbTime::getTimeOfDay());
        SoHandleEventAction action(SbViewportRegion(900, 700));
        action.setEvent(&event);
        action.apply(root);
        return action.isHandled();
    }
    bool button(SoMouseButtonEvent::State state, short x, short y,
                SoMouseButtonEvent::Button which = SoMouseButtonEvent::BUTTON1) {
        SoMouseButtonEvent event;
        event.setButton(which);
        event.setState(state);
        return send(event, x, y);
    }
    bool moveTo(short x, short y) {
        SoLocation2Event event;
        return send(event, x, y);
    }
    bool key(SoKeyboardEvent::Key which, SoButtonEvent::State state = SoButtonEvent::DOWN, short x = 0,
             short y = 0) {
        SoKeyboardEvent event;
        event.setKey(which);
        event.setState(state);
        return send(event, x, y);
    }
    SbVec2f tilts() const { return SbVec2f(rotationX->angle.getValue(), rotationZ->angle.getValue()); }
};

TEST_F(MazeInputTest, DraggingWithButtonOneTiltsTheBoardUpToItsLimit) {
    EXPECT_FALSE(moveTo(300, 300)) << "motion without the button is left alone";
    EXPECT_EQ(tilts(), SbVec2f(0, 0));

    EXPECT_TRUE(button(SoButtonEvent::DOWN, 400, 300));
    EXPECT_TRUE(isMouseDown);
    EXPECT_TRUE(timer->isScheduled());
    EXPECT_LE((SbTime::getTimeOfDay() - animationTime).getValue(), 1.0);
    EXPECT_EQ(tilts(), SbVec2f(0, 0)) << "a press alone does not tilt";

    // Up 50 pixels: the far side goes down; right 30: the right side goes down.
    EXPECT_TRUE(moveTo(430, 350));
    EXPECT_TRUE(tilts().equals(SbVec2f(-0.05f, -0.03f), 1e-6f));
    EXPECT_TRUE(moveTo(400, 300));
    EXPECT_TRUE(tilts().equals(SbVec2f(0, 0), 1e-6f));
    // Past 200 pixels each tilt holds at 0.2 rad.
    EXPECT_TRUE(moveTo(100, 20));
    EXPECT_TRUE(tilts().equals(SbVec2f(0.2f, 0.2f), 1e-6f));
    EXPECT_TRUE(moveTo(100, 0));
    EXPECT_TRUE(tilts().equals(SbVec2f(0.2f, 0.2f), 1e-6f));
    // Held at the limit, the way back starts at once.
    EXPECT_TRUE(moveTo(110, 10));
    EXPECT_TRUE(tilts().equals(SbVec2f(0.19f, 0.19f), 1e-6f));

    EXPECT_TRUE(button(SoButtonEvent::UP, 110, 10));
    EXPECT_FALSE(isMouseDown);
    EXPECT_FALSE(moveTo(500, 500));
    EXPECT_TRUE(tilts().equals(SbVec2f(0.19f, 0.19f), 1e-6f)) << "releasing keeps the tilt";

    EXPECT_FALSE(button(SoButtonEvent::DOWN, 10, 10, SoMouseButtonEvent::BUTTON2));
    EXPECT_FALSE(isMouseDown);
}

TEST_F(MazeInputTest, PressWithoutMotionRollsNothingOnALevelBoard) {
    const SbVec2f start = ballPosition;
    EXPECT_TRUE(button(SoButtonEvent::DOWN, 400, 300));
    steps(5);
    EXPECT_EQ(ballPosition, start);
    EXPECT_TRUE(timer->isScheduled()) << "the held button keeps the timer";
    EXPECT_TRUE(button(SoButtonEvent::UP, 400, 300));
    steps(1);
    EXPECT_FALSE(timer->isScheduled());
}

TEST_F(MazeInputTest, KeysResetTheBallAndSwitchMazes) {
    placeBall(3.5f, 6.5f, 1, 1);
    rotationX->angle = 0.1f;
    EXPECT_TRUE(key(SoKeyboardEvent::R));
    EXPECT_EQ(ballPosition, SbVec2f(7.4f, 0.4f));
    EXPECT_EQ(ballVelocity, SbVec2f(0, 0));
    EXPECT_EQ(tilts(), SbVec2f(0, 0));

    // Maze 2 while the ball falls.
    ballFalling = 1;
    ballHeight = -1;
    EXPECT_TRUE(key(SoKeyboardEvent::NUMBER_2));
    EXPECT_EQ(holeStrips->numVertices.getNum(), 30);
    EXPECT_FALSE(ballFalling);
    EXPECT_EQ(ballHeight, 0);
    EXPECT_EQ(ballPosition, SbVec2f(7.4f, 0.4f));
    EXPECT_TRUE(key(SoKeyboardEvent::NUMBER_3));
    EXPECT_EQ(holeStrips->numVertices.getNum(), 52);
    EXPECT_TRUE(key(SoKeyboardEvent::NUMBER_1));
    EXPECT_EQ(holeStrips->numVertices.getNum(), 16);

    EXPECT_FALSE(key(SoKeyboardEvent::Q));
    EXPECT_FALSE(key(SoKeyboardEvent::NUMBER_4));
    EXPECT_FALSE(key(SoKeyboardEvent::R, SoButtonEvent::UP));
}

// The ball sinks through a hole and its reset is due in 2 s; a key resets
// it at once and the play goes on from the start. The fall's reset must not
// put the ball back again in the middle of that play.
TEST_F(MazeInputTest, AKeyResetCancelsTheResetOfAnEarlierFall) {
    for (SoKeyboardEvent::Key k : {SoKeyboardEvent::R, SoKeyboardEvent::NUMBER_1, SoKeyboardEvent::NUMBER_2,
                                   SoKeyboardEvent::NUMBER_3}) {
        SCOPED_TRACE(int(k));
        loadBuiltInMaze(1);
        rebuildMazeGeometry();
        // Hole (1, 6): over its centre the ball drops through.
        placeBall(6.5f, 1.5f);
        timer->schedule();
        for (int i = 0; i < 100 && !resetTimer->isScheduled(); i++)
            stepBall(0.03f);
        ASSERT_TRUE(resetTimer->isScheduled());
        EXPECT_TRUE(key(k));
        EXPECT_FALSE(resetTimer->isScheduled());
        EXPECT_FALSE(ballFalling);
    }
}

// However the ball comes back to the start, it sits on the board's top face
// as a rolling ball does, not sunk into the board until the first step.
TEST_F(MazeInputTest, BallIsPutBackOnTheBoardAsItRolls) {
    SoSearchAction search;
    search.setType(SoSphere::getClassTypeId());
    search.apply(root);
    ASSERT_NE(search.getPath(), nullptr);
    const float radius = static_cast<SoSphere *>(search.getPath()->getTail())->radius.getValue();
    search.setType(SoCube::getClassTypeId());
    search.apply(root);
    ASSERT_NE(search.getPath(), nullptr);
    const float boardTop = static_cast<SoCube *>(search.getPath()->getTail())->height.getValue() / 2;

    const char *const ways[] = {"at the start", "key R after a roll", "key 2 while falling", "the alarm after a fall"};
    for (const char *way : ways) {
        SCOPED_TRACE(way);
        const std::string how = way;
        timer->schedule();
        if (how == "key R after a roll") {
            placeBall(3.5f, 6.5f, 1, 1);
            steps(3);
            EXPECT_TRUE(key(SoKeyboardEvent::R));
        } else if (how != "at the start") {
            // Into hole (1, 6) of maze 1: a few steps down, or deep enough
            // for the reset to be due.
            placeBall(6.5f, 1.5f);
            for (int i = 0; i < 100 && !resetTimer->isScheduled() && (how != "key 2 while falling" || i < 3); i++)
                stepBall(0.03f);
            ASSERT_TRUE(ballFalling);
            if (how == "key 2 while falling")
                EXPECT_TRUE(key(SoKeyboardEvent::NUMBER_2));
            else
                resetTimerCB(nullptr, resetTimer);
        }
        timer->unschedule();
        ASSERT_EQ(ballPosition, SbVec2f(7.4f, 0.4f));
        const float height = translationOf()[1];
        EXPECT_NEAR(height - radius, boardTop, 0.01f) << "the ball's bottom against the board's top face";
        // The first step on the level board leaves it where it is.
        EXPECT_TRUE(button(SoButtonEvent::DOWN, 400, 300));
        stepBall(0.03f);
        EXPECT_EQ(translationOf()[1], height);
        EXPECT_TRUE(button(SoButtonEvent::UP, 400, 300));
    }
}

// A reset levels the board; the drag that goes on after it tilts from
// where the pointer was at the reset, not from the window's corner.
TEST_F(MazeInputTest, AResetWhileTheButtonIsHeldTiltsFromThePointerOnTheNextMove) {
    for (SoKeyboardEvent::Key k : {SoKeyboardEvent::R, SoKeyboardEvent::NUMBER_1, SoKeyboardEvent::NUMBER_2,
                                   SoKeyboardEvent::NUMBER_3}) {
        SCOPED_TRACE(int(k));
        EXPECT_TRUE(button(SoButtonEvent::DOWN, 400, 300));
        EXPECT_TRUE(moveTo(430, 350));
        EXPECT_TRUE(key(k, SoButtonEvent::DOWN, 430, 350));
        EXPECT_EQ(tilts(), SbVec2f(0, 0));
        EXPECT_TRUE(moveTo(435, 348));
        EXPECT_TRUE(tilts().equals(SbVec2f(0.002f, -0.005f), 1e-6f)) << tilts()[0] << ", " << tilts()[1];
        EXPECT_TRUE(button(SoButtonEvent::UP, 435, 348));
    }
}

} // namespace
