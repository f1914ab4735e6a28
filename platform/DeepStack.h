#ifndef PLATFORM_DEEP_STACK_H
#define PLATFORM_DEEP_STACK_H

// The toolkit passes a change on from field to engine to field by recursion,
// about ten calls (over a kilobyte of stack) for every link of a chain of
// connections. A mechanism of a few thousand linked pieces then needs more
// than the 8 MB a main thread usually gets, and the first step of its motor
// ran the stack out. A program whose scenes can chain that far runs its whole
// body on a thread of its own whose stack is reserved large: only the part
// actually used is ever backed by memory.

#include <cstddef>
#include <functional>

namespace platform {

// A gigabyte of address room: a chain of some hundred thousand pieces, more
// than memory holds of their nodes.
const size_t DEEP_STACK_BYTES = size_t(1) << 30;

// Runs body(argc, argv) on a thread with a stack of `bytes` and returns what
// it returns; the calling thread only waits, with every signal blocked, so
// signals reach the body's thread (its own mask comes back afterwards). Runs the body directly when no such
// thread can be made.
int runOnDeepStack(int (*body)(int, char **), int argc, char **argv, size_t bytes = DEEP_STACK_BYTES);

// The same for a body without arguments: what a program does on its deep
// stack, run there by a test.
int runOnDeepStack(const std::function<int()> &body, size_t bytes = DEEP_STACK_BYTES);

} // namespace platform

#endif
