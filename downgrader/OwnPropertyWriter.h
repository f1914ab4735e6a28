#ifndef DOWNGRADER_OWN_PROPERTY_WRITER_H
#define DOWNGRADER_OWN_PROPERTY_WRITER_H

// Writes a node that carries its own vertex property after that property,
// both in a separator that exists only in the file. Made in the scene, one
// separator (and for version 1.0 one group of property nodes) per shape
// would more than double what a large scene holds while it is written.

#include <functional>

class SoNode;
class SoVertexProperty;
class SoWriteAction;

// With `separateNodes` (version 1.0) the property is written as the group
// of separate property nodes, made at the node's first use in a write and
// let go after its last; otherwise the property node itself is written.
// `writeNode` writes the node without its property.
void writeAfterOwnProperty(SoWriteAction *writer, SoNode *node, SoVertexProperty *property, bool separateNodes,
                           const std::function<void()> &writeNode);

#endif
