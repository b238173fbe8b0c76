// Pictures of the fixture style: curved and straight links, small and large pins, a collapsed and
// a selected node, a drop marker on the result node, and the frame with its buttons. Texts in the
// pinned typeface. QUILL_UPDATE_GOLDENS=1 rewrites tests/data/grapheditor.

#include "tests/ui/grapheditor/GraphEditorTestSupport.h"
#include "tests/kit/ComponentPictures.h"
#include "tests/kit/PinnedTypeface.h"
#include "shell/lookandfeel/MarvekLookAndFeel.h"
#include "ui/grapheditor/GraphEditorFrame.h"

namespace quill::test
{
    namespace
    {
        [[maybe_unused]] auto* const pinnedFonts = ::testing::AddGlobalTestEnvironment (new test::PinnedFontsEnvironment);
    }

    TEST_F (EditorTest, ScreenshotsOfTheFixtureInBothLinkStylesAndPinSizes)
    {
        buildFixture();
        editor.setSize (760, 420);
        show();
        nodeOf (invert2.get())->collapse();
        editor.selectFilter (blur.get());
        expectPicture<MarvekLookAndFeel> (editor, "grapheditor", "fixture-curved-small");

        editor.setConnectionType (1);
        for (int i = 0; i < editor.getNumNodes(); ++i)
            editor.getNode (i)->setLargePins (true);
        editor.updatePinRects();
        expectPicture<MarvekLookAndFeel> (editor, "grapheditor", "fixture-straight-large");
    }

    TEST_F (EditorTest, ScreenshotOfAResultNodeDropMarker)
    {
        buildFixture();
        editor.setSize (760, 420);
        show();
        editor.getResultNode()->showDropMarker (20);
        expectPicture<MarvekLookAndFeel> (editor, "grapheditor", "result-drop-before");
    }

    TEST_F (EditorTest, ScreenshotOfTheFrame)
    {
        GraphEditorFrame frame (editor);
        frame.setSize (760, 452);
        buildFixture();
        show();
        editor.autoArrange (true);
        expectPicture<MarvekLookAndFeel> (frame, "grapheditor", "frame-arranged");
    }
}
