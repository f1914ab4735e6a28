#ifndef BENCH_COMMON_SCENE_GENERATOR_H
#define BENCH_COMMON_SCENE_GENERATOR_H

// The typical scene the benchmarks read, convert and time, made to any size.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace benchscene {

// A scene of many small separators: shapes with their own vertex
// properties, shared shapes used again, levels of detail, strip sets,
// lights and hints, repeated until the file reaches the size asked for.
inline void generateScene(const std::string &path, long targetBytes) {
    FILE *f = fopen(path.c_str(), "w");
    if (f == nullptr) {
        perror(path.c_str());
        exit(1);
    }
    fprintf(f, "#Inventor V2.1 ascii\n\nSeparator {\n  ShapeHints { vertexOrdering COUNTERCLOCKWISE shapeType SOLID }\n");
    fprintf(f, "  DirectionalLight { direction 0 0 -1 }\n");
    long part = 0;
    while (ftell(f) < targetBytes) {
        fprintf(f, "  Separator {\n    Transform { translation %ld %ld 0 }\n", part % 100, part / 100);
        fprintf(f, "    Material { diffuseColor %g 0.5 0.5 }\n", (part % 10) / 10.0);
        fprintf(f, "    DEF face%ld IndexedFaceSet {\n      coordIndex [", part);
        for (int i = 0; i < 16; i++)
            fprintf(f, " %d, %d, %d, -1,", i, i + 1, i + 2);
        fprintf(f, " ]\n      vertexProperty VertexProperty {\n        vertex [");
        for (int i = 0; i < 18; i++)
            fprintf(f, " %d %g %g,", i, (i % 3) * 0.5, (i % 5) * 0.25);
        fprintf(f, " ]\n        orderedRGBA [");
        for (int i = 0; i < 16; i++)
            fprintf(f, " 0x%02x%02x80ff,", (i * 16) & 0xff, (255 - i * 16) & 0xff);
        fprintf(f, " ]\n        materialBinding PER_FACE\n      }\n    }\n");
        fprintf(f, "    Translation { translation 0 0 2 }\n    USE face%ld\n", part);
        fprintf(f, "    LOD { range [ 10, 50 ] Cube { } Sphere { } }\n");
        fprintf(f, "    IndexedTriangleStripSet { coordIndex [ 0, 1, 2, 3, -1 ]\n"
                   "      vertexProperty VertexProperty { vertex [ 0 0 0, 1 0 0, 0 1 0, 1 1 0 ] } }\n");
        if (part % 50 == 0)
            fprintf(f, "    Environment { fogType FOG fogVisibility 20 }\n    PackedColor { orderedRGBA 0xff000080 }\n");
        fprintf(f, "  }\n");
        part++;
    }
    fprintf(f, "}\n");
    fclose(f);
}

} // namespace benchscene

#endif
