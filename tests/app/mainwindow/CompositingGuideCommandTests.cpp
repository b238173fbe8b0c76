// The add-guide command: the selector offers the last chosen guide, the new guide goes in front of
// the image, centred and active, as one undo step named "Add Compositing Guide"; cancelling adds
// nothing.
#include "tests/app/mainwindow/MainWindowFixture.h"
#include "tests/kit/EnvelopeTestHelpers.h"
#include "tests/kit/ScriptedDialogService.h"
#include "app/mainwindow/CommandIds.h"
#include "document/CompositingGuideObject.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "document/undo/ProjectLevelUndo.h"
#include "filters/guides/CompGuideSourceFilter.h"
#include "ui/guides/CompGuideSelector.h"

namespace quill::test
{
    // Walks the command three times, cancelled, accepted and cancelled again, then undoes. The
    // object count and the undo state are compared after these runs, because the return value
    // alone tells nothing about what was added.
    TEST_F (MainWindowTest, AddCompositingGuideIsOneUndoStep)
    {
        ScriptedDialogService script;
        ScopedDialogService scope (script);
        open();
        auto& undo = *ProjectLevelUndo::getInstance();
        // The undo history is one shared instance, so steps left from earlier work would make
        // canUndo() true after the cancelled run.
        undo.clearHistory();
        auto* variation = content().getProject()->getCurrentVariation();

        juce::ApplicationCommandInfo info (CommandIds::compositingGuide);
        content().getCommandInfo (CommandIds::compositingGuide, info);
        EXPECT_EQ (info.flags & juce::ApplicationCommandInfo::isDisabled, 0);
        const juce::ApplicationCommandTarget::InvocationInfo invocation (CommandIds::compositingGuide);

        // Cancelled: nothing added, no step.
        script.addAnswer (0);
        // perform() answers true although the dialog was cancelled: it says that the command was
        // handled, not that a guide was added.
        EXPECT_TRUE (content().perform (invocation));
        EXPECT_EQ (variation->getNumObjects(), 0);
        EXPECT_FALSE (undo.canUndo());

        ScriptedDialogService::Answer real;
        real.showDialog = true;
        // Passed as a copy, because the same answer is queued again for the second dialog.
        script.addAnswer (real);
        juce::String firstOffered;
        whenModalShows ([&] (juce::Component& modal)
        {
            auto* selector = findChildOfType<CompGuideSelector> (modal);
            ASSERT_NE (selector, nullptr);
            firstOffered = selector->getNameLabel().getText();
            // Rows count from zero, so row 1 is the second entry, the one whose guide is called
            // "Guide 2" below.
            selector->getListBox().selectRow (1);
            selector->getOkButton().triggerClick();
        });
        EXPECT_TRUE (content().perform (invocation));

        ASSERT_EQ (variation->getNumObjects(), 1);
        auto* guide = dynamic_cast<CompositingGuideObject*> (variation->getObject (0));
        ASSERT_NE (guide, nullptr);
        EXPECT_EQ (guide->getName(), "Guide 2");
        EXPECT_EQ (content().getActiveObject(), guide);
        EXPECT_EQ (guide->getGuideSource()->getGuideName(), "Guide 2");
        EXPECT_TRUE (undo.canUndo());
        EXPECT_EQ (undo.getUndoDescription(), "Add Compositing Guide");

        // Centred on the scaled canvas.
        auto& canvas = content().getProject()->getCanvasSetup();
        juce::AffineTransform t;
        float w = 0, h = 0;
        ASSERT_TRUE (guide->getGuideSource()->computeGuideTransform (t, w, h));
        // The guide's own size is taken off so that its middle lies on the canvas middle. For a
        // scaled canvas of 1000 by 600 and a guide of 200 by 100, x is 500 - 100 = 400 and y is
        // -(300 - 50) = -250; the sign of y is turned round.
        EXPECT_FLOAT_EQ (guide->getX(), (float) juce::roundToInt (canvas.getScaledWidth()) * 0.5f - w * 0.5f);
        EXPECT_FLOAT_EQ (guide->getY(), -((float) juce::roundToInt (canvas.getScaledHeight()) * 0.5f - h * 0.5f));

        // The next time the selector offers the guide chosen last.
        script.addAnswer (real);
        juce::String secondOffered;
        whenModalShows ([&] (juce::Component& modal)
        {
            auto* selector = findChildOfType<CompGuideSelector> (modal);
            ASSERT_NE (selector, nullptr);
            secondOffered = selector->getNameLabel().getText();
            selector->getCancelButton().triggerClick();
        });
        EXPECT_TRUE (content().perform (invocation));
        EXPECT_EQ (secondOffered, "Guide 2");
        EXPECT_NE (firstOffered, "");
        EXPECT_EQ (content().getProject()->getCurrentVariation()->getNumObjects(), 1);

        // Undo takes the guide away again.
        ASSERT_TRUE (undo.undoLastStep (true));
        // Read through the content again: undo puts another project in place, so the variation
        // pointer taken at the start must not be used here.
        EXPECT_EQ (content().getProject()->getCurrentVariation()->getNumObjects(), 0);
        undo.clearHistory();
    }
}
