// downgrader_check: reads scene files with the plain toolkit, in a process of
// its own, so that the converter's substitute classes play no part.
//
//   downgrader_check print FILE        writes the scene as the toolkit reads it
//   downgrader_check compare IN OUT    compares bounding box and primitives
//   downgrader_check binary IN OUT     rewrites a scene in the binary form
//   downgrader_check shapes IN OUT     compares the world bounding box of
//                                      every named shape, use by use
//
// Status: 0 alike (or printed), 1 different, 2 unreadable or bad usage.

#include <Inventor/SbBox.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoInteraction.h>
#include <Inventor/SoOutput.h>
#include <Inventor/SoPrimitiveVertex.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/SoPath.h>
#include <Inventor/draggers/SoDragger.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShape.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A corner as the comparison sees it: its position in world space and its diffuse colour. The
// other material values are not kept, so a change in them goes unreported.
struct Vertex {
    SbVec3f point;
    SbColor diffuse;
};

struct Primitive {
    // The value doubles as the number of corners: only v[0] to v[kind - 1] are filled, and the
    // others must not be read.
    int kind; // 3 triangle, 2 line segment, 1 point
    Vertex v[3];
};

struct Summary {
    SbBox3f box;
    std::vector<Primitive> primitives;
};

// On success the caller owns one reference and must release it with unref(). NULL stands both for
// a file that cannot be opened and for one that cannot be parsed.
SoSeparator *readFile(const char *name) {
    SoInput in;
    if (!in.openFile(name))
        return NULL;
    SoSeparator *root = SoDB::readAll(&in);
    // readAll returns a node with a reference count of zero, and the first action applied to it
    // would delete it on letting go of its own reference.
    if (root != NULL)
        root->ref();
    return root;
}

Vertex vertexOf(SoCallbackAction *action, const SoPrimitiveVertex *pv) {
    Vertex v;
    // Primitive vertices arrive in the shape's own coordinates. Moving them to world space lets a
    // scene whose transforms are arranged differently still compare as equal.
    action->getModelMatrix().multVecMatrix(pv->getPoint(), v.point);
    SbColor ambient, diffuse, specular, emission;
    float shininess, transparency;
    // The vertex's material index selects its colour, so per-vertex and per-face colours are
    // captured as well as a single overall one.
    action->getMaterial(ambient, diffuse, specular, emission, shininess, transparency,
                        pv->getMaterialIndex());
    v.diffuse = diffuse;
    return v;
}

// Common end of the three callbacks below; data is the Summary that summarize registered with
// them.
void addPrimitive(void *data, SoCallbackAction *action, int kind, const SoPrimitiveVertex *const *pvs) {
    Primitive p;
    p.kind = kind;
    for (int i = 0; i < kind; i++)
        p.v[i] = vertexOf(action, pvs[i]);
    static_cast<Summary *>(data)->primitives.push_back(p);
}

void triangleCB(void *data, SoCallbackAction *action, const SoPrimitiveVertex *v1,
                const SoPrimitiveVertex *v2, const SoPrimitiveVertex *v3) {
    const SoPrimitiveVertex *pvs[3] = {v1, v2, v3};
    addPrimitive(data, action, 3, pvs);
}

void lineCB(void *data, SoCallbackAction *action, const SoPrimitiveVertex *v1, const SoPrimitiveVertex *v2) {
    const SoPrimitiveVertex *pvs[2] = {v1, v2};
    addPrimitive(data, action, 2, pvs);
}

void pointCB(void *data, SoCallbackAction *action, const SoPrimitiveVertex *v1) {
    const SoPrimitiveVertex *pvs[1] = {v1};
    addPrimitive(data, action, 1, pvs);
}

// Makes two passes over the scene, one for the box and one that has each shape broken down into
// triangles, segments and points. Registering for SoShape covers its derived classes too. The
// address of the local summary can be handed out because the callbacks run only during apply.
Summary summarize(SoNode *root) {
    Summary summary;
    SoGetBoundingBoxAction boxAction(SbViewportRegion(100, 100));
    boxAction.apply(root);
    summary.box = boxAction.getBoundingBox();
    SoCallbackAction callbacks;
    callbacks.addTriangleCallback(SoShape::getClassTypeId(), triangleCB, &summary);
    callbacks.addLineSegmentCallback(SoShape::getClassTypeId(), lineCB, &summary);
    callbacks.addPointCallback(SoShape::getClassTypeId(), pointCB, &summary);
    callbacks.apply(root);
    return summary;
}

bool close(const SbVec3f &a, const SbVec3f &b) {
    // The tolerance grows with the size of a: 0.0001 at 0 and 0.0101 at 100. This absorbs the
    // rounding of numbers written out as text and read back. Colours can be passed as well, since
    // SbColor is an SbVec3f.
    for (int i = 0; i < 3; i++)
        if (std::fabs(a[i] - b[i]) > 1e-4f * (1 + std::fabs(a[i])))
            return false;
    return true;
}

std::string text(const SbVec3f &v) {
    char buffer[96];
    snprintf(buffer, sizeof buffer, "(%g %g %g)", v[0], v[1], v[2]);
    return buffer;
}

int compare(const char *inName, const char *outName) {
    SoSeparator *in = readFile(inName);
    SoSeparator *out = readFile(outName);
    if (in == NULL || out == NULL) {
        fprintf(stderr, "cannot read %s\n", in == NULL ? inName : outName);
        return 2;
    }
    Summary a = summarize(in), b = summarize(out);
    int differences = 0;
    // An empty box has no meaningful corners, so these are compared only when both boxes hold
    // something.
    if (a.box.isEmpty() != b.box.isEmpty() ||
        (!a.box.isEmpty() && (!close(a.box.getMin(), b.box.getMin()) || !close(a.box.getMax(), b.box.getMax())))) {
        printf("bounding box %s-%s became %s-%s\n", text(a.box.getMin()).c_str(), text(a.box.getMax()).c_str(),
               text(b.box.getMin()).c_str(), text(b.box.getMax()).c_str());
        differences++;
    }
    // With unequal counts the lists no longer line up, and pairing them by index would only report
    // follow-on differences.
    if (a.primitives.size() != b.primitives.size()) {
        printf("%zu primitives became %zu\n", a.primitives.size(), b.primitives.size());
        differences++;
    } else {
        // Primitives are paired by position, so both scenes must produce them in the same order.
        // The limit of 10 includes a box difference already counted, which leaves room for nine
        // primitives.
        for (size_t i = 0; i < a.primitives.size() && differences < 10; i++) {
            const Primitive &p = a.primitives[i], &q = b.primitives[i];
            bool same = p.kind == q.kind;
            for (int j = 0; same && j < p.kind; j++)
                same = close(p.v[j].point, q.v[j].point) && close(p.v[j].diffuse, q.v[j].diffuse);
            if (!same) {
                printf("primitive %zu: %s colour %s became %s colour %s\n", i, text(p.v[0].point).c_str(),
                       text(p.v[0].diffuse).c_str(), text(q.v[0].point).c_str(), text(q.v[0].diffuse).c_str());
                differences++;
            }
        }
    }
    printf("%zu primitives, %d differences\n", a.primitives.size(), differences);
    in->unref();
    out->unref();
    return differences == 0 ? 0 : 1;
}

// The world box of each use of each named shape, in the order the scene
// shows them.
struct NamedBoxes {
    // Names in the order of first appearance, each listed once, because the map below sorts its
    // keys.
    std::vector<std::string> order;
    std::map<std::string, std::vector<SbBox3f>> boxes;
};

// Every branch returns CONTINUE so that the traversal goes on to the remaining shapes. Unnamed
// shapes are passed over, having nothing by which to find them in the other file.
SoCallbackAction::Response collectShape(void *data, SoCallbackAction *action, const SoNode *node) {
    if (node->getName().getLength() == 0)
        return SoCallbackAction::CONTINUE;
    // A dragger's handles are no part of the scene's geometry.
    const SoFullPath *current = (const SoFullPath *)action->getCurPath();
    for (int i = 0; i < current->getLength(); i++)
        if (current->getNode(i)->isOfType(SoDragger::getClassTypeId()))
            return SoCallbackAction::CONTINUE;
    // Full paths: the shapes inside node kits and File nodes are their tails.
    std::vector<SoPath *> &paths = *static_cast<std::vector<SoPath *> *>(data);
    // The action goes on changing its current path as it moves through the scene, so a copy is
    // kept. The reference taken here is given back in namedBoxes.
    SoPath *path = action->getCurPath()->copy();
    path->ref();
    paths.push_back(path);
    return SoCallbackAction::CONTINUE;
}

// A version-1.0 writer tells the uses of a shared node apart by "_N".
std::string writtenName(std::string name) {
    // "cube_12" becomes "cube", while "cube12", "cube_" and a name made only of digits stay as
    // they are. Only the last suffix goes: "a_1_2" becomes "a_1". Both files pass through here, so
    // an input name that already ends this way is shortened alike on both sides.
    std::string::size_type end = name.find_last_not_of("0123456789");
    if (end != std::string::npos && end + 1 < name.size() && name[end] == '_')
        name.erase(end);
    return name;
}

// Collects all the paths first and then measures each with an action of its own, so no box carries
// over from one use to the next.
NamedBoxes namedBoxes(SoNode *root) {
    std::vector<SoPath *> paths;
    SoCallbackAction callbacks;
    callbacks.addPreCallback(SoShape::getClassTypeId(), collectShape, &paths);
    callbacks.apply(root);
    NamedBoxes result;
    for (SoPath *path : paths) {
        SoGetBoundingBoxAction box(SbViewportRegion(100, 100));
        // TRUE empties the box just before the path's tail, which leaves out geometry met on the
        // way to it. BBOX resets the box alone; resetting the transform too would lose the world
        // position that is to be compared.
        box.setResetPath(path, TRUE, SoGetBoundingBoxAction::BBOX);
        box.apply(path);
        // The cast matters for shapes inside node kits: a plain SoPath ends at the kit, and the
        // name found would be the kit's.
        std::string name = writtenName(((SoFullPath *)path)->getTail()->getName().getString());
        // This test must come before the indexing below, which creates the entry.
        if (!result.boxes.count(name))
            result.order.push_back(name);
        result.boxes[name].push_back(box.getBoundingBox());
        path->unref();
    }
    return result;
}

std::string boxText(const SbBox3f &box) {
    return box.isEmpty() ? "empty" : text(box.getMin()) + "-" + text(box.getMax());
}

bool sameBox(const SbBox3f &a, const SbBox3f &b) {
    // Two empty boxes are alike, and an empty one never equals a filled one.
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() == b.isEmpty();
    return close(a.getMin(), b.getMin()) && close(a.getMax(), b.getMax());
}

// One line per named shape whose uses differ: "NAME: what changed".
int compareShapes(const char *inName, const char *outName) {
    SoSeparator *in = readFile(inName);
    SoSeparator *out = readFile(outName);
    if (in == NULL || out == NULL) {
        fprintf(stderr, "cannot read %s\n", in == NULL ? inName : outName);
        return 2;
    }
    NamedBoxes a = namedBoxes(in), b = namedBoxes(out);
    int differences = 0;
    for (const std::string &name : a.order) {
        const std::vector<SbBox3f> &was = a.boxes[name];
        // For a name absent from the output, indexing creates an empty list, so the next test
        // reports, say, "3 uses became 0". The loop over b.order further down does not see such
        // added entries.
        const std::vector<SbBox3f> &now = b.boxes[name];
        if (was.size() != now.size()) {
            printf("%s: %zu uses became %zu\n", name.c_str(), was.size(), now.size());
            differences++;
            continue;
        }
        for (size_t i = 0; i < was.size(); i++)
            if (!sameBox(was[i], now[i])) {
                printf("%s: use %zu %s became %s\n", name.c_str(), i, boxText(was[i]).c_str(),
                       boxText(now[i]).c_str());
                differences++;
                // One line per name is enough, so the final count is of names and not of uses.
                break;
            }
    }
    for (const std::string &name : b.order)
        if (!a.boxes.count(name)) {
            printf("%s: shown only after the conversion\n", name.c_str());
            differences++;
        }
    printf("%zu named shapes, %d differences\n", a.order.size(), differences);
    in->unref();
    out->unref();
    return differences == 0 ? 0 : 1;
}

int print(const char *name) {
    SoSeparator *root = readFile(name);
    if (root == NULL) {
        fprintf(stderr, "cannot read %s\n", name);
        return 2;
    }
    SoWriteAction writer;
    // With no output set, the action writes to standard output. The scene appears under the
    // separator that readAll puts around the top-level nodes.
    writer.apply(root);
    root->unref();
    return 0;
}

int binary(const char *inName, const char *outName) {
    SoSeparator *root = readFile(inName);
    if (root == NULL) {
        fprintf(stderr, "cannot read %s\n", inName);
        return 2;
    }
    SoWriteAction writer;
    // The form has to be chosen before anything is written, as the file header depends on it.
    writer.getOutput()->setBinary(TRUE);
    if (!writer.getOutput()->openFile(outName))
        return 2;
    // Writing the children one by one keeps the separator added by readAll out of the file; it
    // would add a level that the input lacks.
    for (int i = 0; i < root->getNumChildren(); i++)
        writer.apply(root->getChild(i));
    writer.getOutput()->closeFile();
    root->unref();
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    // Must come before any file is read. It also initialises the database and the node kits, and
    // registers the draggers and manipulators, so that scenes containing them get their real
    // classes.
    SoInteraction::init();
    if (argc == 3 && strcmp(argv[1], "print") == 0)
        return print(argv[2]);
    if (argc == 4 && strcmp(argv[1], "compare") == 0)
        return compare(argv[2], argv[3]);
    if (argc == 4 && strcmp(argv[1], "shapes") == 0)
        return compareShapes(argv[2], argv[3]);
    if (argc == 4 && strcmp(argv[1], "binary") == 0)
        return binary(argv[2], argv[3]);
    fprintf(stderr, "Usage: %s print FILE | compare IN OUT | shapes IN OUT | binary IN OUT\n", argv[0]);
    return 2;
}
