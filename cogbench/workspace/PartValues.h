#ifndef COGBENCH_PART_VALUES_H
#define COGBENCH_PART_VALUES_H

// Starting values for a piece's parts, given as the toolkit's node-kit
// "set" strings ("strut1.originAxle", "origin -1.5 1 0"), in order.

#include <initializer_list>

class SoBaseKit;

struct PartValue {
    const char *part;
    const char *value;
};

void setPartValues(SoBaseKit *kit, std::initializer_list<PartValue> values);

#endif
