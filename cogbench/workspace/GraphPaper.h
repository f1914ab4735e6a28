#ifndef COGBENCH_GRAPH_PAPER_H
#define COGBENCH_GRAPH_PAPER_H

// GraphPaper: the table's surface, a sheet of paper over a rectangle of the
// horizontal plane with a grid of lines one unit apart just above it. Any
// change of its six fields rebuilds all of its geometry at once.

#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/nodekits/SoBaseKit.h>

class SoFieldSensor;
class SoSensor;

class GraphPaper : public SoBaseKit {
    SO_KIT_HEADER(GraphPaper);

    SO_KIT_CATALOG_ENTRY_HEADER(paperSeparator);
    SO_KIT_CATALOG_ENTRY_HEADER(paperHeightPlacer);
    SO_KIT_CATALOG_ENTRY_HEADER(paperAppearance);
    SO_KIT_CATALOG_ENTRY_HEADER(paperCoordinate3);
    SO_KIT_CATALOG_ENTRY_HEADER(paperFaceSet);
    SO_KIT_CATALOG_ENTRY_HEADER(lineSeparator);
    SO_KIT_CATALOG_ENTRY_HEADER(lineHeightPlacer);
    SO_KIT_CATALOG_ENTRY_HEADER(lineAppearance);
    SO_KIT_CATALOG_ENTRY_HEADER(lineNormalBinding);
    SO_KIT_CATALOG_ENTRY_HEADER(lineNormal);
    SO_KIT_CATALOG_ENTRY_HEADER(lineCoordinate3);
    SO_KIT_CATALOG_ENTRY_HEADER(lineLineSet);

  public:
    SoSFFloat left;  // smallest x of the paper
    SoSFFloat right; // largest x
    SoSFFloat near;  // largest z (towards the viewer)
    SoSFFloat far;   // smallest z
    SoSFFloat paperHeight;
    SoSFFloat lineHeight;

    // Past this many lines in one direction that direction gets no grid.
    static const int maxLinesPerDirection = 2000;

    static void initClass();
    GraphPaper();

    virtual SbBool setUpConnections(SbBool onOff, SbBool doItAlways = FALSE);

    // Rebuilds the geometry; the sensor is not looked at and may be null.
    static void fieldSensorCB(void *data, SoSensor *sensor);

  protected:
    virtual ~GraphPaper();

  private:
    SoFieldSensor *fieldSensors[6];
    SoSFFloat *sensedFields[6];
};

#endif
