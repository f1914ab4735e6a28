#include "game/Setup.h"

#include "game/HighScore.h"
#include "game/Panel.h"
#include "game/Scene.h"

#include "platform/Help.h"
#include "platform/Utf8Text.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/events/SoButtonEvent.h>
#include <Inventor/events/SoKeyboardEvent.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/fields/SoMFString.h>
#include <Inventor/nodes/SoEventCallback.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTranslation.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

const char *const Setup::hitNames[Setup::numHits] = {
    "__None__",        "SetupSound", "SetupAirplaneMode", "SetupDarkMode", "SetupLevelUp1", "SetupLevelUp5",
    "SetupLevelDown1", "SetupLevelDown5", "SetupHelp",     "SetupStart",    "SetupQuit",     "SetupRestart"};

std::string Setup::playerName;
int Setup::soundOn = 1;
int Setup::airplaneMode = 0;
int Setup::darkMode = 0;
int Setup::startLevel = 1;
void (*Setup::startCB)() = nullptr;
int Setup::texEnabled = 1;
SoNode *Setup::root = nullptr;
Setup::Hit Setup::saveHit = Setup::noHit;
void (*Setup::quitCB)() = [] { exit(0); };

namespace {

SoMFString *stringsOf(const char *name) {
    SoNode *text = Scene::find(name);
    SoField *field = text ? text->getField("string") : nullptr;
    return field && field->isOfType(SoMFString::getClassTypeId()) ? static_cast<SoMFString *>(field) : nullptr;
}

void setWhich(const char *name, int which) {
    SoNode *node = Scene::find(name);
    if (node && node->isOfType(SoSwitch::getClassTypeId()))
        static_cast<SoSwitch *>(node)->whichChild = which;
}

void setNumber(SoMFString *field, int index, int value) {
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    field->set1Value(index, text);
}

// A referenced path from the screen's root to the node, also through
// switches that show nothing; empty when the node is not in the screen.
struct ScreenPath {
    explicit ScreenPath(SoNode *node) {
        if (node == nullptr || Setup::root == nullptr)
            return;
        SoSearchAction search;
        search.setNode(node);
        search.setSearchingAll(TRUE);
        search.apply(Setup::root);
        if (search.getPath()) {
            path = search.getPath()->copy();
            path->ref();
        }
    }
    ~ScreenPath() {
        if (path)
            path->unref();
    }
    ScreenPath(const ScreenPath &) = delete;
    ScreenPath &operator=(const ScreenPath &) = delete;
    SoPath *path = nullptr;
};

// The screen's box around the strings of the text node at the end of path.
SbBox3f drawnBox(SoPath *path) {
    SoGetBoundingBoxAction measure{SbViewportRegion(900, 720)};
    measure.apply(path);
    return measure.getBoundingBox();
}

// The width of a digit in the text node at the end of path, the gap kept
// after a name; the node is left holding only the digit.
float digitWidth(SoPath *path, SoMFString &strings) {
    strings.setValue("0");
    const SbBox3f digit = drawnBox(path);
    return digit.getMax()[0] - digit.getMin()[0];
}

// The right edge of what the screen's camera shows.
float screenRight() {
    SoSearchAction search;
    search.setType(SoOrthographicCamera::getClassTypeId());
    search.apply(Setup::root);
    if (search.getPath() == nullptr)
        return FLT_MAX;
    const SoOrthographicCamera *camera = static_cast<SoOrthographicCamera *>(search.getPath()->getTail());
    return camera->position.getValue()[0] + camera->height.getValue() * camera->aspectRatio.getValue() / 2;
}

// The name as drawn: whole when it ends left of limit, else its longest
// start that does with "..." after it, cut between characters (UTF-8).
std::string fittedName(const std::string &name, SoPath *namesPath, SoMFString &names, float limit) {
    auto fits = [&](const std::string &text) {
        names.setValue(text.c_str());
        return drawnBox(namesPath).getMax()[0] <= limit;
    };
    if (fits(name))
        return name;
    auto cut = [&name](size_t n) {
        std::string text = platform::utf8Prefix(name, n);
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text + "...";
    };
    // The longest start that fits, by halving: a longer start is never narrower.
    size_t good = 0, bad = name.size();
    while (bad - good > 1) {
        const size_t mid = (good + bad) / 2;
        (fits(cut(mid)) ? good : bad) = mid;
    }
    return cut(good);
}

} // namespace

void Setup::init() {
    buildGraph();
    saveHit = noHit;
    texEnabled = 1;
}

void Setup::cleanUp() {
    if (root)
        root->unref();
    root = nullptr;
}

void Setup::buildGraph() {
    root = Scene::readFile("Setup.iv");
    if (root == nullptr)
        return;
    root->ref();
    SoNode *ecb = Scene::find("SetupECB");
    if (ecb && ecb->isOfType(SoEventCallback::getClassTypeId())) {
        SoEventCallback *events = static_cast<SoEventCallback *>(ecb);
        events->addEventCallback(SoMouseButtonEvent::getClassTypeId(), buttonCB, nullptr);
        events->addEventCallback(SoKeyboardEvent::getClassTypeId(), keyboardCB, nullptr);
    }
    setWhich("SetupMainSwitch", SO_SWITCH_ALL);
}

SoNode *Setup::getGraph() {
    if (SoMFString *name = stringsOf("SetupNameText")) {
        // A long name is cut at the screen's edge where it is drawn.
        const std::string label = name->getNum() ? (*name)[0].getString() : "";
        std::string shown = platform::utf8Drawable(playerName);
        const ScreenPath path(Scene::find("SetupNameText"));
        if (path.path)
            shown = fittedName(shown, path.path, *name, screenRight() - digitWidth(path.path, *name));
        name->setValue(label.c_str());
        name->set1Value(1, shown.c_str());
    }
    updateGraph();
    return root;
}

void Setup::updateGraph() {
    setWhich("SetupSoundSwitch", soundOn ? SO_SWITCH_ALL : SO_SWITCH_NONE);
    setWhich("SetupAirplaneModeSwitch", airplaneMode ? SO_SWITCH_ALL : SO_SWITCH_NONE);
    setWhich("SetupDarkModeSwitch", darkMode ? SO_SWITCH_ALL : SO_SWITCH_NONE);
    if (SoMFString *level = stringsOf("SetupStartLevelText"))
        setNumber(level, 0, startLevel);
}

void Setup::displayHighScores() {
    setWhich("SetupMainSwitch", SO_SWITCH_NONE);
    setWhich("SetupHighScoreSwitch", SO_SWITCH_ALL);
    const int place = HighScore::enterScore(playerName.c_str(), Panel::level, Panel::score);
    SoMFString *names = stringsOf("SetupHighScoreNames");
    SoMFString *ranks = stringsOf("SetupHighScoreRanks");
    SoMFString *levels = stringsOf("SetupHighScoreLevels");
    SoMFString *scores = stringsOf("SetupHighScores");
    std::vector<std::string> shown{names && names->getNum() ? names->getValues(0)[0].getString() : "Name"};
    // The file may hold fewer entries than an earlier game showed: rows past
    // them would stay with no name.
    for (SoMFString *column : {ranks, levels, scores})
        if (column && column->getNum() > HighScore::getNumScores() + 1)
            column->setNum(HighScore::getNumScores() + 1);
    for (int i = 0; i < HighScore::getNumScores(); i++) {
        const char *name;
        int level, score;
        HighScore::getScore(i, name, level, score);
        // The file may hold any bytes: what cannot be drawn is marked, so
        // that it does not blank the names after it.
        shown.push_back(platform::utf8Drawable(name));
        if (ranks)
            setNumber(ranks, i + 1, i + 1);
        if (levels)
            setNumber(levels, i + 1, level);
        if (scores)
            setNumber(scores, i + 1, score);
    }
    if (names) {
        // Long names are cut where they are drawn, so they never run into
        // the levels; the table keeps them whole.
        const ScreenPath namesPath(Scene::find("SetupHighScoreNames")), levelsPath(Scene::find("SetupHighScoreLevels"));
        if (namesPath.path && levelsPath.path) {
            // A digit's width left of the level column, whose right-aligned numbers are set already.
            const float limit = drawnBox(levelsPath.path).getMin()[0] - digitWidth(namesPath.path, *names);
            for (std::string &name : shown)
                name = fittedName(name, namesPath.path, *names, limit);
        }
        names->setNum(0);
        for (size_t i = 0; i < shown.size(); i++)
            names->set1Value(int(i), shown[i].c_str());
    }
    if (place >= 0) {
        SoNode *move = Scene::find("SetupHighScoreNewTranslation");
        if (move && move->isOfType(SoTranslation::getClassTypeId()))
            static_cast<SoTranslation *>(move)->translation.setValue(0, -13.1f * place, 0);
        setWhich("SetupHighScoreNewSwitch", SO_SWITCH_ALL);
    }
}

void Setup::restart() {
    setWhich("SetupHighScoreSwitch", SO_SWITCH_NONE);
    setWhich("SetupMainSwitch", SO_SWITCH_ALL);
}

void Setup::displayHelp() {
    // The viewer is found on PATH and started without a shell.
    if (!platform::runDocumentViewer("VoidrunnerHelp.pgs"))
        fprintf(stderr, "Can't display help file\n");
}

Setup::Hit Setup::getHit(const SoPath *picked) {
    if (picked == nullptr)
        return noHit;
    for (int i = picked->getLength() - 1; i >= 0; i--) {
        const SbName name = picked->getNode(i)->getName();
        if (name.getLength() == 0 || name.getString()[0] == '_')
            continue;
        for (int h = 0; h < numHits; h++)
            if (name == hitNames[h])
                return Hit(h);
        return noHit;
    }
    return noHit;
}

void Setup::processHit(Hit hit) {
    const int before = startLevel;
    switch (hit) {
    case soundHit:
        soundOn = !soundOn;
        break;
    case airplaneModeHit:
        airplaneMode = !airplaneMode;
        break;
    case darkModeHit:
        darkMode = !darkMode;
        break;
    case levelUp1Hit:
        if (startLevel < 50)
            startLevel++;
        break;
    case levelUp5Hit:
        if (startLevel < 50)
            startLevel = startLevel + 5 > 50 ? 50 : startLevel + 5;
        break;
    case levelDown1Hit:
        if (startLevel >= 2)
            startLevel--;
        break;
    case levelDown5Hit:
        if (startLevel >= 2)
            startLevel = startLevel - 5 < 1 ? 1 : startLevel - 5;
        break;
    case helpHit:
        displayHelp();
        return;
    case startHit:
        if (startCB)
            startCB();
        return;
    case quitHit:
        quitCB();
        return;
    case restartHit:
        restart();
        return;
    default:
        return;
    }
    if (hit <= darkModeHit || startLevel != before)
        updateGraph();
}

void Setup::buttonCB(void *, SoEventCallback *cb) {
    const SoPickedPoint *picked = cb->getPickedPoint();
    if (picked == nullptr) {
        saveHit = noHit;
        return;
    }
    const Hit hit = getHit(picked->getPath());
    const SoButtonEvent *event = static_cast<const SoButtonEvent *>(cb->getEvent());
    if (event->getState() == SoButtonEvent::DOWN) {
        saveHit = hit;
    } else {
        // Taken first: the action may start a game that changes the scene.
        const Hit pressed = saveHit;
        saveHit = noHit;
        if (hit == pressed)
            processHit(hit);
    }
    cb->setHandled();
}

void Setup::keyboardCB(void *, SoEventCallback *cb) {
    const SoKeyboardEvent *key = static_cast<const SoKeyboardEvent *>(cb->getEvent());
    if (key->getKey() == SoKeyboardEvent::ESCAPE || key->getKey() == SoKeyboardEvent::Q) {
        quitCB();
        return;
    }
    cb->setHandled();
}
