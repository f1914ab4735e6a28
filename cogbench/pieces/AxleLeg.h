#ifndef COGBENCH_AXLE_LEG_H
#define COGBENCH_AXLE_LEG_H

// AxleLeg: the leg of an axle, a 1D translate dragger whose geometry is
// stretched from the floor (yMin) up to the leg's own position, so the leg
// always stands on the floor under the axle.

#include "pieces/NotificationFilter.h"

#include <Inventor/draggers/SoTranslate1Dragger.h>
#include <Inventor/fields/SoSFFloat.h>

class EncloseEngine;
class SoCalculator;

class AxleLeg : public SoTranslate1Dragger {
    SO_KIT_HEADER(AxleLeg);

    SO_KIT_CATALOG_ENTRY_HEADER(pickStyle);
    SO_KIT_CATALOG_ENTRY_HEADER(translatorInert);
    SO_KIT_CATALOG_ENTRY_HEADER(yBoundsOkSwitch);
    SO_KIT_CATALOG_ENTRY_HEADER(yBoundsSep);
    SO_KIT_CATALOG_ENTRY_HEADER(yBoundsXf);
    SO_KIT_CATALOG_ENTRY_HEADER(yScaledTranslatorSwitch);
    SO_KIT_CATALOG_ENTRY_HEADER(yScaledTranslator);
    SO_KIT_CATALOG_ENTRY_HEADER(yScaledTranslatorActive);
    SO_KIT_CATALOG_ENTRY_HEADER(yScaledTranslatorInert);

  public:
    SoSFFloat yMin; // the floor, in the leg's parent space

    static void initClass();
    AxleLeg();

    SbBool isDraggable();
    void setDraggable(SbBool draggable);

    virtual SbBool setUpConnections(SbBool onOff, SbBool doItAlways = FALSE);
    // Passes each change on once, however many paths bring it here.
    virtual void notify(SoNotList *list);

    static void startCB(void *, SoDragger *dragger);
    // The translation sensor: the motion matrix made straight from the
    // translation, without the toolkit's search of fields by name, since
    // the mechanism moves this dragger on every step.
    static void translationSensorCB(void *data, SoSensor *sensor);
    // What the translation's sensor does, for a tick that writes it unheard.
    void followTranslation();
    // The node holding the motion matrix that following sets.
    SoNode *motionMatrixNode() const { return motionMatrix.getValue(); }
    static void finishCB(void *, SoDragger *dragger);

  protected:
    virtual ~AxleLeg();
    virtual void setDefaultOnNonWritingFields();

  private:
    NotificationFilter notifications;
    SoCalculator *heightCalculator; // the y of the leg's position
    EncloseEngine *yBoundsEngine;
};

#endif
