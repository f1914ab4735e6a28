#ifndef COGBENCH_AXLE_PIN_H
#define COGBENCH_AXLE_PIN_H

// AxlePin: the pin shown on an axle that follows another, and the handle by
// which the user pulls it out to unlock the axle. A 1D translate dragger with
// a pick style that can make it inert and a third, inert look.

#include "pieces/NotificationFilter.h"

#include <Inventor/draggers/SoTranslate1Dragger.h>

class AxlePin : public SoTranslate1Dragger {
    SO_KIT_HEADER(AxlePin);

    SO_KIT_CATALOG_ENTRY_HEADER(pickStyle);
    SO_KIT_CATALOG_ENTRY_HEADER(translatorInert);

  public:
    static void initClass();
    AxlePin();

    SbBool isDraggable();
    void setDraggable(SbBool onOff);

    virtual SbBool setUpConnections(SbBool onOff, SbBool doItAlways = FALSE);
    // Passes each change on once, however many paths bring it here.
    virtual void notify(SoNotList *list);

  protected:
    virtual ~AxlePin();
    virtual void setDefaultOnNonWritingFields();

  private:
    NotificationFilter notifications;
};

#endif
