// Pictures of the row widget in layer and object mode, each drop marker, the six thumbnail modes
// and the mixer pad, texts in the pinned typeface. QUILL_UPDATE_GOLDENS=1 rewrites tests/data/browsers.

#include "tests/ui/browsers/BrowserTestSupport.h"
#include "tests/kit/ComponentPictures.h"
#include "tests/kit/PinnedTypeface.h"
#include "shell/lookandfeel/MarvekLookAndFeel.h"
#include "ui/browsers/Paramixer.h"
#include "ui/browsers/ObjectBrowser.h"
#include "ui/browsers/ObjectResizeDialogBox.h"
#include "tests/kit/DocumentObjects.h"
#include "document/CompositingGuideObject.h"
#include "document/DocumentState.h"
#include "document/Project.h"
#include "document/Variation.h"

namespace quill::test
{
    namespace
    {
        // The initialiser runs during static initialisation, before the tests start, which is when
        // googletest accepts global environments; it also takes ownership of the pointer. The
        // variable only gives the call a place to run.
        [[maybe_unused]] auto* const pinnedFonts = ::testing::AddGlobalTestEnvironment (new test::PinnedFontsEnvironment);

        class ScreenshotTest : public BrowserTest
        {
        protected:
            // The array position follows the order of creation, not the order in which rows are
            // added, and tests pick the selected element by that position.
            FakeElement::Ptr element (const juce::String& name, int category = 1, int flags = 0, int thumbnails = 1)
            {
                FakeElement::Ptr e (new FakeElement (name, category, flags, thumbnails));
                elements.add (e);
                return e;
            }

            /** An object browser's rows: a foreground object, the scene with an expanded child, a background object. */
            void fillObjects (ObjectBrowserWidget& w)
            {
                // In creation order the scene is element 0, followed by its light, the hidden
                // sticker, the sticker, the backdrop and the guide. The child goes in before the
                // widget receives the scene, and straight into the children array, so the fake's
                // log stays empty.
                auto scene = element ("Scene", 4, ObjectBrowserWidget::startsExpanded);
                scene->children.add (element ("Scene light", 8));
                auto hidden = element ("Hidden sticker");
                hidden->visible = false;
                w.addForegroundElement (element ("Sticker").get());
                w.addForegroundElement (hidden.get());
                w.add3DElement (scene.get());
                w.addBackgroundElement (element ("Backdrop").get());
                w.addCompositingGuideElement (element ("Thirds", 8, 0, 0).get());
            }

            // The widgets are given raw pointers, often from a temporary Ptr. The reference held
            // here keeps each element alive until the fixture goes, which is after the widget
            // local to the test body.
            juce::ReferenceCountedArray<FakeElement> elements;
        };
    }

    TEST_F (ScreenshotTest, ObjectModeWithGroups)
    {
        ObjectBrowserWidget widget (ObjectBrowserWidget::reorderRows);
        widget.setSize (260, 260);
        fillObjects (widget);
        // Element 0 is the scene, because fillObjects creates it first, although two foreground
        // elements reach the widget before it.
        widget.selectElement (elements[0].get(), true);
        expectPicture<MarvekLookAndFeel> (widget, "browsers", "object-mode");
    }

    TEST_F (ScreenshotTest, LayerModeWithMasks)
    {
        ObjectBrowserWidget widget (ObjectBrowserWidget::layerMode);
        widget.setSize (400, 130);
        auto masked = element ("Watercolour", 0, 0, 2);
        // The element still reports two thumbnails, but asking for number 1 gives null, so the
        // picture covers a row with an empty second slot.
        masked->nullThumbnails.add (1);
        widget.addLayerElement (element ("Pencil", 0, 0, 2).get());
        widget.addLayerElement (masked.get());
        widget.addLayerElement (element ("Paper", 0, 0, 1).get());
        // This selects "Watercolour", not "Pencil": it was created first, above, and is only the
        // second row added.
        widget.selectElement (elements[0].get(), true);
        expectPicture<MarvekLookAndFeel> (widget, "browsers", "layer-mode");
    }

    TEST_F (ScreenshotTest, EachDropMarker)
    {
        // "into", "left" and "right" share state 2 and differ in side alone; "above" and "below"
        // use side 0.
        const struct { const char* name; int state, side; } markers[] {
            { "above", 1, 0 }, { "below", 3, 0 }, { "into", 2, 0 }, { "left", 2, 1 }, { "right", 2, 2 } };
        for (auto& m : markers)
        {
            ObjectBrowserWidget widget (ObjectBrowserWidget::layerMode);
            widget.setSize (400, 40);
            auto e = element ("Layer", 0, 0, 1);
            widget.addLayerElement (e.get());
            auto* row = widget.findRow (e.get());
            // Setting the drop fields on the row directly shows a marker without simulating a
            // drag. The picture is of the row alone, and the next marker gets a fresh widget, so
            // no state carries over.
            row->dropState = m.state;
            row->dropSide = m.side;
            expectPicture<MarvekLookAndFeel> (*row, "browsers", juce::String ("marker-") + m.name);
        }
    }

    TEST_F (ScreenshotTest, TheSixModes)
    {
        for (auto* mode : getThumbnailModes())
        {
            // The mode has to be set before the widget is built and filled, so that the rows are
            // made under it. TearDown in the base fixture puts mode 0 back after the last one.
            setThumbnailMode (mode->id);
            ObjectBrowserWidget widget (ObjectBrowserWidget::reorderRows);
            // There is height for the two top-level rows; "Inside" belongs to a group that was not
            // given the startsExpanded flag.
            widget.setSize (480, 2 * mode->rowHeight);
            auto parent = element ("Group of two");
            parent->children.add (element ("Inside"));
            widget.addForegroundElement (element ("Masked", 1, 0, 2).get());
            widget.addForegroundElement (parent.get());
            expectPicture<MarvekLookAndFeel> (widget, "browsers", juce::String ("mode-") + mode->name);
        }
    }

    TEST_F (ScreenshotTest, MixerWithThreeDots)
    {
        // The callbacks are empty because the picture needs no reactions. The object is declared
        // before the pad, so it outlives the pad that holds its address.
        struct Quiet : ParamixerCallback
        {
            void dotsChanged (Paramixer*) override {}
            void dragStarted (Paramixer*) override {}
            void dragEnded (Paramixer*) override {}
        } quiet;
        Paramixer pad (&quiet);
        pad.setSize (220, 160);
        for (auto* name : { "Pencil", "Watercolour", "Paper" })
            pad.dots.add (new ParamixerDot())->name = name;
        // Each of the three dots shows another state: "Pencil" as created, "Watercolour" off and
        // "Paper" highlighted.
        pad.dots[1]->on = false;
        pad.dots[2]->highlighted = true;
        auto* selector = pad.selectorDots.add (new ParamixerDot());
        selector->name = "Selector Dot";
        selector->colour = juce::Colours::red;
        // Arranging comes last, when the pad has its size and both dot arrays are filled.
        pad.arrangeDots();
        expectPicture<MarvekLookAndFeel> (pad, "browsers", "mixer-three-dots");
    }

    TEST_F (ScreenshotTest, TheObjectsPanelWithTwoImagesAndAGuide)
    {
        auto project = std::make_unique<Project>();
        CurrentDocument::setProject (project.get());
        auto* variation = project->getCurrentVariation();
        juce::ReferenceCountedArray<Object> objects;
        for (auto colour : { juce::Colours::orange, juce::Colours::teal })
        {
            auto picture = std::make_unique<XImage> (60, 40, true);
            // The temporary Graphics ends with this statement, so nothing is still drawing on the
            // image when it is moved into the object.
            juce::Graphics (picture->getImage()).fillAll (colour);
            auto o = makeImageObject (std::move (picture), 0, 0, colour == juce::Colours::orange ? "Portrait" : "Backdrop");
            variation->addObject (o.get());
            objects.add (o.get());
        }
        CompositingGuideObject::Ptr guide (new CompositingGuideObject());
        guide->setName ("Thirds");
        variation->addObject (guide.get());
        variation->setActiveObject (objects[0]);
        {
            // The inner block destroys the panel while the project is still current and its
            // objects are still in place.
            ObjectBrowser panel (nullptr);
            panel.setSize (300, 260);
            panel.rebuild();
            expectPicture<MarvekLookAndFeel> (panel, "browsers", "objects-panel");
        }
        variation->removeObject (guide.get());
        // The current document must let go of the project before the unique_ptr deletes it at the
        // end of the test.
        CurrentDocument::setProject (nullptr);
    }

    TEST_F (ScreenshotTest, TheObjectResizeDialogWithAndWithoutTheCanvasOption)
    {
        SizeSpec spec;
        spec.set (1181, 787, 300, SizeSpec::centimetre, true);
        for (bool canvas : { true, false })
        {
            ObjectResizeDialogBox dialog (nullptr, spec, 1181, 787, false, canvas, true);
            // The dialog with the canvas option is 31 pixels taller (360 against 329), and each
            // variant has its own reference picture.
            dialog.setSize (350, canvas ? 360 : 329);
            expectPicture<MarvekLookAndFeel> (dialog, "browsers", canvas ? "object-resize-canvas" : "object-resize");
        }
    }
}
