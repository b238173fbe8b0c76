/*
 * Builds two editor layouts and checks how they render. One is a control with scroll bars and
 * buttons, holding a translucent image under a half-finished zoom drag; the other is a framed
 * viewer fitted to an embedded photograph. Sizes, contents and gestures are all in place before a
 * picture is taken.
 */
#include "tests/ui/editor/EditorTestSupport.h"
#include "tests/kit/ComponentPictures.h"
#include "ui/editor/ImageViewer.h"
#include "ui/editor/ZoomWindowTool.h"
#include "shell/widgets/AppCommandManager.h"
#include "shell/widgets/Frame.h"
#include "foundation/EmbeddedResources.h"

using namespace quill;
using namespace quill::test;

namespace
{
    /** An editor control laid out as its users do: editor, bars at the right and bottom, and the
        three buttons in a strip along the bottom. */
    class DemoControl : public EditorControl
    {
    public:
        DemoControl()
        {
            editor.addSurface (std::make_unique<DrawingSurface> (editor, 3));
        }

        void resized() override
        {
            EditorControl::resized();
            // The 34 is the button strip. At 240 x 180 the editor gets 226 x 132, and a 14 x 14
            // corner between the bars is left to the background.
            const int w = getWidth(), h = getHeight() - 34, bar = 14;
            editor.setBounds (0, 0, w - bar, h - bar);
            verticalScrollBar.setBounds (w - bar, 0, bar, h - bar);
            horizontalScrollBar.setBounds (0, h - bar, w - bar, bar);
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFFE8E8E8)); }
    };
}

TEST (Screenshots, AnEditorControlWithACheckerboardedPictureAndARubberBand)
{
    juce::ApplicationCommandManager manager;
    const AppCommandManager::Scoped installed (manager);
    DemoControl control;
    control.setBounds (0, 0, 240, 180);
    manager.registerAllCommandsForTarget (&control);
    manager.setFirstCommandTarget (&control);

    // A translucent picture of 48 x 32: a colour ramp fading out to the right, over the checkerboard.
    auto* image = new XImage (48, 32, true);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
        {
            // No component wraps: red reaches 47 * 5 = 235, green 80 + 31 * 4 = 204, and alpha
            // goes down to 255 - 188 = 67.
            const auto c = juce::Colour ((juce::uint8) (x * 5), (juce::uint8) (80 + y * 4), (juce::uint8) 200,
                                         (juce::uint8) (255 - x * 4));
            // getPixelARGB gives a premultiplied value, so the colour parts shrink along with the
            // alpha.
            image->setPixelWord (x, y, c.getPixelARGB().getInARGBMaskOrder());
        }
    auto* picture = new BackgroundImageObject (image);
    picture->setCheckerboard (true);
    auto& editor = control.getEditor();
    editor.addDisplayObject (picture, 3);
    editor.setCanvasSize (48, 32, false);
    ASSERT_TRUE (editor.zoomAroundPoint (10, 10, 2.0));

    control.invokeCommand (EditorControl::zoomToolCommand);
    auto& s = *editor.getDrawingSurface (3);
    s.mouseDown (mouseEvent (s, { 30, 24 }, leftButton, { 30, 24 }));
    s.mouseDrag (mouseEvent (s, { 80, 60 }, leftButton, { 30, 24 }, 1, true));

    // Taken between the drag and the release, since the release ends the rubber band.
    expectPicture (control, "editor", "screenshot-editorcontrol", PictureBackground::none, 4);
    s.mouseUp (mouseEvent (s, { 80, 60 }, leftButton, { 30, 24 }, 1, true));
    // The manager outlives the control, so it must not keep a pointer to it.
    manager.setFirstCommandTarget (nullptr);
}

TEST (Screenshots, AnImageViewerInAFrameFittedToTheSamplePhotograph)
{
    const void* data = nullptr;
    int size = 0;
    ASSERT_TRUE (findEmbeddedResource ("sample.jpg", data, size));
    const auto photo = juce::ImageFileFormat::loadFrom (data, (size_t) size);
    ASSERT_TRUE (photo.isValid());

    ImageViewer viewer;
    Frame<ImageViewer> frame (viewer, 3, true, true);
    frame.setBounds (0, 0, 260, 180);
    viewer.setBackgroundImage (new XImage (photo), true, 0, true);
    // Comes last because fitting has to relate the picture to the size the frame has given the
    // viewer.
    viewer.fitToWindow();
    expectPicture (frame, "editor", "screenshot-imageviewer", PictureBackground::none, 4);
}
