#pragma once

// What the preferences tests share: a current project, the settings store, scripted boxes, a
// recording host for the parts around the pages and a recording project-level undo.

#include "app/preferences/PreferencesDialog.h"
#include "app/preferences/PreferencesHost.h"
#include "core/AppProperties.h"
#include "ui/browsers/ThumbnailModes.h"
#include "document/DocumentServices.h"
#include "document/DocumentState.h"
#include "document/ObjectFactories.h"
#include "document/Project.h"
#include "graph/RenderManager.h"
#include "graph/RenderOrderGenerator.h"
#include "model/ProjectStateSaver.h"
#include "tests/kit/ShellTestEnvironment.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

namespace quill::test
{
    /** A click as the mouse makes it, with the notices sent at once (triggerClick posts them). */
    inline void click (juce::Button& b)
    {
        b.setToggleState (b.getRadioGroupId() != 0 || ! b.getToggleState(), juce::sendNotificationSync);
    }

    /** The parts around the pages: every call recorded, the resize dialog scripted. */
    struct RecordingPreferencesHost : IPreferencesHost
    {
        void setThumbnailSize (int id) override                { calls.add ("thumbnails " + juce::String (id)); IPreferencesHost::setThumbnailSize (id); }
        void setViewportZoom (int mode) override               { calls.add ("zoom " + juce::String (mode)); zoom = mode; }
        int getViewportZoom() override                         { return zoom; }
        void showQuickStartGuide() override                    { calls.add ("quick start"); }
        void refreshUnitDisplay() override                     { calls.add ("unit display"); }
        bool hasAlternativeTabletDriver() override             { return tablet; }
        void switchTabletDriver (bool alt) override            { calls.add (alt ? "tablet alternative" : "tablet default"); }
        int getNumProcessors() override                        { return processors; }

        bool runSizeDialog (SizeSpec& size) override
        {
            calls.add ("size dialog");
            if (! nextSize.has_value())
                return false;
            size = *nextSize;
            nextSize.reset();
            return true;
        }

        juce::StringArray calls;
        int zoom = 1, processors = 6;
        bool tablet = false;
        std::optional<SizeSpec> nextSize;
    };

    /** Project-level undo as far as the dialog sees it: the scopes opened and how they closed. */
    struct RecordingUndo : IProjectUndoBackend
    {
        bool openSaver (ProjectStateSaver& s, bool suspend) override
        {
            opened.add (s.getDescription() + (suspend ? " (suspended)" : ""));
            return true;
        }
        void closeSaver (ProjectStateSaver& s) override        { closed.add (s.getDescription() + (s.isNoChange() ? " no change" : "")); }
        void takeDetachedSnapshot (ProjectStateSaver&, bool) override {}
        void suspendRendering (ProjectStateSaver&) override    {}
        void copySnapshot (ProjectStateSaver&, const ProjectStateSaver&) override {}
        bool isOutermost (const ProjectStateSaver&) const override { return ProjectStateSaver::getDepth() == 1; }

        juce::StringArray opened, closed;
    };

    class PreferencesTest : public ::testing::Test,
                            public ShellTestEnvironment
    {
    protected:
        PreferencesTest() : ShellTestEnvironment (ScopedSettingsStore::clearAtEnd)   // settings must not leak into the next test
        {
            registerObjectFactories();
            CurrentDocument::setProject (project.get());
            backendInstallation.emplace (undo);

            // Known render settings: a thread count without an entry would leave the render page
            // unable to validate.
            auto& generator = *RenderOrderGenerator::getInstance();
            generator.setAlgorithm (RenderOrderGenerator::spiral);
            generator.setNumThreads (4);
            generator.setPreviewTileWidth (256);
            generator.setPreviewTileHeight (256);
            generator.setFinalTileWidth (1024);
            generator.setFinalTileHeight (1024);
            setThumbnailMode (0);   // the browsers' mode is process-wide: every test starts in "Normal"
        }

        ~PreferencesTest() override
        {
            backendInstallation.reset();
            CurrentDocument::setProject (nullptr);
            RenderManager::resetForTesting();
        }

        CanvasSetup& canvas()   { return project->getCanvasSetup(); }

        /** Runs the dialog; the scripted window runs `inside` on the dialog, then answers. */
        int runDialog (int tab, std::function<void (PreferencesDialog&)> inside)
        {
            ScriptedDialogService::Answer answer;
            answer.action = [this, inside]
            {
                auto* d = dynamic_cast<PreferencesDialog*> (dialogs.getCalls().back().parent);
                ASSERT_NE (d, nullptr);
                shown = d;
                inside (*d);
            };
            dialogs.addAnswer (std::move (answer));
            return runPreferencesDialog (tab);
        }

        std::unique_ptr<Project> project { std::make_unique<Project>() };
        DocumentServices services;
        RecordingPreferencesHost host;
        PreferencesHost::Scoped hostInstallation { host };
        RecordingUndo undo;
        std::optional<InstalledProjectUndoBackend::Scoped> backendInstallation;
        PreferencesDialog* shown = nullptr;
    };
}
