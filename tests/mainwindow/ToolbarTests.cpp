#include "tests/mainwindow/MainWindowFixture.h"
#include "app/mainwindow/CommandIds.h"
#include "ui/viewports/ToolbarComponent.h"

namespace quill::test
{
    namespace
    {
        struct SizedItem : juce::Component
        {
            explicit SizedItem (int w) { setSize (w, 32); }
        };

        /** The toolbar's items as command identifiers, 0 for a separator, -2 for the indicator. */
        std::vector<int> toolbarCommands (QuillContentComponent& content)
        {
            std::vector<int> ids;
            auto& toolbar = content.getToolbar();
            for (int i = 0; i < toolbar.getItemCount(); ++i)
            {
                auto* item = toolbar.getItem (i);
                if (auto* b = dynamic_cast<juce::Button*> (item))
                    ids.push_back (b->getCommandID());
                else if (dynamic_cast<ToolbarSeparator*> (item) != nullptr)
                    ids.push_back (0);
                else
                    ids.push_back (-2);
            }
            return ids;
        }
    }

    TEST (ToolbarComponent, PacksItemsFromBothEnds)
    {
        ToolbarComponent strip;
        strip.setSize (800, 40);
        SizedItem a (32), gap (10), b (32), right (133);
        strip.clearItems();
        for (int round = 0; round < 2; ++round)       // clearing and adding again gives the same places
        {
            strip.clearItems();
            strip.addItem (&a, true);
            strip.addItem (&gap, true);
            strip.addItem (&b, true);
            strip.addItem (&right, false);
            EXPECT_EQ (a.getPosition(), juce::Point<int> (4, 4));
            EXPECT_EQ (gap.getX(), 38);
            EXPECT_EQ (b.getX(), 50);
            EXPECT_EQ (right.getX(), 663);
        }
        EXPECT_EQ (strip.getItemCount(), 3);
        EXPECT_EQ (strip.getItem (3), nullptr);

        strip.setSize (900, 40);
        EXPECT_EQ (right.getX(), 762);
        strip.clearItems();       // the items are not the strip's to delete
        EXPECT_EQ (strip.getNumChildComponents(), 0);
    }

    TEST_F (MainWindowTest, ToolbarShowsTheSetOfEachTabAndReusesItsButtons)
    {
        open();
        using namespace CommandIds;
        const std::vector<int> compositing { loadImage, save, 0, undo, undoHistory, redo, 0, useRenderArea, render, 0,
                                             simpleLayout, classicLayout, advancedLayout, 0, quickStartGuide };
        EXPECT_EQ (toolbarCommands (content()), compositing);
        auto* firstButton = content().getToolbar().getItem (0);
        EXPECT_EQ (content().getToolbarController().findItem (loadImage), firstButton);

        gui().getEditorTabs().setCurrentTabIndex (1);
        EXPECT_EQ (toolbarCommands (content()), (std::vector<int> { save, 0, undo, undoHistory, redo, 0, quickStartGuide }));
        gui().getEditorTabs().setCurrentTabIndex (3);
        EXPECT_EQ (toolbarCommands (content()), (std::vector<int> { quickStartGuide }));
        gui().getEditorTabs().setCurrentTabIndex (0);
        EXPECT_EQ (toolbarCommands (content()), compositing);
        EXPECT_EQ (content().getToolbar().getItem (0), firstButton);
    }

    TEST_F (MainWindowTest, PluginModeToolbarDropsFilesAndHelpAndEndsWithTheIndicator)
    {
        AppFlags::pluginMode = true;
        open();
        using namespace CommandIds;
        EXPECT_EQ (toolbarCommands (content()), (std::vector<int> { undo, undoHistory, redo, 0, useRenderArea, render, 0,
                                                                    simpleLayout, classicLayout, advancedLayout, -2 }));
        auto& toolbar = content().getToolbar();
        auto* indicator = toolbar.getItem (toolbar.getItemCount() - 1);
        EXPECT_EQ (indicator->getWidth(), 133);
        EXPECT_EQ (indicator->getHeight(), 26);
    }
}
