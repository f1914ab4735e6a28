#ifndef COGBENCH_AXLE_SHAFT_H
#define COGBENCH_AXLE_SHAFT_H

// AxleShaft: the shaft of an axle, a 2D translate dragger that moves the
// axle in its plane. It turns about z with the axle and shows the z range
// its shaft may occupy as unit geometry stretched over zMin..zMax.

#include "pieces/NotificationFilter.h"
#include "pieces/TickLookahead.h"

#include <Inventor/draggers/SoTranslate2Dragger.h>
#include <Inventor/fields/SoSFFloat.h>

class EncloseEngine;

class AxleShaft : public SoTranslate2Dragger {
    SO_KIT_HEADER(AxleShaft);

    SO_KIT_CATALOG_ENTRY_HEADER(zRotator);
    SO_KIT_CATALOG_ENTRY_HEADER(pickStyle);
    SO_KIT_CATALOG_ENTRY_HEADER(translatorInert);
    SO_KIT_CATALOG_ENTRY_HEADER(zBoundsOkSwitch);
    SO_KIT_CATALOG_ENTRY_HEADER(zBoundsSep);
    SO_KIT_CATALOG_ENTRY_HEADER(zBoundsXf);
    SO_KIT_CATALOG_ENTRY_HEADER(zScaledTranslatorSwitch);
    SO_KIT_CATALOG_ENTRY_HEADER(zScaledTranslator);
    SO_KIT_CATALOG_ENTRY_HEADER(zScaledTranslatorActive);
    SO_KIT_CATALOG_ENTRY_HEADER(zScaledTranslatorInert);

  public:
    SoSFFloat zRotation; // radians about the local z axis
    SoSFFloat zMin;      // z range, measured from the shaft's position
    SoSFFloat zMax;

    static void initClass();
    AxleShaft();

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
    virtual ~AxleShaft();
    virtual void setDefaultOnNonWritingFields();

  private:
    NotificationFilter notifications;
    TickLookahead::Stop lookahead;
    EncloseEngine *zBoundsEngine;
};

#endif
