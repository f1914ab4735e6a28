#include "platform/Hardware.h"

#include "platform/AudioPort.h"

namespace platform {

bool audioHardwarePresent() { return audioOutput().hardwarePresent(); }

} // namespace platform
