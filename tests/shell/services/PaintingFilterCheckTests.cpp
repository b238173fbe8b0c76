/*
 * Checks how checkPaintingFilters deals with a graph that contains painting filters before it is
 * saved. Each test builds a small filter chain, passes a graph pointer that the check may replace
 * with another graph, and compares the result with the original. The option dialog is answered by
 * a scripted service, whose action posts the clicks to the message loop. Graphs are compared as
 * XML text, by filter counts and by rendered pixels.
 */
#include "tests/kit/GraphXmlTestSupport.h"
#include "tests/kit/ScriptedDialogService.h"
#include "shell/services/PaintingFilterCheck.h"
#include "shell/dialogs/OptionDialog.h"
#include "painting/BitmapEditorFilter.h"

namespace quill::test
{
    namespace
    {
        juce::String xmlText (GraphManager& graph)
        {
            return writeGraph (graph)->toString();
        }

        // A filter of result kind is left out even if its type index matches.
        int countOfType (GraphManager& graph, int type)
        {
            juce::ReferenceCountedArray<GenericFilter> filters;
            graph.getAllFilters (filters);
            int n = 0;
            for (auto* f : filters)
                n += f->getTypeIndex() == type && f->getKind() != GenericFilter::resultKind ? 1 : 0;
            return n;
        }
    }

    class PaintingFilterCheckTest : public StyleTest
    {
    protected:
        void SetUp() override
        {
            StyleTest::SetUp();
            // Comes after the base set-up and is undone before the base tear-down, so the painting
            // services live strictly inside the base fixture's lifetime.
            painting.emplace();   // the painting filter's class among the rest
        }

        void TearDown() override
        {
            painting.reset();
            StyleTest::TearDown();
        }

        /** source -> painting -> invert -> result. */
        GraphManager::Ptr makePaintedChain()
        {
            auto graph = makeChain();
            // Kept in a member so that a test can reach the filter later; each call replaces the
            // one from the chain before.
            painted = make<BitmapEditorFilter> (paintingFilterTypeIndex);
            // EXPECT rather than ASSERT, because ASSERT can only be used in a function that
            // returns void.
            EXPECT_NE (nullptr, painted);
            // Painted: a bitmap stroke (of no registered tool) and an inversion of the picture.
            painted->recordStrokeBegin (2, "none", {}, {}, juce::Colours::black, 0, 1, 0, 40, 30, 0, nullptr, nullptr);
            painted->recordStrokeEnd (0, 0);
            // Together with the invert filter that follows in the chain, this gives back the
            // source's own colours.
            painted->recordInvertImage();
            EXPECT_EQ (0, graph->insertFilterBefore (invert.get(), 0, painted.get(), "Painting"));
            return graph;
        }

        /** Answers the option dialog with the choice of that index, or cancels it (-1). */
        void answerWith (int choice)
        {
            ScriptedDialogService::Answer answer;
            answer.showDialog = true;
            answer.action = [this, choice]
            {
                // The clicks are posted, so they run from the message loop and not inside the
                // action. choice is captured by value because answerWith has returned by then, and
                // the dialog is looked up only when the message runs.
                juce::MessageManager::callAsync ([this, choice]
                {
                    auto& dialog = *dynamic_cast<OptionDialog*> (dialogs.getCalls().back().parent);
                    // Leaves before getToggle, which would otherwise be asked for index -1.
                    if (choice < 0)
                        return dialog.getCancelButton()->triggerClick();
                    dialog.getToggle (choice)->setToggleState (true, juce::sendNotification);
                    dialog.getOkButton().triggerClick();
                });
            };
            dialogs.addAnswer (answer);
        }

        ScriptedDialogService dialogs;
        // Declared after dialogs, so it is destroyed first and never refers to a service that is
        // gone.
        ScopedDialogService dialogScope { dialogs };
        std::optional<PaintingServices> painting;
        BitmapEditorFilter::Ptr painted;
    };

    TEST_F (PaintingFilterCheckTest, TheAnswersAndWhatTheySaveTheGivenGraphNeverChanges)
    {
        // paintingLeft counts bypassed filters too: bypass leaves 1 in the replaced graph, remove
        // leaves 0.
        struct Case { int choice; bool goesOn, replaced; int paintingLeft; };
        const Case cases[] = {
            { -1, false, false, 1 },   // cancel
            {  2, true,  false, 1 },   // save anyway
            {  0, true,  true,  0 },   // remove
            {  1, true,  true,  1 },   // bypass
        };

        for (auto& c : cases)
        {
            SCOPED_TRACE (c.choice);
            auto original = makePaintedChain();
            const auto before = xmlText (*original);
            const auto sourcePixels = render (*original);   // two inversions: the source's own pixels
            // A second pointer to the same graph: the check may redirect graph, while original
            // stays for comparison.
            GraphManager::Ptr graph = original;
            dialogs.clear();
            answerWith (c.choice);

            EXPECT_EQ (c.goesOn, checkPaintingFilters (graph));
            ASSERT_EQ (1u, dialogs.getCalls().size());
            EXPECT_EQ ("Quillmont", dialogs.getCalls()[0].title);
            EXPECT_EQ (before, xmlText (*original));
            // The bypass choice must set the mode in the replacement, so the original's painting
            // filter still has mode 0.
            EXPECT_EQ (0, painted->getBypassMode());
            EXPECT_EQ (c.replaced, graph != original);
            EXPECT_EQ (c.paintingLeft, countOfType (*graph, paintingFilterTypeIndex));
            EXPECT_EQ (1, countOfType (*graph, 2));

            // After cancel or save anyway, graph is still the original with its active painting
            // filter, so the checks below don't apply.
            if (! c.replaced)
                continue;

            juce::ReferenceCountedArray<GenericFilter> left;
            collectPaintingFilters (*graph, left);
            EXPECT_TRUE (left.isEmpty()) << "removed or bypassed";

            if (c.choice == 0)
            {
                // The chain around the removed filter stays connected: one inversion is left.
                auto image = render (*graph);
                ASSERT_NE (nullptr, image);
                ASSERT_NE (nullptr, sourcePixels);
                // sourcePixels was inverted twice and so equals the source; with the painting
                // removed, one inversion remains and each side is the source pixel inverted once.
                EXPECT_EQ (invertPixel (sourcePixels->getPixelWord (5, 7)), image->getPixelWord (5, 7));
            }
        }
    }

    TEST_F (PaintingFilterCheckTest, AGraphWithoutPaintingFiltersOrWithAllBypassedSavesWithoutAQuestion)
    {
        for (bool bypassed : { false, true })
        {
            auto original = bypassed ? makePaintedChain() : makeChain();
            if (bypassed)
                painted->setBypassMode (1);

            GraphManager::Ptr graph = original;
            EXPECT_TRUE (checkPaintingFilters (graph));
            EXPECT_EQ (original, graph);
        }
        // The list is not cleared between the two rounds, so being empty here covers both.
        EXPECT_TRUE (dialogs.getCalls().empty());
    }
}
