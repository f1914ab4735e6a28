/*
 * Checks the menu table as plain data, together with the functions that word the Save item and
 * decide which items can be used. The table is walked menu by menu and item by item, with
 * separators treated apart because they are no commands. Sensitivity is worked out from a small
 * set of facts about the scene, so the tests need no window and no real scene.
 */
#include "panoscope/PanoscopeMenus.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using platform::MenuItemDef;

TEST(PanoscopeMenusTest, EveryIdentifierStandsOnceInTheTable) {
    // Menus and items share one range of identifiers, so both go into the same set; insert reports
    // false for a number that is already there.
    std::set<int> seen;
    std::vector<std::string> menus;
    for (int m = 0; m < panoscopeMenuCount; m++) {
        menus.push_back(panoscopeMenus[m].label);
        EXPECT_TRUE(seen.insert(panoscopeMenus[m].id).second) << panoscopeMenus[m].label;
        for (int i = 0; i < panoscopeMenus[m].itemCount; i++) {
            const MenuItemDef &item = panoscopeMenus[m].items[i];
            if (item.buttonType == platform::SEPARATOR)
                continue;
            EXPECT_TRUE(seen.insert(item.id).second) << item.label;
        }
    }
    EXPECT_EQ(menus, (std::vector<std::string>{"File", "Edit", "Viewing", "Selection", "Editors", "Manips", "Lights"}));
    // Together these three checks rule out gaps: 59 different numbers with 0 the lowest and 58 the
    // highest must be the whole range.
    EXPECT_EQ(seen.size(), 59u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 58);
}

TEST(PanoscopeMenusTest, ItemsHaveTheirLabelsTypesAndAccelerators) {
    // Holds pointers to the table's own entries, keyed by identifier, so a case can find its item
    // whichever menu it stands in.
    std::map<int, const MenuItemDef *> items;
    std::vector<std::string> fileOrder;
    for (int m = 0; m < panoscopeMenuCount; m++)
        for (int i = 0; i < panoscopeMenus[m].itemCount; i++) {
            const MenuItemDef &item = panoscopeMenus[m].items[i];
            // Only the first menu, File, has its order recorded, with a bar standing for a
            // separator so that the grouping is checked as well.
            if (m == 0)
                fileOrder.push_back(item.buttonType == platform::SEPARATOR ? "|" : item.label);
            if (item.buttonType != platform::SEPARATOR)
                items[item.id] = &item;
        }
    EXPECT_EQ(fileOrder, (std::vector<std::string>{"About...", "|", "New", "Open...", "Import...", "Save", "Save As...",
                                                   "|", "Read Environment...", "Save Environment...", "|", "Print...",
                                                   "Quit"}));
    struct Case {
        int id;
        const char *label;
        int type;
        const char *accelerator, *text;
    } cases[] = {
        {PS_NEW, "New", 1, "Alt <Key> n", "Alt+n"},
        {PS_SAVE_AS, "Save As...", 1, "Alt Shift <Key> s", "Alt+S"},
        {PS_QUIT, "Quit", 1, "Alt <Key> q", "Alt+q"},
        {PS_DELETE, "Delete", 1, "<Key> BackSpace", nullptr},
        {PS_PASTE, "Paste", 1, "Alt <Key> v", "Alt+v"},
        {PS_PICK_PARENT, "Pick Parent", 1, nullptr, nullptr},
        {PS_PICK_EDIT, "Pick/Edit", 2, nullptr, nullptr},
        {PS_FLY_VIEWER, "Fly", 3, nullptr, nullptr},
        {PS_SORTED_BLEND, "Sorted Blended Transparency", 3, nullptr, nullptr},
        {PS_TRACKBALL, "Trackball", 3, nullptr, nullptr},
        {PS_REPLACE, "Replace", 2, nullptr, nullptr},
        {PS_SHIFT_SELECTION, "Shift Selection", 3, nullptr, nullptr},
        {PS_HIDE_ICONS, "Hide all Icons", 1, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        // Checked first because indexing the map with a missing identifier would insert a null
        // pointer, which the next line would follow.
        ASSERT_TRUE(items.count(c.id)) << c.label;
        const MenuItemDef &item = *items[c.id];
        EXPECT_STREQ(item.label, c.label);
        EXPECT_EQ(item.buttonType, c.type) << c.label;
        // A null on either side becomes an empty string here, since a std::string cannot be built
        // from null; null and empty therefore count as equal.
        EXPECT_EQ(item.accelerator ? std::string(item.accelerator) : "", c.accelerator ? c.accelerator : "") << c.label;
        EXPECT_EQ(item.acceleratorText ? std::string(item.acceleratorText) : "", c.text ? c.text : "") << c.label;
    }
}

// Without a file name the label is the bare word. With one, only the part after the last slash is
// shown, so /home/u/models/scene.iv reads scene.iv.
TEST(PanoscopeMenusTest, TheSaveItemNamesTheCurrentFile) {
    EXPECT_EQ(psSaveLabel(nullptr), "Save");
    EXPECT_EQ(psSaveLabel("scene.iv"), "Save -> scene.iv");
    EXPECT_EQ(psSaveLabel("/home/u/models/scene.iv"), "Save -> scene.iv");
}

TEST(PanoscopeMenusTest, SensitivityFollowsTheSceneTheSelectionAndTheLights) {
    // Each set of facts starts from the type's defaults, and only what matters to it is changed.
    PsMenuFacts none, scene, selected, fullOfLights, roomForOne;
    scene.sceneHasChildren = true;
    selected.sceneHasChildren = selected.pathSelected = true;
    // Eight lights are the limit: with 7 another can still be added, with 8 the light items go
    // grey.
    fullOfLights.numLights = 8;
    roomForOne.numLights = 7;
    struct Case {
        // Saving and Pick All need a scene with children, and cutting, deleting, the colour editor
        // and View Selection need a selected path. Paste and Open work even with nothing there.
        int id;
        PsMenuFacts facts;
        bool sensitive;
    } cases[] = {
        {PS_SAVE, none, false},         {PS_SAVE, scene, true},         {PS_SAVE_AS, none, false},
        {PS_PICK_ALL, scene, true},     {PS_CUT, scene, false},         {PS_CUT, selected, true},
        {PS_DELETE, scene, false},      {PS_COLOR_EDITOR, selected, true}, {PS_VIEW_SELECTION, scene, false},
        {PS_PASTE, none, true},         {PS_DIR_LIGHT, roomForOne, true}, {PS_SPOT_LIGHT, fullOfLights, false},
        {PS_OPEN, none, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(psItemSensitive(c.id, c.facts), c.sensitive) << c.id;
}
