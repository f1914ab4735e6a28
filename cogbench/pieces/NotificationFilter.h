#ifndef COGBENCH_NOTIFICATION_FILTER_H
#define COGBENCH_NOTIFICATION_FILTER_H

// One change inside a node kit reaches the kit along several paths: through
// each part's parent and through the part's own field, and each kit a level
// up doubles them again. All carry the stamp of the one change. A kit that
// passes on only the first arrival of each stamp has told everything above
// it, and the mechanism's deep pieces no longer multiply every step of it.

#include <Inventor/misc/SoNotification.h>

#include <cstdint>

class NotificationFilter {
  public:
    // TRUE for the first arrival of a change; FALSE for the ones after it.
    bool firstArrival(const SoNotList *list) {
        const uint32_t stamp = list->getTimeStamp();
        if (seen && stamp == lastStamp)
            return false;
        seen = true;
        lastStamp = stamp;
        return true;
    }

  private:
    bool seen = false;
    uint32_t lastStamp = 0;
};

#endif
