#pragma once

// The main window over a fresh settings store in the standard layout, its texts in the pinned
// typeface.

#include "app/mainwindow/QuillContentComponent.h"
#include "app/mainwindow/QuillMainWindow.h"
#include "app/core/AppFlags.h"
#include "app/core/AppProperties.h"
#include "tests/common/PinnedTypeface.h"
#include <gtest/gtest.h>

namespace quill::test
{
    /** The application object's part of the command table: the quit command. */
    struct QuitTarget : juce::ApplicationCommandTarget
    {
        juce::ApplicationCommandTarget* getNextCommandTarget() override     { return nullptr; }
        void getAllCommands (juce::Array<juce::CommandID>& c) override      { c.add (juce::StandardApplicationCommandIDs::quit); }
        void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo& info) override  { info.setInfo ("Quit", {}, "General", 0); }
        bool perform (const InvocationInfo&) override                       { return true; }
    };

    struct MainWindowTest : ::testing::Test
    {
        MainWindowTest()
        {
            createAppProperties();
            getAppProperties()->clear();
            AppSettings::set ("layout.gui.mode", "std");
        }

        ~MainWindowTest() override
        {
            window = nullptr;
            AppFlags::pluginMode = false;
            getAppProperties()->clear();
            destroyAppProperties();
            juce::Typeface::clearTypefaceCache();
        }

        /** Builds the window (after the test set its flags and settings) and lays it out. */
        QuillMainWindow& open()
        {
            window = std::make_unique<QuillMainWindow> (&quitTarget);
            if (auto typeface = getPinnedTestTypeface())
                content().getMarvekLookAndFeel().setDefaultSansSerifTypeface (typeface);
            juce::Typeface::clearTypefaceCache();
            window->setVisible (true);
            content().restoreLayoutCurrentState();
            content().restoreStoredLayout();
            return *window;
        }

        QuillContentComponent& content()    { return *window->getContent(); }
        StandardGUI& gui()                  { return *content().getStandardGUI(); }

        QuitTarget quitTarget;
        std::unique_ptr<QuillMainWindow> window;
    };
}
