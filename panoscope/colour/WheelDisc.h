#ifndef PANOSCOPE_WHEEL_DISC_H
#define PANOSCOPE_WHEEL_DISC_H

// The hue and saturation disc of the colour wheel: its size in the widget,
// its vertices and colours (a centre and five rings of 33 entries), where
// its marker lies, and which hue and saturation a pointer position picks.
// Pixel coordinates have their origin at the bottom left.

#include <Inventor/SbColor.h>
#include <Inventor/SbLinear.h>

class WheelDisc {
  public:
    enum { RINGS = 5, RING_ENTRIES = 33, NUM_VERTICES = 1 + RINGS * RING_ENTRIES };

    WheelDisc();

    // Radius and centre for a widget size, then the vertices.
    void resize(const SbVec2s &size);
    short getRadius() const { return radius; }
    const short *getCentre() const { return centre; }
    // A widget too small for a disc has no radius; pointer input is ignored then.
    SbBool hasDisc() const { return radius > 0; }

    const SbVec2f *getGeometry() const { return geometry; }
    // The disc's colours at a value (brightness).
    static void makeWheelColors(SbColor *colors, float value);

    // A press at this offset from the centre starts a drag.
    SbBool acceptsPress(int dx, int dy) const;
    // Moves hsv[0..1] to the hue and saturation at this offset from the
    // centre; FALSE when they are unchanged (or there is no disc).
    SbBool moveMarker(int dx, int dy, float hsv[3]) const;
    // The marker's centre in pixels for a hue and saturation.
    void markerPosition(const float hsv[3], short &x, short &y) const;
    // Over a dark WYSIWYG disc the marker is drawn white, else black.
    static SbBool markerIsWhite(SbBool wysiwyg, float value) { return wysiwyg && value < 0.6f; }

  private:
    short centre[2];
    short radius;
    SbVec2f geometry[NUM_VERTICES];
};

#endif
