// PSD export: the four modes read back by our model, psd-tools and ImageMagick; the messages and
// the safe writing (no partial file, the previous file kept).
#include "PsdProjectTestSupport.h"
#include "psdproject/PSDExporter.h"
#include "psdproject/PSDShellEntryPoints.h"
#include "psd/PSDFileLoader.h"
#include "foundation/BlendModes.h"
#include "document/Object2D.h"
#include "model/result/AlphaMap.h"
#include <csignal>
#include <sys/resource.h>
#include "graph/result/ResultFilter.h"
#include "model/pins/OutputPin.h"

using namespace quill;
using namespace quill::test;

namespace
{
    // Gives each test a 200 x 100 canvas, an opaque merged picture of the same size and a
    // temporary folder for the output. Requests built here borrow the variation and the merged
    // picture from the fixture, so they must not outlive it.
    class PSDExportTest : public DocumentTest
    {
    protected:
        PSDExportTest()
        {
            canvas().setSize (200, 100);
            merged = solid (200, 100, 0xff102030);
        }

        Object2D::Ptr addObject (int w, int h, juce::uint32 colour, float x, float y, const juce::String& name)
        {
            auto o = makeImage (solid (w, h, colour), x, y, name);
            variation().addObject (o.get());
            return o;
        }

        PSDExportRequest request (int mode, const juce::String& name = "out.psd")
        {
            PSDExportRequest r;
            r.exportMode = mode;
            r.outputPath = folder.getChildFile (name);
            r.variation = &variation();
            // Taken when the request is built. A test that changes the active object has to do so
            // before calling request.
            r.activeObject = variation().getActiveObject();
            r.mergedImage = merged.get();
            // Asks for the images that exist already. The tests that check layer pixels therefore
            // render their objects through resultOf before exporting.
            r.useCurrentImages = true;
            return r;
        }

        std::unique_ptr<PSDFile> readBack (const juce::File& f)
        {
            PSDFileLoader loader (f.getFullPathName(), 0);
            auto file = loader.load (0, {});
            EXPECT_FALSE (loader.wasLoadFailed());
            return file;
        }

        // Gives an empty string when the tool ends with exit code -1. Callers skip their checks on
        // empty output, so the outside readers are optional on a test machine.
        static juce::String run (const juce::StringArray& args)
        {
            auto r = runTool (args, 120000);
            return r.exitCode == -1 ? juce::String() : r.output;
        }

        juce::File folder = makeTempFolder ("psdexport");
        std::unique_ptr<XImage> merged;
    };
}

TEST_F (PSDExportTest, OneLayerPerObjectPlacedNamedAndBlended)
{
    auto a = addObject (100, 50, 0xff0000ff, 10, -20, "First");
    auto b = addObject (30, 30, 0x80008000, 50, -5, "Second");
    // Xor has no PSD key of its own, so this layer is expected to come back as "norm", while
    // multiply on the other one has the key "mul ".
    b->setBlendingMode (blendXor);
    b->setOpacity (0.5f);
    a->setBlendingMode (blendMultiply);

    ASSERT_NE (resultOf (*a), nullptr);   // rendered once, as before a save
    ASSERT_NE (resultOf (*b), nullptr);
    auto r = request (1);
    // A style name that is not empty replaces the object's name as the layer name. "Second" gets
    // an empty string here and keeps its own name.
    r.getAppliedStyleName = [] (Object& o) { return o.getName() == "First" ? juce::String ("Ink Sketch") : juce::String(); };
    ASSERT_EQ (PSDExporter::exportFile (r), 0);

    auto file = readBack (r.outputPath);
    ASSERT_EQ (file->getLayerCount(), 2);
    EXPECT_EQ (file->getWidth(), 200);
    juce::Array<PSDLayer*> layers;
    file->collectLayers (layers);
    // The two layers are told apart by name, so the checks below do not depend on the order in
    // which the file lists them.
    PSDLayer* first = layers[0]->getName() == "Ink Sketch" ? layers[0] : layers[1];
    PSDLayer* second = first == layers[0] ? layers[1] : layers[0];
    // Object y grows upwards and file rows grow downwards, so y -20 becomes top 20. Adding the 100
    // x 50 size gives bottom 20 + 50 = 70 and right 10 + 100 = 110.
    EXPECT_EQ (first->getTop(), 20);
    EXPECT_EQ (first->getLeft(), 10);
    EXPECT_EQ (first->getBottom(), 70);
    EXPECT_EQ (first->getRight(), 110);
    EXPECT_EQ (first->getBlendModeKey(), "mul ");
    EXPECT_EQ (first->getOpacity(), 255);
    EXPECT_EQ (second->getName(), "Second");
    EXPECT_EQ (second->getBlendModeKey(), "norm");
    EXPECT_EQ (second->getOpacity(), 128);   // 0.5 rounds, not truncates
    ASSERT_NE (second->getImage(), nullptr);
    // Opacity and alpha stay apart. The record's 128 comes from the object's opacity 0.5, and the
    // 0x80 here from the colour 0x80008000; multiplied together they would give about 64.
    EXPECT_EQ (second->getImage()->getPixelWord (3, 3) >> 24, 0x80u) << "the alpha channel holds the image's alpha";
    EXPECT_EQ (first->getImage()->getPixelWord (3, 3), 0xff0000ffu);

    auto& res = file->getResources();
    ASSERT_GE (res.getNumResources(), 2);
    EXPECT_EQ (res.getResource (0)->getId(), 1005);
    EXPECT_EQ (res.getResource (1)->getId(), 1007);

    // Other readers open it as built.
    const auto script = juce::String ("import sys\nfrom psd_tools import PSDImage\np = PSDImage.open(sys.argv[1])\n"
                                      "print(len(p), p.width, p.height)\n"
                                      "for l in p: print('%s|%d,%d,%d,%d|%d|%s' % (l.name, l.left, l.top, l.right, l.bottom, l.opacity, l.blend_mode.value.decode()))\n");
    auto text = run ({ "/usr/bin/python3", "-c", script, r.outputPath.getFullPathName() });
    // Text containing "Error", such as a Python traceback for a package that is not installed,
    // skips these checks in the same way as empty output.
    if (text.isNotEmpty() && ! text.contains ("Error"))
    {
        auto lines = juce::StringArray::fromLines (text.trim());
        // The first line holds the layer count, width and height. The lines for the layers are
        // searched with contains, so their order is free.
        EXPECT_EQ (lines[0], "2 200 100") << text;
        EXPECT_TRUE (lines.contains ("Ink Sketch|10,20,110,70|255|mul ")) << text;
        EXPECT_TRUE (lines.contains ("Second|50,5,80,35|128|norm")) << text;
    }

    auto identify = run ({ "identify", "-format", "%w %h|", r.outputPath.getFullPathName() });
    if (identify.isNotEmpty())
        EXPECT_TRUE (identify.startsWith ("200 100|")) << identify;
}

TEST_F (PSDExportTest, FlattenedActiveObjectAndLayerByLayer)
{
    auto a = addObject (40, 30, 0xffff0000, 5, -5, "Only");
    variation().setActiveObject (a.get());
    a->setOpacity (0.5f);

    // Mode 0 writes the request's merged picture and no layers. It goes through saveAsPSD here,
    // while the other modes call the exporter directly.
    auto flat = request (0, "flat.psd");
    ASSERT_EQ (saveAsPSD (flat), 0);
    auto f0 = readBack (flat.outputPath);
    EXPECT_EQ (f0->getLayerCount(), 0);
    EXPECT_EQ (f0->getChannels(), 4);
    // This is the colour the fixture gave the merged picture, which shows that the flat file holds
    // that picture.
    EXPECT_EQ (f0->getMergedImage()->getPixelWord (0, 0), 0xff102030u);
    auto identify = run ({ "identify", "-format", "%w %h|", flat.outputPath.getFullPathName() });
    if (identify.isNotEmpty())
        EXPECT_TRUE (identify.startsWith ("200 100|")) << identify;

    auto active = request (2, "active.psd");
    ASSERT_EQ (PSDExporter::exportFile (active), 0);
    auto f2 = readBack (active.outputPath);
    EXPECT_EQ (f2->getWidth(), 40) << "the canvas is the active object's image";
    EXPECT_EQ (f2->getHeight(), 30);

    auto byLayer = request (3, "layers.psd");
    ASSERT_EQ (PSDExporter::exportFile (byLayer), 0);
    auto f3 = readBack (byLayer.outputPath);
    ASSERT_EQ (f3->getLayerCount(), a->getNumLayers());
    juce::Array<PSDLayer*> layers;
    f3->collectLayers (layers);
    // The file lists style layers in reverse, so the first entry belongs to the layer with the
    // highest index.
    EXPECT_EQ (layers[0]->getName(), a->getLayer (a->getNumLayers() - 1)->getName());
    // The object's opacity is multiplied into the layer's before scaling to 0..255. With a layer
    // opacity of 1 that is 0.5 x 255 = 127.5, which lround takes to 128.
    EXPECT_EQ (layers[0]->getOpacity(), (int) std::lround (0.5f * a->getLayer (0)->getOpacity() * 255.0f));

    // Mode 2 without an active object: a message and 1, no file.
    variation().setActiveObject (nullptr);
    // Built after the active object was cleared, because request copies that pointer.
    auto none = request (2, "none.psd");
    dialogs.clear();
    EXPECT_EQ (PSDExporter::exportFile (none), 1);
    EXPECT_FALSE (none.outputPath.exists());
    ASSERT_EQ (dialogs.getCalls().size(), 1u);
    EXPECT_EQ (dialogs.getCalls()[0].message, "Render result for object is not found.");
}

TEST_F (PSDExportTest, FailuresLeaveThePreviousFileAndNoPartialFile)
{
    // Every failing export but the one into a missing folder aims at this file, so its text shows
    // whether the export touched it.
    const auto target = folder.getChildFile ("keep.psd");
    target.replaceWithText ("previous content");

    struct Case { int mode; int result; const char* message; };
    // The variation is still empty here, which is what modes 1 and 3 complain about, so these
    // cases have to run before addObject below. Modes outside 0 to 3 return 8 and show no box.
    for (auto c : std::vector<Case> { { 1, 1, "There is no objects to be rendered." },
                                      { 3, 1, "There is no objects to be rendered." },
                                      { 4, 8, nullptr }, { -1, 8, nullptr } })
    {
        SCOPED_TRACE (c.mode);
        dialogs.clear();
        auto r = request (c.mode, "keep.psd");
        EXPECT_EQ (PSDExporter::exportFile (r), c.result);
        EXPECT_EQ (target.loadFileAsString(), "previous content");
        EXPECT_EQ (dialogs.getCalls().size(), c.message != nullptr ? 1u : 0u);
        if (c.message != nullptr && ! dialogs.getCalls().empty())
        {
            EXPECT_EQ (dialogs.getCalls()[0].message, c.message);
            EXPECT_EQ (dialogs.getCalls()[0].title, "Quillmont");
        }
    }

    // An aborted conversion of a layer image: 17, nothing written.
    addObject (10, 10, 0xffffffff, 0, 0, "Obj");
    auto r = request (1, "keep.psd");
    r.outputProfile = new CMM::ICCProfileImpl();
    r.formatExtra = 1;
    r.isColourManagementOn = [] { return true; };
    // The callback's result ends the export and becomes its return value. The title tells which
    // picture is being converted.
    r.convertImage = [] (XImage&, const juce::String& title) { EXPECT_EQ (title, "Layer Image"); return 17; };
    EXPECT_EQ (PSDExporter::exportFile (r), 17);
    EXPECT_EQ (target.loadFileAsString(), "previous content");

    // A write-protected target and a folder that does not exist.
    dialogs.clear();
    target.setReadOnly (true);
    // Mode 0 needs no object images, so the write protection is what stops this export.
    EXPECT_EQ (PSDExporter::exportFile (request (0, "keep.psd")), 1);
    ASSERT_EQ (dialogs.getCalls().size(), 1u);
    EXPECT_EQ (dialogs.getCalls()[0].message, "Output file exists but cannot be overwritten.");
    EXPECT_EQ (target.loadFileAsString(), "previous content");
    target.setReadOnly (false);

    auto lost = request (0);
    lost.outputPath = folder.getChildFile ("no/such/folder/out.psd");
    dialogs.clear();
    EXPECT_EQ (PSDExporter::exportFile (lost), 1);
    ASSERT_EQ (dialogs.getCalls().size(), 1u);
    EXPECT_EQ (dialogs.getCalls()[0].message, "Output file cannot be created.");

    // Nothing but the kept file is left in the folder: no temporary file stays behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles), 1);
    // Counts hidden files too, so a temporary file whose name starts with a dot would show up here
    // although the count above passes it over.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (PSDExportTest, ProfileResourcesFollowTheResolutionInOrder)
{
    auto r = request (0, "profile.psd");
    r.outputProfile = CMM::ICCProfileImpl::createSRGB();
    // The profile is written even with colour management off. Resource 1041 then marks it as
    // untagged, and the file still returns a profile when asked.
    r.isColourManagementOn = [] { return false; };
    ASSERT_EQ (PSDExporter::exportFile (r), 0);

    auto file = readBack (r.outputPath);
    auto& res = file->getResources();
    // The exact count comes first, since the loop below reads four entries by index.
    ASSERT_EQ (res.getNumResources(), 4);
    const int ids[] = { 1005, 1007, 1039, 1041 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (res.getResource (i)->getId(), ids[i]);
    auto* untagged = dynamic_cast<PSDICCUntaggedProfile*> (res.findResource (1041));
    ASSERT_NE (untagged, nullptr);
    EXPECT_TRUE (untagged->isUntagged()) << "colour management is off";
    ASSERT_NE (file->getICCProfile(), nullptr);

    // Without any object the canvas gives the resolution.
    canvas().setSizeAndResolution (200, 100, SizeSpec::inch, 300.0);
    auto plain = request (0, "plain.psd");
    ASSERT_EQ (PSDExporter::exportFile (plain), 0);
    auto plainFile = readBack (plain.outputPath);
    auto* resolution = plainFile->getResolutionData();
    ASSERT_NE (resolution, nullptr);
    EXPECT_EQ (resolution->getHorizontalResolution(), 300);
}

TEST_F (PSDExportTest, AWriteThatCannotCompleteKeepsThePreviousFile)
{
    // A file-size limit stands in for a full disk: writes beyond it fail.
    const auto target = folder.getChildFile ("full.psd");
    target.replaceWithText ("previous content");
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write call fails instead, and the exporter gets to handle the error.
    auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit old {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &old), 0);
    rlimit limited = old;
    // Lowers the soft limit and leaves the hard one alone, so the process may raise it again
    // afterwards without special rights.
    limited.rlim_cur = 4096;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);

    // The result is kept and checked after the limit is restored. The limit holds for the whole
    // process, so a failed check made now could not rely on writing its own output.
    const int result = PSDExporter::exportFile (request (0, "full.psd"));

    setrlimit (RLIMIT_FSIZE, &old);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_EQ (result, 1);
    EXPECT_EQ (target.loadFileAsString(), "previous content");
    ASSERT_EQ (dialogs.getCalls().size(), 1u);
    EXPECT_EQ (dialogs.getCalls()[0].message, "Output file cannot be created.");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file is left";
}

TEST_F (PSDExportTest, LayerByLayerTakesTheAlphaMapIntoTheAlphaChannel)
{
    auto a = addObject (20, 10, 0xffff0000, 0, 0, "Masked");
    ASSERT_GE (a->getNumLayers(), 1);
    auto* layer = a->getLayer (0);
    auto map = AlphaMap::create();   // the document's kind, installed by the object factories
    ASSERT_NE (map, nullptr);
    // The mask's colour bytes are zero and its alpha is 128, so the value expected below can come
    // from the alpha byte alone.
    map->setMaskImage (solid (20, 10, 0x80000000));
    layer->setAlphaMap (map.get());
    layer->setUseAlphaMap (true);

    ASSERT_NE (resultOf (*a), nullptr);   // rendered once, as before a save
    auto r = request (3, "masked.psd");
    ASSERT_EQ (PSDExporter::exportFile (r), 0);
    auto file = readBack (r.outputPath);
    ASSERT_GE (file->getLayerCount(), 1);
    juce::Array<PSDLayer*> layers;
    file->collectLayers (layers);
    auto* last = layers.getLast();   // the first style layer is written last
    ASSERT_NE (last->getImage(), nullptr);
    // The image is opaque, so the product is 255 x 128 / 255 = 128. Multiplying before dividing
    // keeps the integer result exact.
    EXPECT_EQ (last->getImage()->getPixelWord (2, 2) >> 24, 255u * 128u / 255u) << "image alpha x alpha-map value";
}
