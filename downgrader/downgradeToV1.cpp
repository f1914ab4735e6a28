#include "downgradeToV1.h"

#include "platform/Command.h"
#include "platform/FileNodeExpansion.h"
#include "platform/GuardedFile.h"
#include "platform/KitSearch.h"
#include "platform/NumberText.h"
#include "platform/OutputFile.h"
#include "platform/RegularFile.h"
#include "platform/SceneGraphCheck.h"
#include "platform/SceneReader.h"
#include "platform/SceneScan.h"
#include "OwnPropertyWriter.h"
#include "fieldCopy.h"
#include "PathMatrixCache.h"
#include "SoAsciiTextV2.h"
#include "SoEnvironmentV1.h"
#include "SoFontStyleV2.h"
#include "SoIndexedTriangleMeshV1.h"
#include "SoLODV2.h"
#include "SoPackedColorV2.h"
#include "SoPickStyleV1.h"
#include "SoShapeHintsV1.h"
#include "SoText2V2.h"
#include "SoText3V2.h"
#include "SoTextureCoordinatePlaneV1.h"
#include "SoUnreadFile.h"
#include "SoUnreadTexture2.h"
#include "SoVertexPropertyV2.h"
#include "SoWWWAnchorV2.h"
#include "SoWWWInlineV2.h"

#include <Inventor/SbDict.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoInteraction.h>
#include <Inventor/SoLists.h>
#include <Inventor/SoOutput.h>
#include <Inventor/SoPath.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/manips/SoCenterballManip.h>
#include <Inventor/manips/SoDirectionalLightManip.h>
#include <Inventor/manips/SoHandleBoxManip.h>
#include <Inventor/manips/SoJackManip.h>
#include <Inventor/manips/SoPointLightManip.h>
#include <Inventor/manips/SoSpotLightManip.h>
#include <Inventor/manips/SoTabBoxManip.h>
#include <Inventor/manips/SoTrackballManip.h>
#include <Inventor/manips/SoTransformBoxManip.h>
#include <Inventor/manips/SoTransformManip.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <Inventor/nodekits/SoNodeKitListPart.h>
#include <Inventor/nodekits/SoShapeKit.h>
#include <Inventor/nodes/SoAnnotation.h>
#include <Inventor/nodes/SoAntiSquish.h>
#include <Inventor/nodes/SoBlinker.h>
#include <Inventor/nodes/SoClipPlane.h>
#include <Inventor/nodes/SoColorIndex.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoEnvironment.h>
#include <Inventor/nodes/SoFile.h>
#include <Inventor/nodes/SoFont.h>
#include <Inventor/nodes/SoIndexedTriangleStripSet.h>
#include <Inventor/nodes/SoLabel.h>
#include <Inventor/nodes/SoLevelOfDetail.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoMaterialBinding.h>
#include <Inventor/nodes/SoMatrixTransform.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoNormal.h>
#include <Inventor/nodes/SoNormalBinding.h>
#include <Inventor/nodes/SoTextureCoordinate2.h>
#include <Inventor/nodes/SoPendulum.h>
#include <Inventor/nodes/SoPickStyle.h>
#include <Inventor/nodes/SoPointLight.h>
#include <Inventor/nodes/SoRotor.h>
#include <Inventor/nodes/SoSelection.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoShuttle.h>
#include <Inventor/nodes/SoSpotLight.h>
#include <Inventor/nodes/SoSurroundScale.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoTextureCoordinateDefault.h>
#include <Inventor/nodes/SoTextureCoordinateFunction.h>
#include <Inventor/nodes/SoTextureCoordinatePlane.h>
#include <Inventor/nodes/SoTransformSeparator.h>
#include <Inventor/nodes/SoVertexShape.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Program-wide settings from the command line.
static float targetVersion = 2.0f;
static const char *inputFileName = NULL;
static const char *outputFileName = NULL;
static const char *programName = "downgrader";

// The toolkit's text of the first read error, for the message that names the file.
static std::string readErrorText;

typedef SoNode *(*DowngradeHandler)(SoNode *node);

static SbDict *version2Only = NULL;
static SbDict *needsDowngrading = NULL;

static unsigned long typeKey(SoType type) {
    return (unsigned long)type.getName().getString();
}


////////////////////////////////////////////////////////////////////////
// Command line

static void printUsage(const char *name) {
    fprintf(stderr, "Usage: %s [-v targetVersion] inputFile outputFile\n", name);
}

void getargs(int argc, char **argv) {
    bool help = false, error = false;
    programName = argv[0];
    int c;
    while ((c = getopt(argc, argv, "hbv:")) != -1) {
        switch (c) {
          case 'h': help = true; break;
          case 'b': break;
          case 'v': {
            // Text that is no number reads as 0, which is refused below.
            double version = 0;
            platform::readDecimalNumber(optarg, 0, 10, version);
            targetVersion = (float)version;
            break;
          }
          default: error = true; break;
        }
    }
    int operands = argc - optind;
    if (operands == 2) {
        inputFileName = argv[optind];
        outputFileName = argv[optind + 1];
    } else if (operands == 1) {
        inputFileName = argv[optind];
    }
    if ((double)targetVersion != 1.0 && (double)targetVersion != 2.0)
        error = true;
    if (help || error)
        printUsage(argv[0]);
    if (error)
        exit(-1);
}

////////////////////////////////////////////////////////////////////////
// Reading

// Version 2.0 has no VertexProperty: the toolkit's reader takes one from a
// file whose header says 2.0 with the values its alternate representation
// gives (as this converter writes it for 2.0) and keeps none of its own
// values, saying nothing. A file with one that came without any values is
// refused, so that no output lacks them.
static SoInput *inputBeingRead = NULL;
static std::string laterNodeRead;
static SoType vertexPropertyReadAs;
static std::vector<SoVertexProperty *> version2VertexProperties; // referenced until judged

// The input being read while it lasts, for the classes the read makes.
class ReadingInput {
  public:
    explicit ReadingInput(SoInput *in) : previous(inputBeingRead) { inputBeingRead = in; }
    ~ReadingInput() { inputBeingRead = previous; }
    ReadingInput(const ReadingInput &) = delete;
    ReadingInput &operator=(const ReadingInput &) = delete;

  private:
    SoInput *previous;
};

static void *makeVertexProperty() {
    SoVertexProperty *made = vertexPropertyReadAs == SoVertexProperty::getClassTypeId()
                                 ? new SoVertexProperty
                                 : (SoVertexProperty *)vertexPropertyReadAs.createInstance();
    if (inputBeingRead != NULL) {
        float version = inputBeingRead->getIVVersion();
        if (version >= 2.0f && version < 2.1f) {
            made->ref();
            version2VertexProperties.push_back(made);
        }
    }
    return made;
}

// After a read: whether a vertex property of a 2.0 file came without values.
static void judgeVersion2VertexProperties() {
    for (SoVertexProperty *property : version2VertexProperties) {
        SoField *values[] = {&property->vertex,   &property->normal,        &property->orderedRGBA,
                             &property->texCoord, &property->normalBinding, &property->materialBinding};
        bool none = true;
        for (SoField *field : values)
            none = none && field->isDefault();
        if (none && laterNodeRead.empty())
            laterNodeRead = "VertexProperty";
        property->unref();
    }
    version2VertexProperties.clear();
}

// Why the input cannot be read as its header says, naming the node.
static std::string laterNodeText() {
    return "its header says version 2.0, but it uses " + laterNodeRead +
           ", a node of version 2.1, whose values a 2.0 reader drops";
}

void readErrorCB(const SoError *error, void *) {
    if (readErrorText.empty() && error != NULL)
        readErrorText = error->getDebugString().getString();
}

bool readAll(SoInput *in, SoPathList &paths, SoNode *&root) {
    ReadingInput reading(in);
    SoGroup *group = new SoGroup;
    group->ref();
    bool ok = true;
    for (;;) {
        // Where the object about to be read begins; after the last one, where the data ends.
        long dataEnd = platform::inputPosition(*in);
        SoBase *object = NULL;
        if (!SoDB::read(in, object)) {
            ok = false;
            break;
        }
        if (object == NULL) {
            std::string after = platform::bytesAfterBinaryData(*in, dataEnd);
            if (!after.empty()) {
                readErrorText = after;
                ok = false;
            }
            break;
        }
        if (object->isOfType(SoPath::getClassTypeId())) {
            paths.append((SoPath *)object);
        } else if (object->isOfType(SoNode::getClassTypeId())) {
            group->addChild((SoNode *)object);
        } else {
            // A top-level engine or other object has no place in the scene.
            object->ref();
            object->unref();
        }
    }
    root = NULL;
    if (paths.getLength() > 0)
        group->unref();
    else if (group->getNumChildren() > 0)
        root = group;
    else
        group->unref();
    return ok;
}

static void addDirectoryOf(const char *fileName) {
    const char *slash = strrchr(fileName, '/');
    if (slash == NULL)
        return;
    // The toolkit keeps the pointer for as long as the process runs.
    size_t length = slash - fileName;
    char *dir = new char[length + 1];
    memcpy(dir, fileName, length);
    dir[length] = '\0';
    SoInput::addDirectoryFirst(dir);
}

////////////////////////////////////////////////////////////////////////
// File nodes

// The real name of the input file, so that a File node including it is refused.
static std::string inputRealName;

// Why the File-node expansion stopped; nothing is written then.
static std::string expansionError;

// Each included file is read as the input is: its read errors are told and
// a version-2.0 file using later nodes is refused.
class ConverterRead : public platform::IncludedFileRead {
  public:
    void begin(SoInput &in) override {
        readErrorText.clear();
        previous.push_back(inputBeingRead);
        inputBeingRead = &in;
    }
    void end() override {
        inputBeingRead = previous.back();
        previous.pop_back();
    }
    std::string failureDetail() override { return readErrorText; }
    std::string refusal() override {
        judgeVersion2VertexProperties();
        return laterNodeRead.empty() ? "" : laterNodeText();
    }

  private:
    std::vector<SoInput *> previous;
};

void expandFileNodes(SoNode *&root) {
    if (!expansionError.empty())
        return;
    ConverterRead read;
    platform::FileNodeExpansion expansion;
    expansion.outerFile = inputRealName;
    expansion.read = &read;
    if (!platform::expandFileNodes(root, expansion))
        expansionError = expansion.error;
}

////////////////////////////////////////////////////////////////////////
// Notes and failures of the conversion

// Says once per key what the conversion changed beyond the file's form.
static std::set<std::string> notesGiven;

static void noteOnce(const std::string &key, const std::string &text) {
    if (notesGiven.insert(key).second)
        fprintf(stderr, "%s: %s\n", programName, text.c_str());
}

// The first node that cannot be written for the target; nothing is written then.
static std::string conversionError;

static void failConversion(const std::string &text) {
    if (conversionError.empty())
        conversionError = text;
}

static std::string typeNameOf(const SoNode *node) { return node->getTypeId().getName().getString(); }

////////////////////////////////////////////////////////////////////////
// Version-1 handlers

static SoNode *downgradeSelection(SoNode *) { return new SoSelection; }

static SoNode *downgradeSep(SoNode *) { return new SoSeparator; }

static SoNode *downgradeInline(SoNode *node) {
    SoGroup *group = new SoGroup;
    SoNode *childData = ((SoWWWInline *)node)->getChildData();
    if (childData != NULL)
        group->addChild(downgradeCopy(childData));
    return group;
}

static SoNode *downgradeSwitch(SoNode *) {
    SoSwitch *result = new SoSwitch;
    result->whichChild = 0;
    return result;
}

static SoNode *downgradeLight(SoNode *node) {
    leaveOut(((SoLight *)node)->on);
    return node;
}

static SoNode *downgradeDrawStyle(SoNode *node) {
    SoDrawStyle *style = (SoDrawStyle *)node;
    leaveOut(style->pointSize);
    // Version 1.0 reads whole line widths only.
    float width = style->lineWidth.getValue();
    if (!style->lineWidth.isDefault() && width != std::floor(width)) {
        float whole = std::isfinite(width) && width > 0 ? std::floor(width + 0.5f) : 0;
        SbBool ignored = style->lineWidth.isIgnored();
        style->lineWidth = whole;
        style->lineWidth.setIgnored(ignored);
        noteOnce("lineWidth", "version 1.0 takes whole line widths: fractional widths were rounded");
    }
    return node;
}

// The next four take over type names that their version-1 classes share;
// a graph visited twice hands them those classes, which stay as they are.
template <class Current, class Version1> static SoNode *downgradeOwnClass(SoNode *node) {
    if (!node->isOfType(Current::getClassTypeId()))
        return node;
    return Version1::downgrade((Current *)node);
}

static SoNode *downgradeEnv(SoNode *node) { return downgradeOwnClass<SoEnvironment, SoEnvironmentV1>(node); }
static SoNode *downgradePickStyle(SoNode *node) { return downgradeOwnClass<SoPickStyle, SoPickStyleV1>(node); }
static SoNode *downgradeShapeHints(SoNode *node) { return downgradeOwnClass<SoShapeHints, SoShapeHintsV1>(node); }
static SoNode *downgradeTexCoordPlane(SoNode *node) {
    return downgradeOwnClass<SoTextureCoordinatePlane, SoTextureCoordinatePlaneV1>(node);
}

static SoNode *downgradeText3(SoNode *node) {
    SoText3 *text = (SoText3 *)node;
    if (text->parts.isDefault())
        text->parts = SoText3::FRONT;
    return node;
}

static SoNode *downgradeTexture2(SoNode *node) {
    leaveOut(((SoTexture2 *)node)->image);
    return node;
}

static SoVertexProperty *ownVertexProperty(SoVertexShape *shape);

static SoNode *downgradeIdxTriStripSet(SoNode *node) {
    ownVertexProperty((SoVertexShape *)node);
    return SoIndexedTriangleMeshV1::downgrade((SoIndexedTriangleStripSet *)node);
}

static SoNode *downgradeFontStyle(SoNode *node) {
    return SoFontStyleV2::makeFont((SoFontStyle *)node);
}

static SoNode *downgradeAsciiText(SoNode *node) {
    return SoAsciiTextV2::convert((SoAsciiText *)node);
}

static SoNode *downgradeVertexProperty(SoNode *node) {
    return downgradeCopy(SoVertexPropertyV2::convert((SoVertexProperty *)node));
}

// A transform separator keeps what is inside it from the shapes after it.
static SoNode *downgradeTransformSeparator(SoNode *node) {
    noteOnce(typeNameOf(node), "TransformSeparator has no version-1.0 form: written as a Separator");
    return new SoSeparator;
}

// Model matrices that nodes computing their own transform apply where the
// scene shows them, found by one traversal of the scene being converted.
static SoNode *conversionRoot = NULL;
static bool computedMatricesFound = false;
static std::unordered_map<SoNode *, SbMatrix> computedMatrices;
static std::unordered_map<SoNode *, SbMatrix> matricesEntering;
// Where a node stands in the scene: each node from the root to it, with
// its index in the one before (-1 at the root, and for a node that is no
// child of the one before), since a group may hold one node twice.
typedef std::vector<std::pair<SoNode *, int>> Place;
// The place of the node being converted.
static Place placeBeingConverted;

// A node used in several places computes a matrix for each: by its place,
// as the conversion meets it too.
static std::map<Place, SbMatrix> computedAtPlace;
// The nodes on the way to any of them: what they hold may differ by place.
static std::unordered_set<SoNode *> aboveComputedTransforms;

static Place placeOf(const SoPath *path) {
    const SoFullPath *full = (const SoFullPath *)path;
    Place place;
    for (int i = 0; i < full->getLength(); i++)
        place.emplace_back(full->getNode(i), i == 0 ? -1 : full->getIndex(i));
    return place;
}

static SoCallbackAction::Response enterComputedTransform(void *, SoCallbackAction *action, const SoNode *node) {
    matricesEntering[(SoNode *)node] = action->getModelMatrix();
    return SoCallbackAction::CONTINUE;
}

static SoCallbackAction::Response leaveComputedTransform(void *, SoCallbackAction *action, const SoNode *node) {
    SoNode *key = (SoNode *)node;
    // Inventor multiplies a node's matrix on the left of the one it meets.
    SbMatrix computed = action->getModelMatrix() * matricesEntering[key].inverse();
    if (!computedMatrices.count(key))
        computedMatrices[key] = computed;
    Place place = placeOf(action->getCurPath());
    for (size_t i = 0; i + 1 < place.size(); i++)
        aboveComputedTransforms.insert(place[i].first);
    computedAtPlace.emplace(std::move(place), computed);
    return SoCallbackAction::CONTINUE;
}

// Whether the input made any such node: the traversal that finds their
// matrices is spared on scenes without them.
static long computedTransformsRead = 0;

static void *makeAntiSquish() {
    computedTransformsRead++;
    return new SoAntiSquish;
}

static void *makeSurroundScale() {
    computedTransformsRead++;
    return new SoSurroundScale;
}

// Blinkers read, so that those standing still can be stopped before anything
// asks them for their child.
static long blinkersRead = 0;

static void *makeBlinker() {
    blinkersRead++;
    return new SoBlinker;
}

static void countComputedTransforms() {
    SoType::overrideType(SoBlinker::getClassTypeId(), makeBlinker);
    SoType::overrideType(SoAntiSquish::getClassTypeId(), makeAntiSquish);
    SoType::overrideType(SoSurroundScale::getClassTypeId(), makeSurroundScale);
}

static SoCallbackAction::Response pruneBelow(void *, SoCallbackAction *, const SoNode *) {
    return SoCallbackAction::PRUNE;
}

// Runs before the conversion changes anything: the nodes compute their
// matrices from the scene around them.
static void findComputedMatrices() {
    if (computedMatricesFound || conversionRoot == NULL || computedTransformsRead == 0)
        return;
    computedMatricesFound = true;
    SoCallbackAction action;
    // Manipulators hold such nodes in their draggers, which the conversion
    // drops with them; a dragger of its own becomes a group of its parts,
    // which keep the matrices they compute.
    action.addPreCallback(SoTransformManip::getClassTypeId(), pruneBelow, NULL);
    for (SoType type : {SoAntiSquish::getClassTypeId(), SoSurroundScale::getClassTypeId()}) {
        action.addPreCallback(type, enterComputedTransform, NULL);
        action.addPostCallback(type, leaveComputedTransform, NULL);
    }
    action.apply(conversionRoot);
}

static SoNode *downgradeComputedTransform(SoNode *node) {
    noteOnce(typeNameOf(node), typeNameOf(node) +
                                   " has no version-1.0 form: written as a MatrixTransform with the matrix it "
                                   "computes in this scene");
    SoMatrixTransform *transform = new SoMatrixTransform;
    auto atPlace = computedAtPlace.find(placeBeingConverted);
    auto found = computedMatrices.find(node);
    if (atPlace != computedAtPlace.end())
        transform->matrix = atPlace->second;
    else if (found != computedMatrices.end())
        transform->matrix = found->second;
    return transform;
}

static void enterHandler(SoType type, DowngradeHandler handler) {
    needsDowngrading->enter(typeKey(type), (void *)handler);
}

static void buildTables() {
    if (version2Only != NULL)
        return;
    // Types without a version-1.0 form: each is written as the nearest
    // class it derives from that has one, or as a label naming it.
    version2Only = new SbDict(251);
    const SoType noVersion1Form[] = {
        SoAnnotation::getClassTypeId(),          SoBlinker::getClassTypeId(),
        SoClipPlane::getClassTypeId(),           SoColorIndex::getClassTypeId(),
        SoPendulum::getClassTypeId(),            SoRotor::getClassTypeId(),
        SoShuttle::getClassTypeId(),             SoTextureCoordinateDefault::getClassTypeId(),
        SoCenterballManip::getClassTypeId(),     SoDirectionalLightManip::getClassTypeId(),
        SoHandleBoxManip::getClassTypeId(),      SoJackManip::getClassTypeId(),
        SoPointLightManip::getClassTypeId(),     SoSpotLightManip::getClassTypeId(),
        SoTabBoxManip::getClassTypeId(),         SoTrackballManip::getClassTypeId(),
        SoTransformBoxManip::getClassTypeId(),   SoTransformManip::getClassTypeId(),
    };
    for (SoType type : noVersion1Form)
        version2Only->enter(typeKey(type), NULL);

    needsDowngrading = new SbDict(251);
    enterHandler(SoSelection::getClassTypeId(), downgradeSelection);
    enterHandler(SoSeparator::getClassTypeId(), downgradeSep);
    enterHandler(SoWWWAnchor::getClassTypeId(), downgradeSep);
    enterHandler(SoWWWInline::getClassTypeId(), downgradeInline);
    enterHandler(SoLevelOfDetail::getClassTypeId(), downgradeSwitch);
    enterHandler(SoLOD::getClassTypeId(), downgradeSwitch);
    enterHandler(SoDirectionalLight::getClassTypeId(), downgradeLight);
    enterHandler(SoPointLight::getClassTypeId(), downgradeLight);
    enterHandler(SoSpotLight::getClassTypeId(), downgradeLight);
    enterHandler(SoDrawStyle::getClassTypeId(), downgradeDrawStyle);
    enterHandler(SoEnvironment::getClassTypeId(), downgradeEnv);
    enterHandler(SoPickStyle::getClassTypeId(), downgradePickStyle);
    enterHandler(SoText3::getClassTypeId(), downgradeText3);
    enterHandler(SoShapeHints::getClassTypeId(), downgradeShapeHints);
    enterHandler(SoTexture2::getClassTypeId(), downgradeTexture2);
    enterHandler(SoTextureCoordinatePlane::getClassTypeId(), downgradeTexCoordPlane);
    enterHandler(SoIndexedTriangleStripSet::getClassTypeId(), downgradeIdxTriStripSet);
    enterHandler(SoFontStyle::getClassTypeId(), downgradeFontStyle);
    enterHandler(SoAsciiText::getClassTypeId(), downgradeAsciiText);
    enterHandler(SoVertexProperty::getClassTypeId(), downgradeVertexProperty);
    enterHandler(SoTransformSeparator::getClassTypeId(), downgradeTransformSeparator);
    enterHandler(SoAntiSquish::getClassTypeId(), downgradeComputedTransform);
    enterHandler(SoSurroundScale::getClassTypeId(), downgradeComputedTransform);
}

// The rule for a node is that of its own class or, for a class the tables
// do not name, of the nearest class it derives from that they do.
struct Rule {
    bool noVersion1Form = false;
    DowngradeHandler handler = NULL;
};

static Rule findRule(SoType type) {
    Rule rule;
    for (; !type.isBad(); type = type.getParent()) {
        void *value;
        if (version2Only->find(typeKey(type), value)) {
            rule.noVersion1Form = true;
            return rule;
        }
        if (needsDowngrading->find(typeKey(type), value)) {
            rule.handler = (DowngradeHandler)value;
            return rule;
        }
    }
    return rule;
}

static SoLabel *typeLabel(const SoNode *node) {
    SoLabel *label = new SoLabel;
    label->label = node->getTypeId().getName();
    return label;
}

// A new node of the given class with the values (and ignore flags) of the
// same-named fields of the node; connections are not carried.
static SoNode *copyAsClass(SoNode *node, SoType type) {
    SoNode *copy = (SoNode *)type.createInstance();
    SoFieldList fields;
    copy->getFields(fields);
    for (int i = 0; i < fields.getLength(); i++) {
        SbName name;
        copy->getFieldName(fields[i], name);
        SoField *from = node->getField(name);
        if (from == NULL)
            continue;
        if (!from->isDefault()) {
            fields[i]->copyFrom(*from);
        }
        fields[i]->setIgnored(from->isIgnored());
    }
    return copy;
}

// A node without a version-1.0 form becomes the nearest class it derives
// from that has one, with its current values: a manipulator its transform
// or light, a rotor its rotation, a blinker a switch showing its child.
static SoNode *downgradeAsBase(SoNode *node) {
    SoType base = node->getTypeId().getParent();
    while (!base.isBad() && findRule(base).noVersion1Form)
        base = base.getParent();
    std::string name = typeNameOf(node);
    // The texture-function base has no effect of its own to keep.
    if (base.isBad() || base == SoNode::getClassTypeId() || !base.canCreateInstance() ||
        base == SoTextureCoordinateFunction::getClassTypeId()) {
        noteOnce(name, name + " has no version-1.0 form: left out, a Label names it");
        return typeLabel(node);
    }
    noteOnce(name, name + " has no version-1.0 form: written as " + base.getName().getString() +
                       " with its current values");
    SoNode *copy = copyAsClass(node, base);
    Rule rule = findRule(base);
    if (rule.handler == NULL)
        return copy;
    copy->ref();
    SoNode *result = rule.handler(copy);
    result->ref();
    copy->unref();
    result->unrefNoDelete();
    return result;
}

////////////////////////////////////////////////////////////////////////
// Conversion

// The index in its parent of the node that downgradeCopy converts next.
static int childIndexOfNext = -1;

// Converts child `index` of the node being converted.
static SoNode *downgradeChild(SoNode *child, int index) {
    childIndexOfNext = index;
    return downgradeCopy(child);
}

// Converts a group's children in place, replacing those that change.
static void convertChildren(SoGroup *group) {
    for (int i = 0; i < group->getNumChildren(); i++) {
        SoNode *child = group->getChild(i);
        SoNode *converted = downgradeChild(child, i);
        if (converted != child)
            group->replaceChild(i, converted);
    }
}

static SoNode *inPlaceOf(SoNode *node, SoNode *result);

// A group converted in place is written once however often the scene uses
// it. One holding (at any depth) nodes that compute their matrix, met where
// those matrices differ, gets a copy for each place's matrices; the places
// whose matrices are the same share one copy, written once as the group was.
struct MatrixBelow {
    Place nodes; // from the group's child down to the node computing it
    SbMatrix matrix;
};
typedef std::vector<MatrixBelow> MatricesBelow;
// The copies made of each group, referenced, with the matrices each holds.
static std::unordered_map<SoNode *, std::vector<std::pair<MatricesBelow, SoGroup *>>> placeCopies;

static void forgetPlaceCopies() {
    for (auto &group : placeCopies)
        for (auto &copy : group.second)
            copy.second->unref();
    placeCopies.clear();
}

// The matrices computed below the node being converted, at this place.
static MatricesBelow matricesBelowHere() {
    const Place &here = placeBeingConverted;
    MatricesBelow found;
    // The places below this one follow it in the map's order.
    for (auto at = computedAtPlace.lower_bound(here); at != computedAtPlace.end(); ++at) {
        const Place &place = at->first;
        if (place.size() <= here.size() || !std::equal(here.begin(), here.end(), place.begin()))
            break;
        found.push_back({Place(place.begin() + here.size(), place.end()), at->second});
    }
    return found;
}

// Alike but for rounding: the same transforms reached by other ways.
static bool sameMatrices(const MatricesBelow &a, const MatricesBelow &b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++) {
        if (a[i].nodes != b[i].nodes)
            return false;
        for (int row = 0; row < 4; row++)
            for (int column = 0; column < 4; column++) {
                float x = a[i].matrix[row][column], y = b[i].matrix[row][column];
                if (!(std::fabs(x - y) <= 1e-5f * (1 + std::max(std::fabs(x), std::fabs(y)))))
                    return false;
            }
    }
    return true;
}

// The group's copy for this place, with its fields, name and converted
// children; NULL when its class makes no copy of it.
static SoGroup *copyForPlace(SoGroup *group) {
    MatricesBelow here = matricesBelowHere();
    std::vector<std::pair<MatricesBelow, SoGroup *>> &copies = placeCopies[group];
    for (auto &made : copies)
        if (sameMatrices(made.first, here))
            return made.second;
    SoNode *instance = (SoNode *)group->getTypeId().createInstance();
    if (instance == NULL)
        return NULL;
    instance->ref();
    if (!instance->isOfType(SoGroup::getClassTypeId())) {
        instance->unref();
        return NULL;
    }
    SoGroup *copy = (SoGroup *)instance;
    copy->copyFieldValues(group, TRUE);
    inPlaceOf(group, copy);
    copies.emplace_back(std::move(here), copy);
    for (int i = 0; i < group->getNumChildren(); i++)
        copy->addChild(downgradeChild(group->getChild(i), i));
    return copy;
}

SoNode *downgradeToV1(SoNode *root) {
    buildTables();
    conversionRoot = root;
    computedMatricesFound = false;
    computedMatrices.clear();
    matricesEntering.clear();
    computedAtPlace.clear();
    aboveComputedTransforms.clear();
    forgetPlaceCopies();
    findComputedMatrices();
    SoNode *result = downgradeCopy(root);
    conversionRoot = NULL;
    return result;
}

// Nodes whose conversion has begun and not ended: meeting one again means
// the scene refers to itself.
static std::unordered_set<SoNode *> beingConverted;

static SoNode *convertNode(SoNode *node);

// Old groups are let go of as they are converted, while the scene read is
// converted, when nothing leads to them again: neither they nor any node
// on the way to them from the root is held by more than one parent (a
// separator used twice is converted at each use, from its old children).
static bool releaseConverted = false;
static int sharedOnTheWay = 0;

SoNode *downgradeCopy(SoNode *node) {
    if (!beingConverted.insert(node).second) {
        failConversion("the scene holds itself (a " + typeNameOf(node) + " inside its own children)");
        return typeLabel(node);
    }
    bool shared = node != conversionRoot && node->getRefCount() > 1;
    sharedOnTheWay += shared;
    placeBeingConverted.emplace_back(node, childIndexOfNext);
    childIndexOfNext = -1;
    SoNode *result = convertNode(node);
    placeBeingConverted.pop_back();
    sharedOnTheWay -= shared;
    beingConverted.erase(node);
    return result;
}

// A node made in place of another keeps its name, so that the scene's
// names still find its shapes.
static SoNode *inPlaceOf(SoNode *node, SoNode *result) {
    if (result != node && node->getName().getLength() > 0 && result->getName().getLength() == 0)
        result->setName(node->getName());
    return result;
}

static SoNode *convertNode(SoNode *node) {
    if (!node->getIsBuiltIn()) {
        SoField *field = node->getField("alternateRep");
        if (field != NULL && field->isOfType(SoSFNode::getClassTypeId())) {
            SoNode *alternate = ((SoSFNode *)field)->getValue();
            if (alternate != NULL && beingConverted.count(alternate)) {
                noteOnce("alternateRep cycle " + typeNameOf(node),
                         typeNameOf(node) + " names itself as its own alternateRep: left out, a Label names it");
                return inPlaceOf(node, typeLabel(node));
            }
            if (alternate != NULL) {
                SoNode *result = downgradeCopy(alternate);
                result->setName("alternateRep");
                return result;
            }
        }
        return typeLabel(node);
    }

    // A node kit's list part is written as the group that holds its children.
    if (node->isOfType(SoNodeKitListPart::getClassTypeId())) {
        SoField *field = node->getField("containerNode");
        SoNode *container = field != NULL ? ((SoSFNode *)field)->getValue() : NULL;
        return container != NULL ? downgradeChild(container, 0) : new SoGroup;
    }

    Rule rule = findRule(node->getTypeId());

    if (node->isOfType(SoGroup::getClassTypeId())) {
        SoGroup *group = (SoGroup *)node;
        SoGroup *result;
        if (rule.noVersion1Form) {
            result = (SoGroup *)inPlaceOf(node, downgradeAsBase(node));
        } else if (rule.handler != NULL) {
            result = (SoGroup *)inPlaceOf(node, rule.handler(node));
        } else {
            // Met at more than one place (or copied at one already), it
            // may need a copy for each.
            if (aboveComputedTransforms.count(node) && (sharedOnTheWay > 0 || placeCopies.count(node)))
                if (SoGroup *copy = copyForPlace(group))
                    return copy;
            convertChildren(group);
            return group;
        }
        for (int i = 0; i < group->getNumChildren(); i++)
            result->addChild(downgradeChild(group->getChild(i), i));
        // Never visited again, the old group lets go of what it kept of
        // the old scene now instead of at the end.
        if (releaseConverted && sharedOnTheWay == 0)
            group->removeAllChildren();
        return result;
    }

    if (rule.noVersion1Form)
        return inPlaceOf(node, downgradeAsBase(node));

    if (node->isOfType(SoBaseKit::getClassTypeId())) {
        SoGroup *result = new SoGroup;
        SoChildList *children = node->getChildren();
        if (children != NULL)
            for (int i = 0; i < children->getLength(); i++)
                result->addChild(downgradeChild((*children)[i], i));
        result->insertChild(typeLabel(node), 0);
        return result;
    }

    if (rule.handler != NULL)
        return inPlaceOf(node, rule.handler(node));

    // Its own vertex property moves in front of it as it is written.
    if (node->isOfType(SoVertexShape::getClassTypeId()))
        return node;

    // Children that the writer would put where version 1.0 reads none.
    if (node->getChildren() != NULL && !node->isOfType(SoFile::getClassTypeId())) {
        failConversion(typeNameOf(node) + " holds children but is no group: it has no version-1.0 form");
        return typeLabel(node);
    }

    SoFieldList fields;
    node->getFields(fields);
    for (int i = 0; i < fields.getLength(); i++)
        if (fields[i]->isConnected())
            fields[i]->disconnect();
    return node;
}

// Version 2.0: shapes that are parts of node kits cannot be wrapped in a
// separator; a shape kit takes their properties into its own parts, and
// any other keeps them in its field, which the toolkit reads.
static std::unordered_set<SoNode *> propertiesInKitParts;
static std::unordered_set<SoNode *> propertiesKeptInPlace;

// The shape's own vertex property, when it has one. The field takes a node
// of any class, which no action of the toolkit survives in a shape: such a
// shape fails the conversion.
static SoVertexProperty *ownVertexProperty(SoVertexShape *shape) {
    SoNode *property = shape->vertexProperty.getValue();
    if (property == NULL)
        return NULL;
    if (!property->isOfType(SoVertexProperty::getClassTypeId())) {
        failConversion(typeNameOf(shape) + ": its vertexProperty is a " + typeNameOf(property) +
                       ", not a VertexProperty");
        return NULL;
    }
    return (SoVertexProperty *)property;
}

static bool hasOwnProperties(SoVertexShape *shape) {
    return (!shape->vertexProperty.isDefault() || propertiesInKitParts.count(shape)) &&
           ownVertexProperty(shape) != NULL;
}

// The shape kit's parts take over what its shape's vertex property sets.
static void movePropertiesIntoParts(SoShapeKit *kit, SoVertexShape *shape) {
    SoVertexProperty *property = (SoVertexProperty *)shape->vertexProperty.getValue();
    if (property->vertex.getNum() > 0) {
        SoCoordinate3 *coords = new SoCoordinate3;
        coords->point.copyFrom(property->vertex);
        kit->setPart("coordinate3", coords);
    }
    if (property->normal.getNum() > 0) {
        SoNormal *normals = new SoNormal;
        normals->vector.copyFrom(property->normal);
        kit->setPart("normal", normals);
    }
    if (property->texCoord.getNum() > 0) {
        SoTextureCoordinate2 *texCoords = new SoTextureCoordinate2;
        texCoords->point.copyFrom(property->texCoord);
        kit->setPart("textureCoordinate2", texCoords);
    }
    if (!property->normalBinding.isDefault()) {
        SoNormalBinding *binding = new SoNormalBinding;
        binding->value.copyFrom(property->normalBinding);
        kit->setPart("normalBinding", binding);
    }
    if (!property->materialBinding.isDefault()) {
        SoMaterialBinding *binding = new SoMaterialBinding;
        binding->value.copyFrom(property->materialBinding);
        kit->setPart("materialBinding", binding);
    }
    int colours = property->orderedRGBA.getNum();
    if (colours > 0) {
        // Packed colours set the diffuse colours and transparencies; a
        // material of the kit's own carries them without changing others.
        SoNode *old = kit->getPart("appearance.material", FALSE);
        SoMaterial *material = old != NULL ? (SoMaterial *)old->copy() : new SoMaterial;
        for (int i = 0; i < colours; i++) {
            uint32_t c = property->orderedRGBA[i];
            material->diffuseColor.set1Value(i, ((c >> 24) & 0xff) / 255.0f, ((c >> 16) & 0xff) / 255.0f,
                                             ((c >> 8) & 0xff) / 255.0f);
            material->transparency.set1Value(i, 1.0f - (c & 0xff) / 255.0f);
        }
        kit->setPart("appearance.material", material);
    }
    propertiesInKitParts.insert(shape);
    shape->vertexProperty.setDefault(TRUE);
}

static void findShapesInKits(SoNode *root) {
    // Kits inside kits too: a shape kit in another kit's list is one all the same.
    SoSearchAction kits;
    kits.setType(SoBaseKit::getClassTypeId(), TRUE);
    kits.setInterest(SoSearchAction::ALL);
    kits.setSearchingAll(TRUE);
    platform::searchIntoKits(kits, root);
    // Every shape kit takes its shape's properties before the shapes left
    // in other kits are looked for.
    for (int i = 0; i < kits.getPaths().getLength(); i++) {
        SoBaseKit *kit = (SoBaseKit *)((SoFullPath *)kits.getPaths()[i])->getTail();
        if (kit->isOfType(SoShapeKit::getClassTypeId())) {
            SoNode *shape = kit->getPart("shape", FALSE);
            if (shape != NULL && shape->isOfType(SoVertexShape::getClassTypeId()) &&
                hasOwnProperties((SoVertexShape *)shape))
                movePropertiesIntoParts((SoShapeKit *)kit, (SoVertexShape *)shape);
        }
    }
    for (int i = 0; i < kits.getPaths().getLength(); i++) {
        SoBaseKit *kit = (SoBaseKit *)((SoFullPath *)kits.getPaths()[i])->getTail();
        SoSearchAction shapes;
        shapes.setType(SoVertexShape::getClassTypeId(), TRUE);
        shapes.setInterest(SoSearchAction::ALL);
        shapes.setSearchingAll(TRUE);
        platform::searchIntoKits(shapes, kit);
        for (int j = 0; j < shapes.getPaths().getLength(); j++) {
            SoVertexShape *shape = (SoVertexShape *)((SoFullPath *)shapes.getPaths()[j])->getTail();
            if (!propertiesInKitParts.count(shape) && hasOwnProperties(shape)) {
                propertiesKeptInPlace.insert(shape);
                noteOnce("kept vertexProperty", "a shape inside a node kit keeps its own vertexProperty, which "
                                                "readers of version 2.0 itself do not take");
            }
        }
    }
}

SoNode *downgradeToV2(SoNode *node) {
    if (node != NULL)
        findShapesInKits(node);
    return node;
}

////////////////////////////////////////////////////////////////////////
// Shapes with their own vertex property, while writing

// Kits write their parts in place, where no separator can go.
static int kitsBeingWritten = 0;

static void writeKit(SoAction *action, SoNode *node) {
    kitsBeingWritten++;
    PathMatrixCache::forWriting().enterKit(action->getCurPath());
    node->write((SoWriteAction *)action);
    PathMatrixCache::forWriting().leaveKit();
    kitsBeingWritten--;
}

static void writeVertexShape(SoAction *action, SoNode *node) {
    SoWriteAction *writer = (SoWriteAction *)action;
    SoVertexShape *shape = (SoVertexShape *)node;
    if (kitsBeingWritten > 0 || !hasOwnProperties(shape) || propertiesKeptInPlace.count(node)) {
        node->write(writer);
        return;
    }
    SbBool wasDefault = shape->vertexProperty.isDefault();
    shape->vertexProperty.setDefault(TRUE);
    writeAfterOwnProperty(writer, node, (SoVertexProperty *)shape->vertexProperty.getValue(), targetVersion == 1.0f,
                          [&] { node->write(writer); });
    shape->vertexProperty.setDefault(wasDefault);
}

////////////////////////////////////////////////////////////////////////
// Nodes that name no class

// The name an unknown node is written under: that of the class the file
// named, which the reader kept.
struct FileFormatName : SoBase {
    static const char *of(const SoBase *base) { return (base->*(&FileFormatName::getFileFormatName))(); }
};

// The reader makes an UnknownNode of every class it does not know, keeping
// the class's name; a file that names UnknownNode itself gets one without
// any, which the toolkit's writer cannot write and no reader could make
// anything of. Each is written as one Label naming it, at every use.
static std::unordered_map<SoNode *, SoLabel *> namelessStandIns;

static void writeUnknownNode(SoAction *action, SoNode *node) {
    SoWriteAction *writer = (SoWriteAction *)action;
    if (FileFormatName::of(node) != NULL) {
        node->write(writer);
        return;
    }
    // Counted as written, so that the group or path holding it writes it.
    if (writer->getOutput()->getStage() == SoOutput::COUNT_REFS)
        node->SoBase::addWriteReference(writer->getOutput(), FALSE);
    SoLabel *&label = namelessStandIns[node];
    if (label == NULL) {
        label = typeLabel(node);
        label->ref();
        label->setName(node->getName());
        noteOnce("nameless UnknownNode",
                 "UnknownNode names no class of its own, which no reader can make: written as a Label naming it");
    }
    label->write(writer);
}

static void registerWriteMethods() {
    SoWriteAction::addMethod(SoVertexShape::getClassTypeId(), writeVertexShape);
    SoWriteAction::addMethod(SoBaseKit::getClassTypeId(), writeKit);
    SoWriteAction::addMethod(SoType::fromName("UnknownNode"), writeUnknownNode);
}

////////////////////////////////////////////////////////////////////////
// Blinkers standing still

// The toolkit's time counter behind a blinker loops for ever when a blinker
// at speed 0 is asked for its child, as writing it does. Such a blinker is
// switched off on its first child instead: what it shows stays the same.
static void stopStandingBlinkers(SoNode *root) {
    if (blinkersRead == 0)
        return;
    SoSearchAction search;
    search.setType(SoBlinker::getClassTypeId());
    search.setInterest(SoSearchAction::ALL);
    search.setSearchingAll(TRUE);
    search.apply(root);
    for (int i = 0; i < search.getPaths().getLength(); i++) {
        SoBlinker *blinker = (SoBlinker *)((SoFullPath *)search.getPaths()[i])->getTail();
        float speed = blinker->speed.getValue();
        if (speed != 0 && std::isfinite(speed))
            continue;
        // Running, the counter takes the blinker's speed; switching off asks it
        // for the child once, which ends only at a speed other than 0.
        blinker->speed = 1;
        blinker->on = FALSE;
        blinker->whichChild = 0;
        blinker->speed = 0;
        noteOnce("standing blinker", "a Blinker of speed 0 is written switched off, on its first child");
    }
}

////////////////////////////////////////////////////////////////////////
// Paths

SoPath *recreatePath(SbPList &indices, SoNode *head) {
    SoPath *path = new SoPath(head);
    if (!head->isOfType(SoGroup::getClassTypeId()))
        return path;
    SoNode *current = head;
    for (int i = 1; i < indices.getLength(); i++) {
        int index = (int)(long)indices[i];
        SoGroup *group = (SoGroup *)current;
        if (index < 0 || index >= group->getNumChildren())
            break;
        path->append(index);
        current = group->getChild(index);
        if (!current->isOfType(SoGroup::getClassTypeId()))
            break;
    }
    return path;
}

////////////////////////////////////////////////////////////////////////
// Registration

void registerReadSubstitutes(float target) {
    if (target == 2.0f) {
        SoWWWAnchorV2::initClass();
        SoWWWInlineV2::initClass();
        SoAsciiTextV2::initClass();
        SoFontStyleV2::initClass();
        SoVertexPropertyV2::initClass();
        SoLODV2::initClass();
    }
    SoPackedColorV2::initClass();
    SoText3V2::initClass();
    SoText2V2::initClass();
    countComputedTransforms();
    // Over the substitute's own: its class is still what is made.
    vertexPropertyReadAs = target == 2.0f ? SoVertexPropertyV2::getClassTypeId() : SoVertexProperty::getClassTypeId();
    SoType::overrideType(SoVertexProperty::getClassTypeId(), makeVertexProperty);
}

void registerVersion1Classes() {
    SoEnvironmentV1::initClass();
    SoPickStyleV1::initClass();
    SoShapeHintsV1::initClass();
    SoTextureCoordinatePlaneV1::initClass();
    SoIndexedTriangleMeshV1::initClass();
}

////////////////////////////////////////////////////////////////////////
// The run

// How far the conversion process has come, kept where its parent sees it,
// so that a run stopped for its time says what it was waiting for.
enum ConversionStage { openingInput, readingInput, converting };
static volatile int *conversionStage = NULL;

static void reachStage(ConversionStage stage) {
    if (conversionStage != NULL)
        *conversionStage = stage;
}

static std::string inputDescription() {
    return inputFileName != NULL ? std::string("\"") + inputFileName + "\"" : "standard input";
}

// Whether what follows a binary header can be binary scene data: each
// object begins with the length of its class name, whose first byte is 0
// for any name the reader takes. The toolkit reads anything else (text
// under a binary header) as the end of the file, holding nothing.
static bool startsBinaryData(FILE *file) {
    int first = getc(file);
    if (first == EOF)
        return true;
    ungetc(first, file);
    return first == 0;
}

// Opens the named input and checks its header with the toolkit's own test;
// false with a message when it cannot be read as a scene file. The file
// stays open, so that the file read is the one this open found.
static bool openNamedInput(SoInput *in) {
    // The open of a FIFO waits until some program opens it for writing.
    reachStage(openingInput);
    if (!in->openFile(inputFileName, TRUE)) {
        fprintf(stderr, "%s: cannot open input file \"%s\"\n", programName, inputFileName);
        return false;
    }
    reachStage(readingInput);
    if (!in->isValidFile()) {
        fprintf(stderr, "%s: \"%s\" %s\n", programName, inputFileName,
                platform::isFolder(*in) ? platform::unreadableFileText(strerror(EISDIR)).c_str()
                              : "is not an Inventor scene file");
        return false;
    }
    if (in->isBinary() && !startsBinaryData(in->getCurFile())) {
        fprintf(stderr, "%s: \"%s\": its header says binary, but what follows it is not binary scene data\n",
                programName, inputFileName);
        return false;
    }
    inputRealName = platform::realFileName(in->getCurFileName());
    addDirectoryOf(inputFileName);
    return true;
}

// Standard input from a pipe is copied to a file first, so that the read
// can tell where binary data ends within it. The copy takes the place of
// standard input, whose stream has read nothing yet; false with a message
// when the input cannot be read.
static bool seekableStandardInput() {
    if (lseek(STDIN_FILENO, 0, SEEK_CUR) >= 0)
        return true;
    FILE *copy = tmpfile();
    if (copy == NULL) {
        fprintf(stderr, "%s: cannot make a temporary file: %s\n", programName, strerror(errno));
        return false;
    }
    char buffer[1 << 16];
    for (;;) {
        ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            fprintf(stderr, "%s: cannot read standard input: %s\n", programName, strerror(errno));
            return false;
        }
        if (count == 0)
            break;
        if (fwrite(buffer, 1, (size_t)count, copy) != (size_t)count) {
            fprintf(stderr, "%s: cannot keep standard input in a temporary file: %s\n", programName,
                    strerror(errno));
            return false;
        }
    }
    bool kept = fflush(copy) == 0 && dup2(fileno(copy), STDIN_FILENO) >= 0;
    fclose(copy);
    if (!kept || lseek(STDIN_FILENO, 0, SEEK_SET) != 0) {
        fprintf(stderr, "%s: cannot keep standard input in a temporary file: %s\n", programName, strerror(errno));
        return false;
    }
    return true;
}

// Version 2.0 writes an LOD's children inside its alternate representation
// only, where no path can lead: a path through an LOD ends at it.
static void endAtLevelOfDetail(SoFullPath *path) {
    for (int i = 0; i < path->getLength() - 1; i++) {
        if (path->getNode(i)->isOfType(SoLODV2::getClassTypeId())) {
            path->truncate(i + 1);
            return;
        }
    }
}

static void writeScene(SoWriteAction *writer, SoPathList &paths, SoNode *root) {
    if (root != NULL) {
        stopStandingBlinkers(root);
        // The scene read as a whole lets go as it goes; the heads of paths,
        // converted one by one below, may be shared by several.
        releaseConverted = true;
        SoNode *result = targetVersion == 1.0f ? downgradeToV1(root) : downgradeToV2(root);
        releaseConverted = false;
        result->ref();
        if (conversionError.empty()) {
            // The group made while reading is never written: the input's
            // top-level nodes stay at top level.
            if (result->isOfType(SoGroup::getClassTypeId())) {
                SoGroup *group = (SoGroup *)result;
                for (int i = 0; i < group->getNumChildren(); i++) {
                    PathMatrixCache::forWriting().setWrittenRoot(group, i);
                    writer->apply(group->getChild(i));
                }
                PathMatrixCache::forWriting().setWrittenRoot(NULL, 0);
            } else {
                writer->apply(result);
            }
        }
        result->unref();
        return;
    }

    SoPathList converted;
    for (int i = 0; i < paths.getLength(); i++) {
        SoPath *path = paths[i];
        path->ref();
        SbPList indices;
        for (int j = 0; j < path->getLength(); j++)
            indices.append((void *)(long)path->getIndex(j));
        SoNode *head = path->getHead();
        stopStandingBlinkers(head);
        SoNode *newHead = targetVersion == 1.0f ? downgradeToV1(head) : downgradeToV2(head);
        SoPath *rebuilt;
        if (newHead == head && targetVersion == 2.0f) {
            // The nodes on the path stay as read: it goes on as it was, into
            // node kits too, which the indices above leave out.
            rebuilt = path->copy();
            endAtLevelOfDetail((SoFullPath *)rebuilt);
        } else {
            rebuilt = recreatePath(indices, newHead);
        }
        converted.append(rebuilt);
        path->unref();
    }
    if (conversionError.empty()) {
        // The toolkit writes a head that several paths share once, holding
        // only the first path's nodes, so that the later paths' indices
        // lead nowhere in the file: such paths are written one at a time.
        std::unordered_set<SoNode *> heads;
        bool shared = false;
        for (int i = 0; i < converted.getLength() && !shared; i++)
            shared = !heads.insert(converted[i]->getHead()).second;
        if (shared) {
            for (int i = 0; i < converted.getLength(); i++)
                writer->apply(converted[i]);
        } else {
            writer->apply(converted, FALSE);
        }
    }
    converted.truncate(0);
}

// Reads, expands, converts and writes into `out`; the exit status of the
// conversion process. Runs in a process of its own, so that a scene that
// brings the toolkit down takes nothing else with it.
int convertInto(FILE *out) {
    SoPathList *paths = new SoPathList;
    SoInput *in = new SoInput;
    SoNode *root = NULL;
    reachStage(readingInput);
    bool opened = inputFileName == NULL ? seekableStandardInput() : openNamedInput(in);
    bool readOk = opened && readAll(in, *paths, root);
    judgeVersion2VertexProperties();
    if (opened && inputFileName != NULL)
        in->closeFile();
    reachStage(converting);
    if (opened && !readOk) {
        fprintf(stderr, "%s: error reading %s; nothing written\n", programName, inputDescription().c_str());
        if (!readErrorText.empty())
            fprintf(stderr, "%s\n", readErrorText.c_str());
    } else if (opened && root == NULL && paths->getLength() == 0) {
        fprintf(stderr, "%s: %s holds no nodes or paths; nothing written\n", programName,
                inputDescription().c_str());
    }
    if (!readOk || (root == NULL && paths->getLength() == 0))
        return -1;
    if (!laterNodeRead.empty()) {
        fprintf(stderr, "%s: %s: %s; nothing written\n", programName, inputDescription().c_str(),
                laterNodeText().c_str());
        return -1;
    }

    // The reader takes a group that holds itself; the search for File nodes
    // would go round it for ever. Groups only, as the search goes: a node
    // named as its own alternate representation is left out while
    // converting, and any depth that read converts.
    platform::SceneGraphWalk asSearched;
    asSearched.nodeFields = false;
    asSearched.groupChildrenOnly = true;
    asSearched.limitNesting = false;
    for (int i = -1; i < paths->getLength(); i++) {
        std::string cycle;
        if (!platform::checkSceneGraph(i < 0 ? root : (*paths)[i]->getHead(), cycle, asSearched)) {
            fprintf(stderr, "%s: %s: %s; nothing written\n", programName, inputDescription().c_str(), cycle.c_str());
            return -1;
        }
    }

    if (root != NULL) {
        root->ref();
        expandFileNodes(root);
    } else {
        for (int i = 0; i < paths->getLength(); i++) {
            // A head that is itself a File node stays as the path holds it.
            SoNode *head = (*paths)[i]->getHead();
            if (!head->isOfType(SoFile::getClassTypeId()))
                expandFileNodes(head);
        }
    }
    if (!expansionError.empty()) {
        fprintf(stderr, "%s: %s: %s; nothing written\n", programName, inputDescription().c_str(),
                expansionError.c_str());
        return -1;
    }

    SoWriteAction *writer = new SoWriteAction;
    writer->getOutput()->setFilePointer(out);
    if (targetVersion == 1.0f) {
        // "+" is not allowed in version-1.0 names.
        SoBase::setInstancePrefix("_");
        registerVersion1Classes();
        writer->getOutput()->setHeaderString("#Inventor V1.0 ascii");
    } else {
        writer->getOutput()->setHeaderString("#Inventor V2.0 ascii");
    }

    registerWriteMethods();
    writeScene(writer, *paths, root);
    PathMatrixCache::forWriting().clear();
    if (!conversionError.empty()) {
        fprintf(stderr, "%s: %s cannot be written for version %.1f: %s; nothing written\n", programName,
                inputDescription().c_str(), targetVersion, conversionError.c_str());
        return -1;
    }
    writer->getOutput()->closeFile();
    if (fflush(out) != 0 || ferror(out)) {
        fprintf(stderr, "%s: cannot write the converted scene: %s\n", programName, strerror(errno));
        return -1;
    }
    // The process ends here: the scene goes with it, unreleased.
    return 0;
}

// Longest a conversion may take: far beyond what the toolkit's own reading
// and writing of the input needs. DOWNGRADER_SECONDS, a number of seconds,
// shortens it (for tests).
static double conversionTimeLimit() {
    struct stat info;
    double limit = 3600;
    if (inputFileName != NULL && stat(inputFileName, &info) == 0)
        limit = 300 + 10.0 * (double)info.st_size / (1024 * 1024);
    double given = 0;
    const char *text = getenv("DOWNGRADER_SECONDS");
    if (text != NULL && platform::readDecimalNumber(text, 1, 1e9, given) == platform::NumberRead::number)
        limit = std::min(limit, given);
    return limit;
}

// Why a conversion stopped for its time, by how far it had come.
static std::string outOfTimeText(double limit) {
    char seconds[64];
    snprintf(seconds, sizeof seconds, limit < 1.5 ? "%.0f second" : "%.0f seconds", limit);
    std::string input = inputDescription();
    struct stat info;
    bool fifo = inputFileName != NULL && stat(inputFileName, &info) == 0 && S_ISFIFO(info.st_mode);
    int stage = conversionStage != NULL ? *conversionStage : converting;
    if (stage == openingInput && fifo)
        return input + " is a FIFO, and no program opened it for writing within " + seconds;
    if (stage == openingInput)
        return "opening " + input + " did not end within " + seconds;
    if (stage == readingInput && (fifo || inputFileName == NULL))
        return "reading " + input + " did not end within " + seconds +
               ": what writes to it neither ended nor closed it";
    if (stage == readingInput)
        return "reading " + input + " took longer than " + seconds + " and was stopped";
    return "converting " + input + " took longer than " + seconds + " and was stopped";
}

static void limitConversionMemory() {
#if !defined(__SANITIZE_ADDRESS__)
    struct stat info;
    rlim_t limit = (rlim_t)8 << 30;
    if (inputFileName != NULL && stat(inputFileName, &info) == 0)
        limit += (rlim_t)info.st_size * 64;
    struct rlimit bound = {limit, limit};
    setrlimit(RLIMIT_AS, &bound);
#endif
}

// Why the toolkit's reader may have broken down on the named input, as the
// suite's scene scan sees it; empty when it sees nothing.
static std::string whatBreaksTheReader() {
    if (inputFileName == NULL)
        return "";
    std::string reason, bytes;
    int fd = platform::openRegularFile(inputFileName, reason);
    if (fd < 0)
        return "";
    char buffer[1 << 16];
    ssize_t count;
    while ((count = read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, count);
    close(fd);
    platform::SceneScan scan = platform::scanScene(bytes.data(), bytes.size());
    if (scan.verdict == platform::SceneScan::Refuse)
        return ": " + scan.reason;
    // What only a read finds, such as a shape's index past its data, which
    // the toolkit's box and matrix actions follow: the suite's guarded
    // reader reads the file apart and says it.
    std::string error;
    SoSeparator *scene = platform::readSceneFile(inputFileName, error);
    if (scene != NULL) {
        scene->ref();
        scene->unref();
        return "";
    }
    // The reason after the file's name, which the message gives already.
    std::string named = std::string(inputFileName) + ": ";
    return ": " + (error.compare(0, named.size(), named) == 0 ? error.substr(named.size()) : error);
}

// The conversion process's status after it has said why it failed; any
// other failure is the reader's or the toolkit's breakdown.
static const int conversionFailed = 3;

static bool copyFile(FILE *from, FILE *to) {
    rewind(from);
    std::vector<char> buffer(1 << 16);
    size_t count;
    while ((count = fread(buffer.data(), 1, buffer.size(), from)) > 0)
        if (fwrite(buffer.data(), 1, count, to) != count)
            return false;
    return !ferror(from) && fflush(to) == 0 && !ferror(to);
}

// A run stopped while it converts (Ctrl-C, kill) ends its conversion and
// removes the unfinished output beside the target, which stays as it was.
static pid_t conversionChild = -1;
static char unfinishedOutput[4096];

static void stopConversion(int signalNumber) {
    if (conversionChild > 0)
        kill(conversionChild, SIGKILL);
    if (unfinishedOutput[0] != '\0')
        unlink(unfinishedOutput);
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

static void removeUnfinishedOutputWhenStopped(pid_t child, const std::string &temporary) {
    conversionChild = child;
    if (temporary.size() < sizeof unfinishedOutput)
        memcpy(unfinishedOutput, temporary.c_str(), temporary.size() + 1);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old;
        // A signal the caller ignores (nohup, a background job) stays ignored.
        if (sigaction(signalNumber, NULL, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        struct sigaction stop = {};
        stop.sa_handler = stopConversion;
        sigemptyset(&stop.sa_mask);
        sigaction(signalNumber, &stop, NULL);
    }
}

int downgraderMain(int argc, char **argv) {
    getargs(argc, argv);
    SoInteraction::init();
    SoReadError::setHandlerCallback(readErrorCB, NULL);
    registerReadSubstitutes(targetVersion);
    SoUnreadFile::initClass();
    SoUnreadTexture2::initClass();

    // The output is checked before the work and replaced only after it.
    platform::OutputFile outputFile;
    if (outputFileName != NULL) {
        std::string error;
        if (!outputFile.open(outputFileName, error)) {
            fprintf(stderr, "%s: cannot create output file \"%s\": %s\n", programName, outputFileName,
                    error.c_str());
            return -1;
        }
    }
    // With standard output closed, the temporary file below would take its
    // place and receive the conversion, which would pass for written.
    if (outputFileName == NULL && fcntl(STDOUT_FILENO, F_GETFD) == -1) {
        fprintf(stderr, "%s: cannot write standard output: %s\n", programName, strerror(errno));
        return -1;
    }
    FILE *converted = tmpfile();
    if (converted == NULL) {
        fprintf(stderr, "%s: cannot make a temporary file: %s\n", programName, strerror(errno));
        return -1;
    }

    void *shared = mmap(NULL, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared != MAP_FAILED) {
        conversionStage = (volatile int *)shared;
        *conversionStage = converting;
    }

    fflush(stderr);
    pid_t child = fork();
    if (child < 0) {
        fprintf(stderr, "%s: cannot start the conversion: %s\n", programName, strerror(errno));
        fclose(converted);
        return -1;
    }
    if (child == 0) {
        // A conversion nobody waits for any more stops with its parent.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() == 1)
            _exit(conversionFailed);
        limitConversionMemory();
        int status = convertInto(converted);
        fflush(stderr);
        _exit(status == 0 ? 0 : conversionFailed);
    }

    removeUnfinishedOutputWhenStopped(child, outputFile.temporaryName());
    int waitStatus = 0;
    double limit = conversionTimeLimit();
    if (!platform::waitForExit(child, limit, waitStatus)) {
        kill(child, SIGKILL);
        waitpid(child, &waitStatus, 0);
        fprintf(stderr, "%s: %s; nothing written\n", programName, outOfTimeText(limit).c_str());
        fclose(converted);
        return -1;
    }
    conversionChild = -1; // waited for: its number may be given to another process
    if (WIFSIGNALED(waitStatus) || (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) != 0 &&
                                    WEXITSTATUS(waitStatus) != conversionFailed)) {
        fprintf(stderr, "%s: converting %s failed: the toolkit stopped (%s%s); nothing written\n", programName,
                inputDescription().c_str(),
                WIFSIGNALED(waitStatus) ? strsignal(WTERMSIG(waitStatus)) : "unexpected exit status",
                whatBreaksTheReader().c_str());
        fclose(converted);
        return -1;
    }
    if (WEXITSTATUS(waitStatus) != 0) {
        fclose(converted);
        return -1;
    }

    int status = 0;
    if (outputFileName != NULL) {
        std::string error;
        bool written = copyFile(converted, outputFile.file()) && outputFile.commit(error);
        unfinishedOutput[0] = '\0';
        if (!written) {
            fprintf(stderr, "%s: cannot write output file \"%s\": %s\n", programName, outputFileName,
                    error.empty() ? strerror(errno) : error.c_str());
            status = -1;
        }
    } else if (!copyFile(converted, stdout)) {
        fprintf(stderr, "%s: cannot write standard output\n", programName);
        status = -1;
    }
    fclose(converted);
    return status;
}
