// Pictures of the selector, texts in the pinned typeface: the 570 x 400 dialog's content with tabs,
// group bar and grid over the embedded textures, and a palette window. QUILL_UPDATE_GOLDENS=1
// rewrites tests/data/graphicselector.

#include "ui/graphicselector/GraphicSelectorLoaders.h"
#include "ui/graphicselector/GraphicSelectorWindows.h"
#include "core/AppProperties.h"
#include "shell/lookandfeel/MarvekLookAndFeel.h"
#include "tests/kit/ComponentPictures.h"
#include "tests/kit/PinnedTypeface.h"
#include "tests/kit/SharedDisplay.h"
#include "tests/kit/ShellTestEnvironment.h"
#include <gtest/gtest.h>

namespace quill::test
{
    namespace
    {
        // Registered during static initialisation, so it is in place before the tests run. Google
        // Test owns and deletes the environment; the variable exists only to make the call.
        [[maybe_unused]] auto* const pinnedFonts = ::testing::AddGlobalTestEnvironment (new PinnedFontsEnvironment);

        /** The embedded textures in two groups, as a brush library would build them. */
        GraphicSelectorModel::Ptr textureModel()
        {
            GraphicSelectorModel::Ptr m = new GraphicSelectorModel ("textures");
            m->addGroup (GraphicSelectorCategoryGroup::create ("Surfaces", 1));
            m->addGroup (GraphicSelectorCategoryGroup::create ("Media", 2));
            // Each word is both the category's name and the part of the file name that its loader
            // looks for, as in "texture_Canvas_01.jpg". The numbers must match the group ids added
            // above.
            struct { const char* word; int group; } words[] = { { "Canvas", 1 }, { "Cork", 1 }, { "Plaster", 1 }, { "Wall", 1 },
                                                               { "Paper", 2 }, { "Paint", 2 }, { "Pencil", 2 } };
            for (auto w : words)
            {
                auto c = GraphicSelectorCategory::create (w.word, {}, w.group, 0, new GraphicSelectorResourceBasedImageFactory (true, false));
                c->setSmallIconSize (90, 90);
                c->setLargeIconSize (90, 90);
                c->setLoader (new ResourceLoader ("texture_", w.word));
                m->addCategory (c);
            }
            return m;
        }

        // Each test creates this before its components, so the look and feel outlives everything
        // drawn with it.
        struct Look : ScopedPinnedLookAndFeel<MarvekLookAndFeel>
        {
            Look() : ScopedPinnedLookAndFeel (false) {}
        };
    }

    TEST (GraphicSelectorScreenshots, DialogContentWithTabsGroupBarAndGrid)
    {
        ScopedSettingsStore store (ScopedSettingsStore::clearAtBothEnds);
        Look look;
        auto model = textureModel();
        GraphicSelector selector;
        selector.setSize (570, 400);
        // The bits combine to 0x1F30, and clearing 0x1000 leaves 0x0F30. That includes 0x10, which
        // brings the OK and Cancel buttons, and leaves out 0x40, so the tabs are shown rather than
        // the category button.
        selector.setModel ((0x1920 | 0x610) & ~0x1000, 100, model.get());
        // The selection needs the model to be set first. It puts a selected cell into the picture.
        selector.getGrid().selectItem (model->getCurrentCategory()->getItem (2));
        expectPicture (selector, "graphicselector", "dialog-570x400");
    }

    TEST (GraphicSelectorScreenshots, Palette)
    {
        ScopedSettingsStore store (ScopedSettingsStore::clearAtBothEnds);
        // Keeps the palette a child of the parent component instead of a window on the desktop.
        AppSettings::set ("floatwindowsondesktop", false);
        Look look;
        juce::Component parent;
        parent.setSize (700, 500);
        auto model = textureModel();
        std::unique_ptr<GraphicSelectorPalette> palette (createGraphicSelectorPalette (&parent, 420, 300, "Brush palette",
                                                                                       model.get(), nullptr, 0x1920, 100));
        palette->setTopLeftPosition (10, 10);
        palette->setVisible (true);
        expectPicture (*palette, "graphicselector", "palette");
        // Takes the palette out of the parent before the unique_ptr deletes it.
        palette->detachFromParent();
    }

    TEST (GraphicSelectorScreenshots, CompactCategoryMenu)
    {
        ScopedSettingsStore store (ScopedSettingsStore::clearAtBothEnds);
        Look look;
        GraphicSelectorModel::Ptr model = new GraphicSelectorModel ("menu");
        XImage icon (24, 24, true);
        {
            juce::Graphics g (icon.getImage());
            g.setColour (juce::Colour (0xFF4682B4));
            g.fillEllipse (2.0f, 2.0f, 20.0f, 20.0f);
        }
        model->addGroup (GraphicSelectorCategoryGroup::create ("Surfaces", 1, &icon));
        model->addGroup (GraphicSelectorCategoryGroup::create ("Media", 2, &icon));
        // The categories need no items, as the menu lists only the categories themselves.
        for (auto [word, group] : { std::pair<const char*, int> { "Canvas", 1 }, { "Wall", 1 }, { "Paper", 2 }, { "Pencil", 2 } })
            model->addCategory (GraphicSelectorCategory::create (word, {}, group, 0, nullptr));

        GraphicSelector selector;
        selector.setSize (400, 300);
        selector.setModel (0x40, 100, model.get());
        auto menu = selector.buildCategoryMenu();
        // Two groups with two categories each give four entries.
        ASSERT_EQ (menu.getNumItems(), 4);
        // The menu opens its own desktop window. Comparing with this count is how the loop below
        // notices it, so the count has to be taken before the menu is shown.
        const int before = juce::Desktop::getInstance().getNumComponents();
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ 100, 100, 1, 1 }));
        juce::Component::SafePointer<juce::Component> window;
        // Waits up to 100 rounds of 20 ms, about 2 seconds, and takes the last desktop component
        // as the new window. The SafePointer turns null if the menu closes by itself.
        for (int i = 0; i < 100 && window == nullptr; ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            if (juce::Desktop::getInstance().getNumComponents() > before)
                window = juce::Desktop::getInstance().getComponent (juce::Desktop::getInstance().getNumComponents() - 1);
        }
        ASSERT_NE (window, nullptr);
        // The window is painted while it is still open. The menu is then dismissed, with some
        // message loop time to close, before the comparison, so a mismatch leaves no open menu
        // behind for later tests.
        const auto picture = paintOverWhite (*window);
        juce::PopupMenu::dismissAllActiveMenus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        expectMatchesGolden (XImage (picture), "graphicselector", "compact-menu");
    }
}
