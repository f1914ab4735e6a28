// The library's own import of a file, with the converter's flags: the
// work the converter cannot avoid, as the benchmark's baseline.

#include "panoscope/convert/ImportFlags.h"

#include <assimp/cimport.h>
#include <assimp/scene.h>

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "Usage: %s FILE\n", argv[0]);
        return 2;
    }
    const aiScene *scene = aiImportFile(argv[1], assimp2ivImportFlags);
    if (!scene)
        return 1;
    aiReleaseImport(scene);
    return 0;
}
