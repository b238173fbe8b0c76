// The painting editor under the virtual display: a picture session with a fill being dragged and
// a mask session, texts in the pinned typeface. QUILL_UPDATE_GOLDENS=1 rewrites tests/data/painting.

#include "tests/painting/PaintingTestSupport.h"
#include "tests/kit/ComponentPictures.h"
#include "tests/kit/PinnedTypeface.h"
#include "brushes/engine/properties/SmallToolProperties.h"
#include "painting/BitmapEditorControl.h"
#include "painting/BitmapEditorFilter.h"

using namespace quill;
using namespace quill::test;

namespace
{
    // Drives a BitmapEditorControl into three visible states and compares each with a stored
    // picture. The fixture opens a session, a test then sets the image and restores the tool
    // settings before it makes its own changes, and expectShot comes last. The font environment is
    // added during static initialisation, because GoogleTest sets up global environments before
    // the first test; GoogleTest also takes ownership of it. Two of the tests check state directly
    // as well, so a wrong value is told apart from a wrong drawing.
    [[maybe_unused]] auto* const pinnedFonts = ::testing::AddGlobalTestEnvironment (new PinnedFontsEnvironment);

    struct PaintingEditorScreenshotTest : ::testing::Test
    {
        PaintingEditorScreenshotTest()
        {
            // The bounds decide the size of the compared picture, so changing them calls for new
            // stored pictures.
            control.setBounds (0, 0, 480, 420);
            control.beginSession (painted.get(), nullptr);
        }

        /** A 240 x 160 picture: a vertical gradient from teal to sand. */
        static XImage* picture()
        {
            // Handed out as a raw pointer: callers pass it to setImage or wrap it in a unique_ptr.
            auto* image = new XImage (240, 160, true);
            // Dividing by 159, the last row, makes row 0 exactly the first colour and row 159
            // exactly the second.
            for (int y = 0; y < 160; ++y)
                for (int x = 0; x < 240; ++x)
                    image->setPixelWord (x, y, juce::Colour (0xff208080u).interpolatedWith (juce::Colour (0xffe0c890u), (float) y / 159.0f)
                                                   .getPixelARGB().getNativeARGB());
            return image;
        }

        /** The control at actual size against tests/data/painting/<name>.png. */
        void expectShot (const juce::String& name)
        {
            control.getEditor().zoomToActualSize();
            expectPicture (control, "painting", name);
        }

        // Members are destroyed in reverse order, so the control goes first, while the filter and
        // the services still exist.
        PaintingServices services;
        BitmapEditorFilter::Ptr painted { new BitmapEditorFilter ("Painting", {}) };
        BitmapEditorControl control;
    };
}

TEST_F (PaintingEditorScreenshotTest, APictureWithAFillBeingDragged)
{
    control.setImage (picture(), true, true, nullptr);
    control.restoreToolSettings (nullptr, 0);
    control.setSelectedColor (juce::Colour (0xffc03020u));
    static_cast<RectangleFillPropertiesModel*> (control.getToolModel ("Rectangle Fill"))->getGroup()->setOpacity (60.0f);
    ASSERT_TRUE (control.invokeCommand (BitmapEditorControl::rectangleFillTool));
    auto* tool = dynamic_cast<RectangleFillTool*> (control.getEditor().getCurrentTool());
    ASSERT_NE (nullptr, tool);
    tool->canvasMouseDown ({ 30, 20 });
    tool->canvasMouseDrag ({ 150, 110 });   // not released: the preview shows, the picture is untouched
    // (60, 60) lies inside the dragged rectangle, (30, 20) to (150, 110), so a fill that had
    // reached the canvas would show up here.
    EXPECT_EQ (control.getStartImage()->getPixelWord (60, 60), control.getCanvasImage()->getPixelWord (60, 60));
    expectShot ("editor-fill-dragged");
}

TEST_F (PaintingEditorScreenshotTest, AMaskSessionWithoutColourChoice)
{
    auto* mask = new XImage (240, 160, true);
    fillImage (*mask, juce::Colours::white, nullptr);
    // A black block over x 60 to 179 and y 40 to 119 in an otherwise white mask.
    for (int y = 40; y < 120; ++y)
        for (int x = 60; x < 180; ++x)
            mask->setPixelWord (x, y, 0xff000000u);
    control.setImage (mask, true, true, nullptr);
    control.setAlphaMapBackground (std::unique_ptr<XImage> (picture()));
    control.setMaskEditingMode();
    control.restoreToolSettings (nullptr, 15);
    expectShot ("editor-mask-session");
}

TEST_F (PaintingEditorScreenshotTest, TheFeedbackBubbleWhileABrushIsResized)
{
    control.setImage (picture(), true, true, nullptr);
    control.restoreToolSettings (nullptr, 0);
    BITMAPEDITORUSERPARAMS resized;
    resized.setFloat ("brushSizeInFinalImageSys", 42.5f);   // shown as 42: halves go to even
    resized.setFloat ("transparency", 0.8f);
    control.setUserParameters (nullptr, "Paint Tools", resized, 0);
    ASSERT_NE (control.getFeedbackBubble().getBubble(), nullptr);
    EXPECT_TRUE (control.getFeedbackBubble().getBubble()->isVisible());
    EXPECT_EQ (control.getFeedbackBubble().getLines().at ("BrushSize"), "Brush Size: 42");
    expectShot ("editor-brush-feedback");
}
