// Converts any mesh file the Open Asset Import Library reads into an
// Inventor 2.1 scene on standard output, text or (-b) binary: the node
// hierarchy as separators with matrix transforms, every mesh as an indexed
// face set, line set or point set with its coordinates, normals, vertex
// colours and texture coordinates, its material and its diffuse texture.
// Panoscope's file-type router names it for the files it cannot read itself.
//
// Usage: assimp2iv [-b] FILE
// Exit status 0 on success; 1 when the file cannot be imported, 2 when the
// output cannot be written, 3 for a usage error. Hostile files meet a
// memory and processor-time limit of the converter's own.

#include "panoscope/convert/ImportFlags.h"

#include <assimp/cimport.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <Inventor/SbLinear.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoInfo.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoMaterialBinding.h>
#include <Inventor/nodes/SoMatrixTransform.h>
#include <Inventor/nodes/SoNormal.h>
#include <Inventor/nodes/SoNormalBinding.h>
#include <Inventor/nodes/SoPointSet.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoTextureCoordinate2.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// The limits of one conversion: enough for meshes of tens of millions of
// triangles, and a stop for files that announce more than they hold.
const rlim_t memoryLimitBytes = rlim_t(6) << 30;
const unsigned defaultSeconds = 120;


void outOfTime(int) {
    static const char message[] = "assimp2iv: the file took too long to convert\n";
    (void)!write(2, message, sizeof message - 1);
    _exit(1);
}

// ASSIMP2IV_SECONDS, when set to a number, shortens the time limit (for tests).
void limitResources() {
    unsigned seconds = defaultSeconds;
    if (const char *s = getenv("ASSIMP2IV_SECONDS"))
        if (unsigned n = unsigned(strtoul(s, nullptr, 10)))
            seconds = std::min(n, defaultSeconds);
    signal(SIGXCPU, outOfTime);
    signal(SIGALRM, outOfTime);
    alarm(2 * seconds); // waiting on a slow disk counts too, at half the rate
#if !defined(__SANITIZE_ADDRESS__)
    // The address sanitizer reserves far more address space than any limit.
    rlimit memory = {memoryLimitBytes, memoryLimitBytes};
    setrlimit(RLIMIT_AS, &memory);
#endif
    rlimit cpu = {seconds, seconds + 5};
    setrlimit(RLIMIT_CPU, &cpu);
}

SbColor colourOf(const aiColor4D &c) { return SbColor(c.r, c.g, c.b); }

std::string folderOf(const std::string &fileName) {
    size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? "." : fileName.substr(0, slash);
}

class Converter {
  public:
    Converter(const aiScene *scene, const std::string &fileName) : scene(scene), folder(folderOf(fileName)) {}

    SoSeparator *convert() {
        SoSeparator *root = new SoSeparator;
        SoInfo *units = unitsInfo();
        if (units)
            root->addChild(units);
        meshes.assign(scene->mNumMeshes, nullptr);
        materials.assign(scene->mNumMaterials, nullptr);
        if (scene->mRootNode)
            root->addChild(convertNode(scene->mRootNode));
        return root;
    }

  private:
    const aiScene *scene;
    std::string folder;
    std::vector<SoSeparator *> meshes;   // one per mesh, shared by the nodes that show it
    std::vector<SoGroup *> materials;    // material and texture, shared by meshes

    // The length unit and up axis as the file states them, for the reader.
    SoInfo *unitsInfo() {
        const aiMetadata *meta = scene->mMetaData;
        if (!meta)
            return nullptr;
        std::string text;
        double scale = 0;
        int axis = 0, sign = 0;
        if (meta->Get("UnitScaleFactor", scale))
            text += "unit scale factor " + std::to_string(scale);
        if (meta->Get("UpAxis", axis)) {
            meta->Get("UpAxisSign", sign);
            text += std::string(text.empty() ? "" : "; ") + "up axis " + (sign < 0 ? "-" : "+") + "XYZ"[std::clamp(axis, 0, 2)];
        }
        if (text.empty())
            return nullptr;
        SoInfo *info = new SoInfo;
        info->string = text.c_str();
        return info;
    }

    SoSeparator *convertNode(const aiNode *node) {
        SoSeparator *sep = new SoSeparator;
        if (!node->mTransformation.IsIdentity()) {
            const aiMatrix4x4 &m = node->mTransformation;
            // The library's matrices act on column vectors, the toolkit's on rows.
            SoMatrixTransform *xf = new SoMatrixTransform;
            xf->matrix.setValue(SbMatrix(m.a1, m.b1, m.c1, m.d1, m.a2, m.b2, m.c2, m.d2, m.a3, m.b3, m.c3, m.d3,
                                         m.a4, m.b4, m.c4, m.d4));
            sep->addChild(xf);
        }
        for (unsigned i = 0; i < node->mNumMeshes; i++)
            if (node->mMeshes[i] < scene->mNumMeshes)
                sep->addChild(mesh(node->mMeshes[i]));
        for (unsigned i = 0; i < node->mNumChildren; i++)
            sep->addChild(convertNode(node->mChildren[i]));
        return sep;
    }

    SoGroup *material(unsigned index) {
        if (materials[index])
            return materials[index];
        const aiMaterial *mat = scene->mMaterials[index];
        SoGroup *group = new SoGroup;
        SoMaterial *m = new SoMaterial;
        aiColor4D c;
        if (aiGetMaterialColor(mat, AI_MATKEY_COLOR_DIFFUSE, &c) == AI_SUCCESS)
            m->diffuseColor = colourOf(c);
        if (aiGetMaterialColor(mat, AI_MATKEY_COLOR_SPECULAR, &c) == AI_SUCCESS)
            m->specularColor = colourOf(c);
        if (aiGetMaterialColor(mat, AI_MATKEY_COLOR_EMISSIVE, &c) == AI_SUCCESS)
            m->emissiveColor = colourOf(c);
        ai_real value;
        // Phong exponents run to 128 in the toolkit's shininess of 0 to 1.
        if (aiGetMaterialFloat(mat, AI_MATKEY_SHININESS, &value) == AI_SUCCESS && value > 0)
            m->shininess = std::clamp(float(value) / 128.0f, 0.0f, 1.0f);
        if (aiGetMaterialFloat(mat, AI_MATKEY_OPACITY, &value) == AI_SUCCESS)
            m->transparency = std::clamp(1.0f - float(value), 0.0f, 1.0f);
        group->addChild(m);
        aiString path;
        if (aiGetMaterialTexture(mat, aiTextureType_DIFFUSE, 0, &path) == AI_SUCCESS && path.length > 0 &&
            path.data[0] != '*') { // '*n' names a texture embedded in the file, which Inventor cannot take
            std::string file = path.C_Str();
            std::replace(file.begin(), file.end(), '\\', '/');
            if (file[0] != '/')
                file = folder + "/" + file;
            SoTexture2 *texture = new SoTexture2;
            texture->filename = file.c_str();
            group->addChild(texture);
        }
        return materials[index] = group;
    }

    SoSeparator *mesh(unsigned index) {
        if (meshes[index])
            return meshes[index];
        const aiMesh *mesh = scene->mMeshes[index];
        SoSeparator *sep = new SoSeparator;
        if (mesh->mMaterialIndex < scene->mNumMaterials)
            sep->addChild(material(mesh->mMaterialIndex));

        SoCoordinate3 *coords = new SoCoordinate3;
        coords->point.setNum(int(mesh->mNumVertices));
        SbVec3f *p = coords->point.startEditing();
        for (unsigned i = 0; i < mesh->mNumVertices; i++)
            p[i].setValue(mesh->mVertices[i].x, mesh->mVertices[i].y, mesh->mVertices[i].z);
        coords->point.finishEditing();
        sep->addChild(coords);

        // Normals, colours and texture coordinates follow the vertices, so
        // their indices are the coordinate indices (the toolkit's default).
        if (mesh->mNormals) {
            SoNormal *normals = new SoNormal;
            normals->vector.setNum(int(mesh->mNumVertices));
            SbVec3f *n = normals->vector.startEditing();
            for (unsigned i = 0; i < mesh->mNumVertices; i++)
                n[i].setValue(mesh->mNormals[i].x, mesh->mNormals[i].y, mesh->mNormals[i].z);
            normals->vector.finishEditing();
            sep->addChild(normals);
            SoNormalBinding *binding = new SoNormalBinding;
            binding->value = SoNormalBinding::PER_VERTEX_INDEXED;
            sep->addChild(binding);
        }
        if (mesh->mColors[0]) {
            SoBaseColor *colours = new SoBaseColor;
            colours->rgb.setNum(int(mesh->mNumVertices));
            SbColor *c = colours->rgb.startEditing();
            for (unsigned i = 0; i < mesh->mNumVertices; i++)
                c[i] = colourOf(mesh->mColors[0][i]);
            colours->rgb.finishEditing();
            sep->addChild(colours);
            SoMaterialBinding *binding = new SoMaterialBinding;
            binding->value = SoMaterialBinding::PER_VERTEX_INDEXED;
            sep->addChild(binding);
        }
        if (mesh->mTextureCoords[0]) {
            SoTextureCoordinate2 *uv = new SoTextureCoordinate2;
            uv->point.setNum(int(mesh->mNumVertices));
            SbVec2f *t = uv->point.startEditing();
            for (unsigned i = 0; i < mesh->mNumVertices; i++)
                t[i].setValue(mesh->mTextureCoords[0][i].x, mesh->mTextureCoords[0][i].y);
            uv->point.finishEditing();
            sep->addChild(uv);
        }

        addPrimitives(sep, mesh);
        return meshes[index] = sep;
    }

    // After sorting by kind a mesh holds faces of one size: 3 (and more)
    // become a face set, 2 a line set, 1 a point set.
    void addPrimitives(SoSeparator *sep, const aiMesh *mesh) {
        std::vector<int32_t> faces, lines;
        std::vector<char> isPoint(mesh->mNumVertices, 0);
        bool anyPoint = false;
        for (unsigned f = 0; f < mesh->mNumFaces; f++) {
            const aiFace &face = mesh->mFaces[f];
            std::vector<int32_t> &out = face.mNumIndices >= 3 ? faces : lines;
            if (face.mNumIndices == 1) {
                isPoint[face.mIndices[0]] = anyPoint = true;
                continue;
            }
            for (unsigned k = 0; k < face.mNumIndices; k++)
                out.push_back(int32_t(face.mIndices[k]));
            out.push_back(SO_END_FACE_INDEX);
        }
        if (!faces.empty()) {
            SoIndexedFaceSet *set = new SoIndexedFaceSet;
            set->coordIndex.setValues(0, int(faces.size()), faces.data());
            sep->addChild(set);
        }
        if (!lines.empty()) {
            SoIndexedLineSet *set = new SoIndexedLineSet;
            set->coordIndex.setValues(0, int(lines.size()), lines.data());
            sep->addChild(set);
        }
        if (anyPoint) {
            // A point set draws consecutive coordinates: its own, in order.
            SoSeparator *points = new SoSeparator;
            SoCoordinate3 *coords = new SoCoordinate3;
            int n = 0;
            for (unsigned i = 0; i < mesh->mNumVertices; i++)
                if (isPoint[i])
                    coords->point.set1Value(n++, mesh->mVertices[i].x, mesh->mVertices[i].y, mesh->mVertices[i].z);
            points->addChild(coords);
            SoPointSet *set = new SoPointSet;
            set->numPoints = n;
            points->addChild(set);
            sep->addChild(points);
        }
    }
};

// Whether every vertex of every mesh has finite coordinates: one that has
// not gives the scene a bounding box no view can frame, and the viewer
// shows nothing.
bool verticesFinite(const aiScene *scene) {
    for (unsigned m = 0; m < scene->mNumMeshes; m++) {
        const aiMesh *mesh = scene->mMeshes[m];
        for (unsigned i = 0; mesh && i < mesh->mNumVertices; i++) {
            const aiVector3D &v = mesh->mVertices[i];
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
                return false;
        }
    }
    return true;
}

int usage(const char *program) {
    fprintf(stderr, "Usage: %s [-b] FILE\n", program);
    return 3;
}

} // namespace

int main(int argc, char **argv) {
    bool binary = false;
    int arg = 1;
    if (arg < argc && strcmp(argv[arg], "-b") == 0) {
        binary = true;
        arg++;
    }
    if (arg != argc - 1)
        return usage(argv[0]);
    const char *fileName = argv[arg];
    limitResources();

    try {
        const aiScene *scene = aiImportFile(fileName, assimp2ivImportFlags);
        if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !scene->mRootNode) {
            fprintf(stderr, "%s: %s: %s\n", argv[0], fileName, scene ? "incomplete scene" : aiGetErrorString());
            aiReleaseImport(scene);
            return 1;
        }
        if (!verticesFinite(scene)) {
            fprintf(stderr, "%s: %s: holds vertex coordinates that are not finite\n", argv[0], fileName);
            aiReleaseImport(scene);
            return 1;
        }
        SoDB::init();
        SoSeparator *root = Converter(scene, fileName).convert();
        root->ref();
        aiReleaseImport(scene);

        SoOutput out;
        out.setFilePointer(stdout);
        out.setBinary(binary);
        SoWriteAction write(&out);
        write.apply(root);
        if (fflush(stdout) != 0 || ferror(stdout)) {
            fprintf(stderr, "%s: cannot write the converted scene\n", argv[0]);
            return 2;
        }
    } catch (const std::bad_alloc &) {
        fprintf(stderr, "%s: %s: too large to convert\n", argv[0], fileName);
        return 1;
    }
    return 0;
}
