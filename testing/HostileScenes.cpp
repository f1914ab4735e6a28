/*
 * Builds a fixed table of scene files that are malformed, oversized or cyclic, each paired with
 * words expected in its refusal where those are fixed. Text cases join a header line to a short
 * body, with helpers for long runs of one character and for deep nesting. Binary cases start as
 * valid text that binaryOf() reads and writes back in binary form; patchedInt() then overwrites a
 * count or size in those bytes, or the end is cut off. The table is made on the first call of
 * hostileScenes() and kept, so initToolkit() must have run before that call.
 */
#include "testing/HostileScenes.h"

#include "testing/InventorTest.h"

#include <Inventor/nodes/SoSeparator.h>

#include <cstdint>
#include <cstdlib>

namespace suitetest {

namespace {

const std::string header = "#Inventor V2.1 ascii\n";

std::string repeated(char c, size_t n) { return std::string(n, c); }

// Replaces the first big-endian 32-bit `from` after the header.
std::string patchedInt(std::string bytes, uint32_t from, uint32_t to) {
    // The most significant byte comes first, so 2 is sought as 00 00 00 02. The match can start at
    // any offset, aligned or not, so the same four bytes must not occur earlier in the node's
    // data.
    const char want[4] = {char(from >> 24), char(from >> 16), char(from >> 8), char(from)};
    size_t at = bytes.find(std::string(want, 4), 24);
    // A pattern that is not there stops the program: returned unpatched, the bytes would be a
    // valid scene posing as a hostile one.
    if (at == std::string::npos)
        abort();
    // Shifts of 24, 16, 8 and 0 keep the same byte order: 0x20000000 is stored as 20 00 00 00. The
    // length does not change, so the data that follows no longer agrees with the number.
    for (int i = 0; i < 4; i++)
        bytes[at + i] = char(to >> (24 - 8 * i));
    return bytes;
}

// Two levels give "Group { Group { }}" and a line break. The braces balance, so depth is the only
// thing wrong with the text.
std::string nested(int levels) {
    std::string text;
    for (int i = 0; i < levels; i++)
        text += "Group { ";
    return text + repeated('}', size_t(levels)) + "\n";
}

// Each stage nests 900 levels around a USE of the stage before: no text
// deeper than 900 levels, a graph of thousands that every action recurses into.
std::string nestedThroughReuse(int stages) {
    std::string opening;
    for (int i = 0; i < 900; i++)
        opening += "Group { ";
    std::string text = "DEF stage0 Cube { }\n";
    // Stage 1 wraps the cube in 900 groups and stage 2 wraps stage 1 in 900 more, so 20 stages put
    // 20 * 900 = 18000 groups above the cube. The stages go in rising order because a USE needs
    // its DEF earlier in the text.
    for (int i = 1; i <= stages; i++)
        text += "DEF stage" + std::to_string(i) + " " + opening + "USE stage" + std::to_string(i - 1) + " " +
                repeated('}', 900) + "\n";
    return text;
}

} // namespace

// The text must be readable and hold at least one node; a failed read aborts.
std::string binaryOf(const std::string &text) {
    SoSeparator *scene = readScene(text);
    if (scene == nullptr)
        abort();
    // A graph fresh from the reader has a reference count of zero. This reference holds it while
    // its child is written, and unref() then deletes the whole graph.
    scene->ref();
    std::string bytes = writeScene(scene->getChild(0), true);
    scene->unref();
    return bytes;
}

const std::vector<HostileScene> &hostileScenes() {
    static const std::vector<HostileScene> scenes = [] {
        // Two points make the count in the binary data 2, the number patched below. As 0xffffffff
        // it is -1 in a signed 32-bit integer; as 0x20000000 it claims 536870912 points, 6 GiB at
        // three 4-byte floats each.
        std::string points = binaryOf("Coordinate3 { point [ 1 2 3, 4 5 6 ] }");
        // Width 2, height 1, one component. With width and height both patched to 0x10000 the
        // image has 65536 * 65536 = 2^32 pixels, which comes out as 0 in 32-bit arithmetic.
        std::string image = binaryOf("Texture2 { image 2 1 1 0x11 0x22 }");
        // Lengths lie on either side of the limits in the reasons: 60 digits pass 48 and 200
        // letters pass 127, while the 100-letter word stays under 127. The NUL case passes its
        // length, since a plain literal would end at the NUL. The NURBS order is knots less
        // control points, 4 - 3 = 1.
        return std::vector<HostileScene>{
            {"long integer", "long-integer.iv", header + "Switch { whichChild " + repeated('7', 60) + " }\n",
             "a number is longer than 48 characters (line 2)"},
            {"long float", "long-float.iv", header + "Cube { width 1." + repeated('5', 60) + " }\n",
             "a number is longer than 48 characters"},
            {"long integer after a name", "long-integer-joined.iv",
             header + "Switch { whichChild-" + repeated('7', 60) + " }\n", "a number is longer than 48 characters"},
            {"long integer with a byte above 127", "long-integer-high-byte.iv",
             header + "Switch { whichChild-" + repeated('7', 30) + "\xcb" + repeated('7', 30) + " }\n",
             "a number is longer than 48 characters"},
            {"long word where an integer is read", "long-word-integer.iv",
             header + "Switch { whichChild " + repeated('a', 100) + " }\n", ""},
            {"long string where an integer is read", "long-string-integer.iv",
             header + "Switch { whichChild \"" + repeated('a', 100) + "\" }\n", ""},
            {"long hex number", "long-hex.iv", header + "DrawStyle { linePattern 0x" + repeated('f', 60) + " }\n",
             "a number is longer than 48 characters"},
            {"long first line", "long-first-line.iv", "#Inventor V2.1 ascii" + repeated(' ', 300) + "\nCube { }\n",
             "its first line is longer than 80 bytes"},
            {"NUL in the header line", "nul-header.iv", std::string("#Inventor V2.1 ascii\0\nCube { }\n", 32),
             "its first line holds a NUL byte"},
            {"USE at the end in a kit", "use-at-end-kit.iv", header + "ShapeKit { shape USE",
             "it ends with a USE that names no node"},
            {"USE at the end in a node field", "use-at-end-field.iv", header + "IndexedFaceSet { vertexProperty USE ",
             "it ends with a USE that names no node"},
            {"USE before a brace", "use-no-name.iv", header + "Separator { USE }\n", "a USE names no node (line 2)"},
            {"long class name", "long-class-name.iv", header + repeated('T', 200) + " { }\n",
             "a word is longer than 127 characters"},
            {"deep nesting", "deep.iv", header + nested(5000), "it nests deeper than 1000 levels"},
            {"deep nesting through reuse", "deep-reuse.iv", header + nestedThroughReuse(20),
             "it nests deeper than 1000 levels"},
            {"group holding itself", "self-group.iv", header + "DEF a Separator { Cube { } USE a }\n",
             "the Separator \"a\" contains itself"},
            {"node field holding its node", "self-field.iv",
             header + "DEF u Thing { fields [ SFNode n ] n Group { USE u } }\n",
             "the UnknownNode \"u\" contains itself"},
            {"File node naming its own file", "self-file.iv", header + "Separator { File { name \"self-file.iv\" } }\n",
             "its File node names \"self-file.iv\", which is already being read"},
            {"File node naming a directory", "file-dir.iv", header + "File { name \".\" }\n",
             "its File node names \".\", which is a directory"},
            {"index beyond the coordinates", "index-beyond.iv",
             header + "Separator { Coordinate3 { point [0 0 0, 1 1 1] } IndexedFaceSet { coordIndex [0, 1, 500000, -1] } }\n",
             "IndexedFaceSet: coordIndex 500000 is beyond the 2 coordinates in effect"},
            {"negative line index", "index-negative.iv",
             header + "Separator { Coordinate3 { point [0 0 0, 1 1 1] } IndexedLineSet { coordIndex [0, 1, -7, 0] } }\n",
             "IndexedLineSet: coordIndex -7 is neither an index nor the -1 that ends a polyline"},
            {"shape after a switch that needs one choice's coordinates", "switch-choice.iv",
             header + "Separator { Switch { whichChild 0 Coordinate3 { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] } } "
                      "IndexedFaceSet { coordIndex [0, 1, 2, 3, -1] } }\n",
             "IndexedFaceSet: coordIndex 1 is beyond the 1 coordinate in effect"},
            {"level of detail measuring a shape without its coordinates", "level-of-detail.iv",
             header + "Separator { Coordinate3 { point [0 0 0, 1 0 0, 1 1 0] } "
                      "LevelOfDetail { screenArea 10 FaceSet { numVertices 3 } Cube { } } }\n",
             "LevelOfDetail measures its children without the coordinates around it"},
            {"NURBS surface of order one", "nurbs-order-one.iv",
             header + "Separator { Coordinate3 { point [0 0 0, 0.5 0 0, 1 0 0, 0 0.5 0, 0.5 0.5 1, 1 0.5 0, 0 1 0, "
                      "0.5 1 0, 1 1 0] } NurbsSurface { numUControlPoints 3 numVControlPoints 3 "
                      "uKnotVector [0, 0.5, 0.7, 1] vKnotVector [0, 0, 0, 1, 1, 1] } }\n",
             "NurbsSurface: its 4 knots in u for 3 control points make it of order 1"},
            {"DEF dropped inside a kit", "kit-def.iv", header + "ShapeKit { x DEF e Cube { } } Separator { USE e }\n",
             ""},
            {"dot in a kit", "kit-dot.iv", header + "ShapeKit { . }\n", ""},
            {"path leading nowhere", "path.iv", header + "Path { Separator { Group { Cube { } } } 5 9 9 9 }\n", ""},
            {"image too large", "image-size.iv", header + "Texture2 { image 100000 100000 3 0 }\n", ""},
            {"binary count of -1", "binary-count.iv", patchedInt(points, 2, 0xffffffffu), ""},
            {"binary huge count", "binary-huge-count.iv", patchedInt(points, 2, 0x20000000u), ""},
            {"binary image size wrapping round", "binary-image-wrap.iv",
             patchedInt(patchedInt(image, 2, 0x10000u), 1, 0x10000u), ""},
            {"binary image larger than memory", "binary-image-size.iv", patchedInt(image, 2, 0x7fffffffu), ""},
            {"binary data cut short", "binary-short.iv", points.substr(0, points.size() / 2), ""},
        };
    }();
    return scenes;
}

} // namespace suitetest
