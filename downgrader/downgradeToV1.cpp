#include "downgradeToV1.h"

#include "platform/OutputFile.h"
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
#include <Inventor/nodes/SoTextureCoordinatePlane.h>
#include <Inventor/nodes/SoTransformSeparator.h>
#include <Inventor/nodes/SoVertexShape.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

// Holds in release builds too: a broken graph must not be written.
#define DOWNGRADER_CHECK(condition)                                                              \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            fprintf(stderr, "%s:%d: check failed: %s\n", "downgradeToV1", __LINE__, #condition); \
            abort();                                                                             \
        }                                                                                        \
    } while (0)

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

// A shared vertex shape is converted once; every later use gets the same
// wrapper separator (and for version 1.0 the same converted wrapper).
static std::unordered_map<SoNode *, SoNode *> shapeWrappers;
static std::unordered_set<SoNode *> finishedV2Wrappers;
static std::unordered_map<SoNode *, SoNode *> convertedShapes;
static std::unordered_set<SoNode *> finishedV1Wrappers;

static unsigned long typeKey(SoType type) {
    return (unsigned long)type.getName().getString();
}

static unsigned long typeKey(const SoNode *node) { return typeKey(node->getTypeId()); }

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
          case 'v': targetVersion = (float)atof(optarg); break;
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

void readErrorCB(const SoError *error, void *) {
    if (readErrorText.empty() && error != NULL)
        readErrorText = error->getDebugString().getString();
}

bool readAll(SoInput *in, SoPathList &paths, SoNode *&root) {
    SoGroup *group = new SoGroup;
    group->ref();
    bool ok = true;
    for (;;) {
        SoBase *object = NULL;
        if (!SoDB::read(in, object)) {
            ok = false;
            break;
        }
        if (object == NULL)
            break;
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

void expandFileNodes(SoNode *&root) {
    if (root->isOfType(SoFile::getClassTypeId())) {
        SoNode *replacement = ((SoFile *)root)->copyChildren();
        if (replacement == NULL)
            replacement = new SoGroup;
        replacement->ref();
        root->unref();
        root = replacement;
    }

    SoSearchAction search;
    search.setType(SoFile::getClassTypeId(), TRUE);
    search.setInterest(SoSearchAction::FIRST);
    search.setSearchingAll(TRUE);
    search.apply(root);
    while (search.getPath() != NULL) {
        SoPath *path = search.getPath();
        int length = path->getLength();
        SoGroup *parent = length >= 2 ? (SoGroup *)path->getNode(length - 2) : NULL;
        DOWNGRADER_CHECK(parent != NULL);
        DOWNGRADER_CHECK(parent->isOfType(SoGroup::getClassTypeId()));
        SoFile *file = (SoFile *)path->getTail();
        file->ref();
        addDirectoryOf(file->name.getValue().getString());
        int fileIndex = path->getIndex(length - 1);
        DOWNGRADER_CHECK(fileIndex != -1);

        SoNode *replacement = file->copyChildren();
        if (replacement == NULL)
            replacement = new SoGroup;
        replacement->ref();
        parent->insertChild(replacement, fileIndex + 1);
        parent->removeChild(fileIndex);
        replacement->unref();
        file->unref();

        search.reset();
        search.setType(SoFile::getClassTypeId(), TRUE);
        search.setInterest(SoSearchAction::FIRST);
        search.setSearchingAll(TRUE);
        search.apply(root);
    }
}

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
    ((SoLight *)node)->on.setDefault(TRUE);
    return node;
}

static SoNode *downgradeDrawStyle(SoNode *node) {
    ((SoDrawStyle *)node)->pointSize.setDefault(TRUE);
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
    ((SoTexture2 *)node)->image.setDefault(TRUE);
    return node;
}

static SoNode *downgradeIdxTriStripSet(SoNode *node) {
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

static void enterHandler(SoType type, DowngradeHandler handler) {
    needsDowngrading->enter(typeKey(type), (void *)handler);
}

static void buildTables() {
    if (version2Only != NULL)
        return;
    version2Only = new SbDict(251);
    const SoType noVersion1Form[] = {
        SoAnnotation::getClassTypeId(),          SoAntiSquish::getClassTypeId(),
        SoBlinker::getClassTypeId(),             SoClipPlane::getClassTypeId(),
        SoColorIndex::getClassTypeId(),          SoPendulum::getClassTypeId(),
        SoRotor::getClassTypeId(),               SoShuttle::getClassTypeId(),
        SoSurroundScale::getClassTypeId(),       SoTextureCoordinateDefault::getClassTypeId(),
        SoTransformSeparator::getClassTypeId(),  SoCenterballManip::getClassTypeId(),
        SoDirectionalLightManip::getClassTypeId(), SoHandleBoxManip::getClassTypeId(),
        SoJackManip::getClassTypeId(),           SoPointLightManip::getClassTypeId(),
        SoSpotLightManip::getClassTypeId(),      SoTabBoxManip::getClassTypeId(),
        SoTrackballManip::getClassTypeId(),      SoTransformBoxManip::getClassTypeId(),
        SoTransformManip::getClassTypeId(),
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
}

static bool hasNoVersion1Form(const SoNode *node) {
    void *unused;
    return version2Only->find(typeKey(node), unused);
}

static DowngradeHandler findHandler(const SoNode *node) {
    void *handler;
    if (!needsDowngrading->find(typeKey(node), handler))
        return NULL;
    return (DowngradeHandler)handler;
}

static SoLabel *typeLabel(const SoNode *node) {
    SoLabel *label = new SoLabel;
    label->label = node->getTypeId().getName();
    return label;
}

////////////////////////////////////////////////////////////////////////
// Conversion

// Converts a group's children in place, replacing those that change.
static void convertChildren(SoGroup *group, SoNode *(*convert)(SoNode *)) {
    for (int i = 0; i < group->getNumChildren(); i++) {
        SoNode *child = group->getChild(i);
        SoNode *converted = convert(child);
        if (converted != child)
            group->replaceChild(i, converted);
    }
}

SoNode *downgradeToV1(SoNode *root) {
    buildTables();
    return downgradeCopy(root);
}

SoNode *downgradeCopy(SoNode *node) {
    if (finishedV1Wrappers.count(node))
        return node;

    if (!node->getIsBuiltIn()) {
        SoField *field = node->getField("alternateRep");
        if (field != NULL && field->isOfType(SoSFNode::getClassTypeId())) {
            SoNode *alternate = ((SoSFNode *)field)->getValue();
            if (alternate != NULL) {
                SoNode *result = downgradeCopy(alternate);
                result->setName("alternateRep");
                return result;
            }
        }
        return typeLabel(node);
    }

    if (node->isOfType(SoGroup::getClassTypeId())) {
        SoGroup *group = (SoGroup *)node;
        SoGroup *result;
        if (hasNoVersion1Form(node)) {
            result = new SoGroup;
        } else if (DowngradeHandler handler = findHandler(node)) {
            result = (SoGroup *)handler(node);
        } else {
            convertChildren(group, downgradeCopy);
            return group;
        }
        for (int i = 0; i < group->getNumChildren(); i++)
            result->addChild(downgradeCopy(group->getChild(i)));
        // Held by its parent alone, the old group is never visited again:
        // what it kept of the old scene can go now instead of at the end.
        if (group->getRefCount() <= 1)
            group->removeAllChildren();
        return result;
    }

    if (hasNoVersion1Form(node))
        return typeLabel(node);

    if (node->isOfType(SoBaseKit::getClassTypeId())) {
        SoGroup *result = new SoGroup;
        SoChildList *children = node->getChildren();
        if (children != NULL)
            for (int i = 0; i < children->getLength(); i++)
                result->addChild(downgradeCopy((*children)[i]));
        result->insertChild(typeLabel(node), 0);
        return result;
    }

    if (DowngradeHandler handler = findHandler(node))
        return handler(node);

    if (node->isOfType(SoVertexShape::getClassTypeId())) {
        auto found = convertedShapes.find(node);
        if (found != convertedShapes.end())
            // Null while its wrapper is being converted: the shape inside
            // the wrapper stays as it is.
            return found->second != NULL ? found->second : node;
        SoVertexShape *shape = (SoVertexShape *)node;
        SoNode *wrapper = downgradeVertexShape(shape);
        if (wrapper == node)
            return node;
        wrapper->ref();
        convertedShapes[node] = NULL;
        SoNode *result = downgradeCopy(wrapper);
        convertedShapes[node] = result;
        finishedV1Wrappers.insert(result);
        // The version-1 form carries copies of the properties, so the
        // shape's own property node and the wrapper can go.
        shapeWrappers.erase(node);
        shape->vertexProperty.setValue(NULL);
        shape->vertexProperty.setDefault(TRUE);
        wrapper->unref();
        return result;
    }

    SoFieldList fields;
    node->getFields(fields);
    for (int i = 0; i < fields.getLength(); i++)
        if (fields[i]->isConnected())
            fields[i]->disconnect();
    return node;
}

SoNode *downgradeVertexShape(SoVertexShape *shape) {
    auto found = shapeWrappers.find(shape);
    if (found != shapeWrappers.end())
        return found->second;
    if (shape->vertexProperty.isDefault() || shape->vertexProperty.getValue() == NULL)
        return shape;
    SoSeparator *separator = new SoSeparator;
    separator->addChild(shape->vertexProperty.getValue());
    separator->addChild(shape);
    // The node stays in the field but is no longer written there.
    shape->vertexProperty.setDefault(TRUE);
    shapeWrappers[shape] = separator;
    return separator;
}

SoNode *downgradeToV2(SoNode *node) {
    if (node == NULL)
        return NULL;
    if (finishedV2Wrappers.count(node))
        return node;
    if (node->isOfType(SoVertexShape::getClassTypeId())) {
        SoNode *wrapper = downgradeVertexShape((SoVertexShape *)node);
        if (wrapper != node)
            finishedV2Wrappers.insert(wrapper);
        return wrapper;
    }
    if (!node->isOfType(SoGroup::getClassTypeId()))
        return node;
    SoGroup *group = (SoGroup *)node;
    convertChildren(group, downgradeToV2);
    return group;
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

static std::string inputDescription() {
    return inputFileName != NULL ? std::string("\"") + inputFileName + "\"" : "standard input";
}

// Opens the named input and checks its header; false with a message when
// it cannot be read as a scene file.
static bool openNamedInput(SoInput *in) {
    if (!in->openFile(inputFileName, FALSE)) {
        fprintf(stderr, "%s: cannot open input file \"%s\"\n", programName, inputFileName);
        return false;
    }
    char line[80];
    bool haveLine = fgets(line, sizeof line, in->getCurFile()) != NULL;
    in->closeFile();
    if (!haveLine || !SoDB::isValidHeader(line)) {
        fprintf(stderr, "%s: \"%s\" is not an Inventor scene file\n", programName, inputFileName);
        return false;
    }
    addDirectoryOf(inputFileName);
    if (!in->openFile(inputFileName, FALSE)) {
        fprintf(stderr, "%s: cannot open input file \"%s\"\n", programName, inputFileName);
        return false;
    }
    return true;
}

static void writeScene(SoWriteAction *writer, SoPathList &paths, SoNode *root) {
    if (root != NULL) {
        SoNode *result = targetVersion == 1.0f ? downgradeToV1(root) : downgradeToV2(root);
        result->ref();
        // The group made while reading is never written: the input's
        // top-level nodes stay at top level.
        if (result->isOfType(SoGroup::getClassTypeId())) {
            SoGroup *group = (SoGroup *)result;
            for (int i = 0; i < group->getNumChildren(); i++)
                writer->apply(group->getChild(i));
        } else {
            writer->apply(result);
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
        SoNode *newHead = targetVersion == 1.0f ? downgradeToV1(head) : downgradeToV2(head);
        converted.append(recreatePath(indices, newHead));
        path->unref();
    }
    writer->apply(converted, FALSE);
    converted.truncate(0);
}

int downgraderMain(int argc, char **argv) {
    getargs(argc, argv);
    SoInteraction::init();
    SoPathList *paths = new SoPathList;
    SoReadError::setHandlerCallback(readErrorCB, NULL);
    registerReadSubstitutes(targetVersion);

    SoInput *in = new SoInput;
    SoNode *root = NULL;
    bool opened = inputFileName == NULL || openNamedInput(in);
    bool readOk = opened && readAll(in, *paths, root);
    if (opened && inputFileName != NULL)
        in->closeFile();
    if (opened && !readOk) {
        fprintf(stderr, "%s: error reading %s; nothing written\n", programName, inputDescription().c_str());
        if (!readErrorText.empty())
            fprintf(stderr, "%s\n", readErrorText.c_str());
    } else if (opened && root == NULL && paths->getLength() == 0) {
        fprintf(stderr, "%s: %s holds no nodes or paths; nothing written\n", programName,
                inputDescription().c_str());
    }
    if (!readOk || (root == NULL && paths->getLength() == 0)) {
        if (root != NULL)
            root->unref();
        delete in;
        delete paths;
        return -1;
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

    platform::OutputFile outputFile;
    SoWriteAction *writer = new SoWriteAction;
    if (outputFileName != NULL) {
        std::string error;
        if (!outputFile.open(outputFileName, error)) {
            fprintf(stderr, "%s: cannot create output file \"%s\": %s\n", programName, outputFileName,
                    error.c_str());
            delete writer;
            if (root != NULL) {
                root->unref();
                root->unref();
            }
            delete in;
            delete paths;
            return -1;
        }
        writer->getOutput()->setFilePointer(outputFile.file());
    }

    if (targetVersion == 1.0f) {
        // "+" is not allowed in version-1.0 names.
        SoBase::setInstancePrefix("_");
        registerVersion1Classes();
        writer->getOutput()->setHeaderString("#Inventor V1.0 ascii");
    } else {
        writer->getOutput()->setHeaderString("#Inventor V2.0 ascii");
    }

    writeScene(writer, *paths, root);
    PathMatrixCache::forWriting().clear();
    writer->getOutput()->closeFile();

    int status = 0;
    if (outputFileName != NULL) {
        std::string error;
        if (!outputFile.commit(error)) {
            fprintf(stderr, "%s: cannot write output file \"%s\": %s\n", programName, outputFileName,
                    error.c_str());
            status = -1;
        }
    } else if (fflush(stdout) != 0 || ferror(stdout)) {
        fprintf(stderr, "%s: cannot write standard output\n", programName);
        status = -1;
    }

    delete writer;
    if (root != NULL) {
        root->unref();
        root->unref();
    }
    delete in;
    delete paths;
    return status;
}
