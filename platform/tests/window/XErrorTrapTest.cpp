// The X error trap under the test display: errors are caught and
// described, the handler before it is back once it ends.

#include "testing/WindowTest.h"

#include "platform/XErrorTrap.h"

#include <Inventor/Xt/SoXt.h>
#include <X11/Xlib.h>

namespace {

int handledBefore = 0;
int countError(Display *, XErrorEvent *) {
    handledBefore++;
    return 0;
}

// A request the server refuses: freeing a pixmap that was never made.
void badRequest(Display *d) { XFreePixmap(d, XAllocID(d)); }

} // namespace

class XErrorTrapTest : public suitetest::WindowTest {};

TEST_F(XErrorTrapTest, CatchesItsDisplaysErrorsAndPutsTheHandlerBeforeItBack) {
    Display *d = SoXt::getDisplay();
    handledBefore = 0;
    XErrorHandler original = XSetErrorHandler(countError);
    {
        platform::XErrorTrap trap(d);
        EXPECT_TRUE(trap.errors().empty());
        badRequest(d);
        std::vector<std::string> errors = trap.errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("BadPixmap"), std::string::npos) << errors[0];
        {
            platform::XErrorTrap inner(d);
            badRequest(d);
            EXPECT_EQ(inner.errors().size(), 1u);
        }
        EXPECT_EQ(trap.errors().size(), 1u) << "the inner trap took its own";
        badRequest(d);
        EXPECT_EQ(trap.errors().size(), 2u) << "the outer trap is in place again";
        // A connection of its own, as the toolkit's offscreen renderer opens.
        Display *other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
        badRequest(other);
        XSync(other, False);
        XCloseDisplay(other);
        EXPECT_EQ(trap.errors().size(), 3u);
    }
    EXPECT_EQ(handledBefore, 0);
    badRequest(d);
    XSync(d, False);
    EXPECT_EQ(handledBefore, 1) << "the handler before the trap is back";
    XSetErrorHandler(original);
}
