// The checked-in project of the program's screenshot check (painted_project.sh): an embedded navy
// photo of 300 x 200 whose mask holds a recorded painting: the canvas set to dark grey (the mask
// keeps a quarter of the photo) and a rectangle fill. QUILL_UPDATE_GOLDENS=1 writes it anew.

#include "tests/painting/PaintingTestSupport.h"
#include "tests/kit/DocumentObjects.h"
#include "tests/kit/TestSupport.h"
#include "document/DocumentAlphaMap.h"
#include "document/ObjectFactories.h"
#include "document/Project.h"
#include "foundation/XImage.h"
#include "graph/result/ResultFilter.h"

using namespace quill;
using namespace quill::test;

TEST (PaintedProject, TheFixtureHoldsAMaskPaintingThatReplays)
{
    registerMacroItems();
    registerObjectFactories();
    const PaintingServices painting;
    const auto fixture = getTestDataFolder().getChildFile ("painting/painted-mask.prj");

    if (juce::SystemStats::getEnvironmentVariable ("QUILL_UPDATE_GOLDENS", {}) == "1")
    {
        Project project;
        auto photo = std::make_unique<XImage> (300, 200, true);
        fillImage (*photo, juce::Colours::navy, nullptr);
        auto object = makeImageObject (std::move (photo), 0, 0, "painted");
        auto map = DocumentAlphaMap::createMap();
        auto* recorder = map->getMacroRecorder();
        recorder->beginSession();
        recorder->getMacro()->setCanvasMode (1, juce::Colour (0xff404040u));
        recorder->recordStrokeBegin (2, "Rectangle Fill", {}, {}, juce::Colours::white, 0, 1, 0, 300, 200, 0, nullptr, nullptr);
        recorder->recordStrokeSegment (0, 150, 50, nullptr);
        recorder->recordStrokeSegment (0, 280, 180, nullptr);
        recorder->recordStrokeEnd (280, 180);
        object->getResultFilter()->setAlphaMap (map.get());
        project.getCurrentVariation()->addObject (object.get());
        ASSERT_EQ (project.saveToFile (fixture.getFullPathName()), 0);
    }

    Project loaded;
    ASSERT_EQ (loaded.loadFromFile (fixture.getFullPathName(), false, true), 0);
    ASSERT_EQ (loaded.getCurrentVariation()->getNumObjects(), 1);
    auto* map = loaded.getCurrentVariation()->getObject (0)->getResultFilter()->getAlphaMap();
    ASSERT_NE (map, nullptr);
    ASSERT_TRUE (map->hasPaintMacro());
    auto* macro = map->getMacroRecorder()->getMacro();
    ASSERT_NE (macro, nullptr);
    EXPECT_EQ (macro->getCanvasMode(), 1);
    EXPECT_EQ (macro->size(), 4);

    // Replayed at twice the size: the dark grey canvas and the white fill at doubled coordinates.
    XImage mask (600, 400, true);
    fillImage (mask, juce::Colours::white, nullptr);
    map->replayPaintMacro (mask, 600, 400, nullptr);
    EXPECT_EQ (mask.getImage().getPixelAt (10, 10), juce::Colour (0xff404040u));
    EXPECT_EQ (mask.getImage().getPixelAt (599, 399), juce::Colour (0xff404040u));
    EXPECT_EQ (mask.getImage().getPixelAt (302, 102), juce::Colours::white);
    EXPECT_EQ (mask.getImage().getPixelAt (558, 358), juce::Colours::white);
    EXPECT_EQ (mask.getImage().getPixelAt (298, 98), juce::Colour (0xff404040u));
}
