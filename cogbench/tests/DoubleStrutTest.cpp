// The double strut: two struts joined at a knee that the ends move while the
// bar lengths stay, the lengths that follow a dragged knee, the error when
// the ends cannot be joined, the hidden start of the second bar kept at the
// knee, and the piece through writing and reading.

#include "tests/DraggedPiece.h"
#include "tests/LinkPieces.h"

#include "pieces/DoubleStrut.h"
#include "pieces/DoubleStrutMoveEndEngine.h"
#include "pieces/Strut.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoMatrixTransform.h>
#include <Inventor/sensors/SoSensorManager.h>

#include <cmath>

namespace {

class DoubleStrutTest : public CogbenchTest {
  protected:
    static void runSensors() { SoDB::getSensorManager()->processDelayQueue(FALSE); }

    static Axle *start(DoubleStrut *piece) { return axleAt(piece, "strut1.originAxle"); }
    static Axle *knee(DoubleStrut *piece) { return axleAt(piece, "strut1.endPointAxle"); }
    static Axle *end(DoubleStrut *piece) { return axleAt(piece, "strut2.endPointAxle"); }
    static Strut *bar(DoubleStrut *piece, const char *name) {
        return static_cast<Strut *>(piece->getPart(name, FALSE));
    }

    // What a drag of the knee's shaft does, without the event handling.
    static void dragKnee(DoubleStrut *piece, const SbVec3f &to) {
        DoubleStrut::sharedAxleStartCB(piece, nullptr);
        knee(piece)->origin.setValue(to);
        DoubleStrut::sharedAxleFinishCB(piece, nullptr);
    }

    static float planarDistance(const SbVec3f &a, const SbVec3f &b) {
        SbVec3f d = a - b;
        d[2] = 0;
        return d.length();
    }

    // Both bars keep their lengths and meet at the knee.
    static void expectJoined(DoubleStrut *piece, const char *where) {
        SbVec3f k = positionOf(knee(piece));
        EXPECT_NEAR(planarDistance(k, positionOf(start(piece))), piece->size1.getValue(), 2e-3) << where;
        EXPECT_NEAR(planarDistance(k, positionOf(end(piece))), piece->size2.getValue(), 2e-3) << where;
        EXPECT_TRUE(closeTo(bar(piece, "strut1")->endPoint.getValue(), k)) << where;
        EXPECT_TRUE(closeTo(bar(piece, "strut2")->origin.getValue(), k)) << where;
        // The bars are drawn to the knee, not to where it was a step ago.
        EXPECT_NEAR(barLength(bar(piece, "strut1")), piece->size1.getValue(), 0.035) << where;
        EXPECT_NEAR(barLength(bar(piece, "strut2")), piece->size2.getValue(), 0.035) << where;
        EXPECT_FALSE(piece->isError.getValue()) << where;
    }

    // The knee's shaft, strut2's hidden start axle and its shaft and leg are
    // where the knee is: the motion matrices their translation sensors made
    // are read first, as a redraw finds them, before a read evaluates the knee.
    static void expectHandlesAtKnee(DoubleStrut *piece, const std::string &where) {
        Axle *hidden = axleAt(piece, "strut2.originAxle");
        ASSERT_TRUE(hidden) << where;
        const struct {
            Axle *axle;
            const char *part;
        } handles[] = {{knee(piece), "shaft"}, {hidden, "shaft"}, {hidden, "leg"}};
        SbVec3f drawn[3];
        for (int i = 0; i < 3; i++) {
            SoBaseKit *handle = partOf<SoBaseKit>(handles[i].axle, handles[i].part);
            SoMatrixTransform *motion = handle ? partOf<SoMatrixTransform>(handle, "motionMatrix") : nullptr;
            ASSERT_TRUE(motion) << where << ": " << handles[i].part;
            const SbMatrix &m = motion->matrix.getValue();
            drawn[i].setValue(m[3][0], m[3][1], m[3][2]);
        }
        const SbVec3f k = positionOf(knee(piece));
        for (int i = 0; i < 3; i++)
            EXPECT_TRUE(closeTo(drawn[i], k)) << where << ": " << (handles[i].axle == hidden ? "hidden " : "knee ")
                                              << handles[i].part << " drawn at " << drawn[i] << ", knee at " << k;
        EXPECT_TRUE(closeTo(positionOf(hidden), k)) << where << ": hidden axle at " << positionOf(hidden);
    }
};

TEST_F(DoubleStrutTest, NewDoubleStrut) {
    Held<DoubleStrut> piece;
    EXPECT_EQ(piece->origin.getValue(), SbVec3f(0, 0, 0));
    EXPECT_EQ(piece->endPoint.getValue(), SbVec3f(2, 0, 0));
    EXPECT_FLOAT_EQ(piece->size1.getValue(), 1.732f);
    EXPECT_FLOAT_EQ(piece->size2.getValue(), 1.732f);
    EXPECT_FALSE(piece->isError.getValue());
    // Its axles stand where its bars end, the knee solved above the line.
    EXPECT_EQ(positionOf(start(piece.get())), SbVec3f(0, 0, 0));
    EXPECT_EQ(positionOf(end(piece.get())), SbVec3f(2, 0, 0));
    EXPECT_TRUE(closeTo(positionOf(knee(piece.get())), SbVec3f(1, 1.4141513f, 0))) << positionOf(knee(piece.get()));
    expectJoined(piece.get(), "new");
    // End-driven: the engine places the knee.
    SoEngineOutput *from = nullptr;
    ASSERT_TRUE(knee(piece.get())->origin.getConnectedEngine(from));
    EXPECT_EQ(from, &piece->getMoveEndEngine()->outSharedPoint);
    EXPECT_FALSE(knee(piece.get())->isWithLegs());
    EXPECT_EQ(knee(piece.get())->pinActivationDist.getValue(), -1);
}

TEST_F(DoubleStrutTest, AxleListHoldsFourAxlesTheThirdHidden) {
    Held<DoubleStrut> piece;
    SbPList *list = piece->getAxlePtrs();
    ASSERT_EQ(list->getLength(), 4);
    EXPECT_EQ((*list)[0], start(piece.get()));
    EXPECT_EQ((*list)[1], knee(piece.get()));
    EXPECT_EQ((*list)[2], axleAt(piece.get(), "strut2.originAxle"));
    EXPECT_EQ((*list)[3], end(piece.get()));
    EXPECT_FALSE(axleAt(piece.get(), "strut2.originAxle")->isShowingParts());
    EXPECT_TRUE(end(piece.get())->isShowingParts());
}

TEST_F(DoubleStrutTest, MovingTheEndsKeepsTheBarLengths) {
    Held<DoubleStrut> piece;
    SbVec3f firstKnee = positionOf(knee(piece.get()));
    expectJoined(piece.get(), "new");
    struct Step {
        SbVec3f start, end;
    } steps[] = {
        {SbVec3f(0, 0, 0), SbVec3f(2.5f, 0, 0)}, {SbVec3f(0, 0.5f, 0), SbVec3f(2.5f, 0, 0)},
        {SbVec3f(-0.5f, 0.5f, 0), SbVec3f(2, -1, 0)}, {SbVec3f(0, 0, 0), SbVec3f(1, 0, 0)},
        {SbVec3f(0, 0, 0), SbVec3f(2, 0, 0)},
    };
    for (const Step &s : steps) {
        start(piece.get())->origin.setValue(s.start);
        end(piece.get())->origin.setValue(s.end);
        expectJoined(piece.get(), "after a move");
        EXPECT_EQ(piece->origin.getValue(), s.start);
        EXPECT_EQ(piece->endPoint.getValue(), s.end);
    }
    // Back where it began, the knee is on the side it started on.
    EXPECT_TRUE(closeTo(positionOf(knee(piece.get())), firstKnee, 0.05f)) << positionOf(knee(piece.get()));
}

TEST_F(DoubleStrutTest, UnreachableEndsShowTheErrorUntilBroughtBack) {
    Held<SoMaterial> errorMaterial;
    errorMaterial->setName("linkBaseErrorMaterial");
    Held<DoubleStrut> piece;
    for (const SbVec3f &far : {SbVec3f(4, 0, 0), SbVec3f(0, 3.6f, 0)}) {
        end(piece.get())->origin.setValue(far);
        positionOf(knee(piece.get()));
        runSensors();
        EXPECT_TRUE(piece->isError.getValue()) << far;
        EXPECT_TRUE(bar(piece.get(), "strut1")->isErrorShown()) << far;
        EXPECT_TRUE(bar(piece.get(), "strut2")->isErrorShown()) << far;
        EXPECT_EQ(bar(piece.get(), "strut2")->getPart("material", FALSE), errorMaterial.get()) << far;
        // The knee lies on the line through the ends, size1 from the start.
        SbVec3f k = positionOf(knee(piece.get()));
        EXPECT_NEAR(k.length(), 1.732f, 1e-4) << far << k;
        EXPECT_NEAR(k.cross(far).length(), 0, 1e-4) << far << k;

        end(piece.get())->origin.setValue(2, 0, 0);
        positionOf(knee(piece.get()));
        runSensors();
        expectJoined(piece.get(), "brought back");
        EXPECT_FALSE(bar(piece.get(), "strut1")->isErrorShown());
        EXPECT_FALSE(bar(piece.get(), "strut2")->isErrorShown());
    }
    errorMaterial->setName("");
}

TEST_F(DoubleStrutTest, DraggedKneeSetsTheBarLengths) {
    Held<DoubleStrut> piece;
    DoubleStrut::sharedAxleStartCB(piece.get(), nullptr);
    // Let go more than half as far from the line as before: it stays.
    for (const SbVec3f &k : {SbVec3f(1, 1, 0), SbVec3f(0.5f, 2, 0), SbVec3f(0.8f, 0.9f, 0)}) {
        knee(piece.get())->origin.setValue(k);
        EXPECT_NEAR(piece->size1.getValue(), planarDistance(k, SbVec3f(0, 0, 0)), 1e-3) << k;
        EXPECT_NEAR(piece->size2.getValue(), planarDistance(k, SbVec3f(2, 0, 0)), 1e-3) << k;
        EXPECT_FALSE(piece->isError.getValue());
    }
    DoubleStrut::sharedAxleFinishCB(piece.get(), nullptr);
    EXPECT_TRUE(closeTo(positionOf(knee(piece.get())), SbVec3f(0.8f, 0.9f, 0), 2e-3))
        << positionOf(knee(piece.get()));
    float size1 = piece->size1.getValue(), size2 = piece->size2.getValue();

    // An end drag now keeps the new lengths.
    end(piece.get())->origin.setValue(1.5f, 0.5f, 0);
    expectJoined(piece.get(), "end moved after the knee");
    EXPECT_EQ(piece->size1.getValue(), size1);
    EXPECT_EQ(piece->size2.getValue(), size2);
}

// Released, the knee stays where it was let go (the engine solves again
// with the new lengths from there), except that a knee let go on its side
// at less than half the distance it had from the line through the ends
// flips to the mirror position: the step it was moved is carried on.
TEST_F(DoubleStrutTest, ReleasedKneeStaysOrFlipsByHowFarItCameTowardsTheLine) {
    struct Case {
        const char *what;
        SbVec3f before, letGo, after;
    } cases[] = {
        {"half way and more: stays", SbVec3f(1, 2, 0), SbVec3f(1, 1.2f, 0), SbVec3f(1, 1.2f, 0)},
        {"beyond the line: stays", SbVec3f(1, 2, 0), SbVec3f(1, -0.5f, 0), SbVec3f(1, -0.5f, 0)},
        {"aside, well off the line: stays", SbVec3f(1, 2, 0), SbVec3f(0.3f, 1.5f, 0), SbVec3f(0.3f, 1.5f, 0)},
        // The numbers of the two-link rule: P (1, 0.5), last knee (1, 2).
        {"near the line on its side: flips", SbVec3f(1, 2, 0), SbVec3f(1, 0.5f, 0), SbVec3f(1, -0.5f, 0)},
        {"from below, near the line: flips", SbVec3f(1, -1.5f, 0), SbVec3f(1, -0.3f, 0), SbVec3f(1, 0.3f, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Held<DoubleStrut> piece;
        dragKnee(piece.get(), c.before);
        ASSERT_TRUE(closeTo(positionOf(knee(piece.get())), c.before, 2e-3)) << positionOf(knee(piece.get()));
        dragKnee(piece.get(), c.letGo);
        EXPECT_TRUE(closeTo(positionOf(knee(piece.get())), c.after, 2e-3)) << positionOf(knee(piece.get()));
        expectJoined(piece.get(), "let go");
        // And an end drag afterwards keeps it on that side.
        end(piece.get())->origin.setValue(1.9f, 0, 0);
        EXPECT_GT(positionOf(knee(piece.get()))[1] * c.after[1], 0);
        expectJoined(piece.get(), "end moved");
    }
}

// However the knee moves, its handles and strut2's hidden start axle with
// its handles are drawn where the knee is, on every step and not only once
// a re-wiring has put the hidden axle there.
TEST_F(DoubleStrutTest, HandlesAtTheKneeFollowItOnEveryStep) {
    struct Step {
        SbVec3f start, end;
    } endSteps[] = {
        {SbVec3f(0, 0, 0), SbVec3f(2.5f, 0, 0)},
        {SbVec3f(0, 0.5f, 0), SbVec3f(2.5f, 0, 0)},
        {SbVec3f(-0.5f, 0.5f, 0), SbVec3f(2, -1, 0)},
    };
    for (const Step &s : endSteps) {
        Held<DoubleStrut> piece;
        start(piece.get())->origin.setValue(s.start);
        end(piece.get())->origin.setValue(s.end);
        expectHandlesAtKnee(piece.get(), "ends set");
    }

    // Let go near the line on its side, the knee flips to the mirror side.
    {
        Held<DoubleStrut> piece;
        dragKnee(piece.get(), SbVec3f(1, 2, 0));
        expectHandlesAtKnee(piece.get(), "knee let go");
        dragKnee(piece.get(), SbVec3f(1, 0.5f, 0));
        ASSERT_TRUE(closeTo(positionOf(knee(piece.get())), SbVec3f(1, -0.5f, 0), 2e-3)) << positionOf(knee(piece.get()));
        expectHandlesAtKnee(piece.get(), "knee flipped");
        end(piece.get())->origin.setValue(1.9f, 0, 0);
        expectHandlesAtKnee(piece.get(), "end moved after the flip");
    }

    // Dragged by hand with the mouse: the knee's shaft and each end's.
    const struct {
        const char *handle;
        SbVec2s steps[3]; // pixels from the press
    } drags[] = {
        {"strut1.endPointAxle", {SbVec2s(6, -4), SbVec2s(14, -10), SbVec2s(20, -14)}},
        {"strut2.endPointAxle", {SbVec2s(-6, 4), SbVec2s(-14, 10), SbVec2s(-20, 30)}},
        {"strut1.originAxle", {SbVec2s(8, 2), SbVec2s(16, 6), SbVec2s(24, 12)}},
    };
    for (const auto &d : drags) {
        SCOPED_TRACE(d.handle);
        DraggedPiece dragged(new DoubleStrut);
        DoubleStrut *piece = static_cast<DoubleStrut *>(dragged.piece);
        SoDragger *shaft = shaftOf(piece, d.handle);
        ASSERT_NE(shaft, nullptr);
        const SbVec3f kneeBefore = positionOf(knee(piece));
        const SbVec2s from = dragged.pixelOf(dragged.pointOf(shaft, 0));
        dragged.mouse->press(from[0], from[1]);
        ASSERT_TRUE(shaft->isActive.getValue()) << "the press reached the handle";
        for (const SbVec2s &step : d.steps) {
            dragged.mouse->move(from[0] + step[0], from[1] + step[1]);
            expectHandlesAtKnee(piece, "dragging");
        }
        const SbVec2s to = from + d.steps[2];
        dragged.mouse->release(to[0], to[1]);
        expectHandlesAtKnee(piece, "released");
        EXPECT_FALSE(closeTo(positionOf(knee(piece)), kneeBefore, 0.05f)) << "the drag moved the knee";
    }
}

TEST_F(DoubleStrutTest, SetZPlaneMovesAxlesAndEngineInputs) {
    Held<DoubleStrut> piece;
    SbVec3f kneeBefore = positionOf(knee(piece.get()));
    piece->setZPlane(1);
    for (Axle *axle : {start(piece.get()), knee(piece.get()), end(piece.get()),
                       axleAt(piece.get(), "strut2.originAxle")})
        EXPECT_EQ(positionOf(axle)[2], 1);
    EXPECT_EQ(piece->origin.getValue()[2], 1);
    EXPECT_EQ(piece->endPoint.getValue()[2], 1);
    DoubleStrutMoveEndEngine *engine = piece->getMoveEndEngine();
    EXPECT_EQ(engine->origin.getValue()[2], 1);
    EXPECT_EQ(engine->sharedPoint.getValue()[2], 1);
    EXPECT_EQ(engine->endPoint.getValue()[2], 1);

    // The knee stays put in x and y, and the piece still works in its plane.
    SbVec3f kneeAfter = positionOf(knee(piece.get()));
    EXPECT_TRUE(closeTo(SbVec3f(kneeAfter[0], kneeAfter[1], 0), SbVec3f(kneeBefore[0], kneeBefore[1], 0)));
    end(piece.get())->origin.setValue(2.5f, 0, 1);
    expectJoined(piece.get(), "moved in the new plane");

    // The current plane again: no engine input changes.
    SbVec3f in = engine->sharedPoint.getValue();
    piece->setZPlane(1);
    EXPECT_EQ(engine->sharedPoint.getValue(), in);
}

TEST_F(DoubleStrutTest, ReadPieceKeepsTheSideOfItsKnee) {
    // The knee below the line through the ends must come back below it.
    Held<SoSeparator> scene;
    DoubleStrut *piece = new DoubleStrut;
    scene->addChild(piece);
    start(piece)->origin.setValue(-1.5f, 3, 0);
    end(piece)->origin.setValue(1.5f, 3, 0);
    dragKnee(piece, SbVec3f(0, 2.5f, 0));
    ASSERT_NEAR(piece->size1.getValue(), 1.5811388f, 1e-5);
    ASSERT_TRUE(closeTo(positionOf(knee(piece)), SbVec3f(0, 2.5f, 0), 2e-3)) << positionOf(knee(piece));

    std::string text;
    Held<SoSeparator> copy(roundTrip(scene.get(), &text));
    DoubleStrut *read = childOf<DoubleStrut>(copy.get(), 0);
    ASSERT_TRUE(read) << text;
    EXPECT_TRUE(closeTo(positionOf(knee(read)), SbVec3f(0, 2.5f, 0), 2e-3)) << positionOf(knee(read));
    EXPECT_NEAR(read->size1.getValue(), 1.5811388f, 1e-5);
    EXPECT_EQ(suitetest::collapseSpaces(text).find("isError"), std::string::npos) << text;

    // Moving an end keeps it below, in both the read piece and the original.
    for (DoubleStrut *p : {read, piece}) {
        end(p)->origin.setValue(1.2f, 3, 0);
        expectJoined(p, "end moved in");
        EXPECT_LT(positionOf(knee(p))[1], 3) << positionOf(knee(p));
    }
}

TEST_F(DoubleStrutTest, RoundTripKeepsConnections) {
    // The start axle follows a free axle; the end axle leads another.
    Held<SoSeparator> scene;
    Axle *leader = new Axle, *follower = new Axle;
    DoubleStrut *piece = new DoubleStrut;
    scene->addChild(leader);
    scene->addChild(piece);
    scene->addChild(follower);
    leader->origin.setValue(0.2f, 0.1f, 0);
    start(piece)->follow(leader, FALSE);
    follower->follow(end(piece), FALSE);

    Held<SoSeparator> copy(roundTrip(scene.get()));
    Axle *readLeader = childOf<Axle>(copy.get(), 0);
    DoubleStrut *read = childOf<DoubleStrut>(copy.get(), 1);
    Axle *readFollower = childOf<Axle>(copy.get(), 2);
    ASSERT_TRUE(readLeader && read && readFollower);
    EXPECT_EQ(start(read)->getLeader(), readLeader);
    EXPECT_EQ(readFollower->getLeader(), end(read));
    EXPECT_EQ(read->getAxlePtrs()->getLength(), 4);
    EXPECT_FALSE(axleAt(read, "strut2.originAxle")->isShowingParts());

    for (DoubleStrut *p : {read, piece}) {
        Axle *lead = p == read ? readLeader : leader;
        lead->origin.setValue(0.5f, 0.5f, 0);
        EXPECT_EQ(p->origin.getValue(), SbVec3f(0.5f, 0.5f, 0));
        expectJoined(p, p == read ? "read piece" : "original after the write");
        // The bar from the knee still ends at the end axle.
        EXPECT_TRUE(closeTo(bar(p, "strut2")->endPoint.getValue(), positionOf(end(p))));
    }
    end(read)->origin.setValue(2.2f, 0.4f, 0);
    EXPECT_TRUE(closeTo(positionOf(readFollower), SbVec3f(2.2f, 0.4f, 0)));
    expectJoined(read, "read end moved");
}

} // namespace
