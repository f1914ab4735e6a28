/*
 * Applies a list of part and value strings to a node kit, one set() call per entry, in order.
 */
#include "workspace/PartValues.h"

#include <Inventor/nodekits/SoBaseKit.h>

#include <string>

void setPartValues(SoBaseKit *kit, std::initializer_list<PartValue> values) {
    for (const PartValue &v : values) {
        // The toolkit's set() takes writable strings.
        std::string part(v.part), value(v.value);
        kit->set(part.data(), value.data());
    }
}
