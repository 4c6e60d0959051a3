// The slice view's right-click menu: every item, read back from the built menu, decodes to what
// its text says; in particular "Pad 40" applies to pad 40 and is never taken for "Delete".
#include "editor/padeditor/KivSliceMenu.h"

#include <gtest/gtest.h>

#include <set>

// Walks every leaf item of the built menu, checking that ids are unique and that each decodes to
// the choice its text names, then decodes four raw results directly.
TEST (KivSliceMenu, EveryItemChoosesWhatItsTextSays)
{
    const auto menu = KivSliceMenu::build();
    std::set<int> ids;
    int pads = 0, deletes = 0;

    // The iterator's second argument descends into submenus, so the pad items under "Apply slice
    // to" are visited; the submenu entry itself is checked only by its text.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
        {
            EXPECT_EQ (item.text, "Apply slice to");
            continue;
        }

        EXPECT_TRUE (ids.insert (item.itemID).second) << "id " << item.itemID << " is used twice";
        const auto choice = KivSliceMenu::decode (item.itemID);
        if (item.text == "Delete")
        {
            ++deletes;
            EXPECT_EQ (choice.kind, KivSliceMenu::Choice::Kind::deleteSlice);
        }
        else
        {
            ++pads;
            ASSERT_TRUE (item.text.startsWith ("Pad ")) << item.text;
            EXPECT_EQ (choice.kind, KivSliceMenu::Choice::Kind::applyToPad) << item.text;
            // Item text counts pads from 1 while decode gives a zero-based pad, so "Pad 40" must
            // yield pad 39.
            EXPECT_EQ (choice.pad + 1, item.text.fromFirstOccurrenceOf ("Pad ", false, false).getIntValue()) << item.text;
        }
    }

    EXPECT_EQ (deletes, 1);
    EXPECT_EQ (pads, 64);

    struct Case { int result; KivSliceMenu::Choice::Kind kind; int pad; };
    // Results 40 and 64 decode to pads 39 and 63; 0, which a dismissed popup returns, and 65 both
    // decode to none with pad -1.
    for (auto c : { Case { 40, KivSliceMenu::Choice::Kind::applyToPad, 39 },
                    Case { 64, KivSliceMenu::Choice::Kind::applyToPad, 63 },
                    Case { 0, KivSliceMenu::Choice::Kind::none, -1 },
                    Case { 65, KivSliceMenu::Choice::Kind::none, -1 } })
    {
        const auto choice = KivSliceMenu::decode (c.result);
        EXPECT_EQ (choice.kind, c.kind) << c.result;
        EXPECT_EQ (choice.pad, c.pad) << c.result;
    }
}
