// Every node class the toolkit registers, one small scene each, through both
// targets: the output is read back by the plain toolkit in the checker's
// process and every named shape must keep its world bounding box.

#include "DowngraderRun.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoLists.h>
#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/engines/SoCompose.h>
#include <Inventor/engines/SoEngine.h>
#include <Inventor/fields/SoField.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <Inventor/nodekits/SoShapeKit.h>
#include <Inventor/nodes/SoCone.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoFile.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShape.h>
#include <Inventor/nodes/SoSphere.h>
#include <Inventor/nodes/SoTranslation.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

using namespace downgradertest;
using suitetest::ProgramResult;
using suitetest::TempDir;

namespace {

// Rows whose shapes cannot come back where they were, with the reason and
// what the conversion does instead; "1" or "2" is the target concerned.
const std::map<std::pair<std::string, std::string>, const char *> cannotKeepShapes = {
    // Version 1.0 has no level of detail. Without a camera the toolkit's
    // actions pick no single child (the box of the first is empty through
    // an LOD; a LevelOfDetail traverses all of them), while the conversion
    // writes a Switch on the first, most detailed child, as a near viewer
    // sees it.
    {{"LOD", "1"}, "a Switch on the first child"},
    {{"LevelOfDetail", "1"}, "a Switch on the first child"},
};

struct Row {
    std::string name; // what the row shows: a class name or a field case
    SoSeparator *scene;
};

// Values that make a class show what it does: transforms that move,
// switches that show a child, animations held still.
void setIfPresent(SoNode *node, const char *field, const char *value) {
    SoField *f = node->getField(field);
    if (f != nullptr)
        f->set(value);
}

SoNode *namedShape(SoNode *shape, const std::string &name) {
    shape->setName(name.c_str());
    return shape;
}

SoSeparator *rowScene(const std::string &id, SoNode *node) {
    SoSeparator *row = new SoSeparator;
    row->setName(id.c_str());
    SoCoordinate3 *coords = new SoCoordinate3;
    coords->point.set("[ 0 0 0, 1 0 0, 1 1 0, 0 1 0, 0 0 1, 1 0 1 ]");
    row->addChild(coords);
    row->addChild(namedShape(new SoCube, id + "a"));
    row->addChild(node);
    // Shows whether the class's effect reaches the shapes after it.
    row->addChild(namedShape(new SoSphere, id + "b"));
    return row;
}

// The file a File row names, in the scratch folder.
std::string includedFile(const std::string &id) {
    return sceneFile("Translation { translation 0 5 0 } DEF " + id + "f Cube { width 3 }");
}

SoNode *classInstance(SoType type, const std::string &id, const TempDir &dir) {
    SoNode *node = (SoNode *)type.createInstance();
    if (node->isOfType(SoFile::getClassTypeId())) {
        dir.write("part.iv", includedFile(id));
        setIfPresent(node, "name", "\"part.iv\"");
    }
    setIfPresent(node, "translation", "1 2 3");
    setIfPresent(node, "rotation", "0 0 1 0.5");
    setIfPresent(node, "scaleFactor", "2 2 2");
    setIfPresent(node, "location", "1 2 3");
    setIfPresent(node, "direction", "0 -1 0");
    setIfPresent(node, "on", "FALSE");
    setIfPresent(node, "whichChild", "0");
    setIfPresent(node, "coordIndex", "[ 0, 1, 2, -1, 0, 2, 3, -1 ]");
    setIfPresent(node, "numVertices", "[ 3, 3 ]");
    setIfPresent(node, "verticesPerRow", "2");
    setIfPresent(node, "verticesPerColumn", "2");
    setIfPresent(node, "string", "\"ab\"");
    if (node->isOfType(SoShape::getClassTypeId()))
        node->setName((id + "s").c_str());
    if (node->isOfType(SoGroup::getClassTypeId())) {
        SoGroup *group = (SoGroup *)node;
        // Child 0 for classes that show one child; then a translation that
        // shows whether the class keeps its state to itself.
        group->addChild(namedShape(new SoCone, id + "c"));
        SoTranslation *inside = new SoTranslation;
        inside->translation.setValue(0, 0, 4);
        group->addChild(inside);
    }
    if (node->isOfType(SoBaseKit::getClassTypeId())) {
        SoBaseKit *kit = (SoBaseKit *)node;
        const SoNodekitCatalog *catalog = kit->getNodekitCatalog();
        if (catalog->getPartNumber("shape") != SO_CATALOG_NAME_NOT_FOUND)
            kit->setPart("shape", namedShape(new SoCube, id + "k"));
        if (catalog->getPartNumber("transform") != SO_CATALOG_NAME_NOT_FOUND)
            kit->set("transform { translation 0 3 0 }");
        if (catalog->getPartNumber("childList") != SO_CATALOG_NAME_NOT_FOUND) {
            SoShapeKit *child = new SoShapeKit;
            child->setPart("shape", namedShape(new SoCone, id + "l"));
            kit->setPart("childList[0]", child);
        }
    }
    return node;
}

// Field cases beside the classes: connections from engines and fields
// whose ignore flag is set.
std::vector<Row> fieldRows(int &next) {
    std::vector<Row> rows;
    auto add = [&](const std::string &name, SoNode *node) {
        std::string id = "R" + std::to_string(next++) + "_";
        rows.push_back({name, rowScene(id, node)});
    };
    SoTranslation *moved = new SoTranslation;
    SoComposeVec3f *compose = new SoComposeVec3f;
    compose->x = 2;
    moved->translation.connectFrom(&compose->vector);
    add("Translation connected to an engine", moved);
    // Groups keep their connections in version 1.0; the switch must still
    // show the child the engine picks.
    SoNode *chooser = (SoNode *)SoType::fromName("Switch").createInstance();
    SoNode *calculator = (SoNode *)SoType::fromName("Calculator").createInstance();
    calculator->getField("a")->set("1");
    calculator->getField("expression")->set("\"oa = a\"");
    chooser->getField("whichChild")->connectFrom(((SoEngine *)calculator)->getOutput("oa"));
    ((SoGroup *)chooser)->addChild(namedShape(new SoCube, "R" + std::to_string(next) + "_hidden"));
    ((SoGroup *)chooser)->addChild(namedShape(new SoCone, "R" + std::to_string(next) + "_shown"));
    add("Switch connected to an engine", chooser);
    SoTranslation *ignored = new SoTranslation;
    ignored->translation.set("5 0 0 ~");
    add("Translation ignored", ignored);
    SoNode *color = (SoNode *)SoType::fromName("PackedColor").createInstance();
    color->getField("orderedRGBA")->set("0xff0000ff ~");
    add("PackedColor ignored", color);
    SoNode *style = (SoNode *)SoType::fromName("DrawStyle").createInstance();
    style->getField("lineWidth")->set("2.5");
    add("DrawStyle fractional lineWidth", style);
    return rows;
}

class EveryNodeClass : public suitetest::InventorTest {
  protected:
    static TempDir *dir;
    static std::vector<Row> rows;
    static std::map<std::string, std::string> rowOfId; // "R12_" -> row name
    static std::vector<std::string> notCreatable;

    static void SetUpTestSuite() {
        suitetest::InventorTest::SetUpTestSuite();
        dir = new TempDir;
        SoTypeList types;
        SoType::getAllDerivedFrom(SoNode::getClassTypeId(), types);
        std::set<std::string> names;
        for (int i = 0; i < types.getLength(); i++)
            names.insert(types[i].getName().getString());
        int next = 0;
        for (const std::string &name : names) {
            SoType type = SoType::fromName(name.c_str());
            // The reader makes UnknownNode for classes it does not know, with
            // their fields from the file; the conversion tests read such nodes.
            if (!type.canCreateInstance() || name == "UnknownNode") {
                notCreatable.push_back(name);
                continue;
            }
            std::string id = "R" + std::to_string(next++) + "_";
            rows.push_back({name, rowScene(id, classInstance(type, id, *dir))});
        }
        for (Row &row : fieldRows(next))
            rows.push_back(row);

        SoInput::addDirectoryFirst(dir->path().c_str());
        SoOutput out;
        out.openFile(dir->file("in.iv").c_str());
        SoWriteAction writer(&out);
        for (Row &row : rows) {
            row.scene->ref();
            rowOfId[row.scene->getName().getString()] = row.name;
            writer.apply(row.scene);
        }
        out.closeFile();
    }

    static void TearDownTestSuite() {
        for (Row &row : rows)
            row.scene->unref();
        rows.clear();
        delete dir;
        dir = nullptr;
    }

    // Converts the whole table for the target and returns the names of the
    // rows whose shapes moved, with what the checker said.
    static std::map<std::string, std::string> rowsThatMove(const std::string &version) {
        std::string out = "out" + version + ".iv";
        ProgramResult run = runDowngrader({"-v", version, "in.iv", out}, dir->path());
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        ProgramResult check = runChecker({"shapes", "in.iv", out}, dir->path());
        EXPECT_NE(check.exitStatus, 2) << "the toolkit cannot read the output: " << check.err;
        std::map<std::string, std::string> moved;
        std::istringstream lines(check.out);
        for (std::string line; std::getline(lines, line);) {
            std::string::size_type underscore = line.find('_');
            if (line.rfind("R", 0) != 0 || underscore == std::string::npos)
                continue;
            std::string row = rowOfId[line.substr(0, underscore + 1)];
            moved[row] += line + "\n";
        }
        EXPECT_NE(check.out.find(" named shapes"), std::string::npos) << check.out << check.err;
        return moved;
    }

    static void expectShapesInPlace(const std::string &version) {
        std::map<std::string, std::string> moved = rowsThatMove(version);
        for (const auto &entry : moved)
            EXPECT_TRUE(cannotKeepShapes.count({entry.first, version}))
                << entry.first << " moves its shapes in version " << version << ".0:\n" << entry.second;
        // A row listed as unable to keep its shapes must still be unable to.
        for (const auto &entry : cannotKeepShapes)
            if (entry.first.second == version)
                EXPECT_TRUE(moved.count(entry.first.first)) << entry.first.first << " keeps its shapes now";
    }
};

TempDir *EveryNodeClass::dir = nullptr;
std::vector<Row> EveryNodeClass::rows;
std::map<std::string, std::string> EveryNodeClass::rowOfId;
std::vector<std::string> EveryNodeClass::notCreatable;

TEST_F(EveryNodeClass, TableHoldsEveryRegisteredClass) {
    // Abstract classes have no instances a file could hold.
    SoTypeList types;
    SoType::getAllDerivedFrom(SoNode::getClassTypeId(), types);
    std::set<std::string> seen;
    for (const Row &row : rows)
        seen.insert(row.name);
    for (int i = 0; i < types.getLength(); i++) {
        std::string name = types[i].getName().getString();
        if (types[i].canCreateInstance() && name != "UnknownNode")
            EXPECT_TRUE(seen.count(name)) << name;
    }
    EXPECT_GT(rows.size(), 100u);
}

TEST_F(EveryNodeClass, Version1KeepsEveryShapeInPlace) { expectShapesInPlace("1"); }

TEST_F(EveryNodeClass, Version2KeepsEveryShapeInPlace) { expectShapesInPlace("2"); }

} // namespace
