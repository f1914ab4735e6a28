#include "ziruru/SceneEditors.h"

#include "linemanip/LineManip.h"
#include "platform/SceneStandIns.h"

#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cstdio>

int replaceEditorsIn(SoSeparator *&scene) {
    // A file holding one curve editor reads as that editor: it stands in a
    // holder while the editors are replaced, so that it is replaced too.
    SoGroup *holder = new SoGroup;
    holder->ref();
    holder->addChild(scene);
    const int curveEditors = platform::replaceNodes(
        holder, LineManip2::getClassTypeId(), [](SoNode *node, const SoFullPath *) {
            LineManip2 *editor = static_cast<LineManip2 *>(node);
            return platform::plainSeparator(editor, editor->getNumOwnChildren());
        });
    if (curveEditors > 0)
        fprintf(stderr, "ziruru: %d LineManip2 node%s in the scene %s kept as Separator%s of what the file gave %s; "
                        "curves are edited in the curve views\n",
                curveEditors, curveEditors == 1 ? "" : "s", curveEditors == 1 ? "is" : "are",
                curveEditors == 1 ? "" : "s", curveEditors == 1 ? "it" : "them");
    const int others = platform::replaceToolkitEditors(holder);
    // Only a curve editor, itself a separator, takes a separator's place.
    scene = static_cast<SoSeparator *>(holder->getChild(0));
    scene->ref();
    holder->unref();
    scene->unrefNoDelete();
    if (others > 0)
        fprintf(stderr, "ziruru: %d manipulator%s or dragger%s in the scene %s kept as plain node%s; "
                        "the selected ziruru gets the manipulator chosen in the Manips menu\n",
                others, others == 1 ? "" : "s", others == 1 ? "" : "s", others == 1 ? "is" : "are",
                others == 1 ? "" : "s");
    return curveEditors + others;
}
