/*
 * Builds the scene graph of a player's car and shows tyre screech and crashes as a roll. One call
 * records how far the screech level has to go; each later placement moves the car and takes one
 * step of that way, so the lean builds up gradually. The helpers for this work on a plain Car and
 * serve the robots too. The eight body models are read once and shared.
 */
#include "game/RaceCar.h"

#include "platform/SceneReader.h"

#include <Inventor/SoLists.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoFont.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoTranslation.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

SoNodeList *carGeometries = nullptr;

} // namespace

// Records only the way still to go, in screechDelta; placeCar does the moving. Outside a crash an
// amount of 0 becomes 0 - 0.7 x 40 = -28, which from rest at -40 is a delta of 12.
void showScreech(Car &car, SoTransform *tiltTransform, float amount, float curvature) {
    float a = std::max(amount, -40.0f);
    if (!car.crashing)
        a = a - 0.7f * (a + 40); // only 30 % of the screech shows
    if (a == car.screechAmount)
        return;
    car.screechDelta = a - car.screechAmount;
    car.tiltSide = curvature > 0 ? -1.0f : 1.0f;
    // The pivot moves to the side the car leans towards, so it tips over that edge. A curvature of
    // 0 leaves the last pivot.
    if (curvature < 0)
        tiltTransform->center.setValue(-3.5f, 0, 0);
    else if (curvature > 0)
        tiltTransform->center.setValue(3.5f, 0, 0);
}

void placeCar(Car &car, SoTransform *tiltTransform, const WorldPosition &wp) {
    car.carTransform->translation = wp.position;
    car.carTransform->rotation = wp.orientation;
    // The level moves at most 5 a call, and a remainder under 5 is taken whole: a delta of 12 goes
    // 5, 5, 2.
    if (std::fabs(car.screechDelta) < 5) {
        car.screechAmount += car.screechDelta;
        car.screechDelta = 0;
    } else {
        const float step = car.screechDelta > 0 ? 5.0f : -5.0f;
        car.screechAmount += step;
        car.screechDelta -= step;
    }
    // Steps that end on a bound may round past it, and peers take only
    // screech levels from none (-40) to full (0).
    car.screechAmount = std::min(0.0f, std::max(-40.0f, car.screechAmount));
    // Level -40 is upright and 0 a quarter turn, so -28 gives 12 / 40 of 90 = 27 degrees. A crash
    // skips this scale and rolls the full 90 at once.
    const float roll = car.crashing ? car.tiltSide * float(M_PI / 2)
                                    : car.tiltSide * (car.screechAmount + 40) * float(M_PI / 2) / 40;
    tiltTransform->rotation.setValue(SbVec3f(0, 0, 1), roll);
}

// Each transform acts on the children after it, so the order matters, and addAnnotation counts on
// the placement being child 0. The destructors of the cars give back the reference taken here.
SoSeparator *buildCarRoot(Car &car, SoTransform *&tiltTransform, SoNode *geometry) {
    SoSeparator *root = new SoSeparator;
    root->ref();
    root->renderCaching = SoSeparator::OFF;
    car.carTransform = new SoTransform;
    tiltTransform = new SoTransform;
    root->addChild(car.carTransform);
    root->addChild(tiltTransform);
    root->addChild(geometry);
    return root;
}

// A remainder keeps its dividend's sign, hence the added 8: number 0 gives -1, then 7. Number 9
// shares index 0 with number 1.
int RaceCar::geometryIndex(int number) { return ((number - 1) % 8 + 8) % 8; }

bool RaceCar::loadGeometries() {
    if (carGeometries != nullptr)
        return true;
    SoNodeList *geometries = new SoNodeList;
    for (int i = 1; i <= 8; i++) {
        char fileName[16];
        snprintf(fileName, sizeof fileName, "car%d.iv", i);
        std::string error;
        SoSeparator *geometry = platform::readSceneFile(fileName, error);
        if (geometry == nullptr) {
            platform::printReadReason(error);
            fprintf(stderr, "Couldn't read car geometry\n");
            delete geometries;
            return false;
        }
        geometry->renderCaching = SoSeparator::OFF;
        geometries->append(geometry);
    }
    // Set only once all eight are read, so a failed load leaves it null and the next call starts
    // afresh.
    carGeometries = geometries;
    return true;
}

RaceCar::RaceCar(const CarPlayer &who, const SbString &carName, int sound) : Car(who, carName, sound) {
    if (!loadGeometries())
        exit(1);
    buildCar(static_cast<SoSeparator *>((*carGeometries)[geometryIndex(player->number)]));
    screechAmount = -40;
    screechDelta = 0;
    tiltSide = 1;
}

RaceCar::~RaceCar() {
    carRoot->unref();
    annotation->unref();
}

void RaceCar::buildCar(SoSeparator *geometry) {
    carGeometry = geometry;
    carGeometry->renderCaching = SoSeparator::OFF;
    annotation = new SoSeparator;
    // This reference keeps the label alive while it is not in the car's graph.
    annotation->ref();
    annotation->renderCaching = SoSeparator::OFF;
    SoTranslation *above = new SoTranslation;
    above->translation.setValue(0, 8, 0);
    annotation->addChild(above);
    SoBaseColor *red = new SoBaseColor;
    red->rgb.setValue(1, 0, 0);
    annotation->addChild(red);
    SoFont *font = new SoFont;
    font->size = 18;
    annotation->addChild(font);
    SoText2 *label = new SoText2;
    label->string = name;
    label->justification = SoText2::CENTER;
    annotation->addChild(label);

    carRoot = buildCarRoot(*this, tiltTransform, carGeometry);
}

void RaceCar::setScreechAmount(float amount, float curvature) { showScreech(*this, tiltTransform, amount, curvature); }

void RaceCar::positionCar(const WorldPosition &position) { placeCar(*this, tiltTransform, position); }

void RaceCar::addAnnotation() {
    // After the car's placement, before its roll: the label follows the car upright.
    if (carRoot->findChild(annotation) < 0)
        carRoot->insertChild(annotation, 1);
}

void RaceCar::removeAnnotation() {
    const int index = carRoot->findChild(annotation);
    if (index >= 0)
        carRoot->removeChild(index);
}
