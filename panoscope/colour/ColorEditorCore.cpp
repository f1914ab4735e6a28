/*
 * Keeps one colour in RGB and HSV form and passes each change on to the other controls, the
 * attached field and the callbacks. setColor(), sliderChanged() and wheelChanged() work alike:
 * they store the change, bring the other form into line, refresh the controls through the show...
 * hooks with ignoreCallbacks raised, then call doUpdates() if the mode is CONTINUOUS. In MANUAL
 * mode delivery waits for ACCEPT_BUTTON or a switch to CONTINUOUS. A node sensor brings outside
 * changes of the field back through setColor(), where an equal colour ends the loop.
 */
#include "colour/ColorEditorCore.h"

#include <Inventor/SoPath.h>
#include <Inventor/SoLists.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/fields/SoMFColor.h>
#include <Inventor/fields/SoSFColor.h>
#include <Inventor/misc/SoCallbackList.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/sensors/SoNodeSensor.h>

#include <cmath>
#include <strings.h>

namespace {

SbBool isRGBSlider(int id) { return id >= ColorEditorCore::R_SLIDER && id <= ColorEditorCore::B_SLIDER; }

// The first node of a type (subclasses too) in the pasted paths, in path
// order, whose colour field holds a value.
SoNode *findColorNode(SoPathList *pathList, SoType type, SoMFColor *(*field)(SoNode *)) {
    for (int i = 0; i < pathList->getLength(); i++) {
        SoSearchAction search;
        search.setType(type, TRUE);
        search.setInterest(SoSearchAction::ALL);
        search.apply((*pathList)[i]);
        const SoPathList &found = search.getPaths();
        for (int j = 0; j < found.getLength(); j++) {
            SoNode *node = found[j]->getTail();
            if (field(node)->getNum() > 0)
                return node;
        }
    }
    return NULL;
}

// The cast holds only for a node found by a search for this type, so findColorNode() must be given
// a type and a field function that belong together.
SoMFColor *baseColorField(SoNode *node) { return &static_cast<SoBaseColor *>(node)->rgb; }
SoMFColor *diffuseColorField(SoNode *node) { return &static_cast<SoMaterial *>(node)->diffuseColor; }

} // namespace

ColorEditorCore::ColorEditorCore()
    : ignoreCallbacks(FALSE), wysiwyg(FALSE), currentSliders(INTENSITY), color(1, 0, 1),
      previousColor(1, 0, 1), updateFrequency(CONTINUOUS), attached(FALSE), attachedNode(NULL),
      colorSF(NULL), colorMF(NULL), index(0) {
    color.getHSVValue(hsv);
    colorSensor = new SoNodeSensor(fieldChangedCB, this);
    callbackList = new SoCallbackList;
}

ColorEditorCore::~ColorEditorCore() {
    detach();
    delete colorSensor;
    delete callbackList;
}

void ColorEditorCore::attach(SoSFColor *field, SoBase *node) {
    if (attached)
        detach();
    if (field == NULL || node == NULL)
        return;
    // Loaded while attached is still FALSE, so the doUpdates() that setColor() may run tells the
    // callbacks but does not write the value back into the field.
    setColor(field->getValue());
    colorSF = field;
    attachedNode = node;
    attachedNode->ref();
    attached = TRUE;
    attachSensor();
}

void ColorEditorCore::attach(SoMFColor *field, int valueIndex, SoBase *node) {
    if (attached)
        detach();
    if (field == NULL || node == NULL || valueIndex < 0)
        return;
    // An empty field (or one too short) has no value to show yet; the
    // first update creates it.
    if (valueIndex < field->getNum())
        setColor((*field)[valueIndex]);
    colorMF = field;
    index = valueIndex;
    attachedNode = node;
    attachedNode->ref();
    attached = TRUE;
    attachSensor();
}

// Only an SoNode can be watched. Another kind of SoBase is still written to, but outside changes
// to it do not reach the editor.
void ColorEditorCore::attachSensor() {
    if (attachedNode->isOfType(SoNode::getClassTypeId()))
        colorSensor->attach(static_cast<SoNode *>(attachedNode));
}

void ColorEditorCore::detach() {
    if (!attached)
        return;
    // The sensor goes first because the unref() may delete the node it watches.
    colorSensor->detach();
    attachedNode->unref();
    attachedNode = NULL;
    colorSF = NULL;
    colorMF = NULL;
    attached = FALSE;
}

// The callbacks run even with nothing attached, and only after the field has been written, so they
// find the new colour there.
void ColorEditorCore::doUpdates() {
    if (attached) {
        SoField *field = NULL;
        if (colorSF != NULL) {
            colorSF->setValue(color);
            field = colorSF;
        } else if (colorMF != NULL) {
            // set1Value() lengthens the field when index is past its end, which is how an empty
            // field gets its value.
            colorMF->set1Value(index, color);
            field = colorMF;
        }
        // An ignored field has no effect on the scene, so the flag is cleared to let the new
        // colour show.
        if (field != NULL && field->isIgnored())
            field->setIgnored(FALSE);
    }
    callbackList->invokeCallbacks(&color);
}

// The equality test also protects hsv when the sensor hands back a colour just written: the hue
// chosen for a black colour, which RGB cannot carry, is not derived anew and lost.
void ColorEditorCore::setColor(const SbColor &c) {
    // A colour that is not a number (from a damaged file) would reach the
    // controls' pixel arithmetic; it is not taken.
    if (c == color || !std::isfinite(c[0]) || !std::isfinite(c[1]) || !std::isfinite(c[2]))
        return;
    color = c;
    color.getHSVValue(hsv);
    ignoreCallbacks = TRUE;
    for (int id = R_SLIDER; id <= V_SLIDER; id++)
        showSliderColor(id, isRGBSlider(id) ? color.getValue() : hsv);
    showWheelColor(hsv);
    showCurrentColor(color);
    ignoreCallbacks = FALSE;
    if (updateFrequency == CONTINUOUS)
        doUpdates();
}

void ColorEditorCore::showSlider(int id) { showSliderColor(id, isRGBSlider(id) ? color.getValue() : hsv); }

// The wheel supplies hue and saturation only; the value in hsv[2] stays as it is.
void ColorEditorCore::wheelChanged(const float wheelHSV[3]) {
    if (ignoreCallbacks)
        return;
    hsv[0] = wheelHSV[0];
    hsv[1] = wheelHSV[1];
    color.setHSVValue(hsv);
    ignoreCallbacks = TRUE;
    const Sliders set = currentSliders;
    // Only sliders of the current set are refreshed. V is refreshed although its value is
    // unchanged, because its ramp depends on hue and saturation.
    if (set == RGB || set == RGB_V || set == RGB_HSV)
        for (int id = R_SLIDER; id <= B_SLIDER; id++)
            showSlider(id);
    if (set == INTENSITY || set == RGB_V)
        showSlider(V_SLIDER);
    if (set == HSV || set == RGB_HSV)
        for (int id = H_SLIDER; id <= V_SLIDER; id++)
            showSlider(id);
    showCurrentColor(color);
    ignoreCallbacks = FALSE;
    if (updateFrequency == CONTINUOUS)
        doUpdates();
}

// Sets one component, derives the other form and refreshes the shown sliders except the one that
// moved. With RGB_V and magenta, G_SLIDER at 0.5 gives RGB (1, 0.5, 1) and HSV of about (0.83,
// 0.5, 1), and R, B and V are refreshed.
void ColorEditorCore::sliderChanged(int id, float value) {
    if (ignoreCallbacks || id < R_SLIDER || id > V_SLIDER)
        return;
    const Sliders set = currentSliders;
    ignoreCallbacks = TRUE;
    if (isRGBSlider(id)) {
        color[id - R_SLIDER] = value;
        color.getHSVValue(hsv);
        for (int other = R_SLIDER; other <= B_SLIDER; other++)
            if (other != id)
                showSlider(other);
        if (set == RGB_V)
            showSlider(V_SLIDER);
        if (set == RGB_HSV)
            for (int other = H_SLIDER; other <= V_SLIDER; other++)
                showSlider(other);
    } else {
        // hsv is edited directly and not read back from the RGB colour, so hue and saturation
        // survive a value of 0.
        hsv[id - H_SLIDER] = value;
        color.setHSVValue(hsv);
        if (set == HSV || set == RGB_HSV)
            for (int other = H_SLIDER; other <= V_SLIDER; other++)
                if (other != id)
                    showSlider(other);
        if (set == RGB_V || set == RGB_HSV)
            for (int other = R_SLIDER; other <= B_SLIDER; other++)
                showSlider(other);
    }
    showWheelColor(hsv);
    showCurrentColor(color);
    ignoreCallbacks = FALSE;
    if (updateFrequency == CONTINUOUS)
        doUpdates();
}

void ColorEditorCore::buttonPressed(int id) {
    switch (id) {
    case RIGHT_BUTTON:
        previousColor = color;
        showPreviousColor(previousColor);
        break;
    case SWITCH_BUTTON: {
        // The copy is needed because previousColor is overwritten before its old value goes to
        // setColor().
        SbColor noted = previousColor;
        previousColor = color;
        showPreviousColor(previousColor);
        setColor(noted);
        break;
    }
    case LEFT_BUTTON:
        setColor(previousColor);
        break;
    case ACCEPT_BUTTON:
        doUpdates();
        break;
    default:
        break;
    }
}

void ColorEditorCore::setWYSIWYG(SbBool flag) {
    // SbBool is an integer type, so any non-zero value becomes TRUE before the comparison.
    flag = flag ? TRUE : FALSE;
    if (flag == wysiwyg)
        return;
    wysiwyg = flag;
    showWYSIWYG(wysiwyg);
}

void ColorEditorCore::setCurrentSliders(Sliders set) {
    if (set == currentSliders || set < NONE || set > RGB_HSV)
        return;
    Sliders oldSet = currentSliders;
    currentSliders = set;
    showSliderSet(oldSet);
}

void ColorEditorCore::setUpdateFrequency(UpdateFrequency frequency) {
    if (frequency == updateFrequency)
        return;
    updateFrequency = frequency;
    showUpdateFrequency(frequency);
    // Changes held back in MANUAL mode are delivered at once.
    if (frequency == CONTINUOUS)
        doUpdates();
}

void ColorEditorCore::addColorChangedCallback(MyColorEditorCB *f, void *userData) {
    callbackList->addCallback(reinterpret_cast<SoCallbackListCB *>(f), userData);
}

void ColorEditorCore::removeColorChangedCallback(MyColorEditorCB *f, void *userData) {
    callbackList->removeCallback(reinterpret_cast<SoCallbackListCB *>(f), userData);
}

void ColorEditorCore::pasteDone(SoPathList *pathList) {
    if (pathList == NULL)
        return;
    // A base colour in any of the paths wins over a material; with neither, the colour stays as it
    // is.
    if (SoNode *node = findColorNode(pathList, SoBaseColor::getClassTypeId(), baseColorField))
        setColor(baseColorField(node)->getValues(0)[0]);
    else if (SoNode *node = findColorNode(pathList, SoMaterial::getClassTypeId(), diffuseColorField))
        setColor(diffuseColorField(node)->getValues(0)[0]);
    // Emptying the list gives up its paths and may free the pasted nodes, so the colour is read
    // before this.
    pathList->truncate(0);
    delete pathList;
}

void ColorEditorCore::fieldChangedCB(void *data, SoSensor *) {
    ColorEditorCore *editor = static_cast<ColorEditorCore *>(data);
    // attach() sets the sensor even while the editor is hidden, so visibility is checked here as
    // well.
    if (!editor->attached || !editor->isEditorVisible())
        return;
    // An outside change replaces the editor's colour in either update mode, even one not yet
    // accepted. An index still past the end leaves it alone.
    if (editor->colorSF != NULL)
        editor->setColor(editor->colorSF->getValue());
    else if (editor->colorMF != NULL && editor->index < editor->colorMF->getNum())
        editor->setColor((*editor->colorMF)[editor->index]);
}

void ColorEditorCore::visibilityChanged(SbBool visible) {
    if (visible) {
        // The attachment and its node reference last through hiding; only the sensor has to be put
        // back.
        if (attached && colorSensor->getAttachedNode() == NULL)
            attachSensor();
    } else {
        colorSensor->detach();
    }
}

void ColorEditorCore::showSliderColor(int, const float[3]) {}
void ColorEditorCore::showWheelColor(const float[3]) {}
void ColorEditorCore::showCurrentColor(const SbColor &) {}
void ColorEditorCore::showPreviousColor(const SbColor &) {}
void ColorEditorCore::showUpdateFrequency(UpdateFrequency) {}
void ColorEditorCore::showWYSIWYG(SbBool) {}
void ColorEditorCore::showSliderSet(Sliders) {}
SbBool ColorEditorCore::isEditorVisible() { return TRUE; }

int ColorEditorCore::numberOfSliders(Sliders set) {
    static const int counts[] = {0, 1, 3, 3, 4, 6};
    return set >= NONE && set <= RGB_HSV ? counts[set] : 0;
}

int ColorEditorCore::sliderLayout(Sliders set, SliderPlace places[6]) {
    static const SliderPlace intensity[] = {{V_SLIDER, -1, 990}};
    static const SliderPlace rgb[] = {{R_SLIDER, 0, 323}, {G_SLIDER, 333, 656}, {B_SLIDER, 666, 990}};
    static const SliderPlace hsvSet[] = {{H_SLIDER, 0, 323}, {S_SLIDER, 333, 656}, {V_SLIDER, 666, 990}};
    // Slots are 10 apart and end at 990: four of 240 and three gaps of 10 fill it exactly.
    static const SliderPlace rgbV[] = {
        {R_SLIDER, 0, 240}, {G_SLIDER, 250, 490}, {B_SLIDER, 500, 740}, {V_SLIDER, 750, 990}};
    static const SliderPlace rgbHSV[] = {{R_SLIDER, 0, 156},   {G_SLIDER, 166, 323}, {B_SLIDER, 333, 490},
                                         {H_SLIDER, 500, 656}, {S_SLIDER, 666, 823}, {V_SLIDER, 833, 990}};
    static const SliderPlace *const tables[] = {NULL, intensity, rgb, hsvSet, rgbV, rgbHSV};
    // An unknown set gives 0 here, so tables is not indexed with it and places is left untouched.
    int n = numberOfSliders(set);
    for (int i = 0; i < n; i++)
        places[i] = tables[set][i];
    return n;
}

// The part above counts as 4.1 slider heights. One slider gives 410 / 5.1, cut to 80; six give 410
// / 10.1, cut to 40.
int ColorEditorCore::slidersFormTop(int numSliders) { return int(100 * 4.1 / (4.1 + numSliders)); }

// Scales by 4.1 plus the slider count. A height of 170 going from one slider to three becomes 170
// * 7.1 / 5.1, cut to 236, and the upper part stays near 136.
short ColorEditorCore::resizedHeight(short height, int oldCount, int newCount) {
    return short(height * (4.1 + newCount) / (4.1 + oldCount));
}

// names follows the order of the Sliders enum, so the matching index is the set. On failure set is
// left unwritten.
SbBool ColorEditorCore::parseSliders(const char *text, Sliders &set) {
    static const char *const names[] = {"none", "intensity", "rgb", "hsv", "rgb_v", "rgb_hsv"};
    if (text == NULL)
        return FALSE;
    for (int i = NONE; i <= RGB_HSV; i++)
        if (strcasecmp(text, names[i]) == 0) {
            set = Sliders(i);
            return TRUE;
        }
    return FALSE;
}

SbBool ColorEditorCore::parseUpdateFrequency(const char *text, UpdateFrequency &frequency) {
    if (text == NULL)
        return FALSE;
    if (strcasecmp(text, "continuous") == 0)
        frequency = CONTINUOUS;
    else if (strcasecmp(text, "manual") == 0)
        frequency = MANUAL;
    else
        return FALSE;
    return TRUE;
}
