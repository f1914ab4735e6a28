#ifndef PLATFORM_KIT_SEARCH_H
#define PLATFORM_KIT_SEARCH_H

#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodekits/SoBaseKit.h>

namespace platform {

// Applies a search that also goes into node kits' parts, which the toolkit's
// searches pass over by default, and leaves that setting as it was.
inline void searchIntoKits(SoSearchAction &search, SoNode *root) {
    const SbBool searchedChildren = SoBaseKit::isSearchingChildren();
    SoBaseKit::setSearchingChildren(TRUE);
    search.apply(root);
    SoBaseKit::setSearchingChildren(searchedChildren);
}

} // namespace platform

#endif
