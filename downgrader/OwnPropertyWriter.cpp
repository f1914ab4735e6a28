#include "OwnPropertyWriter.h"

#include "SoVertexPropertyV2.h"

#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include <unordered_map>

namespace {

// Writes nodes of our own making into the output a write is using, as the
// toolkit's node fields do, apart from the traversal in progress (which may
// be a path's). The nodes written through it write nothing nested of
// their own through it.
SoWriteAction *nestedWriter(SoOutput *out) {
    static SoWriteAction *nested = nullptr;
    if (nested == nullptr || nested->getOutput() != out) {
        delete nested;
        nested = new SoWriteAction(out);
    }
    return nested;
}

struct PropertyGroup {
    int usesLeft = 0;
    SoNode *group = nullptr;
};

std::unordered_map<SoNode *, PropertyGroup> propertyGroups;

// The group of separate property nodes for this use of the node; null while counting.
SoNode *separatePropertyNodes(SoOutput *out, SoNode *node, SoVertexProperty *property) {
    PropertyGroup &converted = propertyGroups[node];
    if (out->getStage() == SoOutput::COUNT_REFS) {
        converted.usesLeft++;
        return nullptr;
    }
    if (converted.group == nullptr) {
        // Counted once for every use, so that later uses refer to the first.
        converted.group = SoVertexPropertyV2::convert(property);
        converted.group->ref();
        out->setStage(SoOutput::COUNT_REFS);
        for (int i = 0; i < converted.usesLeft; i++)
            nestedWriter(out)->continueToApply(converted.group);
        out->setStage(SoOutput::WRITE);
    }
    return converted.group;
}

void releaseAfterLastUse(SoNode *node) {
    auto found = propertyGroups.find(node);
    if (found != propertyGroups.end() && --found->second.usesLeft <= 0) {
        if (found->second.group != nullptr)
            found->second.group->unref();
        propertyGroups.erase(found);
    }
}

} // namespace

void writeAfterOwnProperty(SoWriteAction *writer, SoNode *node, SoVertexProperty *property, bool separateNodes,
                           const std::function<void()> &writeNode) {
    SoOutput *out = writer->getOutput();
    bool counting = out->getStage() == SoOutput::COUNT_REFS;
    SoNode *front = separateNodes ? separatePropertyNodes(out, node, property) : property;
    if (!counting) {
        out->indent();
        out->write("Separator {\n");
        out->incrementIndent();
    }
    if (front != nullptr)
        nestedWriter(out)->continueToApply(front);
    writeNode();
    if (!counting) {
        out->decrementIndent();
        out->indent();
        out->write("}\n");
        if (separateNodes)
            releaseAfterLastUse(node);
    }
}
