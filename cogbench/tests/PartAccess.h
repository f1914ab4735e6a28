#ifndef COGBENCH_TESTS_PART_ACCESS_H
#define COGBENCH_TESTS_PART_ACCESS_H

// Reading any part of a node kit (public or not) through its part field,
// and holding new nodes for the length of a test.

#include <Inventor/fields/SoSFNode.h>
#include <Inventor/nodekits/SoBaseKit.h>

template <class T = SoNode>
T *partOf(SoBaseKit *kit, const char *name) {
    SoField *field = kit->getField(name);
    if (!field || !field->isOfType(SoSFNode::getClassTypeId()))
        return nullptr;
    SoNode *node = static_cast<SoSFNode *>(field)->getValue();
    return node && node->isOfType(T::getClassTypeId()) ? static_cast<T *>(node) : nullptr;
}

template <class T>
struct Held {
    T *node;
    Held() : node(new T) { node->ref(); }
    explicit Held(T *existing) : node(existing) { node->ref(); }
    ~Held() { node->unref(); }
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
    T *operator->() const { return node; }
    T *get() const { return node; }
};

#endif
