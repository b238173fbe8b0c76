// Options > Preferences > General from the main window: "XL" chosen, stored as its mode id and
// shown again when the page is reopened; the reopened page's picture, texts in the pinned typeface.

#include "tests/app/mainwindow/MainWindowFixture.h"
#include "app/mainwindow/CommandIds.h"
#include "app/preferences/PreferencesDialog.h"
#include "core/AppProperties.h"
#include "graph/RenderOrderGenerator.h"
#include "tests/kit/GoldenImages.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/SharedDisplay.h"
#include "ui/browsers/ObjectBrowserWidget.h"

namespace quill::test
{
    TEST_F (MainWindowTest, ThumbnailModeChosenOnTheGeneralPageIsStoredByIdAndShownAgain)
    {
        auto& generator = *RenderOrderGenerator::getInstance();
        // The generator is a singleton, so its thread count is kept here and put back at the end.
        const int threads = generator.getNumThreads();
        generator.setNumThreads (4);   // one the render page lists, so that OK goes through
        // Mode 0 is the starting point the checks below build on: "Normal" in the box and rows 40
        // pixels high.
        setThumbnailMode (0);
        open();

        // A browser widget alive in the program takes the new height at once.
        ObjectBrowserWidget browser (ObjectBrowserWidget::layerMode);
        browser.setSize (200, 200);
        // The least a browser row needs: a visible, unlocked layer with no parent, no children and
        // no picture for its one thumbnail slot.
        struct Row : juce::ReferenceCountedObject, IObjectBrowserElement
        {
            juce::String getName() const override                      { return "Layer"; }
            std::unique_ptr<XImage> getThumbnail (int) override        { return nullptr; }
            bool isVisible() override                                  { return true; }
            bool isLocked() override                                   { return false; }
            juce::ReferenceCountedObject* getElementObject() override  { return this; }
            void setParentElement (IObjectBrowserElement*) override    {}
            IObjectBrowserElement* getParentElement() override         { return nullptr; }
            int getCategory() override                                 { return 0; }
            int getChildCount() override                               { return 0; }
            IObjectBrowserElement* getChildElement (int) override      { return nullptr; }
            void addChildElement (IObjectBrowserElement*) override     {}
            void removeChildElement (IObjectBrowserElement*) override  {}
            void insertChildElement (int, IObjectBrowserElement*) override {}
            bool acceptsChildElement (IObjectBrowserElement*) override { return false; }
            int getThumbnailCount() override                           { return 1; }
            int getBrowserFlags() override                             { return 0; }
        };
        // The counted pointer keeps the layer alive while the test uses its address to find the
        // row again.
        juce::ReferenceCountedObjectPtr<Row> layer (new Row());
        browser.addLayerElement (layer.get());
        ASSERT_EQ (browser.findRow (layer.get())->getHeight(), 40);

        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };
        ScriptedDialogService::Answer choose;
        // Runs while the preferences command below is being performed, with the dialog found as
        // the parent of the latest recorded call. A failed ASSERT in here leaves only the action,
        // not the test.
        choose.action = [&]
        {
            auto* dialog = dynamic_cast<PreferencesDialog*> (dialogs.getCalls().back().parent);
            ASSERT_NE (dialog, nullptr);
            auto& box = dialog->generalPage.thumbnailBox;
            EXPECT_EQ (box.getText(), juce::String ("Normal"));
            // The position in the box is not the stored value: item 1 is "XL", and its mode id,
            // checked below, is 4.
            box.setSelectedItemIndex (1, juce::sendNotificationSync);
            EXPECT_EQ (box.getText(), juce::String ("XL"));
            EXPECT_TRUE (dialog->okPressed());
        };
        dialogs.addAnswer (std::move (choose));
        // The action has run and OK has stored the mode by the time this returns, so the checks
        // follow without turning the message loop.
        EXPECT_TRUE (content().perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::preferences)));
        EXPECT_EQ (getThumbnailMode(), 4);
        // The default of -1 is no mode checked here, so a setting that was never written cannot
        // pass for a stored one.
        EXPECT_EQ (AppSettings::getInt ("browsers.thumbnailmode", -1), 4);
        EXPECT_EQ (getThumbnailRowHeight(), 80);
        // The widget was made before the change, so its row going from 40 to 80 shows that
        // existing browsers are told, not just new ones.
        EXPECT_EQ (browser.findRow (layer.get())->getHeight(), 80);

        juce::Image shot;
        ScriptedDialogService::Answer reopen;
        reopen.action = [&]
        {
            auto* dialog = dynamic_cast<PreferencesDialog*> (dialogs.getCalls().back().parent);
            ASSERT_NE (dialog, nullptr);
            // The tab is found by its name, so the order of the pages does not matter.
            dialog->tabs.setCurrentTabIndex (dialog->tabs.getTabNames().indexOf ("General Settings"));
            EXPECT_EQ (dialog->generalPage.thumbnailBox.getText(), juce::String ("XL"));
            // Painted inside the action, while the dialog is certain to exist; the image outlives
            // it for the comparison.
            shot = paintOverWhite (*dialog);
        };   // then cancelled
        dialogs.addAnswer (std::move (reopen));
        EXPECT_TRUE (content().perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::preferences)));
        // An action that never ran, or left early at its ASSERT, would leave the image invalid.
        ASSERT_TRUE (shot.isValid());
        expectMatchesGolden (XImage (shot), "mainwindow", "preferences-general-thumbnails-xl");

        // The thumbnail mode is shared by the whole program, so it goes back to the value set at
        // the start.
        setThumbnailMode (0);
        generator.setNumThreads (threads);
    }
}
