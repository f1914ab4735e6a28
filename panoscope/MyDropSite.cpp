/*
 * Accepts drops on one widget and hands them to two callbacks, one for file names and one for
 * scene data. Registration fills the static import list and callbacks; a drop then picks a target
 * both sides know and starts a transfer, and the transfer procedure for that target decodes the
 * bytes and calls back. All state is static, so a second registration replaces the callbacks for
 * drops on the first widget too. A callback that returns 0 makes the transfer count as failed.
 */
#include "panoscope/MyDropSite.h"

#include <Xm/DragDrop.h>

#include <climits>
#include <cstring>

Widget MyDropSite::siteWidget = nullptr;
MyDropSite::IconDropCB *MyDropSite::iconDropCB = nullptr;
MyDropSite::ObjDropCB *MyDropSite::objDropCB = nullptr;
void *MyDropSite::dropCBData = nullptr;
Atom MyDropSite::importList[10];
int MyDropSite::numImportTargets = 0;

namespace {

// The order is fixed: importList takes the same indices, ICON_TARGET relies on 0 and isFileTarget
// on 2, 4, 6 and 8.
const char *const targetNames[] = {"_ZEB_ICON",     "INVENTOR_2_1", "INVENTOR_2_1_FILE", "VRML_1_0",
                                   "VRML_1_0_FILE", "INVENTOR",     "INVENTOR_FILE",     "INVENTOR_2_0",
                                   "INVENTOR_2_0_FILE"};
enum { ICON_TARGET = 0 };

bool isFileTarget(Atom target) {
    return target == MyDropSite::importList[2] || target == MyDropSite::importList[4] ||
           target == MyDropSite::importList[6] || target == MyDropSite::importList[8];
}

void failTransfer(Widget transfer) {
    Arg args[1];
    XtSetArg(args[0], XmNtransferStatus, XmTRANSFER_FAILURE);
    XtSetValues(transfer, args, 1);
}

// The word after `key` in the record, up to a blank or the record's end.
std::string wordAfter(const std::string &record, const char *key) {
    size_t at = record.find(key);
    if (at == std::string::npos)
        return "";
    // No blanks are skipped after the key: "Name:/a.iv" gives "/a.iv", but "Name: /a.iv" gives an
    // empty word.
    at += strlen(key);
    size_t end = record.find_first_of(" \t\n", at);
    return record.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

} // namespace

void MyDropSite::registerCallback(Widget w, IconDropCB *iconCB, ObjDropCB *objCB, void *userData) {
    siteWidget = w;
    iconDropCB = iconCB;
    objDropCB = objCB;
    dropCBData = userData;
    Display *display = XtDisplay(w);
    // False makes the server create an atom that does not exist yet, so a source started later
    // under the same name gets the same atom.
    for (int i = 0; i < 9; i++)
        importList[i] = XInternAtom(display, targetNames[i], False);
    numImportTargets = 9;

    Arg args[4];
    int n = 0;
    XtSetArg(args[n], XmNimportTargets, importList); n++;
    XtSetArg(args[n], XmNnumImportTargets, numImportTargets); n++;
    XtSetArg(args[n], XmNdropSiteOperations, XmDROP_COPY); n++;
    XtSetArg(args[n], XmNdropProc, handleDrop); n++;
    XmDropSiteRegister(w, args, n);
}

void MyDropSite::parseIcon(Atom, const char *data, unsigned long length, std::vector<std::string> &names) {
    if (!data || length < 2)
        return;
    unsigned long start = 0;
    // Records are separated by NUL, and a last one without NUL runs to the end of the data. For
    // "Name:/a.iv Category:File" plus its NUL, length is 25, end 24 and the next start 25, which
    // stops the loop. Names are appended, so whatever the vector already holds stays.
    while (start + 1 < length) {
        const void *nul = memchr(data + start, '\0', length - start);
        unsigned long end = nul ? static_cast<const char *>(nul) - data : length;
        std::string record(data + start, end - start);
        std::string name = wordAfter(record, "Name:");
        if (wordAfter(record, "Category:") == "File" && !name.empty() && name.size() < PATH_MAX)
            names.push_back(name);
        start = end + 1;
    }
}

Atom MyDropSite::chooseTarget(const Atom *exportTargets, int count, const Atom *imports, int numImports) {
    // The source's order decides, not the site's: a source offering INVENTOR before INVENTOR_2_1
    // gets INVENTOR, although the import list has them the other way round.
    for (int i = 0; i < count; i++)
        for (int j = 0; j < numImports; j++)
            if (exportTargets[i] == imports[j])
                return exportTargets[i];
    return 0;
}

Atom MyDropSite::chooseTarget(const Atom *exportTargets, int count) {
    return chooseTarget(exportTargets, count, importList, numImportTargets);
}

void MyDropSite::handleDrop(Widget, XtPointer, XtPointer callData) {
    XmDropProcCallbackStruct *drop = static_cast<XmDropProcCallbackStruct *>(callData);
    Atom chosen = 0;
    // A drop made to ask for help, or one that does not allow copying, leaves `chosen` at 0 and is
    // refused below.
    if (drop->dropAction == XmDROP && (drop->operations & XmDROP_COPY)) {
        Atom *exports = nullptr;
        Cardinal numExports = 0;
        Arg get[2];
        XtSetArg(get[0], XmNexportTargets, &exports);
        XtSetArg(get[1], XmNnumExportTargets, &numExports);
        XtGetValues(drop->dragContext, get, 2);
        if (exports && numExports > 0)
            chosen = chooseTarget(exports, int(numExports));
    }
    Arg args[4];
    int n = 0;
    // A refused drop must still start a transfer, with no entries and a failure status, so that
    // Motif can finish the drag.
    if (!chosen) {
        XtSetArg(args[n], XmNtransferStatus, XmTRANSFER_FAILURE); n++;
        XtSetArg(args[n], XmNnumDropTransfers, 0); n++;
        XmDropTransferStart(drop->dragContext, args, n);
        return;
    }
    // Static, so the entry outlives this call; the next accepted drop overwrites it.
    static XmDropTransferEntryRec entry;
    entry.client_data = nullptr;
    entry.target = chosen;
    XtSetArg(args[n], XmNdropTransfers, &entry); n++;
    XtSetArg(args[n], XmNnumDropTransfers, 1); n++;
    XtSetArg(args[n], XmNtransferProc, chosen == importList[ICON_TARGET] ? transferIconProc : transferObjectProc); n++;
    XmDropTransferStart(drop->dragContext, args, n);
}

void MyDropSite::transferIconProc(Widget w, XtPointer, Atom *, Atom *type, XtPointer value, unsigned long *length,
                                  int *) {
    std::vector<std::string> names;
    if (value && length)
        parseIcon(*type, static_cast<const char *>(value), *length, names);
    bool ok = !names.empty();
    // The callback stands before `ok`, so one failed name does not keep the later ones from being
    // delivered, yet the transfer is still reported as failed. With no names at all, `ok` starts
    // false.
    for (const std::string &name : names)
        ok = iconDropCB && iconDropCB(dropCBData, name.c_str()) && ok;
    if (!ok)
        failTransfer(w);
    XtFree(static_cast<char *>(value));
}

void MyDropSite::transferObjectProc(Widget w, XtPointer, Atom *, Atom *type, XtPointer value, unsigned long *length,
                                    int *) {
    int ok = 0;
    if (value && length && *length > 0) {
        // Decided by the type that arrived, not by the target that was asked for.
        if (isFileTarget(*type)) {
            // A file name, not guaranteed to end in NUL.
            std::string name(static_cast<const char *>(value), strnlen(static_cast<const char *>(value), *length));
            ok = !name.empty() && name.size() < PATH_MAX && iconDropCB && iconDropCB(dropCBData, name.c_str());
        } else {
            // The data is freed at the end of this procedure, so the callback must copy whatever
            // it wants to keep.
            ok = objDropCB && objDropCB(dropCBData, *type, value, *length);
        }
    }
    if (!ok)
        failTransfer(w);
    // The transfer procedure owns the value and frees it on success and failure alike; XtFree
    // accepts null.
    XtFree(static_cast<char *>(value));
}
