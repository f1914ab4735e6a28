/*
 * Exercises the polyline manipulator through real event traversal and checks the points,
 * highlight, grab and render caching that result. The fixture builds a scene in which pointer
 * positions are given in world x and y, turns them into pixels and applies each event to the scene
 * through one SoHandleEventAction. That action lives for the whole test, because it holds the grab
 * that ties a press to the motions and release after it. Most tests set the points, send a press,
 * motion, release or key, then compare the coordinate field with an expected curve to within a
 * pixel. The manipulator's protected nodes are read through a small subclass.
 */
#include "linemanip/LineManip.h"

#include "testing/InventorTest.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/events/SoKeyboardEvent.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <cmath>
#include <Inventor/nodes/SoPointSet.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/sensors/SoFieldSensor.h>

#include <vector>

namespace {

// The manipulator with its highlight state in view.
class ProbeManip : public LineManip2 {
  public:
    // The switch's child index: -1 when nothing is shown, 0 for the cross about a vertex, 1 for
    // the strokes and ring on a segment.
    int shownMarker() const { return hilightSwitch->whichChild.getValue(); }
    SbVec3f markerAt() const { return hilightTransform->translation.getValue(); }
    // Three points in drawing order: the end before the pointer, the pointer itself, the end after
    // it. Where the curve has no vertex on one side, hilightLine puts the pointer there too, so
    // two neighbouring entries are equal.
    std::vector<SbVec3f> segmentMarker() const {
        return std::vector<SbVec3f>(hilightLineCoords->point.getValues(0), hilightLineCoords->point.getValues(0) + 3);
    }
    int drawnPoints() const { return pointSet->numPoints.getValue(); }
    // The whole field is returned, not just its first entry, so that a stray second polyline would
    // show in a comparison.
    std::vector<int32_t> drawnLine() const {
        return std::vector<int32_t>(lineSet->numVertices.getValues(0),
                                    lineSet->numVertices.getValues(0) + lineSet->numVertices.getNum());
    }
    int renderCachingNow() const { return renderCaching.getValue(); }
};

const int SIZE = 200; // pixels; the camera shows x and y from -1 to 1

// A 2D view of the manipulator with a cube of other geometry at (0.8, 0.8),
// driven with synthetic events through one event action, as a render area
// does.
class LineManipTest : public suitetest::InventorTest {
  protected:
    // Being static, this hides the base class's function of the same name, which therefore has to
    // be called explicitly. The suite can be set up more than once in a process, as with a
    // repeated run, while a node class may be registered only once; hence the flag.
    static void SetUpTestSuite() {
        suitetest::InventorTest::SetUpTestSuite();
        static bool registered = false;
        if (!registered) {
            LineManip2::initClass();
            registered = true;
        }
    }
    void SetUp() override {
        // The root's single reference owns the whole scene: camera and manip are plain pointers
        // into it, valid until TearDown releases the root, and must not be released on their own.
        root = new SoSeparator;
        root->ref();
        camera = new SoOrthographicCamera;
        camera->position.setValue(0, 0, 5);
        // With a square viewport, a height of 2 about the origin makes world x and y run from -1
        // to 1 across the view, so one of the 200 pixels is 0.01 wide.
        camera->height = 2;
        camera->nearDistance = 1;
        camera->farDistance = 10;
        root->addChild(camera);
        manip = new ProbeManip;
        root->addChild(manip);
        SoSeparator *other = new SoSeparator;
        SoTranslation *at = new SoTranslation;
        at->translation.setValue(0.8f, 0.8f, 0);
        other->addChild(at);
        SoCube *cube = new SoCube;
        // The cube covers 0.7 to 0.9 in x and y. A pointer there picks a path holding neither the
        // point set nor the line set, which whichPart reports as OTHER.
        cube->width = cube->height = cube->depth = 0.2f;
        other->addChild(cube);
        root->addChild(other);
        action = new SoHandleEventAction(SbViewportRegion(SIZE, SIZE));
    }
    void TearDown() override {
        delete action;
        root->unref();
    }

    // Maps -1..1 to 0..SIZE and rounds to the nearest pixel; the cast truncates, so the added half
    // does the rounding. For example, 0.2 gives 120.5 and so pixel 120. This holds for inputs from
    // -1 up, where the sum is not negative.
    static SbVec2s pixel(float x, float y) {
        return SbVec2s(short((x + 1) / 2 * SIZE + 0.5f), short((y + 1) / 2 * SIZE + 0.5f));
    }
    // Returns whether some node marked this event as handled. The event needs to live only for the
    // call, but the grabber set during it stays in the action for the next one.
    bool send(SoEvent &event, float x, float y, bool alt = false) {
        event.setPosition(pixel(x, y));
        event.setAltDown(alt);
        action->setEvent(&event);
        action->apply(root);
        return action->isHandled();
    }
    bool press(float x, float y, bool alt = false) {
        SoMouseButtonEvent event;
        event.setButton(SoMouseButtonEvent::BUTTON1);
        event.setState(SoButtonEvent::DOWN);
        return send(event, x, y, alt);
    }
    bool release(float x, float y) {
        SoMouseButtonEvent event;
        event.setButton(SoMouseButtonEvent::BUTTON1);
        event.setState(SoButtonEvent::UP);
        return send(event, x, y);
    }
    bool move(float x, float y, bool alt = false) {
        SoLocation2Event event;
        return send(event, x, y, alt);
    }
    bool key(SoKeyboardEvent::Key which, float x, float y) {
        SoKeyboardEvent event;
        event.setKey(which);
        event.setState(SoButtonEvent::DOWN);
        return send(event, x, y);
    }
    // Gives the press's result, not the release's: a release is handled only if the press took the
    // grab.
    bool click(float x, float y) {
        const bool handled = press(x, y);
        release(x, y);
        return handled;
    }

    // setValues overwrites and can lengthen a field but never shortens it, so the old points are
    // deleted first; otherwise two points set over five would leave three old ones behind. The
    // manipulator's immediate sensor updates the drawn counts on the way.
    void setPoints(const std::vector<SbVec3f> &points) {
        SoMFVec3f &field = manip->getCoordinate3()->point;
        field.deleteValues(0);
        field.setValues(0, int(points.size()), points.data());
    }
    std::vector<SbVec3f> points() const {
        const SoMFVec3f &field = manip->getCoordinate3()->point;
        return std::vector<SbVec3f>(field.getValues(0), field.getValues(0) + field.getNum());
    }
    // Every point within a pixel of where it should be, and the drawn
    // counts following the coordinates.
    ::testing::AssertionResult pointsAre(const std::vector<SbVec3f> &expected) const {
        const std::vector<SbVec3f> got = points();
        const int n = int(got.size());
        // The line set must hold exactly one entry, the number of points. An empty curve is still
        // one entry, of value 0, not an empty list.
        if (manip->drawnPoints() != n || manip->drawnLine() != std::vector<int32_t>{n})
            return ::testing::AssertionFailure() << "drawn counts do not follow " << n << " points";
        if (got.size() != expected.size())
            return ::testing::AssertionFailure() << got.size() << " points, not " << expected.size();
        // The tolerance is 2 / 200 = 0.01. Rounding to a pixel moves a point by up to 0.005 on
        // each axis, about 0.007 in all, which stays within it.
        for (size_t i = 0; i < got.size(); i++)
            if ((got[i] - expected[i]).length() > 2.0f / SIZE)
                return ::testing::AssertionFailure() << "point " << i << " is (" << got[i][0] << ", " << got[i][1]
                                                     << ", " << got[i][2] << ")";
        return ::testing::AssertionSuccess();
    }

    SoSeparator *root = nullptr;
    SoOrthographicCamera *camera = nullptr;
    ProbeManip *manip = nullptr;
    SoHandleEventAction *action = nullptr;
};

TEST_F(LineManipTest, clickInAnEmptyViewStartsAProfileAndDragsIt) {
    EXPECT_TRUE(pointsAre({}));
    EXPECT_TRUE(press(0.2f, 0.3f));
    EXPECT_TRUE(pointsAre({{0.2f, 0.3f, 0}}));
    EXPECT_EQ(action->getGrabber(), manip);
    // Caching is switched off in grabEventsSetup for as long as the drag lasts and put back by
    // grabEventsCleanup, so this and the check after the release cover both ends of the grab.
    EXPECT_EQ(manip->renderCachingNow(), SoSeparator::OFF);
    EXPECT_TRUE(move(0.4f, -0.1f));
    EXPECT_TRUE(pointsAre({{0.4f, -0.1f, 0}}));
    EXPECT_EQ(manip->shownMarker(), 0);
    EXPECT_TRUE(release(0.4f, -0.1f));
    EXPECT_EQ(action->getGrabber(), nullptr);
    // The release only drops the grabber; hiding the marker comes from the clean-up that dropping
    // it runs.
    EXPECT_EQ(manip->shownMarker(), -1);
    EXPECT_EQ(manip->renderCachingNow(), SoSeparator::AUTO);
}

// A curve, a click and the curve expected afterwards. The announcement test below leaves the last
// member empty and compares with the manipulator's own points instead.
struct AddCase {
    const char *name;
    std::vector<SbVec3f> before;
    SbVec2f click;
    std::vector<SbVec3f> after;
};

// The end is chosen by squared distance. For a click at (0.6, 0.5) that is 1.46 to the first
// vertex and 0.26 to the last, so the new vertex goes to index 2. The comparison is strict, so
// equal distances, and a single point that is both ends, add after the last.
TEST_F(LineManipTest, clickInEmptySpaceAddsAtTheNearerEnd) {
    const AddCase cases[] = {
        {"nearTheLast", {{-0.5f, 0, 0}, {0.5f, 0, 0}}, {0.6f, 0.5f}, {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0.6f, 0.5f, 0}}},
        {"nearTheFirst", {{-0.5f, 0, 0}, {0.5f, 0, 0}}, {-0.6f, -0.5f}, {{-0.6f, -0.5f, 0}, {-0.5f, 0, 0}, {0.5f, 0, 0}}},
        {"tieGoesAfterTheLast", {{-0.5f, 0, 0}, {0.5f, 0, 0}}, {0, 0.5f}, {{-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}}},
        {"afterASinglePoint", {{0, 0, 0}}, {-0.5f, -0.5f}, {{0, 0, 0}, {-0.5f, -0.5f, 0}}},
        // A closed curve keeps its closing vertex last.
        {"closedBeforeItsClosingVertex",
         {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}},
         {-0.6f, 0.6f},
         {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.6f, 0.6f, 0}, {-0.5f, -0.5f, 0}}},
    };
    for (const AddCase &c : cases) {
        setPoints(c.before);
        EXPECT_TRUE(click(c.click[0], c.click[1])) << c.name;
        EXPECT_TRUE(pointsAre(c.after)) << c.name;
    }
    // The drag that the click starts moves the new vertex.
    setPoints(cases[4].before);
    // The new vertex goes in at index 3 and stays the current one, so the motion moves it while
    // the closing vertex, pushed to index 4, remains equal to the first.
    press(-0.6f, 0.6f);
    move(-0.7f, 0.2f);
    release(-0.7f, 0.2f);
    EXPECT_TRUE(pointsAre({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.7f, 0.2f, 0}, {-0.5f, -0.5f, 0}}));
}

TEST_F(LineManipTest, clickOnASegmentInsertsAVertexAndDragsIt) {
    setPoints({{-0.6f, 0, 0}, {-0.2f, 0, 0}, {0.2f, 0, 0}, {0.6f, 0, 0}});
    // One pixel above the line is still near enough to pick it. The third segment has part index
    // 2, so the vertex goes in at index 3, and it takes the pointer's position rather than the
    // nearest point of the segment, hence y = 0.01.
    EXPECT_TRUE(press(0.4f, 0.01f));
    EXPECT_TRUE(pointsAre({{-0.6f, 0, 0}, {-0.2f, 0, 0}, {0.2f, 0, 0}, {0.4f, 0.01f, 0}, {0.6f, 0, 0}}));
    move(0.4f, 0.5f);
    release(0.4f, 0.5f);
    EXPECT_TRUE(pointsAre({{-0.6f, 0, 0}, {-0.2f, 0, 0}, {0.2f, 0, 0}, {0.4f, 0.5f, 0}, {0.6f, 0, 0}}));
}

TEST_F(LineManipTest, vertexIsPickedUpAndDragged) {
    setPoints({{-0.5f, 0, 0}, {0, 0.2f, 0}, {0.5f, 0, 0}});
    EXPECT_TRUE(press(0, 0.2f));
    // Exact equality works because the marker takes the stored coordinate, not the pointer's
    // projection, and a press alone does not move a vertex.
    EXPECT_EQ(manip->markerAt(), SbVec3f(0, 0.2f, 0));
    move(0.1f, 0.6f);
    // Each motion writes the pointer's own position into the vertex and adds no offset, so only
    // the last one counts for the result.
    move(-0.1f, 0.7f);
    release(-0.1f, 0.7f);
    EXPECT_TRUE(pointsAre({{-0.5f, 0, 0}, {-0.1f, 0.7f, 0}, {0.5f, 0, 0}}));
}

struct PressCase {
    const char *name;
    SbVec2f press, moveTo;
    bool consumed;
    std::vector<SbVec3f> after;
};

// A release can go to another window (the view unmapped during the drag),
// so the next press comes while the drag still holds the grab: it acts as
// any press does, and what follows drags the vertex it chose.
TEST_F(LineManipTest, pressWhileALostDragHoldsTheGrabActsOnWhatIsUnderThePointer) {
    const PressCase cases[] = {
        {"theDraggedVertex", {-0.6f, -0.5f}, {-0.7f, 0.5f}, true, {{-0.7f, 0.5f, 0}, {0, 0.2f, 0}, {0.5f, 0, 0}}},
        {"anotherVertex", {0.5f, 0}, {0.6f, 0.5f}, true, {{-0.6f, -0.5f, 0}, {0, 0.2f, 0}, {0.6f, 0.5f, 0}}},
        {"segment",
         {0.25f, 0.1f},
         {0.3f, 0.6f},
         true,
         {{-0.6f, -0.5f, 0}, {0, 0.2f, 0}, {0.3f, 0.6f, 0}, {0.5f, 0, 0}}},
        {"emptySpace",
         {0.7f, -0.6f},
         {0.8f, -0.7f},
         true,
         {{-0.6f, -0.5f, 0}, {0, 0.2f, 0}, {0.5f, 0, 0}, {0.8f, -0.7f, 0}}},
        {"otherGeometryEndsTheDrag", {0.8f, 0.8f}, {0.2f, 0.6f}, false, {{-0.6f, -0.5f, 0}, {0, 0.2f, 0}, {0.5f, 0, 0}}},
    };
    for (const PressCase &c : cases) {
        setPoints({{-0.5f, 0, 0}, {0, 0.2f, 0}, {0.5f, 0, 0}});
        // Drags the first vertex to (-0.6, -0.5) and sends no release, which leaves the grab held
        // when the press under test arrives.
        press(-0.5f, 0);
        move(-0.6f, -0.5f);
        ASSERT_EQ(action->getGrabber(), manip) << c.name;
        EXPECT_EQ(press(c.press[0], c.press[1]), c.consumed) << c.name;
        // A press on something editable leaves the grab in place; one on other geometry drops it,
        // so the motion that follows can only highlight.
        EXPECT_EQ(action->getGrabber(), c.consumed ? manip : nullptr) << c.name;
        move(c.moveTo[0], c.moveTo[1]);
        release(c.moveTo[0], c.moveTo[1]);
        EXPECT_TRUE(pointsAre(c.after)) << c.name;
        EXPECT_EQ(action->getGrabber(), nullptr) << c.name;
        // Shows that set-up and clean-up stayed paired: a second set-up without a clean-up between
        // would save OFF as the value to restore.
        EXPECT_EQ(manip->renderCachingNow(), SoSeparator::AUTO) << c.name;
    }
}

// The curves' watchers (a ziruru or a turnery surface) rebuild from
// immediate sensors, so every change they hear of must already hold the
// new vertex: neither a copy of its neighbour nor memory never set.
TEST_F(LineManipTest, aNewVertexIsAnnouncedOnlyOnceItIsInPlace) {
    const std::vector<SbVec3f> line = {{-0.6f, 0, 0}, {-0.2f, 0, 0}, {0.2f, 0, 0}, {0.6f, 0, 0}};
    const AddCase cases[] = {
        {"afterTheLast", line, {0.7f, 0.5f}, {}},
        {"beforeTheFirst", line, {-0.7f, -0.5f}, {}},
        {"intoASegment", line, {0.4f, 0.01f}, {}},
        {"intoAnEmptyCurve", {}, {0.3f, 0.3f}, {}},
    };
    struct Heard {
        std::vector<std::vector<SbVec3f>> changes;
        const SoMFVec3f *field = nullptr;
    } heard;
    SoFieldSensor sensor(
        [](void *data, SoSensor *) {
            Heard *h = static_cast<Heard *>(data);
            // Copies the field as it stands at the moment of the notification, since the final
            // points alone would not show an intermediate state.
            h->changes.emplace_back(h->field->getValues(0), h->field->getValues(0) + h->field->getNum());
        },
        &heard);
    // Priority 0 makes the sensor fire inside each change. A delayed one would merge several
    // changes into one call and hide an early announcement.
    sensor.setPriority(0);
    for (const AddCase &c : cases) {
        setPoints(c.before);
        heard.changes.clear();
        heard.field = &manip->getCoordinate3()->point;
        // Attached after the points are set and detached before the release, so that only the
        // press's changes are recorded.
        sensor.attach(&manip->getCoordinate3()->point);
        EXPECT_TRUE(press(c.click[0], c.click[1])) << c.name;
        sensor.detach();
        release(c.click[0], c.click[1]);
        ASSERT_EQ(points().size(), c.before.size() + 1) << c.name;
        // Exactly one change: insertPoint makes room with notification off, then setting the value
        // announces the complete curve.
        ASSERT_EQ(heard.changes.size(), 1u) << c.name;
        EXPECT_EQ(heard.changes[0], points()) << c.name;
    }
}

struct DeleteCase {
    const char *name;
    SbVec2f at;
    bool consumed;
    std::vector<SbVec3f> after;
};

// In empty space the key removes the end at which a click would add: near the last vertex
// whichPart gives index 3 of 3 points, and remove deletes index 2. On a segment the key is
// consumed though nothing is deleted.
TEST_F(LineManipTest, backSpaceAndDeleteRemoveWhatIsUnderThePointer) {
    const std::vector<SbVec3f> start = {{-0.5f, 0, 0}, {0, 0.2f, 0}, {0.5f, 0, 0}};
    const DeleteCase cases[] = {
        {"vertex", {0, 0.2f}, true, {{-0.5f, 0, 0}, {0.5f, 0, 0}}},
        {"emptySpaceNearTheLast", {0.6f, -0.5f}, true, {{-0.5f, 0, 0}, {0, 0.2f, 0}}},
        {"emptySpaceNearTheFirst", {-0.6f, -0.5f}, true, {{0, 0.2f, 0}, {0.5f, 0, 0}}},
        {"segmentDeletesNothing", {0.25f, 0.1f}, true, start},
        {"otherGeometryIsNotConsumed", {0.8f, 0.8f}, false, start},
    };
    for (SoKeyboardEvent::Key which : {SoKeyboardEvent::BACKSPACE, SoKeyboardEvent::DELETE})
        for (const DeleteCase &c : cases) {
            setPoints(start);
            EXPECT_EQ(key(which, c.at[0], c.at[1]), c.consumed) << c.name;
            EXPECT_TRUE(pointsAre(c.after)) << c.name << " key " << which;
        }
    // Over empty space a closed curve loses the vertex before its closing
    // one, and stays closed.
    const std::vector<SbVec3f> closed = {
        {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}};
    setPoints(closed);
    // With 5 points whose first and last are equal, whichPart gives index 4, and remove deletes
    // index 3.
    EXPECT_TRUE(key(SoKeyboardEvent::BACKSPACE, -0.8f, 0));
    EXPECT_TRUE(pointsAre({closed[0], closed[1], closed[2], closed[4]}));
}

TEST_F(LineManipTest, backSpaceWhileDraggingDeletesTheDraggedVertexAndEndsTheDrag) {
    setPoints({{-0.5f, 0, 0}, {0, 0.2f, 0}, {0.5f, 0, 0}});
    press(-0.5f, 0);
    move(-0.5f, 0.5f);
    // During a drag the vertex is deleted by its index, whatever lies under the pointer. That has
    // to come before the grab is dropped, because the clean-up resets current_coord to -1.
    EXPECT_TRUE(key(SoKeyboardEvent::BACKSPACE, -0.5f, 0.5f));
    EXPECT_EQ(action->getGrabber(), nullptr);
    EXPECT_TRUE(pointsAre({{0, 0.2f, 0}, {0.5f, 0, 0}}));
    // Motion afterwards only highlights.
    move(0, 0.5f);
    EXPECT_TRUE(pointsAre({{0, 0.2f, 0}, {0.5f, 0, 0}}));
}

TEST_F(LineManipTest, locateHighlightShowsWhatAClickWouldDo) {
    setPoints({{-0.5f, 0, 0}, {0.5f, 0, 0}});
    EXPECT_TRUE(move(0.5f, 0));
    EXPECT_EQ(manip->shownMarker(), 0);
    EXPECT_EQ(manip->markerAt(), SbVec3f(0.5f, 0, 0));
    // Over other geometry the highlight stays as it was.
    EXPECT_FALSE(move(0.8f, 0.8f));
    EXPECT_EQ(manip->shownMarker(), 0);
    // Over a segment: strokes from both its ends through the pointer.
    EXPECT_TRUE(move(0, 0.01f));
    EXPECT_EQ(manip->shownMarker(), 1);
    std::vector<SbVec3f> strokes = manip->segmentMarker();
    EXPECT_EQ(strokes[0], SbVec3f(-0.5f, 0, 0));
    EXPECT_EQ(strokes[2], SbVec3f(0.5f, 0, 0));
    // Over empty space: the segment a click would add at the nearer end.
    EXPECT_TRUE(move(-0.7f, -0.5f));
    strokes = manip->segmentMarker();
    // At the first end hilightLine gets index -1, so the stroke before the pointer has no length
    // and the other one runs to the first vertex.
    EXPECT_EQ(strokes[1], strokes[0]);
    EXPECT_EQ(strokes[2], SbVec3f(-0.5f, 0, 0));
    EXPECT_TRUE(move(0.7f, -0.5f));
    strokes = manip->segmentMarker();
    // At the last end the index is 1, the last vertex's, and it is the stroke after the pointer
    // that has no length.
    EXPECT_EQ(strokes[0], SbVec3f(0.5f, 0, 0));
    EXPECT_EQ(strokes[2], strokes[1]);
    // A click on other geometry hides it and is left to others.
    EXPECT_FALSE(click(0.8f, 0.8f));
    EXPECT_EQ(manip->shownMarker(), -1);
    EXPECT_TRUE(pointsAre({{-0.5f, 0, 0}, {0.5f, 0, 0}}));
    manip->removeHilights();
    EXPECT_EQ(manip->shownMarker(), -1);
}

TEST_F(LineManipTest, altDragMovesAlongTheNormalAndLaterPointsFollowItsPlane) {
    // Seen at a slant, so that the plane's normal shows in the view.
    camera->position.setValue(0, -4, 3);
    // From (0, -4, 3) the normal is foreshortened to 0.8 of its length and points up the view, so
    // raising the pointer by 0.3 lifts the vertex by about 0.3 / 0.8 = 0.375.
    camera->pointAt(SbVec3f(0, 0, 0));
    setPoints({{0, 0, 0}});
    const SbVec3f start = points()[0];
    ASSERT_TRUE(press(0, 0)); // the vertex is under the view's centre
    move(0, 0.15f, true);
    move(0, 0.3f, true);
    // moveCoord passes the plane and line through the vertex as it stood before the motion.
    // Repeating the motion at the same place brings the plane to the vertex's final height, which
    // the click below relies on.
    move(0, 0.3f, true); // the drag's last motion
    release(0, 0.3f);
    const SbVec3f moved = points()[0];
    EXPECT_NEAR(moved[0], start[0], 1e-4f);
    EXPECT_NEAR(moved[1], start[1], 1e-4f);
    EXPECT_GT(moved[2], 0.1f);
    // Without Alt the pointer is projected on the plane left by the drag, so the new vertex gets
    // the moved vertex's z instead of 0.
    click(0.5f, 0.5f);
    ASSERT_EQ(points().size(), 2u);
    EXPECT_NEAR(points()[1][2], moved[2], 1e-4f);
}

TEST_F(LineManipTest, newCoordinatesAreTakenAndCountedAtOnce) {
    setPoints({{0, 0, 0}, {0.5f, 0, 0}});
    SoCoordinate3 *mine = manip->getCoordinate3();
    mine->ref(); // the manipulator lets go of it below
    // Setting the node already in use returns at once and leaves it as child 0, ahead of the point
    // and line sets that draw from it.
    manip->setCoordinate3(mine);
    EXPECT_EQ(manip->getChild(0), mine);
    SoCoordinate3 *empty = new SoCoordinate3;
    // A new SoCoordinate3 starts with one default point, which would otherwise be counted and
    // drawn.
    empty->point.deleteValues(0);
    manip->setCoordinate3(empty);
    EXPECT_EQ(manip->getChild(0), empty);
    EXPECT_EQ(manip->drawnPoints(), 0);
    EXPECT_EQ(manip->drawnLine(), std::vector<int32_t>{0});
    empty->point.set1Value(0, SbVec3f(0, 0, 0));
    EXPECT_EQ(manip->drawnPoints(), 1);
    mine->point.set1Value(5, SbVec3f(0, 0, 0)); // no longer watched
    EXPECT_EQ(manip->drawnPoints(), 1);
    mine->unref();
    // Only the manipulator held the empty node, so that pointer must not be used after this call.
    manip->setCoordinate3(nullptr);
    EXPECT_FALSE(press(0, 0)); // nothing to edit
    EXPECT_EQ(manip->drawnPoints(), 0);
}

} // namespace

// Where the pointer's ray meets no point of the line or plane a vertex
// moves in, nothing moves and nothing is added: the toolkit's projectors
// answer there with an undefined point, at times one that is not a number.
TEST_F(LineManipTest, aLineSeenEndOnOrAPlaneSeenEdgeOnMovesNothing) {
    struct Case {
        const char *what;
        bool perspective;
        SbVec3f eye;
        SbVec3f vertex;
        bool alt; // else the plane is seen edge-on
    } cases[] = {
        // The spine view looks down the normal; the line through a vertex on
        // its axis passes through the eye.
        {"Alt drag in a perspective view down the normal", true, {0, 0, 5}, {0, 0, 0}, true},
        {"Alt drag in a parallel view down the normal", false, {0.3f, 0.2f, 5}, {0.3f, 0.2f, 0}, true},
        {"drag in a view along the plane", true, {5, 0, 0}, {0, 0.2f, 0}, false},
    };
    SoPerspectiveCamera *perspective = new SoPerspectiveCamera;
    perspective->heightAngle = 1.04f;
    perspective->nearDistance = 0.5f;
    perspective->farDistance = 10;
    // replaceChild drops the root's reference to the camera it takes out, so both cameras are held
    // here while they take turns as child 0.
    perspective->ref();
    camera->ref();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SoCamera *now = c.perspective ? static_cast<SoCamera *>(perspective) : camera;
        root->replaceChild(0, now);
        now->position = c.eye;
        now->pointAt(c.vertex);
        setPoints({c.vertex});
        // whichPart reports a picked vertex even where the pointer has no point on the plane or
        // line, so the drag does start and the motions below are really put to the test.
        EXPECT_TRUE(press(0, 0, c.alt)) << "the vertex at the view's centre is picked";
        // In the edge-on case the eye lies in the plane. At x = 0 the ray runs along the plane and
        // is refused as grazing; at the other values it meets the plane only at the eye, behind
        // the ray's start, and projectMouse refuses that too.
        for (float x : {0.01f, 0.2f, -0.5f, 0.0f})
            move(x, 0.1f, c.alt);
        release(0, 0.1f);
        // Only for the edge-on case: click sends no Alt, and in the views down the normal it would
        // meet the plane and rightly add a vertex.
        if (!c.alt)
            click(0.4f, -0.3f); // no vertex added at the eye
        EXPECT_TRUE(pointsAre({c.vertex}));
    }
    // The fixture's camera goes back under the root before the extra reference is dropped, so that
    // the root owns it again.
    root->replaceChild(0, camera);
    camera->unref();
    perspective->unref();
}
