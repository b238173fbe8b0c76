/*
 * Compares pictures of the publish dialog, its validation box and the mini graph with stored ones.
 * The dialog's tabs are captured from inside a scripted answer, which runs while updateStyle() has
 * the dialog open; the validation box is drawn by a service that replaces the fixture's for one
 * test; the mini graphs are built directly from graphs without a dialog. Fonts are pinned for the
 * whole run, so that text looks alike wherever the pictures are made.
 */
#include "tests/ui/publish/PublishTestSupport.h"
#include "tests/kit/ComponentPictures.h"
#include "tests/kit/PinnedTypeface.h"
#include "foundation/InterfaceImages.h"
#include "ui/grapheditor/GraphEditor.h"

using namespace quill;
using namespace quill::test;

namespace
{
    // The variable exists for its initialiser, which registers the environment before main()
    // starts the tests. The test framework takes ownership of the object, so it is not deleted
    // here.
    [[maybe_unused]] auto* const pinnedFonts = ::testing::AddGlobalTestEnvironment (new PinnedFontsEnvironment);

    /** The scripted service, but a message box is drawn as the program shows it and kept. */
    struct DrawingDialogService : ScriptedDialogService
    {
        void showMessageBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                             const juce::String& button, juce::Component* parent) override
        {
            // The base class still records the call and plays its script; the drawing comes on top
            // of that.
            ScriptedDialogService::showMessageBox (icon, title, message, button, parent);
            juce::AlertWindow box (title, message, icon);
            // The button is added before the snapshot because it is part of the box's layout. An
            // empty caption is drawn as "OK".
            box.addButton (button.isEmpty() ? "OK" : button, 1);
            drawn = std::make_unique<XImage> (box.createComponentSnapshot (box.getLocalBounds(), false));
        }
        // Null until a box has been shown; a further box replaces the picture.
        std::unique_ptr<XImage> drawn;
    };
}

TEST_F (PublishTest, ScreenshotsOfEachTabWithTheMiniGraph)
{
    auto sample = loadInterfaceImage ("sample.jpg");
    ASSERT_TRUE (sample.isValid());
    auto* style = addStyle ("Night Ink");
    auto picture = std::make_unique<XImage> (sample);
    style->setThumbnail (scaleImageToFit (picture.get(), 400, 300).get(), false);
    // The blend's input 1 stays open, which gives the pins page an input row, and the generator
    // "Sky" gives the sources page one.
    auto blend = make (3);
    auto sky = make (79);
    sky->setName ("Sky");
    graph->addFilter (blend.get());
    graph->addFilter (sky.get());
    ASSERT_EQ (0, graph->connectPins (invert->getOutputPin (0), blend->getInputPin (0)));

    GraphEditor editor;
    ScriptedDialogService::Answer answer;
    bool shown = false;
    // Runs while the dialog is open, which is the one moment its tabs can be captured. An ASSERT
    // in here leaves just the lambda, not the test.
    answer.action = [&]
    {
        auto* dialog = dynamic_cast<PublishStyleDialog*> (dialogs.getCalls().back().parent);
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getBounds().getWidth(), 850);
        EXPECT_TRUE (dialog->getMiniGraphFrame().isVisible());
        const char* names[] = { "publishing", "properties", "sources", "pins" };
        for (int i = 0; i < 4; ++i)
        {
            dialog->getTabControl().setCurrentTabIndex (i);
            // Gives the page time to lay itself out and paint after the tab change.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
            expectPicture (*dialog, "publish", juce::String ("tab-") + names[i], PictureBackground::none);
            if (i == 3)
            {
                // The pins page shows the filter of its first row.
                auto* marker = dialog->getMiniGraph().getMarker();
                ASSERT_NE (marker, nullptr);
                ASSERT_NE (marker->getTarget(), nullptr);
                EXPECT_EQ (marker->getTarget()->getFilter(), blend.get());
                auto* invertBox = dialog->getMiniGraph().findBox (invert.get());
                ASSERT_NE (invertBox, nullptr);
                EXPECT_LT (invertBox->getCentre().x, marker->getTarget()->getCentre().x) << "the blend follows the invert";
            }
        }
        // Reached only if no ASSERT above ended the lambda early, so the check after updateStyle()
        // also covers a dialog that never opened.
        shown = true;
    };
    dialogs.addAnswer (answer);
    // The answer does not confirm the dialog, so updateStyle() reports false and the pictures are
    // the whole result.
    EXPECT_FALSE (updateStyle (graph.get(), style, &editor));
    EXPECT_TRUE (shown);
}

TEST_F (PublishTest, ScreenshotOfTheValidationBox)
{
    // Declared before the scope that installs it, so it is destroyed after the scope has ended.
    DrawingDialogService drawing;
    ScopedDialogService scope (drawing);
    auto d = open();
    // Two inputs are wrong at once, an empty name and a major version of 0, and the picture shows
    // the box that results.
    d->getPublishingTab().getNameField().setText ({}, false);
    d->getPublishingTab().getMajorField().setText ("0", false);
    EXPECT_FALSE (d->validateInput());
    ASSERT_NE (drawing.drawn, nullptr);
    expectMatchesGolden (*drawing.drawn, "publish", "validation-box");
}

TEST_F (PublishTest, ScreenshotsOfTheMiniGraph)
{
    // Source and result only: one source box fills the strip.
    GraphManager::Ptr plain (new GraphManager());
    auto s = make<StyleSource> (0);
    plain->addFilter (s.get());
    ASSERT_NE (nullptr, resultOf (*plain)->getInputPinForInsert (s->getOutputPin (0), 1, 0));

    // Filters on three of the result's inputs, a generator feeding the blend.
    auto sky = make (79);
    graph->addFilter (sky.get());
    auto blend = make (3);
    graph->addFilter (blend.get());
    ASSERT_EQ (0, graph->connectPins (invert->getOutputPin (0), blend->getInputPin (0)));
    ASSERT_EQ (0, graph->connectPins (sky->getOutputPin (0), blend->getInputPin (1)));
    // Takes the result's next input, and the extra filter below the one after it, beside the link
    // the chain already has.
    ASSERT_NE (nullptr, resultOf (*graph)->getInputPinForInsert (blend->getOutputPin (0), 1, 1));
    auto extra = make (2);
    graph->addFilter (extra.get());
    ASSERT_EQ (0, graph->connectPins (source->getOutputPin (0), extra->getInputPin (0)));
    ASSERT_NE (nullptr, resultOf (*graph)->getInputPinForInsert (extra->getOutputPin (0), 1, 2));

    struct Case { const char* name; GraphManager* graph; GenericFilter* selected; };
    for (auto c : { Case { "minigraph-source-only", plain.get(), s.get() }, Case { "minigraph-layers", graph.get(), blend.get() } })
    {
        MiniGraphWidget widget;
        widget.setBackgroundColour (juce::Colours::white);
        widget.setSize (188, 142);
        buildMiniGraphFromGraph (&widget, c.graph);
        // Selecting comes after building, since the filter's box does not exist before. A fresh
        // widget for each case keeps the first graph out of the second picture.
        widget.selectFilter (c.selected);
        expectPicture (widget.getEditor(), "publish", c.name, PictureBackground::none);
    }
}
