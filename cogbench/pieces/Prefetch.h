#ifndef COGBENCH_PREFETCH_H
#define COGBENCH_PREFETCH_H

// prefetchLine: asks the processor to bring the cache line holding `address`
// into its nearest cache, without waiting for it.
//
// Written as an instruction the compiler must keep. To the compiler a
// prefetch changes no memory, so a function that does nothing else counts
// as doing nothing at all, and GCC drops every call to one that it has not
// inlined (it did so to the tick's whole look-ahead).

inline void prefetchLine(const void *address) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char *>(address)));
#else
    __builtin_prefetch(address);
    asm volatile("" : : "r"(address)); // keeps the call, and with it the prefetch
#endif
}

#endif
