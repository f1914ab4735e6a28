#ifndef ZIRURU_APP_CURVE_VIEWS_H
#define ZIRURU_APP_CURVE_VIEWS_H

#include <X11/Intrinsic.h>

#include <string>

class GeneralizedCylinder;
class SoSeparator;

// The four curve views' scenes: a camera, a grid ("ProfileGrid.iv",
// "GridXY.iv" or "Grid.iv" beside the document's file, where the user
// started or in the working folder, when it reads, else a built-in one) and
// a polyline editor on the ziruru's curve (none without a ziruru). Every
// call makes a new camera, grid and editor for the view.
// The document's file, whose folder is searched for grids first ("" for none).
void setGridFolderOf(const std::string &documentFile);
SoSeparator *createProfileGraph(Widget widget, GeneralizedCylinder *ziruru);
SoSeparator *createCrossSectionGraph(Widget widget, GeneralizedCylinder *ziruru);
SoSeparator *createSpineGraph(Widget widget, GeneralizedCylinder *ziruru);
SoSeparator *createTwistGraph(Widget widget, GeneralizedCylinder *ziruru);

// The buttons' edits of the current editors' curves.
void clearProfilePoints();
void clearCrossSectionPoints();
void clearSpinePoints();
void clearTwistPoints();
void makeReverseSection();
void makeCircularSection();
void makeCircularSpine();
void makeSemiCircularSpine();

#endif
