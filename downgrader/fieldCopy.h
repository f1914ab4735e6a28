#ifndef DOWNGRADER_FIELD_COPY_H
#define DOWNGRADER_FIELD_COPY_H

#include <Inventor/fields/SoField.h>

// Copies a field the way the older node forms expect: the value only when
// the source does not hold its default, the ignored flag always.
template <class FieldType>
void copyWithFlags(FieldType &target, const FieldType &source) {
    if (!source.isDefault())
        target = source;
    if (source.isIgnored())
        target.setIgnored(TRUE);
}

#endif
