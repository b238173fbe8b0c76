// The palette filters through graphs: mapping with a connected or an extracted palette (once per
// invalidation, tiles equal to the whole), the extractor's sorting, locking, saving and editing
// with the palette editor (live preview, cancel, one undo step), the generator, and the gradient.
#include "tests/filters/PaletteGraph.h"
#include "tests/kit/ScriptedDialogService.h"
#include "filters/colour/GradientFilter.h"
#include "filters/colour/PaletteFilters.h"
#include "colour/palettes/PaletteDetailEditor.h"
#include "kernels/PaletteKernels.h"
#include "model/ProjectStateSaver.h"

using namespace quill;
using test::PaletteGraph;

namespace
{
    // Builds a palette from literal ARGB words. The member PaletteGraph::paletteOf is something
    // else: it pulls the palette a filter publishes on its output pin.
    XPalette::Ptr paletteOf (std::initializer_list<juce::uint32> argb, const juce::String& name = "Mine")
    {
        return declared::namedPalette (name, argb);
    }

    // These casts are unchecked, so the filter passed in must have been created with the matching
    // type index: 9 for the mapping filter here, 25 for the extractor and 24 for the generator.
    MapToPaletteTransFilter& asMap (GenericFilter& f)       { return static_cast<MapToPaletteTransFilter&> (f); }
    PaletteExtractorTF& asExtractor (GenericFilter& f)      { return static_cast<PaletteExtractorTF&> (f); }
    PaletteGeneratorFilter& asGenerator (GenericFilter& f)  { return static_cast<PaletteGeneratorFilter&> (f); }
}

TEST_F (FilterTest, MapToPaletteUsesAConnectedPaletteWhateverItsSizeAndHidesTheExtractionSettings)
{
    PaletteGraph g (test::writeFilterPhoto());
    auto& map = g.addOnSource (9);
    // Eight colours are asked for while the palette connected below has two, so a picture with
    // exactly those two colours cannot have followed this setting.
    test::setNumber (map, 0, 8);
    EXPECT_TRUE (test::listed (map, 0));
    EXPECT_TRUE (test::listed (map, 1));

    auto& generator = g.add (24);
    g.connect (generator, map, 1);
    EXPECT_FALSE (test::listed (map, 0));
    EXPECT_FALSE (test::listed (map, 1));
    EXPECT_TRUE (test::listed (map, 2));

    // The render below must show these two colours although the pins were connected before the
    // palette was applied. The temporary pointer keeps its palette alive until the end of this
    // statement.
    asGenerator (generator).applyPalette (paletteOf ({ 0xff102030u, 0xfff0e0d0u }).get());
    auto image = PaletteGraph::render (map, 64, 3);
    ASSERT_NE (image, nullptr);
    std::set<uint32_t> opaque;
    // The photo also has pixels that are not fully opaque. Their words carry a lower alpha and can
    // never equal a palette entry with alpha 255, so they are left out of the comparison.
    for (auto w : test::distinctWords (*image))
        if ((w >> 24) == 255)
            opaque.insert (w);
    EXPECT_EQ ((std::set<uint32_t> { 0xff102030u, 0xfff0e0d0u }), opaque);
    // The mapping filter's image input was connected the whole time, so a count of zero shows that
    // the connected palette took the place of extraction altogether.
    EXPECT_EQ (0, asMap (map).getExtractionCount());
    EXPECT_EQ (0u, image->getPixelWord (1, 1)) << "the transparent corner stays transparent";
}

TEST_F (FilterTest, MapToPaletteExtractsOncePerInvalidationAndItsTilesEqualTheWholeAndTheKernel)
{
    PaletteGraph g (test::writeFilterPhoto());
    auto& map = g.addOnSource (9);
    test::setNumber (map, 0, 5);
    test::setNumber (map, 2, 3);
    test::setNumber (map, 3, 1);

    // The tiled render comes first, on a graph that has extracted nothing yet, so its four threads
    // all need the palette at the start. A count of one shows that they shared a single
    // extraction.
    auto tiled = PaletteGraph::render (map, 48, 4);
    ASSERT_NE (tiled, nullptr);
    EXPECT_EQ (1, asMap (map).getExtractionCount()) << "one extraction for every tile of the render";

    // Invalidating between the renders makes the second one calculate afresh. The count then goes
    // from 1 to 2, which ties extraction to invalidations and not to the number of requests.
    map.invalidate();
    auto whole = PaletteGraph::render (map);
    ASSERT_NE (whole, nullptr);
    EXPECT_EQ (2, asMap (map).getExtractionCount());
    EXPECT_TRUE (test::imagesEqual (*whole, *tiled));

    // The expected picture is made without the filter's own drawing: a palette is extracted from
    // the same input pin and the kernel maps the source picture in place. The arguments repeat the
    // settings above: 5 colours from property 0, 3 from property 2, and true for property 3.
    auto expected = g.sourcePicture();
    auto palette = GenericFilter::extractPaletteFromInputImage (nullptr, map.getInputPin (0), 5, 1);
    ASSERT_NE (palette, nullptr);
    EXPECT_EQ (5, palette->getColours().size());
    ASSERT_EQ (0, mapToPalette (expected.get(), palette.get(), 3, true, nullptr));
    EXPECT_TRUE (test::imagesEqual (*expected, *whole));
}

TEST_F (FilterTest, MapToPaletteHidesBlurEdgesWhenTheSimplificationRoundsToNothing)
{
    // The level is multiplied by the render scale and rounded: 1 at scale 1.0 stays 1 and lists
    // property 3, 1 at scale 0.4 gives 0.4 and rounds to 0, and level 0 is 0 at any scale. Each
    // case builds its own graph because the scale is set when the graph is constructed.
    for (auto [scale, level, shown] : { std::tuple { 1.0f, 1, true }, std::tuple { 0.4f, 1, false }, std::tuple { 1.0f, 0, false } })
    {
        PaletteGraph g (test::writeFilterPhoto(), scale);
        auto& map = g.addOnSource (9);
        test::setNumber (map, 2, level);
        EXPECT_EQ (shown, test::listed (map, 3)) << scale << " " << level;
    }
}

TEST_F (FilterTest, ExtractorSortsOnlyTheIndexArrayAndPublishesAgainWithoutExtracting)
{
    PaletteGraph g (test::writeFilterPhoto());
    auto& extractor = g.add (25);
    g.connect (*g.source, extractor, 0);

    // This first pull triggers the extraction. The pointer is kept so that the colour order can be
    // compared with the one after sorting.
    auto unsorted = PaletteGraph::paletteOf (extractor);
    ASSERT_NE (unsorted, nullptr);
    ASSERT_EQ (5, unsorted->getColours().size());
    EXPECT_EQ (1, asExtractor (extractor).getExtractionCount());

    // A second run without an invalidation keeps publishing the palette it extracted.
    RenderContext again (nullptr, juce::Rectangle<int> (0, 0, 10, 10));
    // The filter is run directly, past its output pin, to show that process itself reuses the
    // extracted palette. The count stays at 1.
    EXPECT_EQ (0, extractor.process (&again));
    EXPECT_EQ (1, asExtractor (extractor).getExtractionCount());
    ASSERT_NE (PaletteGraph::paletteOf (extractor), nullptr);

    test::setNumber (extractor, 3, 2);   // "Sort by Hue"
    auto byHue = PaletteGraph::paletteOf (extractor);
    ASSERT_NE (byHue, nullptr);
    EXPECT_EQ (test::wordsOf (unsorted->getColours()), test::wordsOf (byHue->getColours())) << "the colours keep their order";
    auto hues = byHue->getIndexes();
    // Sorting is visible only through the index array, so neighbours are looked up as
    // colour[index[i - 1]] and colour[index[i]]. Equal hues may follow each other in either order,
    // hence less-or-equal.
    for (int i = 1; i < hues.size(); ++i)
        EXPECT_LE (byHue->getColour (hues[i - 1]).getHue(), byHue->getColour (hues[i]).getHue());
}

TEST_F (FilterTest, ALockedExtractorRoundTripsAndPublishesItsColoursWithoutExtracting)
{
    PaletteGraph g (test::writeFilterPhoto());
    auto& extractor = g.add (25);
    g.connect (*g.source, extractor, 0);
    const auto mine = paletteOf ({ 0xff112233u, 0xff445566u, 0xff778899u });
    // Three colours are used because an extraction with the default settings gives five, so the
    // two sources cannot be mixed up by size.
    asExtractor (extractor).applyEditedState (true, mine.get());
    // The lock swaps the listed properties: the extraction setting at index 0 disappears and the
    // palette at index 2 appears. Unlocking further down reverses both.
    EXPECT_FALSE (test::listed (extractor, 0));
    EXPECT_TRUE (test::listed (extractor, 2));

    std::unique_ptr<juce::XmlElement> xml;
    ASSERT_EQ (0, extractor.saveToXml (xml));
    EXPECT_EQ ("1", xml->getStringAttribute ("locked"));

    // A second graph is used so that the lock and the colours can have come from the XML alone.
    // Its extractor has a connected source and could extract, which gives the count of zero below
    // its meaning.
    PaletteGraph h (test::writeFilterPhoto());
    auto& reloaded = h.add (25);
    h.connect (*h.source, reloaded, 0);
    ASSERT_EQ (0, reloaded.loadFromXml (xml.get()));
    EXPECT_TRUE (asExtractor (reloaded).isLocked());
    reloaded.invalidate();
    auto published = PaletteGraph::paletteOf (reloaded);
    ASSERT_NE (published, nullptr);
    EXPECT_EQ (test::wordsOf (mine->getColours()), test::wordsOf (published->getColours()));
    EXPECT_EQ (0, asExtractor (reloaded).getExtractionCount());

    // "Use Palette Extractor" shows the extraction settings again and extracts.
    juce::Array<FilterActionEntry> actions;
    reloaded.getFilterActions (actions);
    ASSERT_EQ (2, actions.size());
    EXPECT_EQ ("Use Palette Extractor", actions[0].caption);
    // The same action id works as a switch. On a locked extractor it drops the lock at once, with
    // no dialog scripted in this test; on an unlocked one it opens the palette editor, as the next
    // test shows.
    EXPECT_TRUE (reloaded.performFilterAction (PaletteExtractorTF::editManuallyAction));
    EXPECT_FALSE (asExtractor (reloaded).isLocked());
    EXPECT_TRUE (test::listed (reloaded, 0));
    EXPECT_FALSE (test::listed (reloaded, 2));
    ASSERT_NE (PaletteGraph::paletteOf (reloaded), nullptr);
    EXPECT_EQ (5, PaletteGraph::paletteOf (reloaded)->getColours().size());
    // The palette was pulled twice since the unlock, yet only one extraction took place.
    EXPECT_EQ (1, asExtractor (reloaded).getExtractionCount());

    // Missing or false attribute: unlocked.
    xml->removeAttribute ("locked");
    ASSERT_EQ (0, reloaded.loadFromXml (xml.get()));
    EXPECT_FALSE (asExtractor (reloaded).isLocked());
    // Saving writes "1", but loading accepts "yes" as true as well.
    xml->setAttribute ("locked", "yes");
    ASSERT_EQ (0, reloaded.loadFromXml (xml.get()));
    EXPECT_TRUE (asExtractor (reloaded).isLocked());
}

TEST_F (FilterTest, EditingThePaletteFollowsLiveCancelRestoresAndConfirmIsOneUndoStep)
{
    PaletteGraph g (test::writeFilterPhoto());
    auto& extractor = g.add (25);
    g.connect (*g.source, extractor, 0);
    auto extracted = PaletteGraph::paletteOf (extractor);
    ASSERT_NE (extracted, nullptr);

    juce::Array<FilterActionEntry> actions;
    extractor.getFilterActions (actions);
    ASSERT_EQ (2, actions.size());
    EXPECT_EQ ("Edit Palette Manually", actions[0].caption);
    EXPECT_EQ (18, actions[0].actionId);
    EXPECT_EQ (0, actions[0].flag);
    EXPECT_EQ ("Edit Palette...", actions[1].caption);
    EXPECT_EQ (19, actions[1].actionId);
    EXPECT_EQ (1, actions[1].flag);
    // An id that is not among the listed actions is refused with false.
    EXPECT_FALSE (extractor.performFilterAction (17));

    juce::UndoManager undo;
    // The undo manager is declared before the object that installs it, and the dialog service
    // before its scope, so that each outlives its installation when the locals are destroyed in
    // reverse order.
    InstalledProjectUndoManager::Scoped undoInstallation (undo);
    test::ScriptedDialogService dialogs;
    ScopedDialogService scoped (dialogs);
    ScopedPaletteEditor editor;
    test::CountingPreviews previews;
    ContentPreviews::Scoped shell (previews);
    // Reads the palette property anew on each call, so that the checks see the present value after
    // a live change, a cancel or an undo.
    auto colours = [&] { return declared::paletteValue (extractor, 2); };
    // Finds the editor through the most recent dialog call, which is already recorded when an
    // answer's action runs. Use it only inside such an action, while the dialog is open.
    auto content = [&] { return static_cast<PaletteDetailEditor*> (dialogs.getCalls().back().parent); };

    // Cancelled after a live change: the preview followed, then everything is as before.
    test::ScriptedDialogService::Answer cancel;
    // The action runs while the dialog is open, so its checks see the live state. No result is set
    // on this answer, and the filter treats that as a cancel; the confirming answer below sets 1.
    cancel.action = [&]
    {
        EXPECT_EQ (test::wordsOf (extracted->getColours()), test::wordsOf (content()->getEditedPalette().getColours()))
            << "the editor starts from the extracted palette";
        content()->setSelectedColour (juce::Colour (0xff00ff00u));
        EXPECT_EQ (0xff00ff00u, colours()->getColour (0).getARGB()) << "the live change reached the filter";
        EXPECT_EQ (0xff00ff00u, PaletteGraph::paletteOf (extractor)->getColour (0).getARGB()) << "and its output";
        EXPECT_GE (previews.refreshes.count ("refreshPreview"), 1);
        EXPECT_GE (previews.nodePreviews, 1);
    };
    dialogs.addAnswer (std::move (cancel));
    EXPECT_TRUE (extractor.performFilterAction (PaletteExtractorTF::editManuallyAction));
    ASSERT_EQ (1u, dialogs.getCalls().size());
    EXPECT_TRUE (dialogs.getCalls()[0].title.startsWith ("Palette Editor - "));
    EXPECT_EQ (0, colours()->getColours().size()) << "the empty palette is back";
    EXPECT_FALSE (asExtractor (extractor).isLocked()) << "a cancelled edit does not lock";
    EXPECT_FALSE (undo.canUndo());

    // Confirmed: locked with the edited colours, published, one step "Edit Palette".
    test::ScriptedDialogService::Answer confirm;
    confirm.result = 1;
    confirm.action = [&] { content()->setSelectedColour (juce::Colour (0xff0000ffu)); };
    dialogs.addAnswer (std::move (confirm));
    EXPECT_TRUE (extractor.performFilterAction (PaletteExtractorTF::editPaletteAction));
    EXPECT_TRUE (asExtractor (extractor).isLocked());
    // The editor again starts from the extracted palette, so the number of colours is unchanged
    // and just the selected entry, index 0, differs.
    ASSERT_EQ (extracted->getColours().size(), colours()->getColours().size());
    EXPECT_EQ (0xff0000ffu, colours()->getColour (0).getARGB());
    EXPECT_EQ (0xff0000ffu, PaletteGraph::paletteOf (extractor)->getColour (0).getARGB());
    EXPECT_EQ ("Edit Palette", undo.getUndoDescription());
    EXPECT_EQ (0, ProjectStateSaver::getDepth());

    // The single step must take back both the lock and the stored colours, since confirming
    // changed them together.
    ASSERT_TRUE (undo.undo());
    EXPECT_FALSE (asExtractor (extractor).isLocked());
    EXPECT_EQ (0, colours()->getColours().size());
    EXPECT_FALSE (undo.canUndo()) << "exactly one step";
}

TEST_F (FilterTest, GeneratorPublishesItsColoursOrThePaletteOfItsGeneratorInput)
{
    PaletteGraph g (test::writeFilterPhoto());
    auto& generator = g.add (24);
    auto own = PaletteGraph::paletteOf (generator);
    ASSERT_NE (own, nullptr);
    EXPECT_EQ ((std::vector<uint32_t> { 0xff000000u, 0xffffa500u, 0xffffffffu }), test::wordsOf (own->getColours()));
    EXPECT_EQ ("Default Palette", own->getName());

    juce::Array<FilterActionEntry> actions;
    generator.getFilterActions (actions);
    ASSERT_EQ (1, actions.size());
    EXPECT_EQ ("Edit Palette...", actions[0].caption);
    // Action ids belong to the filter type: 18 opens the editor here, while on the extractor it is
    // the manual-editing switch and 19 opens the editor.
    EXPECT_EQ (18, actions[0].actionId);
    EXPECT_EQ (1, actions[0].flag);

    // The generator input of an enclosing style: here the palette input of a mapping filter.
    auto& outside = g.add (24);
    asGenerator (outside).applyPalette (paletteOf ({ 0xff0a0b0cu }).get());
    auto& holder = g.add (9);
    auto& fed = asGenerator (g.add (24));
    // The generator reads through another filter's input pin without being wired to it. While that
    // pin has no connection it falls back to its own three default colours; once a palette arrives
    // there, it publishes that one.
    fed.setGeneratorInput (holder.getInputPin (1));
    fed.invalidate();
    EXPECT_EQ (3, PaletteGraph::paletteOf (fed)->getColours().size()) << "an unconnected input delivers nothing";
    g.connect (outside, holder, 1);
    // The connection was made on the holder and not on this generator, so the generator is
    // invalidated by hand before its palette is pulled again.
    fed.invalidate();
    EXPECT_EQ ((std::vector<uint32_t> { 0xff0a0b0cu }), test::wordsOf (PaletteGraph::paletteOf (fed)->getColours()));

    // Editing: cancel restores, confirm is one undo step.
    juce::UndoManager undo;
    InstalledProjectUndoManager::Scoped undoInstallation (undo);
    test::ScriptedDialogService dialogs;
    ScopedDialogService scoped (dialogs);
    ScopedPaletteEditor editor;
    test::ScriptedDialogService::Answer confirm;
    confirm.result = 1;
    confirm.action = [&] { static_cast<PaletteDetailEditor*> (dialogs.getCalls().back().parent)->setSelectedColour (juce::Colour (0xff123456u)); };
    dialogs.addAnswer (std::move (confirm));
    EXPECT_TRUE (generator.performFilterAction (PaletteGeneratorFilter::editPaletteAction));
    EXPECT_EQ (0xff123456u, PaletteGraph::paletteOf (generator)->getColour (0).getARGB());
    EXPECT_EQ ("Edit Palette", undo.getUndoDescription());
    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (0xff000000u, PaletteGraph::paletteOf (generator)->getColour (0).getARGB());
}

//==============================================================================
namespace
{
    struct GradientGraph
    {
        // Leaving out the colours and passing an empty list are different cases: the first leaves
        // the palette input unconnected, the second connects a palette without colours.
        explicit GradientGraph (const juce::File& photo, std::optional<std::vector<juce::uint32>> colours = {})
            : g (photo), gradient (g.add (54))
        {
            if (colours.has_value())
            {
                auto& generator = g.add (24);
                juce::Array<juce::Colour> list;
                for (auto w : *colours)
                    list.add (juce::Colour (w));
                auto palette = XPalette::createFromColours (list);
                asGenerator (generator).applyPalette (palette.get());
                g.connect (generator, gradient, 0);
            }
            g.show (gradient);
        }

        // Invalidates after the change so that the next image is drawn with the new value.
        void set (int index, int value)    { test::setNumber (gradient, index, value); gradient.invalidate(); }
        std::unique_ptr<XImage> image()    { return PaletteGraph::render (gradient); }

        // Must stay declared before the reference below, because members are initialised in
        // declaration order and the reference is obtained by adding a filter to this graph.
        PaletteGraph g;
        GenericFilter& gradient;
    };

    uint32_t at (const XImage& image, int x, int y)   { return image.getPixelWord (x, y); }
}

TEST_F (FilterTest, GradientColoursRepeatsDirectionsAndSize)
{
    const auto photo = test::writeFilterPhoto();

    {   // Black to white without a palette, the source's size, left to right.
        GradientGraph gg (photo);
        auto image = gg.image();
        ASSERT_NE (image, nullptr);
        EXPECT_EQ (juce::Rectangle<int> (0, 0, 300, 200), image->getBounds());
        EXPECT_EQ (0xff000000u, at (*image, 0, 100));
        EXPECT_GT (at (*image, 299, 100) & 0xffu, 250u);

        // 0 and 360 draw the same; 90 runs bottom to top.
        gg.set (0, 360);
        EXPECT_TRUE (test::imagesEqual (*image, *gg.image()));
        gg.set (0, 90);
        auto turned = gg.image();
        EXPECT_LT (at (*turned, 150, 199) & 0xffu, 70u);
        EXPECT_GT (at (*turned, 150, 0) & 0xffu, 185u);

        // Repeat 3: black, white, black, white, black, white evenly spread.
        gg.set (0, 0);
        gg.set (3, 3);
        auto repeated = gg.image();
        for (int i = 0; i < 6; ++i)
        {
            // Three black-to-white pairs make six stops with five equal gaps over 299 pixels, so
            // stop 1 lies at 59.8 and is sampled at x = 60. The level changes by about 4.3 per
            // pixel there, so rounding to a whole pixel stays well within the tolerance of 12.
            const int x = juce::jmin (299, (int) std::lround (i * 299.0 / 5.0));
            const auto level = at (*repeated, x, 100) & 0xffu;
            EXPECT_TRUE (i % 2 == 0 ? level < 12 : level > 243) << i << ": " << (int) level;
        }
    }

    {   // One colour is flat.
        GradientGraph gg (photo, std::vector<juce::uint32> { 0xff336699u });
        EXPECT_EQ ((std::set<uint32_t> { 0xff336699u }), test::distinctWords (*gg.image()));
        // Property 1 switches to the radial form, which must be just as flat with a single colour.
        gg.set (1, 1);
        EXPECT_EQ ((std::set<uint32_t> { 0xff336699u }), test::distinctWords (*gg.image()));
    }

    {   // An empty palette gives a transparent picture.
        GradientGraph gg (photo, std::vector<juce::uint32> {});
        EXPECT_EQ ((std::set<uint32_t> { 0u }), test::distinctWords (*gg.image()));
    }
}

TEST_F (FilterTest, GradientTilesEqualTheWholeAndAMapPicksColoursByBrightness)
{
    const auto photo = test::writeFilterPhoto();
    for (bool radial : { false, true })
    {
        // The last colour is half transparent, so the comparison covers changing alpha as well as
        // changing colour.
        GradientGraph gg (photo, std::vector<juce::uint32> { 0xffff0000u, 0xff00ff00u, 0x800000ffu });
        gg.set (1, radial ? 1 : 0);
        // A slanted angle makes the colour vary in both x and y, so a tile drawn with the wrong
        // offset in either direction would show in the linear case.
        gg.set (0, 37);
        auto whole = gg.image();
        // Without this the tiled request might be served from the result of the whole render
        // instead of being drawn again.
        gg.gradient.invalidate();
        auto tiled = PaletteGraph::render (gg.gradient, 64, 4);
        ASSERT_NE (tiled, nullptr);
        EXPECT_TRUE (test::imagesEqual (*whole, *tiled)) << radial;
    }

    // A mid-grey map pixel takes the middle colour and keeps its transparency.
    juce::Image grey (juce::Image::ARGB, 40, 30, false);
    // The grey level 0x80 is 128 / 255, or about 0.50, which falls on the second of three evenly
    // spaced colours, green. The alpha of 0x80 is there to be found again in the result.
    grey.clear (grey.getBounds(), juce::Colour (0x80808080u));
    const auto map = test::writeImageFile (grey, "grey.png");
    GradientGraph gg (photo, std::vector<juce::uint32> { 0xffff0000u, 0xff00ff00u, 0xff0000ffu });
    gg.g.connect (*gg.g.source, gg.gradient, 1);
    EXPECT_FALSE (test::listed (gg.gradient, 1)) << "no radial gradient on a map";
    // The source is switched from the photo to the grey picture after it has been wired to the map
    // input, so the gradient is invalidated before it is pulled.
    dynamic_cast<BaseImageSourceFilter&> (*gg.g.source).setImageFile (map.getFullPathName(), {}, {}, 0, nullptr);
    gg.gradient.invalidate();
    auto mapped = gg.image();
    ASSERT_NE (mapped, nullptr);
    // Pixel words hold premultiplied colour, so full green at alpha 0x80 is stored as roughly
    // 0x80. Dividing the alpha out again loses some precision, hence the bounds instead of exact
    // values.
    const auto c = juce::Colour (unpremultiplyARGB (at (*mapped, 10, 10)));
    EXPECT_NEAR (0x80, c.getAlpha(), 1);
    EXPECT_LT (c.getRed(), 8);
    EXPECT_GT (c.getGreen(), 245);
}
