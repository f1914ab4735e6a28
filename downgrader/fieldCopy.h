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

// Marks a field default so that the writer leaves it out. A connection
// would still be written, after no value, which no reader takes: the field
// keeps the value it has now and lets go of its source.
inline void leaveOut(SoField &field) {
    if (field.isConnected()) {
        field.evaluate();
        field.disconnect();
    }
    field.setDefault(TRUE);
}

#endif
