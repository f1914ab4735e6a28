// Linked into the programs that render offscreen (the print dialog's
// PostScript and image output).
//
// The toolkit's offscreen renderer asks for an indirect GLX context for its
// GLX pixmap. X servers refuse indirect GLX unless started with +iglx (the
// default since Xorg 1.17, and Xvfb's too), and the refusal is an X error
// that ends the program. Mesa renders into a GLX pixmap with a direct context
// and goes indirect by itself where it cannot render directly (a remote
// display), so this program asks for every context as direct. The
// executable's definition comes before libGL's in the dynamic linker's
// lookup, so the toolkit's libraries call this one.

#include <GL/glx.h>
#include <dlfcn.h>

extern "C" GLXContext glXCreateContext(Display *display, XVisualInfo *visual, GLXContext shareList, Bool) {
    using Create = GLXContext (*)(Display *, XVisualInfo *, GLXContext, Bool);
    static const Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "glXCreateContext"));
    if (!real)
        return nullptr;
    return real(display, visual, shareList, True);
}
