#ifndef COGBENCH_LINK_BASE_H
#define COGBENCH_LINK_BASE_H

// LinkBase: the base of every link piece (struts, wheel, arrows, bell).
//
// A link holds its material in an appearance kit and shows the shared error
// material ("linkBaseErrorMaterial") while `isError` is TRUE, getting its own
// material back when the error clears. Composite links override errorColor
// to pass the state on to the links they are made of.

#include "pieces/MechPiece.h"

#include <Inventor/fields/SoSFBool.h>

#include <initializer_list>

class SoFieldSensor;
class SoSensor;

class LinkBase : public MechPiece {
    SO_KIT_HEADER(LinkBase);
    SO_KIT_CATALOG_ENTRY_HEADER(appearance);

  public:
    SoSFBool isError;
    bool hasSensorOn(const SoField *field) const override { return field == &isError; }

    static void initClass();
    LinkBase();

    // Show the error material (TRUE) or the link's own (FALSE).
    virtual void errorColor(int onOff);
    static void isErrorSensorCB(void *data, SoSensor *);

    SbPList *getAxlePtrs() override;
    SbBool undoConnections(int) override;
    SbBool setUpConnections(SbBool onOff, SbBool doItAlways = FALSE) override;
    void setDefaultOnNonWritingFields() override;

    SbBool isErrorShown() const { return errorShown; }

  protected:
    ~LinkBase() override;

    // The piece's axle list holding exactly the given axles, in order, with
    // null ones left out; kept unchanged when it already holds just them.
    SbPList *listAxles(std::initializer_list<SoNode *> axles);

  private:
    SoFieldSensor *isErrorSensor;
    SbBool errorShown;
    // The material in place when the error material went in; referenced.
    SoNode *savedMaterial;
};

#endif
