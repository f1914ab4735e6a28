// Change-only engine outputs: a value reaches the connected fields only when
// one of them does not already hold it.

#include "tests/CogbenchFixture.h"

#include "pieces/CheckingEngine.h"
#include "tests/PartAccess.h"
#include "tests/ToolkitLimits.h"

#include <Inventor/engines/SoCalculator.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFRotation.h>
#include <Inventor/fields/SoSFVec2f.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoRotationXYZ.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/nodes/SoTexture2Transform.h>
#include <Inventor/nodes/SoDirectionalLight.h>

namespace {

// An engine that passes each input through the matching send operation and
// counts its evaluations and the values it read from its first connected
// float field while evaluating.
class ProbeEngine : public CheckingEngine {
    SO_ENGINE_HEADER(ProbeEngine);

  public:
    SoSFFloat f;
    SoSFVec3f v;
    SoSFVec2f v2;
    SoSFRotation r;
    SoSFInt32 i;
    SoSFBool b;
    SoEngineOutput fOut, vOut, v2Out, rOut, iOut, bOut;

    static void initClass() { SO_ENGINE_INIT_CLASS(ProbeEngine, CheckingEngine, "CheckingEngine"); }

    ProbeEngine() {
        SO_ENGINE_CONSTRUCTOR(ProbeEngine);
        SO_ENGINE_ADD_INPUT(f, (0));
        SO_ENGINE_ADD_INPUT(v, (0, 0, 0));
        SO_ENGINE_ADD_INPUT(v2, (0, 0));
        SO_ENGINE_ADD_INPUT(r, (0, 0, 0, 1));
        SO_ENGINE_ADD_INPUT(i, (0));
        SO_ENGINE_ADD_INPUT(b, (FALSE));
        SO_ENGINE_ADD_OUTPUT(fOut, SoSFFloat);
        SO_ENGINE_ADD_OUTPUT(vOut, SoSFVec3f);
        SO_ENGINE_ADD_OUTPUT(v2Out, SoSFVec2f);
        SO_ENGINE_ADD_OUTPUT(rOut, SoSFRotation);
        SO_ENGINE_ADD_OUTPUT(iOut, SoSFInt32);
        SO_ENGINE_ADD_OUTPUT(bOut, SoSFBool);
        // Inventor writes descriptions of inputs and outputs into a file only for engines not
        // marked as built in.
        isBuiltIn = TRUE;
    }

    int evaluations = 0;
    // A value that no test sends, so it shows when evaluate has not yet read a connected float
    // field.
    float seenInside = -999;

  private:
    // Inventor evaluates lazily: setting an input only marks the connected fields as out of date,
    // and reading one of them leads here. The tests therefore read a target after each input whose
    // effect they want to see; an input replaced before any read is never sent.
    virtual void evaluate() {
        evaluations++;
        SoFieldList fields;
        // This has to come before the sends below, so that seenInside is what the field held
        // before this evaluation. The count guards fields[0], as fOut may have no connection.
        if (fOut.getForwardConnections(fields) > 0)
            seenInside = static_cast<SoSFFloat *>(fields[0])->getValue();
        sendOutFloat(fOut, f.getValue());
        sendOutVec3f(vOut, v.getValue());
        sendOutVec2f(v2Out, v2.getValue());
        sendOutRotation(rOut, r.getValue());
        sendOutInt32(iOut, i.getValue());
        sendOutBool(bOut, b.getValue());
    }
};

SO_ENGINE_SOURCE(ProbeEngine);

class CheckingEngineTest : public CogbenchTest {
  protected:
    static void SetUpTestSuite() {
        // This static function hides the base class's one, and the test framework calls only this
        // one, so the base set-up has to be called by hand. It comes first because ProbeEngine can
        // only be registered once its parent type exists.
        CogbenchTest::SetUpTestSuite();
        static bool done = false;
        // A class may be registered only once per process, but the suite set-up can run again when
        // tests are repeated.
        if (!done) {
            done = true;
            ProbeEngine::initClass();
        }
    }
    void SetUp() override {
        engine = new ProbeEngine;
        // The test's own reference keeps the engine alive when a target goes away and its
        // connection drops the reference it held.
        engine->ref();
    }
    void TearDown() override { engine->unref(); }
    ProbeEngine *engine = nullptr;
};

// Also the toolkit behaviour the rule relies on: inside evaluate, reading a
// field connected from the engine gives its stored value.
TEST_F(CheckingEngineTest, FloatWrittenOnlyPastTolerance) {
    Held<SoRotationXYZ> target;
    target->angle.connectFrom(&engine->fOut);
    engine->f = 1.0f;
    ASSERT_FLOAT_EQ(target->angle.getValue(), 1.0f);
    // The step of 0.0005 is within the 0.001 tolerance, so the field keeps 1.0. The later 1.002 is
    // 0.002 away from that stored value and is written.
    engine->f = 1.0005f;
    EXPECT_FLOAT_EQ(target->angle.getValue(), 1.0f);
    EXPECT_FLOAT_EQ(engine->seenInside, 1.0f);
    engine->f = 1.002f;
    EXPECT_FLOAT_EQ(target->angle.getValue(), 1.002f);
}

TEST_F(CheckingEngineTest, CreepingFloatJumpsOnceDifferenceExceedsTolerance) {
    Held<SoRotationXYZ> target;
    target->angle.connectFrom(&engine->fOut);
    engine->f = 0.0f;
    target->angle.setValue(0.0f);
    float v = 0.0f;
    float held = 0.0f;
    for (int step = 1; step <= 10; step++) {
        v += 0.0005f;
        engine->f = v;
        float now = target->angle.getValue();
        // The difference is taken from the value last written, so small steps add up instead of
        // being lost. Step 1 gives 0.0005 and is held back. Step 2 gives 0.001 as a float, which
        // is slightly above 0.001 as a double, so the field already jumps there; comparing as
        // floats would expect the jump later.
        if (double(float(v - held)) > 0.001) {
            EXPECT_FLOAT_EQ(now, v) << "step " << step;
            held = v;
        } else {
            EXPECT_FLOAT_EQ(now, held) << "step " << step;
        }
    }
    // Without this the loop would also pass if its own rule never expected a write.
    EXPECT_GT(held, 0.0f);
}

// Vectors compare on the squared length of the difference.
TEST_F(CheckingEngineTest, VectorToleranceIsOnSquaredDifference) {
    // The cases put the limit between 0.0009 and 0.0012, which fits 0.001 on the squared length,
    // or a move of about 0.032.
    struct Case {
        SbVec3f value;
        bool written;
    } cases[] = {
        {SbVec3f(0.03f, 0, 0), false}, // 0.0009
        {SbVec3f(0.04f, 0, 0), true},  // 0.0016
        {SbVec3f(0.02f, 0.02f, 0.02f), true},  // 0.0012
        {SbVec3f(0.01f, 0.01f, 0.02f), false}, // 0.0006
    };
    for (const Case &c : cases) {
        Held<SoTranslation> target;
        target->translation.connectFrom(&engine->vOut);
        // Engine and field both go back to zero, so each case is measured from zero and not from
        // the case before it.
        engine->v = SbVec3f(0, 0, 0);
        target->translation.setValue(0, 0, 0);
        engine->v = c.value;
        SbVec3f now = target->translation.getValue();
        EXPECT_EQ(now == c.value, c.written) << c.value[0] << " " << c.value[1] << " " << c.value[2];
        // Together with the line above, this demands either the exact new value or the untouched
        // zero, nothing in between.
        EXPECT_EQ(now == SbVec3f(0, 0, 0), !c.written);
        target->translation.disconnect();
    }
}

TEST_F(CheckingEngineTest, Vec2AndRotationUseEquals) {
    Held<SoTexture2Transform> tex;
    Held<SoTransform> xf;
    tex->translation.connectFrom(&engine->v2Out);
    xf->rotation.connectFrom(&engine->rOut);
    // The squared difference from the stored (0, 0) is 0.0009, so nothing is written; the 0.04
    // further down gives 0.0016 and goes through.
    engine->v2 = SbVec2f(0.03f, 0);
    engine->r = SbRotation(0, 0, 0, 1);
    EXPECT_EQ(tex->translation.getValue(), SbVec2f(0, 0));
    engine->v2 = SbVec2f(0, 0.04f);
    EXPECT_EQ(tex->translation.getValue(), SbVec2f(0, 0.04f));

    // The negated quaternion is the same turn but counts as changed.
    xf->rotation.setValue(0, 0, 0, 1);
    // The last component goes from 1 to -1, a squared difference of 4, although both quaternions
    // describe no turn at all.
    engine->r.setValue(SbRotation(0, 0, 0, -1));
    SbRotation now = xf->rotation.getValue();
    EXPECT_FLOAT_EQ(now.getValue()[3], -1.0f);
}

TEST_F(CheckingEngineTest, IntegersAndBooleansCompareExactly) {
    Held<SoSwitch> sw;
    Held<SoDirectionalLight> light;
    sw->whichChild.connectFrom(&engine->iOut);
    light->on.connectFrom(&engine->bOut);
    engine->i = 2;
    engine->b = TRUE;
    EXPECT_EQ(sw->whichChild.getValue(), 2);
    EXPECT_TRUE(light->on.getValue());

    engine->i = 3;
    EXPECT_EQ(sw->whichChild.getValue(), 3);
}

// A write marks a field as no longer holding its default, so a field that
// stays default was never set.
TEST_F(CheckingEngineTest, TrueOverTrueWritesNothing) {
    Held<SoDirectionalLight> light; // `on` defaults to TRUE
    light->on.connectFrom(&engine->bOut);
    engine->b = TRUE;
    ASSERT_TRUE(light->on.getValue());
    // The flag is set again because the steps before may have cleared it. Assigning TRUE once more
    // still notifies the field, so the next read evaluates the engine, and only a write could
    // clear the flag.
    light->on.setDefault(TRUE);
    engine->b = TRUE;
    EXPECT_TRUE(light->on.getValue());
    EXPECT_TRUE(light->on.isDefault());
    engine->b = FALSE;
    EXPECT_FALSE(light->on.getValue());
    EXPECT_FALSE(light->on.isDefault());
}

TEST_F(CheckingEngineTest, OneDifferingFieldSetsAllOfThem) {
    Held<SoRotationXYZ> first, second;
    first->angle.connectFrom(&engine->fOut);
    second->angle.connectFrom(&engine->fOut);
    engine->f = 1.0f;
    ASSERT_FLOAT_EQ(first->angle.getValue(), 1.0f);
    ASSERT_FLOAT_EQ(second->angle.getValue(), 1.0f);
    // Setting the field by hand leaves its connection in place. The next value, 1.0005, is within
    // tolerance of the first field's 1.0 but far from 5, and so the first field is written too,
    // though alone it would have kept 1.0.
    second->angle.setValue(5.0f);
    engine->f = 1.0005f;
    EXPECT_FLOAT_EQ(first->angle.getValue(), 1.0005f);
    EXPECT_FLOAT_EQ(second->angle.getValue(), 1.0005f);
}

TEST_F(CheckingEngineTest, DisabledOutputWritesNothing) {
    Held<SoRotationXYZ> target;
    target->angle.connectFrom(&engine->fOut);
    engine->f = 1.0f;
    ASSERT_FLOAT_EQ(target->angle.getValue(), 1.0f);
    engine->fOut.enable(FALSE);
    engine->f = 7.0f;
    EXPECT_FLOAT_EQ(target->angle.getValue(), 1.0f);
    engine->fOut.enable(TRUE);
    // A fresh input follows the enabling before the field is read, so the test does not settle
    // whether enabling alone would deliver the 7.
    engine->f = 8.0f;
    EXPECT_FLOAT_EQ(target->angle.getValue(), 8.0f);
}

// A field of another type is reached through a converter: it counts as not
// holding the value, and the converter carries the value on.
TEST_F(CheckingEngineTest, ConverterTargetStillReceivesValues) {
    SKIP_WHERE_CONVERTERS_BREAK();
    Held<SoCalculator> calc;
    // The output is a single integer and `a` a multiple-value float field, so Inventor puts a
    // converter between them.
    calc->a.connectFrom(&engine->iOut);
    engine->i = 4;
    // This stops the test before a[0] is read from an empty field.
    ASSERT_EQ(calc->a.getNum(), 1);
    EXPECT_FLOAT_EQ(calc->a[0], 4.0f);
    engine->i = 6;
    EXPECT_FLOAT_EQ(calc->a[0], 6.0f);
}

} // namespace
