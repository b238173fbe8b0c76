// Styles and presets arriving from the style browser, replacing and inserting, unpacking a style,
// the double-click question and the painting editor's filter (a scripted stand-in of type 22 here).

#include "tests/ui/grapheditor/GraphEditorTestSupport.h"
#include "graph/complex/ComplexFilter.h"
#include "graph/xml/ComplexFilterXml.h"
#include "styledb/IStyleFactoryProvider.h"
#include "styledb/StyleDBItem.h"
#include "styledb/StyleFactories.h"

namespace quill::test
{
    namespace
    {
        // A style database entry reduced to a name and two pin masks. Bit 0 stands for image pins
        // and bit 1 for curve pins, as the replacing test uses them; the default has the lowest
        // twenty bits set, so it does not restrict those kinds.
        struct NamedItem : StyleDBItem
        {
            explicit NamedItem (const juce::String& n, int in = 0xFFFFF, int out = 0xFFFFF)
                : StyleDBItem (n), inputMask (in), outputMask (out) {}
            void getItemInfo (StyleItemInfo&) override {}
            int getInputPinMask() override    { return inputMask; }
            int getOutputPinMask() override   { return outputMask; }
            int inputMask, outputMask;
        };

        /** Makes a built-in filter, or answers a code; an optional preset element. */
        struct ScriptedFactory : StyleDBStyleFactory
        {
            ScriptedFactory (StyleDBItem* item, int type, int code) : StyleDBStyleFactory (item), typeId (type), answer (code) {}
            int createFilter (GenericFilter::Ptr& out, GraphicsStyle::Ptr*) override
            {
                // A non-zero answer returns before anything is made, so out stays as the caller
                // passed it.
                if (answer != 0)
                    return answer;
                return quill::createFilter (typeId, &out);
            }
            // The factory keeps ownership, so the pointer is good only while the factory lives.
            // Null means that there is no preset.
            juce::XmlElement* getXml() override           { return preset.get(); }
            bool isStyle() override                        { return false; }
            bool isBuiltInFilter() override                { return true; }
            bool isSystem() override                       { return true; }
            bool isHistoryStyle() override                 { return false; }
            int typeId, answer;
            std::unique_ptr<juce::XmlElement> preset;
        };

        // Must be a juce::Component as well, because JUCE's drag details name the source as a
        // component and the receiver gets the factory from there.
        struct Provider : juce::Component, IStyleFactoryProvider
        {
            std::unique_ptr<StyleDBStyleFactory> getStyleFactory() override
            {
                // Each call makes a new factory from the current fields, so a test can change
                // typeId, answer or presetGuid between two drops.
                auto f = std::make_unique<ScriptedFactory> (item.get(), typeId, answer);
                // Without a guid the preset stays null and the drop counts as a plain style.
                if (presetGuid.isNotEmpty())
                {
                    f->preset = std::make_unique<juce::XmlElement> ("preset");
                    f->preset->setAttribute ("filterguid", presetGuid);
                }
                return f;
            }
            StyleDBItem::Ptr item { new NamedItem ("Soft Blur") };
            int typeId = 12, answer = 0;
            juce::String presetGuid;
        };

        /** The painting editor's filter as the graph makes it for "Edit": one image in, one out. */
        struct ScriptedBitmapEditor : ImageInOutFilter
        {
            // The type index is set by hand, since the test recognises the painting filter by its
            // 22.
            ScriptedBitmapEditor (const juce::String& n, const juce::String& d) : ImageInOutFilter (n, d)   { setTypeIndex (22); }
            static GenericFilter* make (const juce::String& n, const juce::String& d)
            {
                auto* f = new ScriptedBitmapEditor (n, d);
                // Runs once the constructor is done; the caller gets a filter that is ready to
                // use.
                f->initialize();
                return f;
            }
        };
    }

    TEST_F (EditorTest, ADroppedStyleBecomesANodeAtTheMouseInOneStep)
    {
        buildFixture();
        show();
        Provider provider;
        const int before = graph().getNumFilters();
        auto made = editor.createFilterFromStyle (&provider, 300, 320);
        // An ASSERT and not an EXPECT, because made is dereferenced further down.
        ASSERT_NE (made, nullptr);
        EXPECT_EQ (graph().getNumFilters(), before + 1);
        auto* node = nodeOf (made.get());
        ASSERT_NE (node, nullptr);
        // The drop point becomes the node's top left corner, not its centre.
        EXPECT_EQ (node->getPosition(), juce::Point<int> (300, 320));
        // The item's name from the provider is part of the step's text.
        EXPECT_EQ (undo.steps.joinIntoString ("|"), "Drop Soft Blur to Style Editor");
    }

    TEST_F (EditorTest, ACancelledOrFailingFactoryChangesNothingAndOnlyAFailureIsReported)
    {
        buildFixture();
        show();
        Provider provider;
        const int filters = graph().getNumFilters(), nodes = editor.getNumNodes();
        // 18 is the answer for a cancelled creation: no filter and no message either.
        provider.answer = 18;
        EXPECT_EQ (editor.createFilterFromStyle (&provider, 300, 320), nullptr);
        EXPECT_TRUE (dialogs.getCalls().empty());
        // Any box counted from here on comes from this second call, as the list was still empty
        // after the first.
        provider.answer = 16;
        EXPECT_EQ (editor.createFilterFromStyle (&provider, 300, 320), nullptr);
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_EQ (dialogs.getCalls()[0].message, "\nFailed to create Filter: .\n\nError:#16");
        // Graph and editor are both compared, because a half-finished drop could leave a filter
        // without a node or a node without a filter.
        EXPECT_EQ (graph().getNumFilters(), filters);
        EXPECT_EQ (editor.getNumNodes(), nodes);
        EXPECT_TRUE (undo.steps.isEmpty());
    }

    TEST_F (EditorTest, APresetOfAnotherFilterClassIsRefusedWithItsBox)
    {
        buildFixture();
        show();
        Provider provider;
        provider.presetGuid = "10000000000000000000000000000003";   // Invert's class, dropped on Blur
        juce::DragAndDropTarget::SourceDetails details ("Preset from StyleDB", &provider, {});
        auto* node = nodeOf (blur.get());
        // The node shows interest in the preset although the class is wrong; the refusal comes
        // only when it is dropped.
        ASSERT_TRUE (node->isInterestedInDragSource (details));
        node->itemDropped (details);
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_EQ (dialogs.getCalls()[0].message, "Applying a preset to a different style is not allowed.");
        EXPECT_EQ (dialogs.getCalls()[0].title, "Quillmont");
        EXPECT_TRUE (undo.steps.isEmpty());
        // The description decides: a node takes presets, while a style with the same source
        // component is not for it.
        EXPECT_FALSE (node->isInterestedInDragSource ({ "Style from StyleDB", &provider, {} }));
    }

    TEST_F (EditorTest, EditAttachesThePaintingFilterBehindTheOutputAndIsOfferedNoMoreThen)
    {
        const FilterClassRegistration standIn { 22, getFilterClassName (22), &ScriptedBitmapEditor::make };
        ASSERT_EQ (0, registerFilterClasses (&standIn, 1));
        struct Unregister { ~Unregister() { unregisterFilterClass (22); } } unregister;
        buildFixture();
        show();
        auto* node = nodeOf (invert2.get());
        ASSERT_TRUE (node->offersBitmapEdit());
        EXPECT_EQ (node->performCommand (5, nullptr), 3);
        // The first filter linked to the first output. Before the command that was the result, now
        // it is the painting filter.
        auto* painter = invert2->getOutputFilter (0, 0);
        ASSERT_NE (painter, nullptr);
        EXPECT_EQ (painter->getTypeIndex(), 22);
        EXPECT_EQ (undo.steps.joinIntoString ("|"), "Attach Bitmap Editor Filter");
        EXPECT_TRUE (nodeOf (painter)->isSelected());
        // The node is looked up again and not taken from the variable above, so the check does not
        // depend on the command keeping the same node object.
        EXPECT_FALSE (nodeOf (invert2.get())->offersBitmapEdit());   // it feeds the painting filter now

        // The double-click question is not asked either.
        auto* again = nodeOf (invert2.get());
        const juce::Point<float> body (80, 80);
        // The same position is given for the event and the press, with a click count of 2, all
        // relative to the node.
        again->mouseDoubleClick (mouseOn (*again, body, leftButton, body, false, 2));
        EXPECT_TRUE (dialogs.getCalls().empty());
    }

    TEST_F (EditorTest, DoubleClickingAnImageFilterAsksWhatToDoAndTheTitleBarCollapses)
    {
        buildFixture();
        show();
        auto* node = nodeOf (blur.get());
        // The answer has to be queued before the double-click, since the question is asked and
        // answered inside that call. It is the index of the button: 0 edits, 1 shows the page, 2
        // cancels.
        dialogs.addAnswer (2);   // Cancel
        const juce::Point<float> body (80, 80);
        node->mouseDoubleClick (mouseOn (*node, body, leftButton, body, false, 2));
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_EQ (dialogs.getCalls()[0].message, "Do you want to edit the image or show the property page?");
        EXPECT_EQ (dialogs.getCalls()[0].buttons.joinIntoString ("|"), "Edit the Image|Show the Property page|Cancel");
        EXPECT_TRUE (undo.steps.isEmpty());

        // Eight pixels from the top is within the title bar, while the 80 used before is in the
        // body.
        const juce::Point<float> title (60, 8);
        node->mouseDoubleClick (mouseOn (*node, title, leftButton, title, false, 2));
        EXPECT_TRUE (node->isCollapsed());
    }

    TEST_F (EditorTest, ReplacingAFilterTakesAFittingItemAndRefusesOneThatDoesNotFitWith14)
    {
        buildFixture();
        show();
        StyleDBItem::Ptr curves (new NamedItem ("Curves only", 2, 2));   // curve in, curve out
        // The factory would make type 2, the same filter that fits below. The refusal therefore
        // rests on the item's masks and not on the filter's real pins.
        ScriptedFactory unfitting (curves.get(), 2, 0);
        EXPECT_EQ (nodeOf (blur.get())->replaceFilter (&unfitting, curves.get()), 14);
        ASSERT_EQ (dialogs.getCalls().size(), 1u);
        EXPECT_EQ (dialogs.getCalls()[0].message, "This filter or style is not compatible with the current one.\nReplacing it is not possible.");
        // The refused filter still has its place in the graph.
        EXPECT_GE (graph().indexOfFilter (blur.get()), 0);

        StyleDBItem::Ptr images (new NamedItem ("Invert", 1, 1));
        ScriptedFactory fitting (images.get(), 2, 0);
        EXPECT_EQ (nodeOf (blur.get())->replaceFilter (&fitting, images.get()), 0);
        // The test's own reference keeps blur alive, so its address can still be looked up after
        // the graph has let go of it.
        EXPECT_EQ (graph().indexOfFilter (blur.get()), -1);
        // Found from the far end: Blur fed the first layer, so whatever feeds that layer now is
        // the replacement.
        auto* replacement = result().getInputPin (0)->getConnectedOutputPin()->getOwner();
        EXPECT_EQ (replacement->getTypeIndex(), 2);
        // The incoming link from Invert was carried over too, so the chain is whole on both sides.
        EXPECT_EQ (replacement->getInputPin (0)->getConnectedOutputPin(), invert->getOutputPin (0));
        EXPECT_TRUE (nodeOf (replacement)->isSelected());
        // One step in all; the refused attempt before left none.
        EXPECT_EQ (undo.steps.joinIntoString ("|"), "Replace Filter");
    }

    TEST_F (EditorTest, InsertingNextToTheSingleSelectedNodeIsOneStep)
    {
        buildFixture();
        show();
        StyleDBItem::Ptr item (new NamedItem ("Invert"));
        ScriptedFactory factory (item.get(), 2, 0);
        // Insertion needs one selected node as its reference and answers 1 without it.
        EXPECT_EQ (editor.insertFilter (&factory, 1), 1);   // nothing selected
        editor.selectFilter (invert2.get());
        // The sign gives the side: 1 inserts after, -1 before, and 0 is turned down with the same
        // code.
        EXPECT_EQ (editor.insertFilter (&factory, 0), 1);   // neither before nor after
        EXPECT_EQ (editor.insertFilter (&factory, 1), 0);
        auto* inserted = invert2->getOutputFilter (0, 0);
        ASSERT_NE (inserted, nullptr);
        // The new filter stands between Invert 2 and the result, which the next check confirms
        // from its other side.
        EXPECT_NE (inserted, &result());
        EXPECT_EQ (inserted->getOutputFilter (0, 0), &result());
        EXPECT_TRUE (nodeOf (inserted)->isSelected());
        // The previous insertion left its filter selected, so this one goes in front of that
        // filter. The chain is now Invert 2, newest, inserted, result.
        EXPECT_EQ (editor.insertFilter (&factory, -1), 0);   // before the new one
        EXPECT_EQ (inserted->getInputFilter (0)->getInputFilter (0), invert2.get());
        // Only the two successful calls left a step.
        EXPECT_EQ (undo.steps.joinIntoString ("|"), "Insert Filter|Insert Filter");
    }

    TEST_F (EditorTest, UnpackingAStyleNodeOpensItsFiltersIntoTheGraphAsOneStep)
    {
        // A style of its own source, Blur and Invert, as a style file holds it.
        GraphManager::Ptr inner (new GraphManager());
        // Type 0 is the source. The graph's own result filter is not added here; it is there from
        // the start and is fetched further down.
        auto innerSource = makeFilter (0), innerBlur = makeFilter (12), innerInvert = makeFilter (2);
        ASSERT_EQ (0, inner->addFilter (innerSource.get(), "Source"));
        ASSERT_EQ (0, inner->addFilter (innerBlur.get(), "Inner Blur"));
        ASSERT_EQ (0, inner->addFilter (innerInvert.get(), "Inner Invert"));
        ASSERT_EQ (0, inner->connectPins (innerSource->getOutputPin (0), innerBlur->getInputPin (0)));
        ASSERT_EQ (0, inner->connectPins (innerBlur->getOutputPin (0), innerInvert->getInputPin (0)));
        // The link to the result goes through getInputPinForInsert and not connectPins, because
        // its inputs are layers that are added as needed. Null would mean that no layer was made.
        ASSERT_NE (nullptr, inner->getResultFilter()->getInputPinForInsert (innerInvert->getOutputPin (0), 1, 0));
        std::unique_ptr<juce::XmlElement> element;
        // Writing the graph to XML and reading it back turns it into one filter that can be put
        // into another graph.
        ASSERT_EQ (0, createComplexFilterXml (*inner, element, true, nullptr, nullptr));
        GenericFilter::Ptr style;
        ASSERT_EQ (0, createComplexFilterFromXml (element.get(), -1, &style, nullptr));
        // Makes sure that the result is a composite filter; a plain one would have nothing to
        // unpack.
        ASSERT_NE (dynamic_cast<ComplexFilter*> (style.get()), nullptr);

        buildFixture();
        ASSERT_EQ (0, graph().addFilter (style.get(), "Style"));
        ASSERT_EQ (0, graph().connectPins (source().getOutputPin (0), style->getInputPin (0)));
        // The style becomes a branch of its own from the source to a further layer, beside the
        // fixture's chains.
        ASSERT_NE (nullptr, result().getInputPinForInsert (style->getOutputPin (0), 1, 0));
        show();
        // Counted with the style already added: the fixture's 5 filters and 1 make 6.
        const int filtersBefore = graph().getNumFilters();
        EXPECT_EQ (nodeOf (style.get())->performCommand (16, nullptr), 3);
        EXPECT_EQ (graph().indexOfFilter (style.get()), -1);
        EXPECT_EQ (nodeOf (style.get()), nullptr);
        // 6 - 1 + 2 = 7. The style's inner source is not counted, as the outer graph's source
        // takes its place.
        EXPECT_EQ (graph().getNumFilters(), filtersBefore - 1 + 2);   // the style goes, Blur and Invert come
        // Each filter has a node again, so the editor has followed the graph.
        EXPECT_EQ (editor.getNumNodes(), graph().getNumFilters());
        EXPECT_EQ (undo.steps.joinIntoString ("|"), "Unpack Style");
        EXPECT_TRUE (editor.getSourceColumn()[0]->isSelected());
    }
}
