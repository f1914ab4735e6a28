#include "platform/ButtonRow.h"

#include <Xm/RowColumn.h>

namespace platform {

namespace {

// The height that shows every line of buttons as the row has laid them out.
Dimension heightOfLines(Widget row) {
    WidgetList children = nullptr;
    Cardinal count = 0;
    Dimension margin = 0;
    XtVaGetValues(row, XmNchildren, &children, XmNnumChildren, &count, XmNmarginHeight, &margin, NULL);
    int bottom = 0;
    for (Cardinal i = 0; i < count; i++) {
        if (!XtIsManaged(children[i]))
            continue;
        Position y = 0;
        Dimension height = 0, border = 0;
        XtVaGetValues(children[i], XmNy, &y, XmNheight, &height, XmNborderWidth, &border, NULL);
        if (y + height + 2 * border > bottom)
            bottom = y + height + 2 * border;
    }
    return Dimension(bottom + margin);
}

void fitLinesEH(Widget row, XtPointer, XEvent *event, Boolean *) {
    if (event->type != ConfigureNotify && event->type != MapNotify)
        return;
    Dimension height = 0;
    XtVaGetValues(row, XmNheight, &height, NULL);
    const Dimension needed = heightOfLines(row);
    // A new height lays the row out again at the same width, with the same
    // lines: this settles at once.
    if (needed > 0 && needed != height)
        XtVaSetValues(row, XmNheight, needed, NULL);
}

} // namespace

void keepWrappedButtonsReachable(Widget rowColumn) {
    // A row column that sizes its own height asks for one line's height
    // again at every new layout, whatever its lines.
    XtVaSetValues(rowColumn, XmNresizeHeight, False, NULL);
    XtAddEventHandler(rowColumn, StructureNotifyMask, False, fitLinesEH, nullptr);
}

} // namespace platform
