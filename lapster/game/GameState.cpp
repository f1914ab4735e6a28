/*
 * Keeps the race's cars in one list and writes standings and points into named nodes and global
 * fields of the scene. displayPlaces() sorts the list itself, and displayPointTotals() goes
 * through it in the order it finds, so that order decides between equal points. Display items that
 * are missing or of another type are skipped, and a car taken off the list is not deleted here.
 */
#include "game/GameState.h"

#include "game/Car.h"

#include <Inventor/SoDB.h>
#include <Inventor/fields/SoMFString.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFString.h>
#include <Inventor/nodes/SoNode.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// The heads-up data may lack a name or give it another type: the display
// then goes without that item, and says so once.
void warnOnce(const std::string &name) {
    static std::set<std::string> warned;
    if (warned.insert(name).second)
        fprintf(stderr, "The heads-up display has no usable \"%s\"; it is not shown.\n", name.c_str());
}

SoMFString *textOf(const char *nodeName) {
    SoNode *node = SoNode::getByName(nodeName);
    SoField *first = nullptr;
    if (node != nullptr) {
        SoFieldList fields;
        if (node->getFields(fields) > 0)
            first = fields[0];
    }
    if (first == nullptr || !first->isOfType(SoMFString::getClassTypeId())) {
        warnOnce(nodeName);
        return nullptr;
    }
    return static_cast<SoMFString *>(first);
}

} // namespace

template <class Field> Field *GameState::globalField(const std::string &name) {
    SoField *field = SoDB::getGlobalField(name.c_str());
    if (field == nullptr || !field->isOfType(Field::getClassTypeId())) {
        warnOnce(name);
        return nullptr;
    }
    return static_cast<Field *>(field);
}

// The template's body is visible in this file alone, so a field type used from elsewhere needs its
// instantiation here.
template SoSFInt32 *GameState::globalField<SoSFInt32>(const std::string &name);
template SoSFString *GameState::globalField<SoSFString>(const std::string &name);

GameState::GameState() : clockBase(SbTime::getTimeOfDay()), lastBroadcastTime(clockBase) {
    int i = 0;
    // Corner i has z in bit 0, x in bit 1 and y in bit 2: corner 5 is (-2.8, 6.8, 1).
    for (float y : {0.0f, 6.8f})
        for (float x : {-2.8f, 2.8f})
            for (float z : {-16.5f, 1.0f})
                carBox[i++] = SbVec3f(x, y, z);
}

Car *GameState::findCar(const CarPlayer &player) const {
    for (int i = 0; i < cars.getLength(); i++)
        if (*car(i)->player == player)
            return car(i);
    return nullptr;
}

void GameState::addCar(Car *newCar, int isPlayer) {
    cars.append(newCar);
    if (isPlayer)
        playerCar = newCar;
}

void GameState::removeCar(Car *gone) {
    const int index = cars.find(gone);
    if (index >= 0)
        cars.remove(index);
    if (playerCar == gone)
        playerCar = nullptr;
}

// With no gameMode field the game reads as being at the start screens, and setMode() has no
// effect.
int GameState::mode() const { return gameMode != nullptr ? gameMode->getValue() : startScreens; }

void GameState::setMode(int newMode) {
    if (gameMode != nullptr)
        gameMode->setValue(newMode);
}

void GameState::sortCars() {
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = 1; i < cars.getLength(); i++) {
            // isAheadOf() is strict, so level cars are not swapped: they keep their order and the
            // loop comes to an end.
            if (car(i)->isAheadOf(car(i - 1))) {
                void *ahead = cars[i];
                cars[i] = cars[i - 1];
                cars[i - 1] = ahead;
                swapped = true;
            }
        }
    }
}

void GameState::displayPlaces() {
    sortCars();
    // Taken after sorting, as the index is the place less one. A player's car not in the list
    // gives -1, shown as 0.
    const int place = cars.find(playerCar);
    if (place != lastShownPlace) {
        if (SoMFString *text = textOf("RACE_PLACE")) {
            // Noted only once the text was there to take it, so a missing node is tried again on
            // the next call.
            lastShownPlace = place;
            text->setValue(SbString(place + 1));
        }
    }
    for (int k = 1; k <= 8; k++) {
        SoSFString *row = globalField<SoSFString>("Position" + std::to_string(k));
        SoSFInt32 *colour = globalField<SoSFInt32>("Pos" + std::to_string(k) + "Color");
        if (k <= cars.getLength()) {
            const Car *c = car(k - 1);
            char text[64];
            if (c->player->number < 16)
                snprintf(text, sizeof text, "#%d %s", c->player->number, c->name.getString());
            else
                snprintf(text, sizeof text, "   %s", c->name.getString());
            // Setting a field notifies whatever depends on it even when the value is unchanged, so
            // equal text is left alone.
            if (row != nullptr && row->getValue() != text)
                row->setValue(text);
            const int unfinished = c->getIsFinished() ? 0 : 1;
            if (colour != nullptr && colour->getValue() != unfinished)
                colour->setValue(unfinished);
        } else if (row != nullptr && row->getValue().getLength() != 0) {
            row->setValue("");
        }
    }
}

void GameState::displayPointTotals() {
    std::vector<Car *> humans;
    for (int i = 0; i < cars.getLength(); i++)
        if (car(i)->player->number < 16)
            humans.push_back(car(i));
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (size_t i = 1; i < humans.size(); i++) {
            if (humans[i - 1]->points < humans[i]->points) {
                std::swap(humans[i - 1], humans[i]);
                swapped = true;
            }
        }
    }
    SoMFString *points = textOf("POINT_TOTAL_POINTS");
    SoMFString *names = textOf("POINT_TOTAL_NAMES");
    if (points == nullptr || names == nullptr)
        return;
    // Both columns are known to exist by now, so they are emptied and refilled together, and row i
    // of each is the same car.
    points->setNum(0);
    names->setNum(0);
    for (size_t i = 0; i < humans.size() && i < 6; i++) {
        points->set1Value(int(i), SbString(humans[i]->points));
        names->set1Value(int(i), humans[i]->name);
    }
}
