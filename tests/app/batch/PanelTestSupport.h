#pragma once

#include "tests/app/batch/BatchTestSupport.h"
#include "tests/shell/services/FakeContentRoles.h"
#include "app/batch/BatchProcessingWidget.h"
#include "ui/viewports/Viewport2D.h"
#include "core/AppProperties.h"

namespace quill::test
{
    /** The main window as the batch panels see it: the viewports the test gives (or none) and
        the render area it sets. */
    struct ScriptedBatchContent : FakeContentRoles
    {
        Viewport2D* getViewport2D() const override                   { return mainViewport; }
        Viewport2D* getPropertyPanePreviewViewport() const override  { return previewViewport; }
        juce::Rectangle<int> getRenderArea() const override          { return renderArea; }
        juce::DocumentWindow* getMainWindow() const override         { return nullptr; }

        Viewport2D* mainViewport = nullptr;
        Viewport2D* previewViewport = nullptr;
        juce::Rectangle<int> renderArea;
    };

    /** The batch tab's widget over the engine fixture, with a fresh settings store and the
        scripted content installed. */
    class BatchPanelTest : public BatchEngineTest
    {
    protected:
        BatchPanelTest()
        {
            createAppProperties();
            getAppProperties()->clear();
            content.install();
        }

        ~BatchPanelTest() override
        {
            widget.reset();
            content.uninstall();
            getAppProperties()->clear();
            destroyAppProperties();   // never left to the process's end, after the library is gone
        }

        BatchProcessingWidget& makeWidget()
        {
            widget = std::make_unique<BatchProcessingWidget>();
            widget->setSize (900, 760);
            widget->loadSettings();
            return *widget;
        }

        /** Clicks Start on the panel's control and runs the loop until the batch reported its end
            (the panel idle again); true when it did within 60 s. */
        bool startAndWait (SimpleBatchProcessingUI& panel)
        {
            click (panel.getProgressControl().getStartButton());
            return runMessageLoopUntil ([&] { return ! panel.isRunning(); }, 60000) && (pump (100), true);
        }

        static void pump (int ms)   { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

        /** A click as the user makes it (its message handled). */
        static void click (juce::Button& button)   { button.triggerClick(); pump (30); }

        /** The box texts the dialog service was asked to show, in order. */
        juce::StringArray boxes() const
        {
            juce::StringArray texts;
            for (auto& c : dialogs.getCalls())
                texts.add (c.message);
            return texts;
        }

        ScriptedBatchContent content;
        std::unique_ptr<BatchProcessingWidget> widget;
    };
}
