#pragma once

#include "document/DocumentServices.h"
#include "brushes/library/BrushCatalog.h"
#include "document/ObjectFactories.h"
#include <unistd.h>

// The main window over a fresh settings store in the standard layout, its texts in the pinned
// typeface.

#include "app/mainwindow/QuillContentComponent.h"
#include "app/mainwindow/QuillMainWindow.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"
#include "document/undo/ProjectLevelUndo.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderManager.h"
#include "painting/MacroRecorderImpl.h"
#include "shell/dialogs/PromptForFileName.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/ShellTestEnvironment.h"
#include "ui/publish/PublishStyleDialog.h"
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

    /** The top-level window of an open popup menu, null when none is open. */
    inline juce::Component* findOpenMenu (juce::Component& except)
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = desktop.getComponent (i); c != &except && c->isShowing() && dynamic_cast<juce::TooltipWindow*> (c) == nullptr)
                return c;
        return nullptr;
    }

    /** A small gradient photo written as a PNG file in the temporary folder. */
    /** A temporary folder of this process: test programs run side by side. */
    inline juce::File testTempFolder()
    {
        auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quill-mainwindow-" + juce::String ((int) ::getpid()));
        folder.createDirectory();
        static const struct Removal { juce::File f; ~Removal() { f.deleteRecursively(); } } removal { folder };
        return folder;
    }

    inline juce::File writePhotoFile (const juce::String& name = "mainwindow-photo.png", int width = 64, int height = 48)
    {
        juce::Image image (juce::Image::RGB, width, height, true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0, 0, juce::Colours::navy, (float) width, (float) height, false));
        g.fillAll();
        auto file = testTempFolder().getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
        return file;
    }

    /** An answer to the first box of the save-style dialog: it checks that the dialog shows that
        graph and sets `seen`. */
    inline ScriptedDialogService::Answer expectSaveStyleDialogOn (ScriptedDialogService& dialogs, GraphManager* graph, bool& seen)
    {
        ScriptedDialogService::Answer answer;
        answer.action = [&dialogs, graph, &seen]
        {
            auto* dialog = dynamic_cast<PublishStyleDialog*> (dialogs.getCalls().back().parent);
            ASSERT_NE (dialog, nullptr);
            EXPECT_EQ (dialog->getGraph(), graph);
            seen = true;
        };
        return answer;
    }

    struct MainWindowTest : ::testing::Test
    {
        MainWindowTest()
        {
            AppSettings::set ("layout.gui.mode", "std");
            registerObjectFactories();   // as start-up does: a project read back makes its objects
        }

        ~MainWindowTest() override
        {
            window = nullptr;
            AppFlags::pluginMode = false;
            juce::Typeface::clearTypefaceCache();
        }

        /** Builds the window (after the test set its flags and settings) and lays it out. */
        QuillMainWindow& open()
        {
            // A new window starts with no project steps of an earlier test.
            ProjectLevelUndo::getInstance()->clearHistory();
            window = std::make_unique<QuillMainWindow> (&quitTarget);
            usePinnedTypeface (content().getMarvekLookAndFeel());
            juce::Typeface::clearTypefaceCache();
            window->setVisible (true);
            content().restoreLayoutCurrentState();
            content().restoreStoredLayout();
            return *window;
        }

        QuillContentComponent& content()    { return *window->getContent(); }

        /** Whether the content reports the command active now. */
        bool isCommandActive (int commandID)
        {
            juce::ApplicationCommandInfo info (commandID);
            content().getCommandInfo (commandID, info);
            return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
        }
        StandardGUI& gui()                  { return *content().getStandardGUI(); }

        /** Runs the message loop until every queued render is done (at most 10 s), then for one
            display refresh (the graph editor's nodes take their pictures then). */
        void waitForRenders()
        {
            for (int i = 0; i < 200; ++i)
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
                if (RenderManager::getInstance()->getQueuedRequests().empty() && ! RenderExecutionThread::getInstance()->isRenderRunning())
                    break;
            }
            juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
        }

        ScopedSettingsStore settings { ScopedSettingsStore::clearAtBothEnds };
        ScopedFileNamePrompt fileNamePrompt;   // as start-up installs it
        DocumentServices documentServices;     // the canvas and document the sources size themselves by, as start-up installs them
        PaintingServices painting;             // so is the painting filter, which the painting tab uses
        ScopedBrushCatalogService brushCatalog;   // the brush palette's categories list the catalogue's brushes
        QuitTarget quitTarget;
        std::unique_ptr<QuillMainWindow> window;
    };
}
