/*
 * Checks the raw dumps that a final render leaves for its objects: their names, their bytes, which
 * objects and layers get one, and how a result is loaded again. The helpers build small graphs
 * from known images, so files can be compared with exact bytes or pixels. Tests of the writer
 * compute the graph on their own thread and then call the writer directly. The last tests run real
 * jobs, because what loadRenderResult returns depends on the kind and the outcome of the last job.
 * Plug-in mode is a global flag that suppresses the files, so tests that set it clear it again.
 */
#include "tests/kit/RenderExecutionTestSupport.h"
#include "graph/RenderResultFiles.h"
#include "core/AppFlags.h"
#include "platform/PlatformFolders.h"
#include "foundation/FreeImageLoader.h"
#include "tests/kit/LogCapture.h"

using namespace quill;
using namespace quill::test;

namespace
{
    using RenderResults = RenderTest;

    /** An object whose result filter has `layers` inputs; the inputs listed in `connected` are fed
        by sources of the given image (input 0 also gives the result). */
    TestRenderObject* addLayeredObject (TestVariation& variation, int layers, std::initializer_list<int> connected,
                                       const std::function<std::unique_ptr<XImage>()>& picture)
    {
        GraphManager::Ptr graph (new GraphManager());
        GenericFilter::Ptr result (new PassResult (layers));
        graph->addFilter (result.get());

        // An index that is not listed leaves its input open: { 0, 2 } with three layers gives a
        // gap at layer 1.
        for (int k : connected)
        {
            // The picture function is called once per source, so each source gets an image of its
            // own.
            GenericFilter::Ptr source (new FixedImageSource (picture()));
            graph->addFilter (source.get());
            source->invalidate();
            EXPECT_EQ (graph->connectPins (source->getOutputPin (0), result->getInputPin (k)), 0);
        }

        return variation.objects.add (new TestRenderObject (graph.get()));
    }

    /** Computes the whole result of an object's graph on this thread. */
    void computeResult (TestRenderObject& object)
    {
        auto* pin = object.graph->getResultFilter()->getOutputPin (0);
        pin->getResult (pin->getOutputArea());

        auto* result = object.graph->getResultFilter();

        // Input 0 gives the result, so asking for the result does not cover the other inputs. The
        // source behind each connected input is therefore asked for its own whole area.
        for (int k = 0; k < result->getNumInputPins(); ++k)
            if (auto* source = result->getInputPin (k)->getConnectedOutputPin())
                source->getResult (source->getOutputArea());
    }

    // A file that cannot be read gives an empty block rather than an error, which then differs
    // from the expected bytes.
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    juce::MemoryBlock bytes (std::initializer_list<int> values)
    {
        juce::MemoryBlock block;

        for (int v : values)
        {
            auto b = (juce::uint8) v;
            block.append (&b, 1);
        }

        return block;
    }

    std::unique_ptr<XImage> redAndHalfWhite()
    {
        auto image = std::make_unique<XImage> (2, 1, false);
        image->setPixelWord (0, 0, 0xffff0000);   // opaque red
        // Alpha and colours are all 0x80: white 255 scaled by 128/255 is 128.
        image->setPixelWord (1, 0, 0x80808080);   // half-transparent white, premultiplied
        return image;
    }

    juce::StringArray binFilesIn (const juce::File& folder)
    {
        juce::StringArray names;

        for (auto& f : folder.findChildFiles (juce::File::findFiles, false, "*.bin"))
            names.add (f.getFileName());

        // The order of a directory listing is not guaranteed, so names are sorted here, and lists
        // compared with them must be sorted the same way.
        names.sort (false);
        return names;
    }

    /** Runs a final render of the variation to its end. */
    void runFinalRender (TestVariation& variation)
    {
        // The callbacks are local, so the job has to be finished before this function returns. A
        // failed ASSERT leaves only this function; the calling test is marked as failed but
        // carries on.
        RecordingCallbacks callbacks;
        ASSERT_TRUE (RenderExecutionThread::getInstance()->startFinalSceneJob (&variation, &callbacks, {}, nullptr));
        ASSERT_TRUE (callbacks.waitForFinish());
        ASSERT_EQ (lastOf (callbacks.getLifecycle()), "finished");
    }
}

//==============================================================================
TEST_F (RenderResults, FolderLivesInTheUserDataFolder)
{
    const juce::File folder (getRenderResultsFolder());
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (folder, platform::getUserDataFolder().getChildFile ("RenderResults"));

    // The identifier mixes upper and lower case, while the file name has lower case only. Layer -1
    // means the whole result and adds no suffix; layer 12 adds "_12".
    juce::Uuid id ("0123456789abcdef0123456789ABCDEF");
    EXPECT_EQ (getRenderResultFileName (id, -1), "0123456789abcdef0123456789abcdef.bin");
    EXPECT_EQ (getRenderResultFileName (id, 12), "0123456789abcdef0123456789abcdef_12.bin");
}

TEST_F (RenderResults, TwoPixelDumpIsByteExact)
{
    TestVariation variation;
    auto* object = addLayeredObject (variation, 1, { 0 }, redAndHalfWhite);
    computeResult (*object);

    const juce::File folder (getRenderResultsFolder());
    clearRenderResults();
    writeFinalRenderResultFiles (variation, folder.getFullPathName());

    // Width 2 and height 1 as 32-bit little-endian numbers, then one word per pixel, also
    // little-endian: 0xffff0000 is stored as 00 00 FF FF. That makes 8 + 2 * 4 = 16 bytes.
    const auto expected = bytes ({ 0x02, 0, 0, 0, 0x01, 0, 0, 0, 0x00, 0x00, 0xFF, 0xFF, 0x80, 0x80, 0x80, 0x80 });
    EXPECT_EQ (bytesOf (folder.getChildFile (getRenderResultFileName (object->id, -1))), expected);
    // The result passes input 0 through, so the file of layer 0 holds the same bytes.
    EXPECT_EQ (bytesOf (folder.getChildFile (getRenderResultFileName (object->id, 0))), expected);

    // Read back: the same words.
    auto image = readRenderResultFile (folder.getChildFile (getRenderResultFileName (object->id, -1)));
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->getBounds(), Rect (2, 1));
    EXPECT_EQ (image->getPixelWord (0, 0), 0xffff0000u);
    EXPECT_EQ (image->getPixelWord (1, 0), 0x80808080u);
}

TEST_F (RenderResults, OneFilePerObjectAndConnectedLayer)
{
    TestVariation variation;
    auto picture = [] { return makeFilledImage (8, 4, 0xff102030); };

    // Three layers with the second unconnected: the result and layers 0 and 2.
    auto* layered = addLayeredObject (variation, 3, { 0, 2 }, picture);
    auto* hidden = addLayeredObject (variation, 1, { 0 }, picture);
    hidden->visible = false;
    auto* guide = addLayeredObject (variation, 1, { 0 }, picture);
    guide->category = 16;   // neither image object nor mesh
    auto* mesh = addLayeredObject (variation, 1, { 0 }, picture);
    mesh->category = 4;
    mesh->x = 1.5f; mesh->y = -2.5f; mesh->z = 3.0f;
    // An object without a graph must be skipped without disturbing the others.
    variation.objects.add (new TestRenderObject());   // no graph at all

    // The hidden object and the guide are computed as well, so their missing files are due to
    // visibility and category, not to a missing result.
    for (auto* o : { layered, hidden, guide, mesh })
        computeResult (*o);

    const juce::File folder (getRenderResultsFolder());
    clearRenderResults();
    writeFinalRenderResultFiles (variation, folder.getFullPathName());

    // Three files for the layered object and two for the mesh. A layer keeps the number of its
    // input: the third one is "_2", even though layer 1 has no file.
    juce::StringArray expected;
    expected.add (getRenderResultFileName (layered->id, -1));
    expected.add (getRenderResultFileName (layered->id, 0));
    expected.add (getRenderResultFileName (layered->id, 2));
    expected.add (getRenderResultFileName (mesh->id, -1));
    expected.add (getRenderResultFileName (mesh->id, 0));
    expected.sort (false);
    EXPECT_EQ (binFilesIn (folder), expected);

    // The position is kept beside the files.
    EXPECT_EQ (mesh->finalX, 1.5f);
    EXPECT_EQ (mesh->finalY, -2.5f);
    EXPECT_EQ (mesh->finalZ, 3.0f);
    // The hidden object got no files, and its kept position was not touched either.
    EXPECT_EQ (hidden->finalX, -1.0f);
}

// Pictures of several bands, several objects and layers, the files written side by side on four
// workers: each file holds the dump of its pin's whole picture, byte for byte.
TEST_F (RenderResults, BandedFilesHoldEachPicturesWholeDump)
{
    TestVariation variation;
    std::vector<TestRenderObject*> objects;
    // The sizes are 700 x 900, 737 x 850 and 774 x 800. They differ in their number of pixels, so
    // a file that received another object's picture would already have the wrong length.
    for (int i = 0; i < 3; ++i)
        objects.push_back (addLayeredObject (variation, 2, { 0, 1 }, [i] { return makeSmoothImage (700 + 37 * i, 900 - 50 * i); }));
    for (auto* o : objects)
        computeResult (*o);

    // The generator is shared by the process, so its number of workers is remembered and put back
    // after the write.
    const auto previousWorkers = RenderOrderGenerator::getInstance()->getNumThreads();
    RenderOrderGenerator::getInstance()->setNumThreads (4);
    const juce::File folder (getRenderResultsFolder());
    clearRenderResults();
    writeFinalRenderResultFiles (variation, folder.getFullPathName());
    RenderOrderGenerator::getInstance()->setNumThreads (previousWorkers);

    const auto copies = makeTempFolder ("copies");
    for (auto* o : objects)
    {
        auto* result = o->graph->getResultFilter();
        // Pairs each pin with the layer number in its file name: -1 for the result, 0 and 1 for
        // the sources.
        std::vector<std::pair<OutputPin*, int>> pins { { result->getOutputPin (0), -1 } };
        for (int k = 0; k < 2; ++k)
            pins.push_back ({ result->getInputPin (k)->getConnectedOutputPin(), k });

        for (auto [pin, layer] : pins)
        {
            const auto name = getRenderResultFileName (o->id, layer);
            auto picture = pin->getPreviewImage();
            ASSERT_NE (picture, nullptr);
            // The reference copy is written in one go from the same pin's picture, so the
            // comparison covers the header as well as the pixels.
            ASSERT_TRUE (FreeImageLoader::saveRawDump (copies.getChildFile (name).getFullPathName(), *picture));
            // EXPECT_TRUE with == keeps a failure short: it prints the file name instead of two
            // blocks of about 2.5 MB.
            EXPECT_TRUE (bytesOf (folder.getChildFile (name)) == bytesOf (copies.getChildFile (name))) << name;
        }
    }
    // Three objects with one result and two layers each: 3 * 3 = 9.
    EXPECT_EQ (binFilesIn (folder).size(), 9);
}

TEST_F (RenderResults, AFailedWriteIsLoggedForEachFile)
{
    TestVariation variation;
    auto* object = addLayeredObject (variation, 1, { 0 }, [] { return makeSmoothImage (300, 200); });
    computeResult (*object);

    // Only the parent folder is created, so no file can be opened at this path.
    const auto missing = makeTempFolder ("unwritable").getChildFile ("missing");
    // Must exist before the write, or the messages would be missed.
    LogCapture capture;
    writeFinalRenderResultFiles (variation, missing.getFullPathName());

    // Both files are reported, so the failure of one does not keep the writer from trying the
    // other.
    for (int layer : { -1, 0 })
        EXPECT_TRUE (capture.contains ("Render result \"" + missing.getFullPathName() + "/" + getRenderResultFileName (object->id, layer)
                                       + "\" could not be written")) << layer;
    // The writer does not create a missing folder.
    EXPECT_FALSE (missing.exists());
}

TEST_F (RenderResults, FilesAreWrittenAnewNotAppended)
{
    TestVariation variation;
    auto* object = addLayeredObject (variation, 1, { 0 }, redAndHalfWhite);
    computeResult (*object);
    const juce::File folder (getRenderResultsFolder());
    clearRenderResults();

    writeFinalRenderResultFiles (variation, folder.getFullPathName());

    // The object's picture changes; writing again without clearing replaces the old dump.
    auto* source = dynamic_cast<FixedImageSource*> (object->graph->getSourceFilter());
    source->image = makeFilledImage (3, 2, 0xff00ff00);
    // The pin has already computed a result from the old image; without this call, computeResult
    // could hand back that one.
    source->invalidate();
    computeResult (*object);
    writeFinalRenderResultFiles (variation, folder.getFullPathName());

    const auto file = folder.getChildFile (getRenderResultFileName (object->id, -1));
    // The new dump has 8 + 24 = 32 bytes. The old one had 16, so appending would have given 48.
    EXPECT_EQ (file.getSize(), 8 + 3 * 2 * 4);
    auto image = readRenderResultFile (file);
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->getBounds(), Rect (3, 2));
    EXPECT_EQ (image->getPixelWord (2, 1), 0xff00ff00u);
}

TEST_F (RenderResults, DamagedFilesAreRefused)
{
    const auto folder = makeTempFolder ("damaged");

    // Builds a dump with a freely chosen payload length, so that the sides in the header and the
    // real size can disagree.
    auto header = [] (int w, int h, int pixelBytes)
    {
        juce::MemoryOutputStream out;
        out.writeInt (w);
        out.writeInt (h);

        for (int i = 0; i < pixelBytes; ++i)
            out.writeByte ((char) 0x7f);

        return out.getMemoryBlock();
    };

    struct Case { const char* name; juce::MemoryBlock data; bool readable; };
    // A 3 x 2 picture needs 3 * 2 * 4 = 24 bytes after the header, and 23, 25 or a second dump
    // behind the first are all refused. A width of zero is refused although a bare header would
    // match its length, and a negative side although the payload has the size of the positive one.
    // For the huge sides, the byte count exceeds even a signed 64-bit number, so the size check
    // must not rely on a plain product. The last entry is shorter than one header field.
    const Case cases[] = {
        { "exact", header (3, 2, 24), true },
        { "short", header (3, 2, 23), false },
        { "long", header (3, 2, 25), false },
        { "twoDumps", [&] { auto b = header (3, 2, 24); const auto once = b; b.append (once.getData(), once.getSize()); return b; }(), false },
        { "zeroWidth", header (0, 2, 0), false },
        { "negative", header (-3, 2, 24), false },
        { "huge", header (0x7fffffff, 0x7fffffff, 16), false },
        { "noHeader", bytes ({ 1, 0, 0 }), false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto file = folder.getChildFile (juce::String (c.name) + ".bin");
        ASSERT_TRUE (file.replaceWithData (c.data.getData(), c.data.getSize()));
        auto image = readRenderResultFile (file);
        EXPECT_EQ (image != nullptr, c.readable);

        // Reached for the exact dump only; its payload is all 0x7f, so the last pixel is that byte
        // four times.
        if (image != nullptr)
            EXPECT_EQ (image->getPixelWord (2, 1), 0x7f7f7f7fu);
    }

    // A missing file gives null, the same answer as a damaged one.
    EXPECT_EQ (readRenderResultFile (folder.getChildFile ("missing.bin")), nullptr);
}

TEST_F (RenderResults, ClearingDeletesOnlyDumpsDirectlyInTheFolder)
{
    const juce::File folder (getRenderResultsFolder());
    folder.getChildFile ("a.bin").replaceWithText ("x");
    folder.getChildFile ("b.bin").replaceWithText ("x");
    folder.getChildFile ("notes.txt").replaceWithText ("x");
    // A dump one level down shows that clearing does not descend into subfolders.
    folder.getChildFile ("sub").createDirectory();
    folder.getChildFile ("sub/c.bin").replaceWithText ("x");

    clearRenderResults();

    EXPECT_TRUE (binFilesIn (folder).isEmpty());
    EXPECT_TRUE (folder.getChildFile ("notes.txt").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("sub/c.bin").existsAsFile());
}

TEST_F (RenderResults, PlugInModeWritesNothing)
{
    TestVariation variation;
    auto* object = addLayeredObject (variation, 1, { 0 }, redAndHalfWhite);
    computeResult (*object);
    const juce::File folder (getRenderResultsFolder());
    clearRenderResults();

    // The result is computed and the folder is empty by now, so only the flag can account for the
    // missing files.
    AppFlags::pluginMode = true;
    writeFinalRenderResultFiles (variation, folder.getFullPathName());
    AppFlags::pluginMode = false;

    EXPECT_TRUE (binFilesIn (folder).isEmpty());
}

//==============================================================================
namespace
{
    struct Document : IRenderDocument
    {
        explicit Document (IRenderVariation* v) : variation (v) {}
        IRenderVariation* getCurrentVariation() override { return variation; }
        IRenderVariation* variation;
        // Installs this object as the current document for as long as it lives. Members are
        // initialised in the order of their declaration, so the variation is already set when the
        // installation begins, and the installation is undone before the variation member goes
        // away.
        const RenderDocument::Scoped installation { *this };
    };
}

TEST_F (RenderResults, LoadingAfterAFinalRenderReadsTheFilesAndTheKeptPosition)
{
    TestVariation variation (16, 8);
    auto* object = addLayeredObject (variation, 2, { 0, 1 }, [] { return makeFilledImage (16, 8, 0xff445566); });
    object->x = 4.0f; object->y = -1.0f; object->z = 2.0f;
    Document document (&variation);

    runFinalRender (variation);

    object->x = 99.0f;   // moved after the render: the kept position answers
    float x = 0, y = 0, z = 0;
    // The flag `true` asks for the whole result, `false` for the layer given by the number. The
    // position comes back through x, y and z.
    auto whole = loadRenderResult (object->id, 0, true, x, y, z);
    ASSERT_NE (whole, nullptr);
    EXPECT_EQ (whole->getBounds(), Rect (16, 8));
    EXPECT_EQ (whole->getPixelWord (5, 5), 0xff445566u);
    EXPECT_EQ (x, 4.0f);
    EXPECT_EQ (y, -1.0f);
    EXPECT_EQ (z, 2.0f);

    EXPECT_NE (loadRenderResult (object->id, 1, false, x, y, z), nullptr);

    // No layer 2, no such object: none, outputs untouched.
    x = y = z = -7.0f;
    // The same object was just loaded with layers 0 and 1, so the missing layer alone leads to
    // null here.
    EXPECT_EQ (loadRenderResult (object->id, 2, false, x, y, z), nullptr);
    EXPECT_EQ (loadRenderResult (juce::Uuid(), 0, true, x, y, z), nullptr);
    EXPECT_EQ (x, -7.0f);

    // In plug-in mode a final render keeps no files, so there is nothing to load.
    AppFlags::pluginMode = true;
    // The first run left its dumps in the folder, and this job is started directly, not through
    // the queue. Without clearing, those old files would still be there to be found.
    clearRenderResults();   // as every final render request does first
    runFinalRender (variation);
    EXPECT_EQ (loadRenderResult (object->id, 0, true, x, y, z), nullptr);
    // Cleared after the load, so writing and loading both happen in plug-in mode.
    AppFlags::pluginMode = false;
}

TEST_F (RenderResults, LoadingAfterAPreviewReadsTheLiveGraph)
{
    TestVariation variation (16, 8);
    auto* object = addLayeredObject (variation, 2, { 0 }, [] { return makeFilledImage (16, 8, 0xff112233); });
    object->x = 3.0f;
    Document document (&variation);

    RecordingCallbacks callbacks;
    ASSERT_TRUE (RenderExecutionThread::getInstance()->startSceneJob (&variation, &callbacks, {}, SceneRenderMode::allObjects, nullptr));
    ASSERT_TRUE (callbacks.waitForFinish());
    // Has to hold before loading, since nothing can be loaded after a job that did not complete.
    ASSERT_TRUE (RenderExecutionThread::getInstance()->lastJobCompleted());

    float x = 0, y = 0, z = 0;
    auto whole = loadRenderResult (object->id, 0, true, x, y, z);
    ASSERT_NE (whole, nullptr);
    EXPECT_EQ (whole->getPixelWord (0, 0), 0xff112233u);
    // No final render has taken place, so this is the object's current position and not a kept
    // one.
    EXPECT_EQ (x, 3.0f);

    EXPECT_NE (loadRenderResult (object->id, 0, false, x, y, z), nullptr);
    EXPECT_EQ (loadRenderResult (object->id, 1, false, x, y, z), nullptr);   // not connected
}

TEST_F (RenderResults, NothingLoadsAfterAJobThatDidNotComplete)
{
    TestVariation variation (16, 8);
    auto* object = addLayeredObject (variation, 1, { 0 }, [] { return makeFilledImage (16, 8, 0xff112233); });
    Document document (&variation);

    GenericFilter::Ptr unsized (new TestInvert (0));
    RecordingCallbacks callbacks;
    // The job is accepted and reports an end, so neither a successful start nor a finished wait
    // shows that it completed. Loading has to depend on completion.
    ASSERT_TRUE (RenderExecutionThread::getInstance()->startPinJob (unsized->getOutputPin (0), &callbacks, {}, nullptr, false, nullptr));
    ASSERT_TRUE (callbacks.waitForFinish());

    float x = 0, y = 0, z = 0;
    EXPECT_EQ (loadRenderResult (object->id, 0, true, x, y, z), nullptr);
}
