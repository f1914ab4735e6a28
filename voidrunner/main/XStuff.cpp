/*
 * Controls the pointer of one window through Xlib. setComponent has to come first, as it supplies
 * the component and display the other calls use; until then they return without effect. Cursors
 * are built on the first request for one and then kept, and positions are converted between X's
 * downward y and the toolkit's upward y.
 */
#include "main/XStuff.h"

#include <Inventor/Xt/SoXtComponent.h>
#include <Inventor/Xt/SoXtRenderArea.h>
#include <X11/Intrinsic.h>
#include <X11/Xlib.h>

SoXtComponent *XStuff::component = nullptr;
_XDisplay *XStuff::display = nullptr;
// Indexed by the value of CursorCode, so the order in which setCursor builds them must match that
// enum.
unsigned long XStuff::cursors[3] = {0, 0, 0};
bool XStuff::cursorsMade = false;

namespace {

// 24 x 24 bitmaps, three bytes a row, least significant bit leftmost.
struct CursorBits {
    unsigned char bits[72];
    int hotX, hotY;
};

// Splits each 24-bit number into three bytes, the highest one leftmost. Within a byte the lowest
// bit is leftmost, so 0x000001 sets column 16.
CursorBits rows(const unsigned int (&hex)[24], int hotX, int hotY) {
    CursorBits c{};
    for (int r = 0; r < 24; r++) {
        c.bits[3 * r] = (unsigned char)(hex[r] >> 16);
        c.bits[3 * r + 1] = (unsigned char)(hex[r] >> 8);
        c.bits[3 * r + 2] = (unsigned char)hex[r];
    }
    c.hotX = hotX;
    c.hotY = hotY;
    return c;
}

// Row 11 and column 11 are set except where they meet, which leaves the pixel at the hot spot
// open. Column 11 is bit 3 of a row's second byte.
CursorBits crosshair() {
    CursorBits c{};
    for (int r = 0; r < 24; r++)
        for (int col = 0; col < 24; col++) {
            const bool on = r == 11 ? col != 11 : col == 11;
            if (on)
                c.bits[3 * r + col / 8] |= (unsigned char)(1 << (col % 8));
        }
    c.hotX = c.hotY = 11;
    return c;
}

const unsigned int reticleRows[24] = {0x000800, 0x003e00, 0x80c900, 0x600803, 0x100804, 0x080808, 0x087f08, 0x848810,
                                      0x440811, 0x421c21, 0x422221, 0xffe3ff, 0x422221, 0x421c21, 0x440811, 0x848810,
                                      0x087f08, 0x080808, 0x100804, 0x600803, 0x80c900, 0x003e00, 0x000800, 0x000800};
const unsigned int letterPRows[24] = {0x000000, 0x000000, 0xe0ff00, 0xe0ff01, 0xe0ff03, 0xe08007, 0xe00007, 0xe00007,
                                      0xe00007, 0xe00007, 0xe08007, 0xe0ff03, 0xe0ff01, 0xe0ff00, 0xe00000, 0xe00000,
                                      0xe00000, 0xe00000, 0xe00000, 0xe00000, 0xe00000, 0xe00000, 0x000000, 0x000000};

Window windowOf(SoXtComponent *c) {
    Widget w = c ? c->getWidget() : nullptr;
    return w && XtIsRealized(w) ? XtWindow(w) : 0;
}

// The window the pointer events come from and its height: a render area
// draws in a window set in from its edge by a border, and the events'
// positions are taken there.
Window eventWindow(SoXtComponent *c, int &height) {
    if (SoXtRenderArea *area = dynamic_cast<SoXtRenderArea *>(c)) {
        Widget w = area->getNormalWidget();
        height = area->getViewportRegion().getWindowSize()[1];
        return w && XtIsRealized(w) ? XtWindow(w) : 0;
    }
    height = c ? c->getSize()[1] : 0;
    return windowOf(c);
}

} // namespace

void XStuff::setComponent(SoXtComponent *c) {
    component = c;
    display = c && c->getWidget() ? XtDisplay(c->getWidget()) : nullptr;
}

// Needs a display, which setCursor checks beforehand. The bitmap serves as both shape and mask, so
// unset pixels are transparent and one colour is enough. The server's cursor does not depend on
// the pixmap, which can be freed at once.
unsigned long XStuff::createCursor(const unsigned char *bits, int width, int height, int hotX, int hotY) {
    const Window root = DefaultRootWindow(display);
    Pixmap bitmap = XCreateBitmapFromData(display, root, (const char *)bits, unsigned(width), unsigned(height));
    XColor colour;
    colour.red = 65535;
    colour.green = 10000;
    colour.blue = 10000;
    colour.flags = DoRed | DoGreen | DoBlue;
    const Cursor cursor = XCreatePixmapCursor(display, bitmap, bitmap, &colour, &colour, unsigned(hotX), unsigned(hotY));
    XFreePixmap(display, bitmap);
    return cursor;
}

void XStuff::setCursor(CursorCode code) {
    const Window window = windowOf(component);
    if (display == nullptr || window == 0)
        return;
    if (code == CursorCode::normal) {
        // Without a cursor of its own the window shows its parent's. The flush sends the request
        // now instead of leaving it in Xlib's buffer.
        XUndefineCursor(display, window);
        XFlush(display);
        return;
    }
    if (!cursorsMade) {
        const CursorBits made[3] = {crosshair(), rows(reticleRows, 11, 11), rows(letterPRows, 12, 11)};
        for (int i = 0; i < 3; i++)
            cursors[i] = createCursor(made[i].bits, 24, 24, made[i].hotX, made[i].hotY);
        cursorsMade = true;
    }
    XDefineCursor(display, window, cursors[int(code)]);
    XFlush(display);
}

void XStuff::dropQueuedInput() {
    if (display == nullptr)
        return;
    XSync(display, False); // every event the server has made so far is queued
    XEvent event;
    // Each call removes one matching event, and the loop ends when none is left; events of other
    // kinds stay queued.
    while (XCheckMaskEvent(display, ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask, &event)) {
    }
}

void XStuff::movePointer(const SbVec2s &p) {
    int height;
    const Window window = eventWindow(component, height);
    if (display == nullptr || window == 0)
        return;
    // With no source window the pointer moves wherever it is. In a window 720 high, y = 0 becomes
    // row 719, the bottom one.
    XWarpPointer(display, 0, window, 0, 0, 0, 0, p[0], height - 1 - p[1]);
    XFlush(display);
}

bool XStuff::pointerPosition(SbVec2s &p) {
    int height;
    const Window window = eventWindow(component, height);
    if (display == nullptr || window == 0)
        return false;
    Window root, child;
    int rootX, rootY, x, y;
    unsigned int buttons;
    if (!XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &buttons))
        return false;
    // The pointer may be outside the window, giving negative or large values, so they are limited
    // to the range of a short.
    auto held = [](int v) { return short(v < -32768 ? -32768 : v > 32767 ? 32767 : v); };
    p.setValue(held(x), held(height - 1 - y));
    return true;
}
