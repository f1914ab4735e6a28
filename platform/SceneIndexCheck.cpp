#include "platform/SceneIndexCheck.h"

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoSubAction.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/elements/SoLazyElement.h>
#include <Inventor/elements/SoNormalElement.h>
#include <Inventor/elements/SoProfileCoordinateElement.h>
#include <Inventor/elements/SoSwitchElement.h>
#include <Inventor/elements/SoTextureCoordinateElement.h>
#include <Inventor/SoLists.h>
#include <Inventor/SoPath.h>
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

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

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
    std::vector<SoProfile *> profiles; // the trimming profiles in effect
    bool operator==(const Supply &o) const {
        return coordinates == o.coordinates && normals == o.normals && materials == o.materials &&
               textureCoordinates == o.textureCoordinates && profileCoordinates == o.profileCoordinates &&
               materialBinding == o.materialBinding && normalBinding == o.normalBinding &&
               textureIndexed == o.textureIndexed && profiles == o.profiles;
    }
};

// A node is judged in the state the toolkit keeps, and in the other states
// it could meet had a switch or level of detail above or before it shown
// another child (see OtherWorlds below).
struct Visit {
    SoNode *node;
    Supply supply;
    std::vector<Supply> otherWorlds;
    bool operator==(const Visit &o) const {
        return node == o.node && supply == o.supply && otherWorlds == o.otherWorlds;
    }
};

size_t hashOf(const Supply &s) {
    size_t h = 0;
    for (uintptr_t part : {uintptr_t(s.coordinates), uintptr_t(s.normals), uintptr_t(s.materials),
                           uintptr_t(s.textureCoordinates), uintptr_t(s.profileCoordinates),
                           uintptr_t(s.materialBinding) | uintptr_t(s.normalBinding) << 4 |
                               uintptr_t(s.textureIndexed) << 8})
        h = h * 1000003u ^ std::hash<uintptr_t>()(part);
    for (SoProfile *profile : s.profiles)
        h = h * 31 ^ std::hash<const void *>()(profile);
    return h;
}

struct VisitHash {
    size_t operator()(const Visit &v) const {
        size_t h = std::hash<const void *>()(v.node);
        h = h * 1000003u ^ hashOf(v.supply);
        for (const Supply &other : v.otherWorlds)
            h = h * 1000003u ^ hashOf(other);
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

// The order of a NURBS surface in each direction is its number of knots
// less its number of control points. At order one the toolkit's picking
// splits the surface without end and runs out of stack; it draws such a
// surface, and knot vectors that give no order at all (it draws nothing
// then), without reading outside them.
bool checkSurfaceOrder(SoNode *shape, long long uPoints, const SoMFFloat &uKnots, long long vPoints,
                       const SoMFFloat &vKnots, std::string &error) {
    for (int direction = 0; direction < 2; direction++) {
        long long points = direction == 0 ? uPoints : vPoints;
        long long knots = (direction == 0 ? uKnots : vKnots).getNum();
        if (knots - points != 1)
            continue;
        error = nameOf(shape) + ": its " + plural(knots, "knot", "knots") + " in " + (direction == 0 ? "u" : "v") +
                " for " + plural(points, "control point", "control points") +
                " make it of order 1, which the toolkit cannot pick";
        return false;
    }
    return true;
}

// Texture coordinates of a node's own, under a NURBS surface, are read by
// the toolkit's tessellator (picking and drawing with a texture) with
// bounds of its own: it reads as many index entries as there are texture
// coordinates in effect, through textureCoordIndex or, when none is given,
// coordIndex, and a texture of numSControlPoints by numTControlPoints needs
// that many coordinates. Past any of these it reads outside its data and
// crashes. A surface without an index list (`coordIndex` null), or under a
// binding that is not indexed, reads the coordinates in order: it is bounded
// by the texture's control points only.
bool checkSurfaceTexture(SoNode *shape, long long sPoints, long long tPoints, const SoMFInt32 *coordIndex,
                         const SoMFInt32 *textureIndex, const Supply &supply, std::string &error) {
    const long long available = supply.textureCoordinates;
    if (available < 0)
        return true;
    const long long needed = sPoints > 0 && tPoints > 0 ? sPoints * tPoints : 0;
    const std::string coordinates = plural(available, "texture coordinate", "texture coordinates");
    const std::string inEffect = coordinates + (available == 1 ? " is" : " are") + " in effect";
    if (coordIndex == nullptr || !supply.textureIndexed) {
        if (needed <= available)
            return true;
        error = nameOf(shape) + ": its " + plural(needed, "texture control point", "texture control points") +
                " need as many texture coordinates, but " + inEffect;
        return false;
    }
    const bool given = !(textureIndex->getNum() == 1 && (*textureIndex)[0] < 0);
    const SoMFInt32 &index = given ? *textureIndex : *coordIndex;
    const char *field = given ? "textureCoordIndex" : "coordIndex";
    long long entries = std::max(available, needed);
    if (given)
        entries = std::max<long long>(entries, coordIndex->getNum());
    if (index.getNum() < entries) {
        error = nameOf(shape) + ": " + field + " holds " + plural(index.getNum(), "index", "indices") +
                " to read its texture coordinates through, but " + inEffect;
        return false;
    }
    const long long checked = given ? index.getNum() : needed;
    for (long long i = 0; i < checked; i++)
        if (index[int(i)] < 0 || index[int(i)] >= available) {
            error = nameOf(shape) + ": " + field + " " + std::to_string(index[int(i)]) + ", as a texture index," +
                    (index[int(i)] < 0 ? " is negative" : " is beyond the " + coordinates + " in effect");
            return false;
        }
    return true;
}

// Trimming profiles are read when the surface (or 3D text) that uses them is drawn.
bool checkProfiles(SoNode *shape, const Supply &supply, std::string &error) {
    for (SoProfile *profile : supply.profiles) {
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

bool checkShape(SoNode *node, Supply supply, std::string &error) {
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
        return checkSurfaceOrder(node, u, surface->uKnotVector, v, surface->vKnotVector, error) && checkRange(node, "the number of control points", 0, u < 0 || v < 0 ? -1 : u * v, supply, error) &&
               checkSurfaceTexture(node, surface->numSControlPoints.getValue(), surface->numTControlPoints.getValue(),
                                   nullptr, nullptr, supply, error) &&
               checkProfiles(node, supply, error);
    }
    if (node->isOfType(SoIndexedNurbsCurve::getClassTypeId())) {
        SoIndexedNurbsCurve *curve = static_cast<SoIndexedNurbsCurve *>(node);
        return checkIndexList(node, "coordIndex", curve->coordIndex, curve->numControlPoints.getValue(),
                              supply.coordinates, "coordinate", "coordinates", error);
    }
    if (node->isOfType(SoIndexedNurbsSurface::getClassTypeId())) {
        SoIndexedNurbsSurface *surface = static_cast<SoIndexedNurbsSurface *>(node);
        long long u = surface->numUControlPoints.getValue(), v = surface->numVControlPoints.getValue();
        return checkSurfaceOrder(node, u, surface->uKnotVector, v, surface->vKnotVector, error) && checkIndexList(node, "coordIndex", surface->coordIndex, u < 0 || v < 0 ? 0 : u * v,
                              supply.coordinates, "coordinate", "coordinates", error) &&
               checkSurfaceTexture(node, surface->numSControlPoints.getValue(), surface->numTControlPoints.getValue(),
                                   &surface->coordIndex, &surface->textureCoordIndex, supply, error) &&
               checkProfiles(node, supply, error);
    }
    if (node->isOfType(SoText3::getClassTypeId()))
        return checkProfiles(node, supply, error);
    return true;
}

// The states the walk's own state stands for besides itself. A switch, a
// level of detail or a path switch leaves in the state what the child it
// shows leaves, and which child that is changes as the program, an engine
// or the viewpoint choose; what follows such a node is judged in the state
// of each choice. The walk goes on in one of them, and the others are kept
// here, in the state, so that separators end them as they end the rest.
class OtherWorlds : public SoElement {
    SO_ELEMENT_HEADER(OtherWorlds);

  public:
    static void initClass() { SO_ELEMENT_INIT_CLASS(OtherWorlds, SoElement); }
    static const std::vector<Supply> &get(SoState *state) {
        return static_cast<const OtherWorlds *>(state->getConstElement(classStackIndex))->worlds;
    }
    static std::vector<Supply> &change(SoState *state) {
        return static_cast<OtherWorlds *>(getElement(state, classStackIndex))->worlds;
    }
    void init(SoState *) override { worlds.clear(); }
    void push(SoState *) override { worlds = static_cast<OtherWorlds *>(getNextInStack())->worlds; }
    SbBool matches(const SoElement *) const override { return FALSE; }
    SoElement *copyMatchInfo() const override { return nullptr; }

  private:
    ~OtherWorlds() override = default;
    std::vector<Supply> worlds;
};

SO_ELEMENT_SOURCE(OtherWorlds);

// Which nodes set the lists of coordinates, normals, texture and profile
// coordinates in effect: a node that sets one sets it in every state, even
// to a list of the same length.
struct Setters {
    uint32_t coordinates = 0, normals = 0, textureCoordinates = 0, profileCoordinates = 0;
    static Setters of(SoState *state) {
        return {SoCoordinateElement::getInstance(state)->getNodeId(), SoNormalElement::getInstance(state)->getNodeId(),
                SoTextureCoordinateElement::getInstance(state)->getNodeId(),
                SoProfileCoordinateElement::getInstance(state)->getNodeId()};
    }
};

// What a node that sets state changed in the walk's state it changes in
// every other state too.
void carryOver(const Supply &before, const Supply &after, const Setters &setBefore, const Setters &setAfter,
               Supply &world) {
    if (after.coordinates != before.coordinates || setAfter.coordinates != setBefore.coordinates)
        world.coordinates = after.coordinates;
    if (after.normals != before.normals || setAfter.normals != setBefore.normals)
        world.normals = after.normals;
    if (after.materials != before.materials)
        world.materials = after.materials;
    if (after.textureCoordinates != before.textureCoordinates ||
        setAfter.textureCoordinates != setBefore.textureCoordinates)
        world.textureCoordinates = after.textureCoordinates;
    if (after.profileCoordinates != before.profileCoordinates ||
        setAfter.profileCoordinates != setBefore.profileCoordinates)
        world.profileCoordinates = after.profileCoordinates;
    if (after.materialBinding != before.materialBinding)
        world.materialBinding = after.materialBinding;
    if (after.normalBinding != before.normalBinding)
        world.normalBinding = after.normalBinding;
    if (after.textureIndexed != before.textureIndexed)
        world.textureIndexed = after.textureIndexed;
    if (after.profiles != before.profiles)
        world.profiles = after.profiles;
}

void addWorld(std::vector<Supply> &worlds, const Supply &world) {
    for (const Supply &known : worlds)
        if (known == world)
            return;
    worlds.push_back(world);
}

// A callback action that walks every child a switch or level of detail may
// show, in the state it would be shown in, and each child of a copying
// group once.
class IndexCheckAction : public SoCallbackAction {
    SO_ACTION_HEADER(IndexCheckAction);

  public:
    // `boundsOnly`: the walk stands for a bounding box action of the
    // toolkit's own, which reads coordinates only.
    IndexCheckAction(long long maxVisits, bool boundsOnly) : maxVisits(maxVisits), boundsOnly(boundsOnly) {
        SO_ACTION_CONSTRUCTOR(IndexCheckAction);
        addPreCallback(SoNode::getClassTypeId(), visit, this);
        addPostCallback(SoNode::getClassTypeId(), leave, this);
    }
    static void initClass() {
        static bool registered = false;
        if (registered)
            return;
        registered = true;
        OtherWorlds::initClass();
        SO_ACTION_INIT_CLASS(IndexCheckAction, SoCallbackAction);
        SO_ENABLE(IndexCheckAction, OtherWorlds);
        SO_ACTION_ADD_METHOD(SoSwitch, traverseSwitch);
        SO_ACTION_ADD_METHOD(SoLOD, traverseLOD);
        SO_ACTION_ADD_METHOD(SoLevelOfDetail, traverseLevelOfDetail);
        SO_ACTION_ADD_METHOD(SoArray, traverseCopies);
        SO_ACTION_ADD_METHOD(SoMultipleCopy, traverseCopies);
        SO_ACTION_ADD_METHOD(SoPathSwitch, traversePathSwitch);
    }
    std::string error;
    long long visits = 0;

  private:
    Supply supply() {
        SoState *state = getState();
        Supply s;
        s.coordinates = getNumCoordinates();
        s.profileCoordinates = getNumProfileCoordinates();
        const SoNodeList &profiles = getProfile();
        for (int i = 0; i < profiles.getLength(); i++)
            s.profiles.push_back(static_cast<SoProfile *>(profiles[i]));
        if (boundsOnly) {
            s.materials = INT32_MAX;
            return s;
        }
        s.normals = getNumNormals();
        s.materials = SoLazyElement::getInstance(state)->getNumDiffuse();
        // With none given the toolkit makes its own, as it does for a function.
        if (SoTextureCoordinateElement::getType(state) == SoTextureCoordinateElement::EXPLICIT &&
            getNumTextureCoordinates() > 0)
            s.textureCoordinates = getNumTextureCoordinates();
        s.textureIndexed = getTextureCoordinateBinding() != SoTextureCoordinateBinding::PER_VERTEX;
        s.materialBinding = bindingOf(getMaterialBinding());
        s.normalBinding = bindingOf(getNormalBinding());
        return s;
    }

    // The walk's state and every other state: what the next node may meet.
    std::vector<Supply> worlds() {
        std::vector<Supply> all{supply()};
        for (const Supply &other : OtherWorlds::get(getState()))
            addWorld(all, other);
        return all;
    }

    // Makes `worlds` (which may hold the walk's own state) the other states.
    void setOtherWorlds(const std::vector<Supply> &worlds) {
        const Supply own = supply();
        std::vector<Supply> others;
        for (const Supply &world : worlds)
            if (!(world == own))
                addWorld(others, world);
        // Each switch can multiply the states what follows it may meet;
        // past this many the scene is refused rather than judged in each.
        if (others.size() > maxOtherWorlds) {
            stop("its switches and levels of detail could leave more than " + std::to_string(maxOtherWorlds) +
                 " different states to judge the shapes after them in");
            return;
        }
        if (others != OtherWorlds::get(getState()))
            OtherWorlds::change(getState()) = others;
    }

    bool stop(const std::string &reason) {
        error = reason;
        setTerminated(TRUE);
        return false;
    }

    // Counts a node walked; false once the walk has gone too far.
    bool count() {
        // Groups shared under shared groups multiply; past this the scene
        // could not be drawn in any useful time either.
        if (++visits > maxVisits)
            return stop("drawing it would walk more than " + std::to_string(maxVisits) + " nodes");
        return true;
    }

    static Response visit(void *data, SoCallbackAction *, const SoNode *constNode) {
        IndexCheckAction *self = static_cast<IndexCheckAction *>(data);
        SoNode *node = const_cast<SoNode *>(constNode);
        if (!self->error.empty() || !self->count())
            return PRUNE;
        const bool separator = node->isOfType(SoSeparator::getClassTypeId());
        const bool shape = node->isOfType(SoShape::getClassTypeId());
        const bool otherWorlds = !OtherWorlds::get(self->getState()).empty();
        if (!separator && !shape) {
            // A node that sets state: what it changes is compared when it is left.
            if (otherWorlds && node->getChildren() == nullptr) {
                self->beforeLeaf = self->supply();
                self->settersBefore = Setters::of(self->getState());
                self->leafChanging = node;
            }
            return CONTINUE;
        }
        // A node met again in a state it has been judged in is judged
        // alike; a separator leaks nothing, so what is under it need not be
        // walked again either. Only a node with several parents can be met again.
        const bool shared = node->getRefCount() > 1;
        if (!shape && !shared)
            return CONTINUE;
        Visit visit{node, self->supply(), {}};
        if (otherWorlds)
            visit.otherWorlds = OtherWorlds::get(self->getState());
        if (shared && !self->judged.insert(visit).second)
            return PRUNE;
        if (shape) {
            self->visits += static_cast<long long>(visit.otherWorlds.size());
            if (!checkShape(node, visit.supply, self->error))
                self->setTerminated(TRUE);
            for (size_t i = 0; i < visit.otherWorlds.size() && self->error.empty(); i++)
                if (!checkShape(node, visit.otherWorlds[i], self->error))
                    self->setTerminated(TRUE);
            return PRUNE; // nothing the toolkit does with the shape itself is needed
        }
        return CONTINUE;
    }

    static Response leave(void *data, SoCallbackAction *, const SoNode *node) {
        IndexCheckAction *self = static_cast<IndexCheckAction *>(data);
        if (node != self->leafChanging)
            return CONTINUE;
        self->leafChanging = nullptr;
        const Supply after = self->supply();
        const Setters settersAfter = Setters::of(self->getState());
        std::vector<Supply> worlds = OtherWorlds::get(self->getState());
        for (Supply &world : worlds)
            carryOver(self->beforeLeaf, after, self->settersBefore, settersAfter, world);
        self->setOtherWorlds(worlds);
        return CONTINUE;
    }

    static constexpr size_t maxOtherWorlds = 1000;

    // What a node may show: none of its children, one, or all in turn.
    static constexpr int none = -1, all = -2;

    // Walks `choices` in turn, each from the state before the node; the
    // last of them leaves its state as the toolkit's traversal does, and
    // what the others would leave is kept among the other states.
    static void traverseChoices(SoAction *action, SoNode *node, std::vector<int> choices) {
        IndexCheckAction *self = static_cast<IndexCheckAction *>(action);
        SoState *state = action->getState();
        SoChildList *children = node->getChildren();
        auto walk = [&](int choice) {
            if (choice == all)
                children->traverse(action);
            else if (choice != none)
                children->traverse(action, choice);
        };
        // A child that keeps its state to itself cannot differ from being
        // shown alone when shown after others: all in turn is then needless.
        for (size_t i = 0; i < choices.size(); i++) {
            if (choices[i] != all)
                continue;
            bool leaks = false;
            for (int child = 0; child + 1 < children->getLength() && !leaks; child++)
                leaks = !(*children)[child]->isOfType(SoSeparator::getClassTypeId()) &&
                        !(*children)[child]->isOfType(SoShape::getClassTypeId());
            if (!leaks && choices.size() > 1)
                choices.erase(choices.begin() + long(i--));
        }
        std::vector<Supply> left;
        for (size_t i = 0; i + 1 < choices.size() && !action->hasTerminated(); i++) {
            state->push();
            walk(choices[i]);
            for (const Supply &world : self->worlds())
                addWorld(left, world);
            state->pop();
        }
        if (action->hasTerminated() || choices.empty())
            return;
        walk(choices.back());
        if (action->hasTerminated() || left.empty())
            return;
        for (const Supply &world : self->worlds())
            addWorld(left, world);
        self->setOtherWorlds(left);
    }

    // A switch shows no child, any one of them or all in turn, as the
    // program or an engine sets whichChild; the one it shows now goes last.
    static void traverseSwitch(SoAction *action, SoNode *node) {
        SoSwitch *choice = static_cast<SoSwitch *>(node);
        const int count = choice->getNumChildren();
        int now = choice->whichChild.getValue();
        if (now == SO_SWITCH_INHERIT)
            now = SoSwitchElement::get(action->getState());
        now = now == SO_SWITCH_ALL ? all : now >= 0 && now < count ? now : none;
        std::vector<int> choices;
        for (int shown : {none, all})
            if (shown != now)
                choices.push_back(shown);
        for (int i = 0; i < count; i++)
            if (i != now)
                choices.push_back(i);
        choices.push_back(now);
        traverseChoices(action, node, choices);
    }

    // A level of detail shows one child as the viewpoint chooses, from
    // the state before it, and leaves that child's state behind it. The
    // toolkit's bounding box action measures each child apart in turn.
    static void traverseLOD(SoAction *action, SoNode *node) {
        std::vector<int> choices;
        for (int i = node->getChildren()->getLength() - 1; i >= 0; i--)
            choices.push_back(i);
        traverseChoices(action, node, choices.empty() ? std::vector<int>{none} : choices);
    }

    // The older level of detail shows one child in the same way, but a
    // bounding box action walks its children in turn, as a group does; and
    // to choose among several children when drawing or picking, the
    // toolkit measures them in turn with a bounding box action of its own,
    // in a state of its own that holds none of the coordinates around the
    // node (only those its last such measure left, or the default).
    static void traverseLevelOfDetail(SoAction *action, SoNode *node) {
        IndexCheckAction *self = static_cast<IndexCheckAction *>(action);
        if (self->boundsOnly) {
            if (node == self->getCurPath()->getHead())
                SoCoordinateElement::set3(action->getState(), node, 0, nullptr);
            node->getChildren()->traverse(action);
            return;
        }
        const int count = node->getChildren()->getLength();
        if (count > 1) {
            IndexCheckAction apart(self->maxVisits - self->visits, true);
            apart.apply(node);
            self->visits += apart.visits;
            if (!apart.error.empty()) {
                self->stop(apart.error.rfind("drawing it would", 0) == 0
                               ? apart.error
                               : nameOf(node) + " measures its children without the coordinates around it: " +
                                     apart.error);
                return;
            }
        }
        std::vector<int> choices{all};
        for (int i = count - 1; i >= 0; i--)
            choices.push_back(i);
        traverseChoices(action, node, count > 0 ? choices : std::vector<int>{none});
    }

    // Arrays and copies draw their children in turn once for each copy,
    // and leave nothing behind. The children are judged once, but drawing
    // walks them for every copy, and so does the count of nodes walked.
    static void traverseCopies(SoAction *action, SoNode *node) {
        IndexCheckAction *self = static_cast<IndexCheckAction *>(action);
        long long copies;
        if (node->isOfType(SoArray::getClassTypeId())) {
            SoArray *array = static_cast<SoArray *>(node);
            copies = 1;
            for (int count : {array->numElements1.getValue(), array->numElements2.getValue(),
                              array->numElements3.getValue()})
                copies *= count > 0 ? count : 0;
        } else {
            copies = static_cast<SoMultipleCopy *>(node)->matrix.getNum();
        }
        const long long before = self->visits;
        action->getState()->push();
        node->getChildren()->traverse(action);
        action->getState()->pop();
        const long long walked = self->visits - before;
        if (copies > 1 && walked > 0 && !action->hasTerminated()) {
            // In floating point: the product can pass what 64 bits hold.
            if (double(self->visits) + double(walked) * double(copies - 1) > double(self->maxVisits))
                self->stop("drawing it would walk more than " + std::to_string(self->maxVisits) + " nodes");
            else
                self->visits += walked * (copies - 1);
        }
    }

    // A path switch draws its children in turn, or none.
    static void traversePathSwitch(SoAction *action, SoNode *node) { traverseChoices(action, node, {none, all}); }

    std::unordered_set<Visit, VisitHash> judged;
    long long maxVisits;
    bool boundsOnly;
    const SoNode *leafChanging = nullptr;
    Supply beforeLeaf;
    Setters settersBefore;
};

SO_ACTION_SOURCE(IndexCheckAction);

} // namespace

bool checkSceneIndices(SoNode *root, std::string &error, long long maxVisits) {
    if (root == nullptr)
        return true;
    IndexCheckAction::initClass();
    IndexCheckAction check(maxVisits, false);
    root->ref();
    check.apply(root);
    root->unrefNoDelete();
    if (check.error.empty())
        return true;
    error = check.error;
    return false;
}

} // namespace platform
