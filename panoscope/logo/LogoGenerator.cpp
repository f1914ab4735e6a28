// Writes the overlay logo scene in the toolkit's version 2.0 binary form as a
// C++ source file holding its bytes, so every program that shows the logo
// compiles in the same scene: a cube with an orbit and a few strokes around
// it over the toolkit's name, drawn in colour index 1 by an orthographic
// camera that sees the square from -2 to 2.
//
// Usage: overlay_logo_generator OUTPUT.cpp

#include <Inventor/SbLinear.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoColorIndex.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoFont.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoTranslation.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void *grow(void *ptr, size_t size) { return realloc(ptr, size); }

// The drawing, polyline by polyline; every point lies in x [-0.84, 0.84],
// y [-1, 1].
class Drawing {
  public:
    std::vector<SbVec3f> points;
    std::vector<int32_t> counts;

    void line(std::initializer_list<SbVec2f> corners) {
        for (const SbVec2f &p : corners)
            points.push_back(SbVec3f(p[0], p[1], 0));
        counts.push_back(int32_t(corners.size()));
    }
    // An elliptic arc from angle a0 to a1 (radians) through n points.
    void arc(float cx, float cy, float rx, float ry, float a0, float a1, int n) {
        for (int i = 0; i < n; i++) {
            float a = a0 + (a1 - a0) * float(i) / float(n - 1);
            points.push_back(SbVec3f(cx + rx * std::cos(a), cy + ry * std::sin(a), 0));
        }
        counts.push_back(n);
    }
};

Drawing logoDrawing() {
    const float pi = float(M_PI);
    Drawing d;
    // An arch over the cube and a swoosh under it.
    d.arc(0, 0.5f, 0.7f, 0.42f, 0.35f, pi - 0.35f, 10);
    // A bracket on the left.
    d.line({{-0.84f, 0.45f}, {-0.74f, 0.55f}, {-0.74f, -0.25f}, {-0.84f, -0.15f}});
    // A wave along the bottom.
    for (int i = 0; i < 9; i++)
        d.points.push_back(SbVec3f(-0.6f + 0.15f * i, -0.92f + 0.06f * std::sin(i * pi / 2), 0));
    d.counts.push_back(9);
    d.arc(0, -0.45f, 0.72f, 0.3f, pi + 0.25f, 2 * pi - 0.25f, 14);
    // The orbit around the cube, closed.
    d.arc(0, 0.1f, 0.84f, 0.3f, 0, 2 * pi, 20);
    // A bracket on the right.
    d.line({{0.84f, 0.45f}, {0.74f, 0.55f}, {0.74f, -0.25f}, {0.84f, -0.15f}});
    // The cube's three visible faces, each closed.
    const float x = 0, y = 0.12f, c = 0.42f, s = 0.24f, r = 0.48f;
    d.line({{x, y + r}, {x + c, y + s}, {x, y}, {x - c, y + s}, {x, y + r}});
    d.line({{x - c, y + s}, {x, y}, {x, y - r}, {x - c, y - s}, {x - c, y + s}});
    d.line({{x + c, y + s}, {x + c, y - s}, {x, y - r}, {x, y}, {x + c, y + s}});
    // Rays above the cube.
    for (int i = 0; i < 5; i++) {
        float a = pi * (0.25f + 0.125f * i);
        d.line({{0.62f * std::cos(a), 0.12f + 0.62f * std::sin(a)}, {0.72f * std::cos(a), 0.12f + 0.72f * std::sin(a)}});
    }
    return d;
}

SoSeparator *buildLogo() {
    SoSeparator *root = new SoSeparator;
    SoOrthographicCamera *camera = new SoOrthographicCamera;
    camera->viewportMapping = SoCamera::LEAVE_ALONE;
    camera->position.setValue(0, 0, 1);
    camera->orientation.setValue(SbRotation(SbVec3f(0, 0, 1), 0));
    camera->aspectRatio = 1;
    camera->nearDistance = 0.5f;
    camera->farDistance = 1.5f;
    camera->focalDistance = 1;
    camera->height = 4;
    root->addChild(camera);
    SoLightModel *lightModel = new SoLightModel;
    lightModel->model = SoLightModel::BASE_COLOR;
    root->addChild(lightModel);
    SoColorIndex *colour = new SoColorIndex;
    colour->index = 1;
    root->addChild(colour);
    SoDrawStyle *style = new SoDrawStyle;
    style->lineWidth = 1;
    root->addChild(style);

    SoSeparator *caption = new SoSeparator;
    SoTranslation *shift = new SoTranslation;
    shift->translation.setValue(-1.5f, -1.5f, 0);
    caption->addChild(shift);
    SoFont *font = new SoFont;
    font->size = 10;
    caption->addChild(font);
    SoText2 *text = new SoText2;
    text->string = "Open Inventor";
    text->justification = SoText2::LEFT;
    caption->addChild(text);
    root->addChild(caption);

    Drawing drawing = logoDrawing();
    SoCoordinate3 *coords = new SoCoordinate3;
    coords->point.setValues(0, int(drawing.points.size()), drawing.points.data());
    root->addChild(coords);
    SoLineSet *lines = new SoLineSet;
    lines->numVertices.setValues(0, int(drawing.counts.size()), drawing.counts.data());
    root->addChild(lines);
    return root;
}

// The toolkit writes only version 2.1 binary files, whose nodes carry a word
// of flags after the class name that version 2.0 lacks. Each leaf node is
// written by the toolkit and that word dropped; the separators, which keep
// their default fields, are framed here.
std::string binaryBody(SoNode *node) {
    SoOutput out;
    out.setBinary(TRUE);
    out.setBuffer(malloc(1024), 1024, grow);
    SoWriteAction write(&out);
    write.apply(node);
    void *bytes = nullptr;
    size_t size = 0;
    out.getBuffer(bytes, size);
    std::string body(static_cast<const char *>(bytes), size);
    free(bytes);
    return body.substr(SoOutput::getDefaultBinaryHeader().getLength() + 1);
}

// Leaf bytes are whole words, as every binary record is.
void writeVersion20(SoOutput &out, SoNode *node) {
    if (node->isOfType(SoSeparator::getClassTypeId())) {
        SoSeparator *group = static_cast<SoSeparator *>(node);
        out.write(node->getTypeId().getName());
        out.write(0); // no fields
        out.write(group->getNumChildren());
        for (int i = 0; i < group->getNumChildren(); i++)
            writeVersion20(out, group->getChild(i));
        return;
    }
    std::string body = binaryBody(node);
    uint32_t nameLength = (uint32_t(uint8_t(body[0])) << 24) | (uint32_t(uint8_t(body[1])) << 16) |
                          (uint32_t(uint8_t(body[2])) << 8) | uint32_t(uint8_t(body[3]));
    size_t flagsAt = 4 + (nameLength + 3) / 4 * 4;
    body.erase(flagsAt, 4);
    out.writeBinaryArray(reinterpret_cast<unsigned char *>(&body[0]), int(body.size()));
}

// The same nodes with the same field values, child by child (a reader may
// mark a field it set to its default value as written, so the files differ).
bool sameScene(SoNode *a, SoNode *b) {
    if (a->getTypeId() != b->getTypeId() || !a->fieldsAreEqual(b))
        return false;
    if (!a->isOfType(SoGroup::getClassTypeId()))
        return true;
    SoGroup *ga = static_cast<SoGroup *>(a), *gb = static_cast<SoGroup *>(b);
    if (ga->getNumChildren() != gb->getNumChildren())
        return false;
    for (int i = 0; i < ga->getNumChildren(); i++)
        if (!sameScene(ga->getChild(i), gb->getChild(i)))
            return false;
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "Usage: %s OUTPUT.cpp\n", argv[0]);
        return 1;
    }
    SoDB::init();
    SoSeparator *logo = buildLogo();
    logo->ref();

    SoOutput out;
    out.setBinary(TRUE);
    out.setHeaderString("#Inventor V2.0 binary");
    out.setBuffer(malloc(1024), 1024, grow);
    writeVersion20(out, logo);
    void *written = nullptr;
    size_t size = 0;
    out.getBuffer(written, size);
    std::string bytes(static_cast<const char *>(written), size);

    // The bytes must read back, as a 2.0 file, into the very scene built here.
    SoInput in;
    in.setBuffer(const_cast<char *>(bytes.data()), bytes.size());
    SoSeparator *readBack = SoDB::readAll(&in);
    if (!readBack || in.getIVVersion() != 2.0f || !sameScene(readBack, logo)) {
        fprintf(stderr, "%s: the written logo scene does not read back\n", argv[0]);
        return 1;
    }

    FILE *f = fopen(argv[1], "w");
    if (!f) {
        fprintf(stderr, "%s: cannot create %s\n", argv[0], argv[1]);
        return 1;
    }
    fprintf(f, "// Generated by overlay_logo_generator: the overlay logo scene.\n"
               "#include \"panoscope/OverlayLogo.h\"\n\n"
               "const unsigned char overlayLogoScene[] = {");
    for (size_t i = 0; i < bytes.size(); i++)
        fprintf(f, "%s0x%02x,", i % 12 == 0 ? "\n    " : " ", uint8_t(bytes[i]));
    fprintf(f, "\n};\nconst size_t overlayLogoSceneSize = %zu;\n", bytes.size());
    if (fclose(f) != 0) {
        fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
