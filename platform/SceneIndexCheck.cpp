#include "platform/SceneIndexCheck.h"

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoSubAction.h>
#include <Inventor/elements/SoLazyElement.h>
#include <Inventor/elements/SoSwitchElement.h>
#include <Inventor/elements/SoTextureCoordinateElement.h>
#include <Inventor/SoLists.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoArray.h>
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoIndexedNurbsCurve.h>
#include <Inventor/nodes/SoIndexedNurbsSurface.h>
#include <Inventor/nodes/SoIndexedTriangleStripSet.h>
#include <Inventor/nodes/SoLOD.h>
#include <Inventor/nodes/SoLevelOfDetail.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoMultipleCopy.h>
#include <Inventor/nodes/SoNurbsCurve.h>
#include <Inventor/nodes/SoNurbsSurface.h>
#include <Inventor/nodes/SoPathSwitch.h>
#include <Inventor/nodes/SoPointSet.h>
#include <Inventor/nodes/SoProfile.h>
#include <Inventor/nodes/SoQuadMesh.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoText3.h>
#include <Inventor/nodes/SoTriangleStripSet.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include <cstdint>
#include <functional>
#include <unordered_set>

namespace platform {

namespace {

// The bindings as the toolkit's elements number them.
enum Binding { Overall, PerPart, PerPartIndexed, PerFace, PerFaceIndexed, PerVertex, PerVertexIndexed };

Binding bindingOf(int elementValue) {
    switch (elementValue) {
    case SoMaterialBindingElement::PER_PART: return PerPart;
    case SoMaterialBindingElement::PER_PART_INDEXED: return PerPartIndexed;
    case SoMaterialBindingElement::PER_FACE: return PerFace;
    case SoMaterialBindingElement::PER_FACE_INDEXED: return PerFaceIndexed;
    case SoMaterialBindingElement::PER_VERTEX: return PerVertex;
    case SoMaterialBindingElement::PER_VERTEX_INDEXED: return PerVertexIndexed;
    default: return Overall;
    }
}

// What the state offers one shape: how many of each kind of value, and how
// they are bound. Two visits with equal supplies judge a node alike.
struct Supply {
    int32_t coordinates = 0, normals = 0, materials = 0;
    int32_t textureCoordinates = -1; // -1: the toolkit makes them, none are read
    int32_t profileCoordinates = 0;
    Binding materialBinding = Overall, normalBinding = Overall;
    bool textureIndexed = true;
    uintptr_t profiles = 0; // which profiles are in effect, as a hash
    bool operator==(const Supply &o) const {
        return coordinates == o.coordinates && normals == o.normals && materials == o.materials &&
               textureCoordinates == o.textureCoordinates && profileCoordinates == o.profileCoordinates &&
               materialBinding == o.materialBinding && normalBinding == o.normalBinding &&
               textureIndexed == o.textureIndexed && profiles == o.profiles;
    }
};

struct Visit {
    SoNode *node;
    Supply supply;
    bool operator==(const Visit &o) const { return node == o.node && supply == o.supply; }
};

struct VisitHash {
    size_t operator()(const Visit &v) const {
        const Supply &s = v.supply;
        size_t h = std::hash<const void *>()(v.node);
        for (uintptr_t part : {uintptr_t(s.coordinates), uintptr_t(s.normals), uintptr_t(s.materials),
                               uintptr_t(s.textureCoordinates), uintptr_t(s.profileCoordinates),
                               uintptr_t(s.materialBinding) | uintptr_t(s.normalBinding) << 4 |
                                   uintptr_t(s.textureIndexed) << 8,
                               s.profiles})
            h = h * 1000003u ^ std::hash<uintptr_t>()(part);
        return h;
    }
};

std::string nameOf(SoNode *node) {
    std::string type = node->getTypeId().getName().getString();
    if (node->getName().getLength() > 0)
        return type + " \"" + node->getName().getString() + "\"";
    return type;
}

std::string plural(long long n, const char *one, const char *many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The runs of an indexed shape's coordIndex between -1 separators.
struct Runs {
    long long vertices = 0;      // non-negative entries
    long long lastVertexAt = -1; // position of the last of them
    long long runs = 0;          // faces, polylines or strips
    long long segments = 0;      // line segments of polylines
    long long triangles = 0;     // triangles of strips
    int32_t largest = -1;
};

// Checks one kind of value (materials, normals, texture coordinates) that
// an indexed shape reads through `index` under `binding`. The toolkit takes
// an index list of one negative entry to mean "none given": then per-vertex
// values follow coordIndex and per-part or per-face ones come in order.
class IndexedValues {
  public:
    IndexedValues(const std::string &shape, const SoMFInt32 &coordIndex, const Runs &runs, long long parts,
                  long long faces, const char *partName, const char *faceName)
        : shape(shape), coordIndex(coordIndex), runs(runs), parts(parts), faces(faces), partName(partName),
          faceName(faceName) {}

    bool check(const char *indexName, const SoMFInt32 &index, Binding binding, int32_t available, const char *one,
               const char *many, std::string &error) const {
        const bool given = !(index.getNum() == 1 && index[0] < 0);
        auto inOrder = [&](long long needed, const char *unit, const char *units) {
            if (needed <= available)
                return true;
            error = shape + ": its " + plural(needed, unit, units) + " need as many " + many + ", but " +
                    plural(available, one, many) + (available == 1 ? " is" : " are") + " in effect";
            return false;
        };
        auto entry = [&](long long at) {
            int32_t value = index[int(at)];
            if (value >= 0 && value < available)
                return true;
            error = shape + ": " + indexName + " " + std::to_string(value) +
                    (value < 0 ? " is negative" : " is beyond the " + plural(available, one, many) + " in effect");
            return false;
        };
        auto perUnit = [&](long long needed, const char *unit, const char *units) {
            if (!given)
                return inOrder(needed, unit, units);
            if (index.getNum() < needed) {
                error = shape + ": " + indexName + " holds " + plural(index.getNum(), "index", "indices") + " for " +
                        plural(needed, unit, units);
                return false;
            }
            for (long long at = 0; at < needed; at++)
                if (!entry(at))
                    return false;
            return true;
        };
        switch (binding) {
        case Overall: return true;
        case PerPart: return inOrder(parts, partName, partNameMany());
        case PerFace: return inOrder(faces, faceName, faceNameMany());
        case PerPartIndexed: return perUnit(parts, partName, partNameMany());
        case PerFaceIndexed: return perUnit(faces, faceName, faceNameMany());
        case PerVertex: return inOrder(runs.vertices, "vertex", "vertices");
        case PerVertexIndexed:
            if (!given) {
                if (runs.largest < available)
                    return true;
                error = shape + ": coordIndex " + std::to_string(runs.largest) + " is beyond the " +
                        plural(available, one, many) + " in effect";
                return false;
            }
            if (index.getNum() <= runs.lastVertexAt) {
                error = shape + ": " + indexName + " holds " + plural(index.getNum(), "index", "indices") + " for " +
                        plural(runs.lastVertexAt + 1, "coordIndex entry", "coordIndex entries");
                return false;
            }
            for (long long at = 0; at <= runs.lastVertexAt; at++)
                if (coordIndex[int(at)] >= 0 && !entry(at))
                    return false;
            return true;
        }
        return true;
    }

  private:
    const char *partNameMany() const { return plurals(partName); }
    const char *faceNameMany() const { return plurals(faceName); }
    static const char *plurals(const char *name) {
        for (const auto &pair : {std::make_pair("face", "faces"), std::make_pair("segment", "segments"),
                                 std::make_pair("polyline", "polylines"), std::make_pair("strip", "strips"),
                                 std::make_pair("triangle", "triangles")})
            if (std::string(name) == pair.first)
                return pair.second;
        return name;
    }
    const std::string &shape;
    const SoMFInt32 &coordIndex;
    const Runs &runs;
    long long parts, faces;
    const char *partName, *faceName;
};

bool checkIndexedShape(SoIndexedShape *shape, const Supply &supply, std::string &error) {
    const std::string name = nameOf(shape);
    const bool faceSet = shape->isOfType(SoIndexedFaceSet::getClassTypeId());
    const bool lineSet = shape->isOfType(SoIndexedLineSet::getClassTypeId());
    const bool stripSet = shape->isOfType(SoIndexedTriangleStripSet::getClassTypeId());
    const char *unit = lineSet ? "polyline" : stripSet ? "strip" : "face";
    const SoMFInt32 &coordIndex = shape->coordIndex;
    const int32_t *values = coordIndex.getValues(0);
    Runs runs;
    long long run = 0;
    bool emptyBefore = false;
    auto endRun = [&](long long at) {
        if (run == 0) {
            emptyBefore = true;
            return true;
        }
        // Strips of fewer than three vertices, and faces of two when the
        // toolkit makes the normals, send its primitive builders past their arrays.
        if ((stripSet && run < 3) || (faceSet && run == 2 && supply.normals == 0)) {
            error = name + ": the " + unit + " that ends at coordIndex entry " + std::to_string(at) + " has only " +
                    plural(run, "vertex", "vertices");
            return false;
        }
        runs.runs++;
        runs.segments += run - 1;
        runs.triangles += run > 2 ? run - 2 : 0;
        run = 0;
        return true;
    };
    for (long long at = 0, n = coordIndex.getNum(); at < n; at++) {
        int32_t value = values[at];
        if (value == -1) {
            if (!endRun(at))
                return false;
            continue;
        }
        if (value < 0) {
            error = name + ": coordIndex " + std::to_string(value) + " is neither an index nor the -1 that ends a " +
                    unit;
            return false;
        }
        if (value >= supply.coordinates) {
            error = name + ": coordIndex " + std::to_string(value) + " is beyond the " +
                    plural(supply.coordinates, "coordinate", "coordinates") + " in effect";
            return false;
        }
        // The face set's renderer counts faces by their ends: an empty face
        // before a real one throws its count off.
        if (faceSet && emptyBefore) {
            error = name + ": coordIndex holds an empty face before entry " + std::to_string(at);
            return false;
        }
        run++;
        runs.vertices++;
        runs.lastVertexAt = at;
        if (value > runs.largest)
            runs.largest = value;
    }
    if (run > 0 && !endRun(coordIndex.getNum()))
        return false;

    long long parts = lineSet ? runs.segments : runs.runs;
    long long faces = stripSet ? runs.triangles : runs.runs;
    IndexedValues indexed(name, coordIndex, runs, parts, faces, lineSet ? "segment" : stripSet ? "strip" : "face",
                          lineSet ? "polyline" : stripSet ? "triangle" : "face");
    if (!indexed.check("materialIndex", shape->materialIndex, supply.materialBinding, supply.materials, "material",
                       "materials", error))
        return false;
    // Without normals the toolkit makes its own, and normalIndex is not read.
    if (supply.normals > 0 && !indexed.check("normalIndex", shape->normalIndex, supply.normalBinding,
                                             supply.normals, "normal", "normals", error))
        return false;
    if (supply.textureCoordinates >= 0 &&
        !indexed.check("textureCoordIndex", shape->textureCoordIndex,
                       supply.textureIndexed ? PerVertexIndexed : PerVertex, supply.textureCoordinates,
                       "texture coordinate", "texture coordinates", error))
        return false;
    return true;
}

// Shapes that take their coordinates in order from startIndex on.
bool checkRange(SoNode *shape, const char *what, long long start, long long count, const Supply &supply,
                std::string &error) {
    if (start < 0) {
        error = nameOf(shape) + ": startIndex " + std::to_string(start) + " is negative";
        return false;
    }
    if (count < 0) {
        error = nameOf(shape) + ": " + what + " " + std::to_string(count) + " is negative";
        return false;
    }
    if (start + count > supply.coordinates) {
        error = nameOf(shape) + ": it uses coordinates " + std::to_string(start) + " to " +
                std::to_string(start + count - 1) + ", beyond the " +
                plural(supply.coordinates, "coordinate", "coordinates") + " in effect";
        return false;
    }
    return true;
}

// Shapes without indices take their materials, normals and texture
// coordinates in order too: per vertex from startIndex on, per part or face from the first.
struct InOrder {
    long long start = 0, vertices = 0, parts = 0, faces = 0;
    const char *part = "part", *parts_ = "parts", *face = "face", *faces_ = "faces";
};

bool checkInOrder(SoNode *shape, const InOrder &order, const Supply &supply, std::string &error) {
    auto enough = [&](Binding binding, int32_t available, const char *one, const char *many) {
        long long needed = 0;
        const char *unit = "", *units = "";
        switch (binding) {
        case Overall: return true;
        case PerPart:
        case PerPartIndexed: needed = order.parts, unit = order.part, units = order.parts_; break;
        case PerFace:
        case PerFaceIndexed: needed = order.faces, unit = order.face, units = order.faces_; break;
        case PerVertex:
        case PerVertexIndexed: needed = order.start + order.vertices, unit = "vertex", units = "vertices"; break;
        }
        if (needed <= available)
            return true;
        error = nameOf(shape) + ": its " + plural(needed, unit, units) +
                (binding == PerVertex || binding == PerVertexIndexed ? " from the first coordinate on" : "") +
                " need as many " + many + ", but " + plural(available, one, many) +
                (available == 1 ? " is" : " are") + " in effect";
        return false;
    };
    return enough(supply.materialBinding, supply.materials, "material", "materials") &&
           (supply.normals == 0 || enough(supply.normalBinding, supply.normals, "normal", "normals")) &&
           (supply.textureCoordinates < 0 ||
            enough(PerVertex, supply.textureCoordinates, "texture coordinate", "texture coordinates"));
}

// numVertices of a face, line or strip set: -1 takes the rest of the coordinates.
bool checkVertexCounts(SoNonIndexedShape *shape, const SoMFInt32 &numVertices, const Supply &supply,
                       std::string &error) {
    const bool lines = shape->isOfType(SoLineSet::getClassTypeId());
    const bool strips = shape->isOfType(SoTriangleStripSet::getClassTypeId());
    InOrder order;
    order.start = shape->startIndex.getValue();
    for (int i = 0; i < numVertices.getNum(); i++) {
        long long n = numVertices[i];
        if (n == -1)
            n = supply.coordinates - order.start - order.vertices > 0
                    ? supply.coordinates - order.start - order.vertices
                    : 0;
        if (n < 0)
            return checkRange(shape, "numVertices", order.start, n, supply, error);
        order.vertices += n;
        order.parts += lines ? (n > 0 ? n - 1 : 0) : 1;
        order.faces += strips ? (n > 2 ? n - 2 : 0) : 1;
    }
    if (lines)
        order.part = "segment", order.parts_ = "segments", order.face = "polyline", order.faces_ = "polylines";
    if (strips)
        order.part = "strip", order.parts_ = "strips", order.face = "triangle", order.faces_ = "triangles";
    return checkRange(shape, "numVertices", order.start, order.vertices, supply, error) &&
           checkInOrder(shape, order, supply, error);
}

bool checkIndexList(SoNode *shape, const char *field, const SoMFInt32 &index, long long needed, int32_t available,
                    const char *one, const char *many, std::string &error) {
    if (index.getNum() < needed) {
        error = nameOf(shape) + ": " + field + " holds " + plural(index.getNum(), "index", "indices") + " for " +
                plural(needed, "control point", "control points");
        return false;
    }
    for (int i = 0; i < index.getNum(); i++)
        if (index[i] < 0 || index[i] >= available) {
            error = nameOf(shape) + ": " + field + " " + std::to_string(index[i]) +
                    (index[i] < 0 ? " is negative" : " is beyond the " + plural(available, one, many) + " in effect");
            return false;
        }
    return true;
}

// Trimming profiles are read when the surface (or 3D text) that uses them is drawn.
bool checkProfiles(SoNode *shape, SoCallbackAction *action, const Supply &supply, std::string &error) {
    const SoNodeList &profiles = action->getProfile();
    for (int p = 0; p < profiles.getLength(); p++) {
        SoProfile *profile = static_cast<SoProfile *>(profiles[p]);
        for (int i = 0; i < profile->index.getNum(); i++)
            if (profile->index[i] < 0 || profile->index[i] >= supply.profileCoordinates) {
                error = nameOf(shape) + ": its " + nameOf(profile) + " has index " + std::to_string(profile->index[i]) +
                        (profile->index[i] < 0 ? ", which is negative"
                                               : ", beyond the " + plural(supply.profileCoordinates,
                                                                           "profile coordinate", "profile coordinates") +
                                                     " in effect");
                return false;
            }
    }
    return true;
}

bool checkShape(SoNode *node, SoCallbackAction *action, Supply supply, std::string &error) {
    if (node->isOfType(SoVertexShape::getClassTypeId())) {
        SoNode *own = static_cast<SoVertexShape *>(node)->vertexProperty.getValue();
        if (own != nullptr && !own->isOfType(SoVertexProperty::getClassTypeId())) {
            error = nameOf(node) + ": its vertexProperty is a " + own->getTypeId().getName().getString() +
                    ", not a VertexProperty";
            return false;
        }
        // The shape's own values stand in for the state's where it has them.
        if (SoVertexProperty *property = static_cast<SoVertexProperty *>(own)) {
            if (property->vertex.getNum() > 0)
                supply.coordinates = property->vertex.getNum();
            if (property->normal.getNum() > 0) {
                supply.normals = property->normal.getNum();
                supply.normalBinding = bindingOf(property->normalBinding.getValue());
            }
            if (property->orderedRGBA.getNum() > 0) {
                supply.materials = property->orderedRGBA.getNum();
                supply.materialBinding = bindingOf(property->materialBinding.getValue());
            }
            if (property->texCoord.getNum() > 0)
                supply.textureCoordinates = property->texCoord.getNum();
        }
    }
    if (node->isOfType(SoIndexedShape::getClassTypeId()))
        return checkIndexedShape(static_cast<SoIndexedShape *>(node), supply, error);
    if (node->isOfType(SoFaceSet::getClassTypeId()))
        return checkVertexCounts(static_cast<SoFaceSet *>(node), static_cast<SoFaceSet *>(node)->numVertices, supply,
                                 error);
    if (node->isOfType(SoLineSet::getClassTypeId()))
        return checkVertexCounts(static_cast<SoLineSet *>(node), static_cast<SoLineSet *>(node)->numVertices, supply,
                                 error);
    if (node->isOfType(SoTriangleStripSet::getClassTypeId()))
        return checkVertexCounts(static_cast<SoTriangleStripSet *>(node),
                                 static_cast<SoTriangleStripSet *>(node)->numVertices, supply, error);
    if (node->isOfType(SoPointSet::getClassTypeId())) {
        SoPointSet *points = static_cast<SoPointSet *>(node);
        long long start = points->startIndex.getValue(), count = points->numPoints.getValue();
        if (count == -1)
            count = supply.coordinates - start > 0 ? supply.coordinates - start : 0;
        InOrder order;
        order.start = start, order.vertices = order.parts = order.faces = count;
        order.part = order.face = "point", order.parts_ = order.faces_ = "points";
        return checkRange(node, "numPoints", start, count, supply, error) && checkInOrder(node, order, supply, error);
    }
    if (node->isOfType(SoQuadMesh::getClassTypeId())) {
        SoQuadMesh *mesh = static_cast<SoQuadMesh *>(node);
        long long rows = mesh->verticesPerColumn.getValue(), columns = mesh->verticesPerRow.getValue();
        if (rows < 0 || columns < 0)
            return checkRange(node, rows < 0 ? "verticesPerColumn" : "verticesPerRow", 0, rows < 0 ? rows : columns,
                              supply, error);
        InOrder order;
        order.start = mesh->startIndex.getValue(), order.vertices = rows * columns;
        order.parts = rows > 1 ? rows - 1 : 0, order.faces = order.parts * (columns > 1 ? columns - 1 : 0);
        order.part = "row", order.parts_ = "rows", order.face = "quadrilateral", order.faces_ = "quadrilaterals";
        return checkRange(node, "its grid", order.start, order.vertices, supply, error) &&
               checkInOrder(node, order, supply, error);
    }
    if (node->isOfType(SoNurbsCurve::getClassTypeId()))
        return checkRange(node, "numControlPoints", 0, static_cast<SoNurbsCurve *>(node)->numControlPoints.getValue(),
                          supply, error);
    if (node->isOfType(SoNurbsSurface::getClassTypeId())) {
        SoNurbsSurface *surface = static_cast<SoNurbsSurface *>(node);
        long long u = surface->numUControlPoints.getValue(), v = surface->numVControlPoints.getValue();
        return checkRange(node, "the number of control points", 0, u < 0 || v < 0 ? -1 : u * v, supply, error) &&
               checkProfiles(node, action, supply, error);
    }
    if (node->isOfType(SoIndexedNurbsCurve::getClassTypeId())) {
        SoIndexedNurbsCurve *curve = static_cast<SoIndexedNurbsCurve *>(node);
        return checkIndexList(node, "coordIndex", curve->coordIndex, curve->numControlPoints.getValue(),
                              supply.coordinates, "coordinate", "coordinates", error);
    }
    if (node->isOfType(SoIndexedNurbsSurface::getClassTypeId())) {
        SoIndexedNurbsSurface *surface = static_cast<SoIndexedNurbsSurface *>(node);
        long long u = surface->numUControlPoints.getValue(), v = surface->numVControlPoints.getValue();
        return checkIndexList(node, "coordIndex", surface->coordIndex, u < 0 || v < 0 ? 0 : u * v,
                              supply.coordinates, "coordinate", "coordinates", error) &&
               checkProfiles(node, action, supply, error);
    }
    if (node->isOfType(SoText3::getClassTypeId()))
        return checkProfiles(node, action, supply, error);
    return true;
}

// A callback action that walks every child of the nodes that show one
// child at a time, and each child of a copying group once.
class IndexCheckAction : public SoCallbackAction {
    SO_ACTION_HEADER(IndexCheckAction);

  public:
    explicit IndexCheckAction(long long maxVisits) : maxVisits(maxVisits) {
        SO_ACTION_CONSTRUCTOR(IndexCheckAction);
        addPreCallback(SoNode::getClassTypeId(), visit, this);
    }
    static void initClass() {
        static bool registered = false;
        if (registered)
            return;
        registered = true;
        SO_ACTION_INIT_CLASS(IndexCheckAction, SoCallbackAction);
        SO_ACTION_ADD_METHOD(SoSwitch, traverseSwitch);
        SO_ACTION_ADD_METHOD(SoLOD, traverseEachApart);
        SO_ACTION_ADD_METHOD(SoLevelOfDetail, traverseEachApart);
        SO_ACTION_ADD_METHOD(SoArray, traverseEachApart);
        SO_ACTION_ADD_METHOD(SoMultipleCopy, traverseEachApart);
        SO_ACTION_ADD_METHOD(SoPathSwitch, traverseAll);
    }
    std::string error;

  private:
    Supply supply() {
        SoState *state = getState();
        Supply s;
        s.coordinates = getNumCoordinates();
        s.normals = getNumNormals();
        s.materials = SoLazyElement::getInstance(state)->getNumDiffuse();
        // With none given the toolkit makes its own, as it does for a function.
        if (SoTextureCoordinateElement::getType(state) == SoTextureCoordinateElement::EXPLICIT &&
            getNumTextureCoordinates() > 0)
            s.textureCoordinates = getNumTextureCoordinates();
        s.textureIndexed = getTextureCoordinateBinding() != SoTextureCoordinateBinding::PER_VERTEX;
        s.materialBinding = bindingOf(getMaterialBinding());
        s.normalBinding = bindingOf(getNormalBinding());
        s.profileCoordinates = getNumProfileCoordinates();
        const SoNodeList &profiles = getProfile();
        for (int i = 0; i < profiles.getLength(); i++)
            s.profiles = s.profiles * 31 + reinterpret_cast<uintptr_t>(profiles[i]);
        return s;
    }

    static Response visit(void *data, SoCallbackAction *, const SoNode *constNode) {
        IndexCheckAction *self = static_cast<IndexCheckAction *>(data);
        SoNode *node = const_cast<SoNode *>(constNode);
        if (!self->error.empty())
            return PRUNE;
        // Groups shared under shared groups multiply; past this the scene
        // could not be drawn in any useful time either.
        if (++self->visits > self->maxVisits) {
            self->error = "drawing it would walk more than " + std::to_string(self->maxVisits) + " nodes";
            self->setTerminated(TRUE);
            return PRUNE;
        }
        const bool separator = node->isOfType(SoSeparator::getClassTypeId());
        const bool shape = node->isOfType(SoShape::getClassTypeId());
        if (!separator && !shape)
            return CONTINUE;
        // A node met again in a state it has been judged in is judged
        // alike; a separator leaks nothing, so what is under it need not be
        // walked again either. Only a node with several parents can be met again.
        const bool shared = node->getRefCount() > 1;
        if (!shape && !shared)
            return CONTINUE;
        Visit visit{node, self->supply()};
        if (shared && !self->judged.insert(visit).second)
            return PRUNE;
        if (shape) {
            if (!checkShape(node, self, visit.supply, self->error))
                self->setTerminated(TRUE);
            return PRUNE; // nothing the toolkit does with the shape itself is needed
        }
        return CONTINUE;
    }

    // Every child of a switch, each in the state before the switch; the one
    // it shows last, so that what it leaves in the state goes on as the
    // toolkit's own traversal leaves it.
    static void traverseSwitch(SoAction *action, SoNode *node) {
        SoSwitch *choice = static_cast<SoSwitch *>(node);
        int chosen = choice->whichChild.getValue();
        if (chosen == SO_SWITCH_INHERIT)
            chosen = SoSwitchElement::get(action->getState());
        if (chosen != SO_SWITCH_ALL) {
            SoChildList *children = choice->getChildren();
            for (int i = 0; i < children->getLength() && !action->hasTerminated(); i++) {
                if (i == chosen)
                    continue;
                action->getState()->push();
                children->traverse(action, i);
                action->getState()->pop();
            }
        }
        if (!action->hasTerminated())
            choice->callback(static_cast<SoCallbackAction *>(action));
    }

    static void traverseEachApart(SoAction *action, SoNode *node) {
        SoChildList *children = node->getChildren();
        for (int i = 0; i < children->getLength() && !action->hasTerminated(); i++) {
            action->getState()->push();
            children->traverse(action, i);
            action->getState()->pop();
        }
    }

    static void traverseAll(SoAction *action, SoNode *node) { node->getChildren()->traverse(action); }

    std::unordered_set<Visit, VisitHash> judged;
    long long maxVisits, visits = 0;
};

SO_ACTION_SOURCE(IndexCheckAction);

} // namespace

bool checkSceneIndices(SoNode *root, std::string &error, long long maxVisits) {
    if (root == nullptr)
        return true;
    IndexCheckAction::initClass();
    IndexCheckAction check(maxVisits);
    root->ref();
    check.apply(root);
    root->unrefNoDelete();
    if (check.error.empty())
        return true;
    error = check.error;
    return false;
}

} // namespace platform
