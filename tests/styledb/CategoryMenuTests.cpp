/*
 * Checks the menus made from the style tree by turning them into text and comparing that with an
 * expected line. The fixture's SetUp builds one small tree: user folders with two styles that
 * differ in pin masks, a history folder, and a shipped category. Each test fills a menu through a
 * builder, then asks the same builder what an item id stands for, so a builder must live as long
 * as the ids of its menu are in use.
 */
#include "tests/styledb/StyleDBTestSupport.h"
#include "styledb/CategoryMenuBuilder.h"
#include "styledb/StyleHistoryMgr.h"

namespace quill::test
{
    namespace
    {
        /** A menu as text: entries by caption, "-" for separators, sub-menus in braces. */
        juce::String describe (const juce::PopupMenu& menu)
        {
            juce::StringArray parts;

            // The iterator stays on one level by default; sub-menus are entered by the recursion
            // below, which puts their text in braces after the caption.
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            {
                auto& item = it.getItem();

                if (item.isSeparator)
                    parts.add ("-");
                else if (item.subMenu != nullptr)
                    parts.add (item.text + "{" + describe (*item.subMenu) + "}");
                else
                    parts.add (item.text);
            }

            return parts.joinIntoString (",");
        }
    }

    class CategoryMenuTest : public StyleDBTest
    {
    protected:
        void SetUp() override
        {
            StyleDBTest::SetUp();
            makeUserRoot();
            mine = db().addCategory (myStyles, "Mine", nullptr);
            empty = db().addCategory (myStyles, "Empty", nullptr);
            auto* history = myStyles->getParent()->addChild (new StyleHistoryFolder());
            history->addChild (new CategoryTreeItem (makeStyle ("Old", "old.style").get()));

            ink = makeStyle ("Ink", "ink.style");
            ink->setPinMasks (1, 1);
            curve = makeStyle ("Curve", "curve.style");
            curve->setPinMasks (2, 2);
            mine->addChild (new CategoryTreeItem (ink.get()));
            mine->addChild (new CategoryTreeItem (curve.get()));
            auto preset = makePreset ("Soft", "soft.preset", ink.get());
            // The preset goes below child 0, which is Ink only because Ink was added before Curve.
            mine->getChild (0)->addChild (new CategoryTreeItem (preset.get()));

            auto* shipped = db().addCategory (nullptr, "Shipped", nullptr);
            shipped->addChild (new CategoryTreeItem (makeStyle ("Curves only", "c.style").get()));
            // No pointer to this style is kept, so it is reached again through its node.
            shipped->getChild (0)->getItem()->setSystem (true);
            dynamic_cast<StyleDBGraphicsStyle*> (shipped->getChild (0)->getItem())->setPinMasks (2, 2);
        }

        CategoryTreeItem *mine = nullptr, *empty = nullptr;
        StyleDBGraphicsStyle::Ptr ink, curve;
    };

    TEST_F (CategoryMenuTest, OfferedFoldersLeadTheirSubMenusAndFolderOnlyMenusShowNoItems)
    {
        juce::PopupMenu offered;
        CategoryMenuBuilder builder;
        builder.addCategoryTree (offered, 100, true, "Move to", nullptr, true, db().findCategoryByPath ("User"));
        // Mine shows as a plain entry although it holds two styles, and the history folder is left
        // out.
        EXPECT_EQ ("Move to{User,-,My Styles{My Styles,-,Empty,Mine},Favorites}", describe (offered));

        // Ids count up from the one after the given 100, in menu order: User 101, My Styles 102,
        // Empty 103, Mine 104, Favorites 105. The next free id is therefore 106, and 100 itself
        // maps to nothing.
        EXPECT_EQ ("User", builder.getCategoryForItemId (101)->getCaption());
        EXPECT_EQ (mine, builder.getCategoryForItemId (104));
        EXPECT_EQ (nullptr, builder.getCategoryForItemId (100));
        EXPECT_EQ (nullptr, builder.getCategoryForItemId (999));
        EXPECT_EQ (nullptr, builder.createStyleFactoryForItemId (104));
        EXPECT_EQ (106, builder.getNextId());

        juce::PopupMenu whole;
        CategoryMenuBuilder all;
        all.addCategoryTree (whole, 0, false, {}, mine, false, nullptr);
        EXPECT_EQ ("Add a node from the category tree{User{User,-,My Styles},Shipped{Shipped,-,Curves only}}",
                   describe (whole));
    }

    TEST_F (CategoryMenuTest, StylesForPinsListOnlyWhatFitsAndDropEmptyFolders)
    {
        juce::PopupMenu images;
        CategoryMenuBuilder builder;
        builder.addStylesForPins (images, 1, 0, 10, nullptr);
        // Ink has mask 1 and fits; Curve and the shipped style have mask 2 and do not, so Shipped
        // disappears with its only entry. Ink's preset is not listed. Ids start after 10, which
        // makes Ink 11.
        EXPECT_EQ ("User{My Styles{Mine{Ink}}}", describe (images));
        auto factory = builder.createStyleFactoryForItemId (11);
        ASSERT_NE (nullptr, factory);
        EXPECT_EQ (ink.get(), factory->getItem());

        juce::PopupMenu any;
        CategoryMenuBuilder anyBuilder;
        const auto excluded = curve->getUuid();
        anyBuilder.addStylesForPins (any, 0, 0, 0, &excluded);
        // With both masks 0 the pins rule out nothing, so the shipped style returns, while Curve
        // is missing only because its id is excluded.
        EXPECT_EQ ("Shipped{Curves only},User{My Styles{Mine{Ink}}}", describe (any));
    }
}
