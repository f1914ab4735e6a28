#ifndef PANOSCOPE_MY_DROP_SITE_H
#define PANOSCOPE_MY_DROP_SITE_H

// A Motif drop site for desktop file icons, file names of Inventor and
// VRML 1.0 files, and Inventor or VRML data.

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <string>
#include <vector>

class MyDropSite {
  public:
    typedef int IconDropCB(void *userData, const char *fileName);
    typedef int ObjDropCB(void *userData, Atom target, void *data, unsigned long numBytes);

    static void registerCallback(Widget w, IconDropCB *iconCB, ObjDropCB *objCB, void *userData);

    // The file names of the "File" records of desktop icon data, in order;
    // every record and name is bounded by the byte count.
    static void parseIcon(Atom type, const char *data, unsigned long length, std::vector<std::string> &names);
    // The first of the source's targets that the site imports, or 0.
    static Atom chooseTarget(const Atom *exportTargets, int count);
    // The same against a given import list.
    static Atom chooseTarget(const Atom *exportTargets, int count, const Atom *imports, int numImports);

    static Widget siteWidget;
    static IconDropCB *iconDropCB;
    static ObjDropCB *objDropCB;
    static void *dropCBData;
    static Atom importList[10];
    static int numImportTargets;

  private:
    static void handleDrop(Widget w, XtPointer clientData, XtPointer callData);
    static void transferIconProc(Widget w, XtPointer closure, Atom *selection, Atom *type, XtPointer value,
                                 unsigned long *length, int *format);
    static void transferObjectProc(Widget w, XtPointer closure, Atom *selection, Atom *type, XtPointer value,
                                   unsigned long *length, int *format);
};

#endif
