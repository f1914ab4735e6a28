#ifndef COGBENCH_RESOURCE_LOOKS_H
#define COGBENCH_RESOURCE_LOOKS_H

// ResourceLooks: gives kit parts their looks from the resource file, the
// nodes every piece of a kind shares.
//
// The toolkit finds a user of a node by walking the node's whole list of
// users, so every user a shared look loses costs as many steps as there are
// pieces. Reading a scene loses many: a kit's read takes each part out and
// puts it back, and a piece's default axles and legs go when the file gives
// its own. While a scene is read (a ReadingScene lives) looks therefore wait,
// the parts they replace empty (or, under a switch, holding a stand-in);
// they are put in, once each, when the outermost ReadingScene ends. Each
// kit that asks for looks must call forget() as it goes.

#include <Inventor/SbString.h>

class SoInteractionKit;
class SoNode;

class ResourceLooks {
  public:
    // Gives the part the resource node of that name as default, now or once
    // the scene being read is in; a missing name leaves the part as it is.
    static void set(SoInteractionKit *kit, const char *part, const char *resourceName);
    static void set(SoInteractionKit *kit, const char *part, SoNode *look);

    // The look still waiting for the part, taken back from the wait (the
    // caller puts it in itself); null if none waits.
    static SoNode *takeWaiting(SoInteractionKit *kit, const char *part);

    // Drops what waits for a kit that is going.
    static void forget(SoInteractionKit *kit);

    // Looks waiting now (for tests).
    static int waiting();

    class ReadingScene {
      public:
        ReadingScene();
        ~ReadingScene();
        ReadingScene(const ReadingScene &) = delete;
        ReadingScene &operator=(const ReadingScene &) = delete;
    };

    // Letting a scene go costs the same: each piece that goes leaves every
    // look's list, and the toolkit searches that list from the front while
    // the pieces go newest first, from its end. While a LettingGo lives, the
    // search starts at the end (see ResourceLooks.cpp); elsewhere it is the
    // toolkit's own.
    class LettingGo {
      public:
        LettingGo();
        ~LettingGo();
        LettingGo(const LettingGo &) = delete;
        LettingGo &operator=(const LettingGo &) = delete;
    };

    // For tests: from now on every search for a user that leaves a node
    // adds the list entries it passes to `*steps`; null stops the count.
    static void countSearches(long *steps);
};

#endif
