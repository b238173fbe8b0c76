// PSD import: the key table, the pictures composed from layers, the loading strategies of image
// sources and the importers, over files written by our own PSD model.
#include "PsdProjectTestSupport.h"
#include "psd/PSDBlendModeTable.h"
#include "psd/PSDFileLoader.h"
#include "psd/PSDLayerComposer.h"
#include "psdproject/PSDFileImporter.h"
#include "psdproject/PSDFileImportDialog.h"
#include "psdproject/PSDShellEntryPoints.h"
#include "graph/sources/PSDFileLoadingStrategy.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "document/Object2D.h"
#include "foundation/BlendModes.h"
#include "foundation/ImageLoadingCtx.h"
#include "core/AppProperties.h"

using namespace quill;
using namespace quill::test;

namespace
{
    // Runs the importers against a test target that wraps the fixture's project. The target
    // records what was selected or opened, while objects and canvas are checked in the project
    // itself. The scoped settings store holds the dialog mode that tests set and read.
    class PSDImportTest : public DocumentTest
    {
    protected:
        ScopedSettingsStore settingsStore;

        // "Mid" lies wholly inside "Back", so multiply has something to act on. "Top" starts at x
        // 40, where "Back" ends, and therefore blends onto empty pixels. Together they span x 10
        // to 50 and y 20 to 40.
        std::vector<FixtureLayer> threeLayers() const
        {
            return { { "Back", 10, 20, 0xff204080, 30, 20, "norm", 255 },
                     { "Mid", 15, 25, 0x80402010, 20, 10, "mul ", 128 },
                     { "Top", 40, 22, 0xff808080, 10, 10, "scrn", 255 } };
        }

        TestImportTarget target { *project };
    };
}

TEST (PSDBlendModeTable, KeysMapBothWays)
{
    EXPECT_EQ (PSDBlendModeTable::getNumEntries(), 26);

    struct ToMode { const char* key; int mode; };
    // Several keys share one mode, and a key that is unknown or in the wrong letter case gives
    // normal.
    for (auto c : std::vector<ToMode> { { "mul ", blendMultiply }, { "norm", blendNormal }, { "dkCl", blendDarken },
                                        { "lgCl", blendLighten }, { "hMix", blendLighten }, { "div ", blendColorDodge },
                                        { "idiv", blendColorBurn }, { "smud", blendExclusion }, { "zzzz", blendNormal },
                                        { "MUL ", blendNormal } })
        EXPECT_EQ (PSDBlendModeTable::getModeForKey (c.key), c.mode) << c.key;

    struct ToKey { int mode; const char* key; };
    // The way back has one key per mode, so a round trip may change the key: "dkCl" reads as
    // darken, which is written as "dark". Modes without a PSD counterpart, such as xor, are
    // written as "norm".
    for (auto c : std::vector<ToKey> { { blendMultiply, "mul " }, { blendHue, "hue " }, { blendDarken, "dark" },
                                       { blendLighten, "lite" }, { blendScreen, "scrn" }, { blendXor, "norm" },
                                       { blendPaintNormal, "norm" }, { blendExclusion, "smud" } })
        EXPECT_EQ (PSDBlendModeTable::getKeyForMode (c.mode), c.key) << c.mode;
}

TEST_F (PSDImportTest, ComputedMergeEqualsBlendingByHandAndOverviewStacksTheLayers)
{
    auto layers = threeLayers();
    auto path = writeFixture ("merge", 60, 40, 0xffffffff, layers);
    PSDFileLoader loader (path.getFullPathName(), 0);
    auto file = loader.load (0, {});
    ASSERT_FALSE (loader.wasLoadFailed());

    juce::Rectangle<int> box;
    ASSERT_TRUE (PSDLayerComposer::getBounds (*file, box));
    EXPECT_EQ (box, juce::Rectangle<int> (10, 20, 40, 20));

    // By hand: each layer blended at its place in the bounding box with its mode and opacity.
    XImage expected (40, 20, true);
    // Must follow the order of the keys in threeLayers: "norm", "mul ", "scrn".
    const int modes[] = { blendNormal, blendMultiply, blendScreen };
    for (size_t i = 0; i < layers.size(); ++i)
    {
        auto img = solid (layers[i].width, layers[i].height, layers[i].colour);
        // Positions are relative to the box corner (10, 20): "Back" lands at (0, 0), "Mid" at (5,
        // 5) and "Top" at (30, 2). blendImages takes opacity in percent, so 128 becomes about
        // 50.2.
        blendImages (&expected, img.get(), layers[i].left - 10, layers[i].top - 20, modes[i], layers[i].opacity * 100.0f / 255.0f);
    }

    auto merged = PSDLayerComposer::computeMergedImage (*file, nullptr);
    ASSERT_NE (merged, nullptr);
    ASSERT_EQ (merged->getWidth(), 40);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (merged->getPixelWord (x, y), expected.getPixelWord (x, y)) << x << "," << y;

    auto overview = PSDLayerComposer::computeOverview (*file, nullptr);
    ASSERT_NE (overview, nullptr);
    // The overview is 50 pixels larger than the bounding box in both directions, which leaves room
    // for the shifted frames.
    EXPECT_EQ (overview->getWidth(), 40 + 50);
    EXPECT_EQ (overview->getHeight(), 20 + 50);
    EXPECT_EQ (overview->getPixelWord (40 + 5, 40 + 5) >> 24, 255u) << "the bottom layer is drawn at offset 40";
    EXPECT_EQ (overview->getPixelWord (5, 5), 0u) << "nothing above and left of the top frame";

    // A stop request before the first layer leaves the result empty.
    struct Stop : IQueryCanContinue { bool canContinue() override { return false; } } stop;
    // A stopped run still returns a picture, here with a transparent first pixel. A null result is
    // what the cases without a usable bounding box below give.
    EXPECT_EQ (PSDLayerComposer::computeMergedImage (*file, &stop)->getPixelWord (0, 0), 0u);

    // No layer with area: no picture (the start values would give an absurd size).
    auto flat = writeFixture ("flat", 8, 8, 0xff112233, { { "Group", 0, 0, 0, 0, 0 } });
    PSDFileLoader flatLoader (flat.getFullPathName(), 0);
    EXPECT_EQ (PSDLayerComposer::computeMergedImage (*flatLoader.load (0, {}), nullptr), nullptr);

    // Two small layers far apart would ask for a picture larger than any file may have.
    auto apart = writeFixture ("apart", 8, 8, 0xff112233, { { "A", -20000, 0, 0xffffffff, 4, 4 }, { "B", 20000, 0, 0xffffffff, 4, 4 } });
    PSDFileLoader apartLoader (apart.getFullPathName(), 0);
    auto apartFile = apartLoader.load (0, {});
    // The box would run from x -20000 to 20004, which is 40004 pixels wide for two layers of 4 x
    // 4. Both composing functions have to refuse it.
    EXPECT_EQ (PSDLayerComposer::computeMergedImage (*apartFile, nullptr), nullptr);
    EXPECT_EQ (PSDLayerComposer::computeOverview (*apartFile, nullptr), nullptr);
}

TEST_F (PSDImportTest, LoaderReportsFaultsOnTheMessageThreadAndOnlyLogsElsewhere)
{
    auto broken = makeTempFolder ("psdbroken").getChildFile ("broken.psd");
    // The signature is wrong but the text is long enough for a header, so the fault found is the
    // signature and not a file that ends too early.
    broken.replaceWithText ("8BPX and more bytes than a header needs.........");

    PSDFileLoader loader (broken.getFullPathName(), 0);
    loader.load (1, {});
    EXPECT_TRUE (loader.wasLoadFailed());
    ASSERT_EQ (dialogs.getCalls().size(), 1u);
    EXPECT_EQ (dialogs.getCalls()[0].title, "Quillmont");
    EXPECT_TRUE (dialogs.getCalls()[0].message.startsWith ("File cannot be loaded because signature mismatch has been detected in\n"))
        << dialogs.getCalls()[0].message;
    EXPECT_TRUE (dialogs.getCalls()[0].message.contains ("\nat line"));
    // The box names the source file by its own name, not by the build machine's path.
    const auto where = dialogs.getCalls()[0].message.fromFirstOccurrenceOf ("in\n", false, false)
                                                     .upToFirstOccurrenceOf ("\nat line", false, false);
    EXPECT_TRUE (where.endsWith (".cpp") && ! where.containsAnyOf ("/\\")) << where;

    // Loads the same broken file from another thread. The join makes sure that load has finished
    // before the boxes are counted again.
    std::thread worker ([&] { PSDFileLoader other (broken.getFullPathName(), 0); other.load (1, {}); });
    worker.join();
    EXPECT_EQ (dialogs.getCalls().size(), 1u) << "no box from another thread";

    // A fault name without a text of its own gives a general message, and the file and line are
    // left out of it.
    EXPECT_EQ (PSDFileLoader::describeFault ("Other", "f.cpp", 3), "File cannot be loaded because of an internal error.");
    EXPECT_EQ (PSDFileLoader::describeFault ("PSDFileInvalidCompressionException", "f.cpp", 3), "Invalid compression info inf.cpp\nat line3");
    // Full paths go in and the bare file name comes out, for forward slashes as well as
    // backslashes. The line number follows the words "at line" directly.
    EXPECT_EQ (PSDFileLoader::describeFault ("PSDFileBlockBoundaryValidatedException", "/home/build/q/psd/PSDField.cpp", 39),
               "File cannot be loaded because block boundary is violated in\nPSDField.cpp\nat line39");
    EXPECT_EQ (PSDFileLoader::describeFault ("PSDFileUnsupportedColorModeException", "C:\\q\\psd\\PSDField.cpp", 7),
               "Unsupported color mode inPSDField.cpp\nat line7");
}

TEST (PSDLoadingStrategies, TheTwoDispatchersDifferOnLetterCase)
{
    // The first dispatcher accepts exactly ".psd", the second any letter case. In both test groups
    // a layer selector that is not empty is what turns the result into a layer strategy.
    struct Case { const char* extension; const char* layer; bool exact, anyCase, layerStrategy; };
    for (auto c : std::vector<Case> { { ".psd", "", true, true, false }, { ".psd", "Layer 1", true, true, true },
                                      { ".PSD", "", false, true, false }, { ".Psd", "Layer 2", false, true, true },
                                      { ".jpg", "Layer 1", false, false, false } })
    {
        SCOPED_TRACE (juce::String (c.extension) + " " + c.layer);
        auto exact = createLoadingStrategyForExtension (c.extension, c.layer);
        auto anyCase = createFileLoadingStrategy (c.extension, c.layer);
        EXPECT_EQ (dynamic_cast<PSDFileLoadingStrategy*> (exact.get()) != nullptr, c.exact);
        auto* psd = dynamic_cast<PSDFileLoadingStrategy*> (anyCase.get());
        // A dynamic_cast of a null pointer gives null, so this check holds for ".jpg" whether or
        // not a strategy was returned.
        ASSERT_EQ (psd != nullptr, c.anyCase);
        if (psd != nullptr)
            EXPECT_EQ (psd->loadsLayer(), c.layerStrategy);
    }
}

TEST_F (PSDImportTest, SourcesLoadTheMergedImageOrOneLayerRecord)
{
    // Resolution 118 pixels per centimetre, width unit centimetres: 300 dpi.
    auto path = writeFixture ("src", 60, 40, 0xff0000ff, { { "Zeta", 0, 0, 0xffff0000, 5, 5 }, { "Alpha", 3, 4, 0xff00ff00, 7, 6 } },
                              118, 2, 2).getFullPathName();

    struct Case { const char* selector; int flags; int result; int width; juce::uint32 pixel; };
    // "Layer n" counts the records from 1 in file order. A number past the last record, or any
    // other text, gives result 5 and no image.
    const std::vector<Case> cases {
        { "",        0, 0, 60, 0xff0000ff },
        { "Layer 2", 0, 0, 7,  0xff00ff00 },   // the second record, whatever its name
        { "Layer 1", 0, 0, 5,  0xffff0000 },
        { "Layer 3", 0, 5, 0,  0 },
        { "Alpha",   0, 5, 0,  0 },            // the layer's own name does not select it
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.selector);
        Object2D::Ptr object (new Object2D());
        object->declarePropertiesNow();
        // The source belongs to the object, so the object must stay alive as long as this
        // reference is used.
        auto& source = *object->getImageSource();
        auto strategy = createLoadingStrategyForExtension (".psd", c.selector);
        std::unique_ptr<XImage> image;
        EXPECT_EQ (strategy->load (source, path, c.selector, c.flags, image, false), c.result);

        if (c.result == 0)
        {
            ASSERT_NE (image, nullptr);
            // A layer arrives in its own size, 7 or 5 pixels wide, not placed on the 60-pixel
            // canvas. The source's original width follows the loaded picture in the same way.
            EXPECT_EQ (image->getWidth(), c.width);
            EXPECT_EQ (image->getPixelWord (1, 1), c.pixel);
            // 118 x 2.54 is 299.72, and exactly 300 is expected, so the converted value has to be
            // rounded.
            EXPECT_DOUBLE_EQ (source.getSizeSpec().getResolution(), 300.0);
            EXPECT_EQ (source.getSizeSpec().getUnit(), SizeSpec::centimetre);
            EXPECT_EQ (source.getOriginalWidth(), c.width);
        }
        else
            EXPECT_EQ (image, nullptr);
    }

    // A fresh object, so the values checked after the pixels-only load cannot be left over from
    // the cases above.
    Object2D::Ptr object (new Object2D());
    object->declarePropertiesNow();
    auto& source = *object->getImageSource();
    std::unique_ptr<XImage> image;

    // Pixels only: resolution, profile and size stay as they were.
    EXPECT_EQ (createLoadingStrategyForExtension (".psd", {})->load (source, path, {}, IFileLoadingStrategy::probeOnly, image, false), 0);
    ASSERT_NE (image, nullptr);
    EXPECT_FALSE (source.getSizeSpec().isValid());
    EXPECT_EQ (source.getOriginalWidth(), 0);

    // A missing file without finding: 0 and no image.
    EXPECT_EQ (createLoadingStrategyForExtension (".psd", {})->load (source, path + ".gone.psd", {}, 0, image, false), 0);
    EXPECT_EQ (image, nullptr);

    // A loading context serves the same picture again, each layer under its own entry.
    ImageLoadingCtx context;
    std::unique_ptr<XImage> first, again, layer;
    createLoadingStrategyForExtension (".psd", {})->load (source, path, {}, 0, first, false);
    // With the file gone, the second load can get its picture from the context alone.
    juce::File (path).deleteFile();
    EXPECT_EQ (createLoadingStrategyForExtension (".psd", {})->load (source, path, {}, 0, again, false), 0);
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->getWidth(), 60);
    // This layer was not loaded before the file went away, so the outcome is that of a missing
    // file: result 0 and no image.
    EXPECT_EQ (createLoadingStrategyForExtension (".psd", "Layer 2")->load (source, path, "Layer 2", 0, layer, false), 0);
    EXPECT_EQ (layer, nullptr) << "the merged picture is not served for a layer";
}

TEST (PSDLayerMask, MultipliesAlphaInsideTheMaskRectangleOnly)
{
    XImage image (4, 1, true);
    for (int x = 0; x < 4; ++x)
        image.setPixelWord (x, 0, 0xff804020);
    image.setPixelWord (2, 0, 0x80402010);   // half transparent

    // The mask's colour bytes are all zero, so its values 255, 0 and 128 can come from the alpha
    // byte alone.
    XImage mask (3, 1, true);
    mask.setPixelWord (0, 0, 0xff000000);
    mask.setPixelWord (1, 0, 0x00000000);
    mask.setPixelWord (2, 0, 0x80000000);

    // Layer at x 10, mask at x 11: the first layer pixel lies outside the mask.
    PSDLayerLoadingStrategy::applyLayerMask (image, { 10, 0, 4, 1 }, mask, { 11, 0, 3, 1 });
    // This pixel keeps its 255 because it is not touched at all. Multiplying by a full mask would
    // already lower it to 254.
    EXPECT_EQ (image.getPixelWord (0, 0), 0xff804020u);
    EXPECT_EQ (image.getPixelWord (1, 0) >> 24, 254u) << "(255 x 255) >> 8";
    // The whole word is zero, colour included, so the mask scales the premultiplied colour bytes
    // together with alpha.
    EXPECT_EQ (image.getPixelWord (2, 0), 0u);
    // The pixel at x 3 sits at 10 + 3 = 13, which is mask column 13 - 11 = 2 with value 128. 128 x
    // 255 = 32640, and shifted right by 8 that is 127.
    EXPECT_EQ (image.getPixelWord (3, 0) >> 24, (128u * 255u) >> 8);
}

TEST_F (PSDImportTest, FilesWithoutLayersOrHiddenAlphaImportAtOnce)
{
    auto path = writeFixture ("plain", 30, 20, 0xff336699, {});
    PSDFileImporter importer (target);
    ASSERT_EQ (importer.importFile (path.getFullPathName(), true), 0);
    EXPECT_TRUE (dialogs.getCalls().empty());
    ASSERT_EQ (importer.getCreatedObjects().size(), 1);
    auto* object = importer.getCreatedObjects()[0];
    EXPECT_EQ (object->getName(), path.getFileNameWithoutExtension());
    EXPECT_EQ (variation().getNumObjects(), 1);
    // The variation held no object, so the canvas took the file's size. With an object present it
    // keeps its own, as the test of the larger canvas shows.
    EXPECT_EQ (canvas().getWidth(), 30);
    EXPECT_EQ (target.selected.getLast(), object);

    // An alpha channel without its display record asks, even without layers.
    auto hidden = writeFixture ("hidden", 30, 20, 0xff336699, {}, 0, 1, 1, false);
    PSDImageImporter imageImporter;
    // Answer 0 stands for cancelling the dialog, and the importer reports it as its own result
    // code.
    dialogs.addAnswer (0);
    EXPECT_EQ (imageImporter.importFile (hidden.getFullPathName(), false), PSDResult::cancelled);
    ASSERT_EQ (dialogs.getCalls().size(), 1u);
    EXPECT_EQ (dialogs.getCalls()[0].title, "Loading objects from PSD file");
}

TEST_F (PSDImportTest, LayersBecomeObjectsInFileOrder)
{
    auto layers = threeLayers();
    layers.push_back ({ "Group end", 0, 0, 0, 0, 0 });   // an empty rectangle: no object
    auto path = writeFixture ("Scene", 60, 40, 0xffffffff, layers);
    // Stored as 0 so that the 1 read after the import must have been written by it.
    AppSettings::set ("psdimport.dialog.mode", 0);

    ScriptedDialogService::Answer choose;
    choose.result = 1;
    // Runs while the dialog is open, which makes it the place to operate the controls. The answer
    // 1 then closes the dialog as accepted.
    choose.action = [this]
    {
        auto* dialog = dynamic_cast<PSDFileImportDialog*> (dialogs.getCalls().back().parent);
        // A failed assertion here leaves just this lambda. The import goes on with the answer
        // given and the test continues.
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getWidth(), 550);
        EXPECT_FALSE (dialog->layersButton.isEnabled()) << "until the mode timer ran";
        dialog->selectStoredMode();
        EXPECT_TRUE (dialog->layersButton.isEnabled());
        // Without a notification the button changes state but no composer thread starts. The
        // importer takes the mode from that state.
        dialog->layersButton.setToggleState (true, juce::dontSendNotification);
    };
    dialogs.addAnswer (choose);

    PSDFileImporter importer (target);
    ASSERT_EQ (importer.importFile (path.getFullPathName(), false), 0);
    EXPECT_EQ (importer.getSettings().importMode, 1);
    EXPECT_EQ (AppSettings::getInt ("psdimport.dialog.mode", -1), 1);

    auto& created = importer.getCreatedObjects();
    // Four records were written and three objects are expected, because the empty "Group end" is
    // skipped.
    ASSERT_EQ (created.size(), 3);
    const auto stem = path.getFileNameWithoutExtension();
    EXPECT_EQ (created[0]->getName(), stem + " [Back]");
    EXPECT_EQ (created[2]->getName(), stem + " [Top]");
    EXPECT_EQ (created[0]->getX(), 10.0f);
    // The layer's top 20 becomes y -20, since object y grows upwards. The exporter makes the
    // opposite change.
    EXPECT_EQ (created[0]->getY(), -20.0f);
    EXPECT_EQ (created[1]->getBlendingMode(), blendMultiply);
    // The opacity byte is turned into a fraction: 128 / 255 is about 0.502.
    EXPECT_FLOAT_EQ (created[1]->getOpacity(), 128.0f / 255.0f);
    EXPECT_EQ (created[2]->getBlendingMode(), blendScreen);
    // The item name is the selector by which the object's source finds its record. It counts
    // records from 1 and is independent of the layer's name "Mid".
    EXPECT_EQ (created[1]->getItemName(), "Layer 2");
    EXPECT_EQ (target.selected.getLast(), created[2]);
    EXPECT_EQ (variation().getNumObjects(), 3);
    EXPECT_EQ (canvas().getWidth(), 60);

    // Each object's source loads only its layer.
    auto* source = dynamic_cast<Object2D*> (created[1])->getImageSource();
    // The width of "Mid", not the 60 of the whole file.
    EXPECT_EQ (source->getOriginalWidth(), 20);
}

TEST_F (PSDImportTest, CancelCreatesNothingAndKeepsTheStoredMode)
{
    auto path = writeFixture ("cancel", 60, 40, 0xffffffff, threeLayers());
    // Stored beforehand so that the check at the end can tell an untouched value from one written
    // by the cancelled import.
    AppSettings::set ("psdimport.dialog.mode", 2);
    dialogs.addAnswer (0);

    PSDFileImporter importer (target);
    EXPECT_EQ (importer.importFile (path.getFullPathName(), false), PSDResult::cancelled);
    EXPECT_TRUE (importer.getCreatedObjects().isEmpty());
    EXPECT_EQ (variation().getNumObjects(), 0);
    EXPECT_EQ (AppSettings::getInt ("psdimport.dialog.mode", -1), 2);
}

TEST_F (PSDImportTest, ModesWithoutAskingAndWhatTheImageImporterRefuses)
{
    auto path = writeFixture ("modes", 60, 40, 0xffffffff, threeLayers()).getFullPathName();

    // This importer delivers a single picture. Mode 1, which splits a file into objects, is
    // therefore refused with the same code as the unknown mode 7.
    PSDImageImporter images;
    EXPECT_EQ (images.importFileWithMode (path, false, { 1, false }), PSDResult::modeNotSupported);
    EXPECT_EQ (images.importFileWithMode (path, false, { 7, false }), PSDResult::modeNotSupported);
    ASSERT_EQ (images.importFileWithMode (path, false, { 2, false }), 0);
    EXPECT_EQ (images.getImageCopy()->getWidth(), 40) << "the layers' bounding box";
    ASSERT_EQ (images.importFileWithMode (path, false, { 0, false }), 0);
    // Mode 0 takes the merged picture stored in the file, which has the full 60 pixels, while mode
    // 2 composes the layers and gets 40.
    EXPECT_EQ (images.getImageCopy()->getWidth(), 60);

    PSDFileImporter importer (target);
    ASSERT_EQ (importer.importFileWithMode (path, false, { 2, false }), 0);
    // In mode 2 the target is handed one picture of the layers' bounding box, named after the file
    // without its extension.
    EXPECT_EQ (target.openedName, juce::File (path).getFileNameWithoutExtension());
    EXPECT_EQ (target.opened->getWidth(), 40);
    EXPECT_TRUE (dialogs.getCalls().empty());

    EXPECT_EQ (importer.importFileWithMode (path + ".gone.psd", false, { 0, false }), PSDResult::failed);

    std::unique_ptr<XImage> image;
    // Here a missing file is reported as 5, unlike the loading strategies, which return 0 with no
    // image.
    EXPECT_EQ (loadImageOrPsd (path + ".gone.psd", image), 5);
    EXPECT_EQ (loadImageOrPsdWithMode (path, image, nullptr, { 2, false }), 0);
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->getWidth(), 40);
}

TEST_F (PSDImportTest, LayersInsertedIntoALargerCanvasAtPreviewScale)
{
    // An existing object keeps the canvas: the PSD is centred in it, and the offset (in canvas
    // pixels) is scaled with the layer position into preview pixels.
    canvas().setSizeAndPreviewScale ({ 0, 0, 160, 100 }, 0.5f);
    auto existing = makeImage (solid (160, 100, 0xffffffff));
    variation().addObject (existing.get());

    auto path = writeFixture ("insert", 60, 40, 0xffffffff, { { "Only", 10, 20, 0xff00ff00, 10, 10 } });
    PSDFileImporter importer (target);
    ASSERT_EQ (importer.importFileWithMode (path.getFullPathName(), true, { 1, false }), 0);
    ASSERT_EQ (importer.getCreatedObjects().size(), 1);
    // Half of the free space on each side: dx is 50 and dy is 30 canvas pixels.
    const int dx = (160 - 60) / 2, dy = (100 - 40) / 2;
    // 0.5 x (10 + 50) gives x 30, and the line below gives y -(0.5 x (20 + 30)) = -25. The cast to
    // int drops any fraction before the value becomes a float again.
    EXPECT_EQ (importer.getCreatedObjects()[0]->getX(), (float) (int) (0.5f * (10 + dx)));
    EXPECT_EQ (importer.getCreatedObjects()[0]->getY(), (float) (int) -(0.5f * (20 + dy)));
    EXPECT_EQ (variation().getNumObjects(), 2) << "the existing object stays";
    EXPECT_EQ (canvas().getWidth(), 160);
}

TEST_F (PSDImportTest, CanvasBackgroundsLoadPsdFilesWhenTheLoaderIsInstalled)
{
    auto path = writeFixture ("background", 24, 16, 0xff405060, { { "Only", 0, 0, 0xffffffff, 4, 4 } });
    canvas().setBackgroundType (IRenderCanvasSetup::scaledImageBackground);

    {
        // PSD loading for canvas backgrounds is installed for the life of this object, so the
        // source has to be set inside the block.
        ScopedCanvasPSDLoading psdLoading;
        canvas().setBackgroundSource (path, nullptr);
        auto* source = canvas().getBackgroundSource();
        ASSERT_NE (source, nullptr);
        EXPECT_EQ (source->getWidth(), 24);
        // The colour of the file's merged picture. The single layer covers 4 x 4 pixels in white
        // and does not decide the size or colour of the background.
        EXPECT_EQ (source->getPixelWord (10, 10), 0xff405060u);
        EXPECT_TRUE (dialogs.getCalls().empty()) << "the stored settings are used without asking";
    }
}
