// The shipped looks in the main window follow what the user did with them.

#include "tests/app/mainwindow/ShippedLooksWindowTest.h"
#include "app/mainwindow/CommandIds.h"
#include "document/Object.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "document/undo/ProjectLevelUndo.h"
#include "graph/GraphManager.h"
#include "graph/RenderManager.h"
#include "styledb/StyleFactories.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/SharedDisplay.h"
#include "tests/kit/TestSupport.h"
#include "ui/properties/PropertyContainer.h"
#include "ui/properties/PropertyPage.h"
#include "ui/stylebrowser/SimpleStyleBrowser.h"
#include "ui/viewports/Viewport2D.h"

namespace quill::test
{
    namespace
    {
        // python3-skimage's photograph of a cat (451 x 300).
        const juce::File photo ("/usr/lib/python3/dist-packages/skimage/data/chelsea.png");

        /** The photo scaled to 6000 x 4000, written once in the temporary folder. */
        juce::File largePhoto()
        {
            auto file = testTempFolder().getChildFile ("chelsea-6000.jpg");
            if (! file.existsAsFile())
            {
                auto image = juce::ImageFileFormat::loadFrom (photo).rescaled (6000, 4000, juce::Graphics::mediumResamplingQuality);
                juce::FileOutputStream out (file);
                juce::JPEGImageFormat jpeg;
                jpeg.setQuality (0.9f);
                jpeg.writeImageToStream (image, out);
            }
            return file;
        }

        juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::Point<float> down, bool dragged)
        {
            return { juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys::leftButtonModifier,
                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                     juce::Time::getCurrentTime(), down, juce::Time::getCurrentTime(), 1, dragged };
        }

        /** Drags the slider's thumb with the mouse from its value to `to` in a few steps, calling
            `atStep` after each. */
        void dragSlider (juce::Slider& slider, double to, const std::function<void()>& atStep = {})
        {
            const auto y = (float) slider.getHeight() * 0.5f;
            const auto start = slider.getValue();
            const auto from = juce::Point<float> ((float) slider.getPositionOfValue (start), y);
            slider.mouseDown (mouseAt (slider, from, from, false));
            for (int i = 1; i <= 4; ++i)
            {
                slider.mouseDrag (mouseAt (slider, { (float) slider.getPositionOfValue (start + (to - start) * i / 4.0), y }, from, true));
                if (atStep)
                    atStep();
            }
            slider.mouseUp (mouseAt (slider, { (float) slider.getPositionOfValue (to), y }, from, true));
        }

        bool samePixels (const XImage& a, const XImage& b)
        {
            if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
                return false;
            for (int y = 0; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                    if (a.getPixelWord (x, y) != b.getPixelWord (x, y))
                        return false;
            return true;
        }

        bool rendersSettled (int timeoutMs = 60000)
        {
            auto* manager = RenderManager::getInstance();
            return runMessageLoopUntil ([&] { return manager->getQueuedRequests().empty() && ! manager->hasCurrentItem()
                                                   && ! RenderExecutionThread::getInstance()->isRenderRunning(); }, timeoutMs);
        }
    }

    struct LookStateTest : ShippedLooksWindowTest
    {
        /** Opens the window on the photo with the named look applied, the viewport in place of the guide. */
        QuillMainWindow& openWithLook (const juce::String& name, const juce::File& picture = photo)
        {
            EXPECT_TRUE (photo.existsAsFile()) << "python3-skimage's photographs are needed";
            EXPECT_EQ (loaded, 0);
            auto& w = open();
            gui().getViewportFrame().setMode (ViewportFrame::viewport);
            content().getViewport2D()->setAcceptRenderResults (true);
            EXPECT_NE (content().openImage (picture.getFullPathName()), nullptr);
            if (auto* node = findLook (name))
            {
                auto factory = node->getItem()->createStyleFactory();
                content().applyStyle (factory.get());
            }
            else
                ADD_FAILURE() << "no look " << name;
            content().showPropertyPane();
            EXPECT_TRUE (rendersSettled());
            return w;
        }

        /** The page's slider row of that property name, in the first container that has one. */
        juce::Slider* findSlider (const juce::String& name)
        {
            auto* page = content().getPropertyPage();
            for (int i = 0; page != nullptr && i < page->getNumContainers(); ++i)
                if (auto* s = dynamic_cast<juce::Slider*> (page->getContainer (i)->findRowComponent (name)))
                    return s;
            return nullptr;
        }

        juce::String undoText()     { return ProjectLevelUndo::getInstance()->getUndoDescription(); }

        /** Clicks the card of that look in the strip, as the user does, and waits until the active
            object wears it (the click applies 25 ms later); false, with a failure, without one. */
        bool clickCard (StyleFolderContentComponent& strip, const juce::String& name)
        {
            for (int i = 0; i < strip.getModelCount(); ++i)
                if (auto* item = strip.getModel (i)->getNode()->getItem(); item != nullptr && item->getNameCopy() == name)
                {
                    strip.getPanel (i)->getThumbnail().click();
                    return runMessageLoopUntil ([&] { return content().getActiveObject()->getAppliedPresetOrStyleId() == item->getUuid(); }, 5000);
                }
            ADD_FAILURE() << "no card " << name;
            return false;
        }

        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };
    };

    TEST_F (LookStateTest, ASliderDragOfALookIsOneStepNamedAfterTheProperty)
    {
        auto& w = openWithLook ("Cartoon");
        auto* hue = findSlider ("Hue");
        ASSERT_NE (hue, nullptr);
        const double before = hue->getValue();
        dragSlider (*hue, before + 40);
        EXPECT_TRUE (rendersSettled());
        EXPECT_EQ (undoText(), "Change Hue of Cartoon");
        ASSERT_TRUE (ProjectLevelUndo::getInstance()->undoLastStep (true));
        auto* restored = findSlider ("Hue");
        ASSERT_NE (restored, nullptr);
        EXPECT_EQ (restored->getValue(), before) << "the step restores the value from before the drag";
        juce::ignoreUnused (w);
    }

    // On a 24 MP photo the cartoons' and Smooth Cutout's exported Radius is adapted to a value its
    // slider shows snapped (24.97 as 25). Every step of a drag of another slider of the look once
    // wrote the snapped value back, found the look's values different from the page's and rebuilt
    // the rows, deleting the slider being dragged.
    struct RoundedValueLookTest : LookStateTest, ::testing::WithParamInterface<const char*> {};

    INSTANTIATE_TEST_SUITE_P (Looks, RoundedValueLookTest, ::testing::Values ("Cartoon", "Bold Cartoon", "Smooth Cutout"));

    TEST_P (RoundedValueLookTest, DraggingASliderBesideARoundedSizeAdaptedValueKeepsBoth)
    {
        openWithLook (GetParam(), largePhoto());
        auto* page = content().getPropertyPage();
        ASSERT_NE (page, nullptr);

        PropertyContainer* container = nullptr;
        juce::String roundedName;
        double exact = 0;
        for (int i = 0; container == nullptr && i < page->getNumContainers(); ++i)
        {
            auto* c = page->getContainer (i);
            juce::OwnedArray<Property> copies;
            if (c->getTarget() == nullptr || c->getTarget()->getPropertiesLocked (&copies, true) != 0)
                continue;
            for (auto* p : copies)
                if (auto* v = p->asDoubleProperty(); v != nullptr && v->isSizeDependent())
                    if (auto* s = dynamic_cast<juce::Slider*> (c->findRowComponent (p->getAltName())); s != nullptr && s->getValue() != v->getValue())
                    {
                        container = c;
                        roundedName = p->getAltName();
                        exact = v->getValue();
                        break;
                    }
        }
        ASSERT_NE (container, nullptr) << "a size-adapted value shown snapped by its slider";

        auto valueOf = [&] (const juce::String& altName)
        {
            juce::OwnedArray<Property> copies;
            container->getTarget()->getPropertiesLocked (&copies, true);
            for (auto* p : copies)
                if (p->getAltName() == altName)
                    return p->asDoubleProperty()->getValue();
            return -1.0;
        };

        juce::Slider* other = nullptr;
        for (auto* c : container->getRows().getChildren())
            if (auto* s = dynamic_cast<juce::Slider*> (c); s != nullptr && s->getName() != roundedName && s->getMaximum() > s->getMinimum())
                other = s;
        ASSERT_NE (other, nullptr);

        juce::Component::SafePointer<juce::Slider> dragged (other);
        const double from = other->getValue(), to = from < other->getMaximum() ? other->getMaximum() : other->getMinimum();
        const auto y = (float) other->getHeight() * 0.5f;
        const auto down = juce::Point<float> ((float) other->getPositionOfValue (from), y);
        other->mouseDown (mouseAt (*other, down, down, false));
        for (int i = 1; i <= 6; ++i)
        {
            other->mouseDrag (mouseAt (*other, { (float) other->getPositionOfValue (from + (to - from) * i / 6.0), y }, down, true));
            ASSERT_TRUE (rendersSettled());
            runMessageLoopUntil ([] { return false; }, 150);   // a pending rebuild's tick comes and goes
            ASSERT_NE (dragged.getComponent(), nullptr) << "the slider being dragged was deleted at step " << i;
            EXPECT_EQ (valueOf (roundedName), exact) << roundedName << " was written back from its slider";
        }
        other->mouseUp (mouseAt (*other, { (float) other->getPositionOfValue (to), y }, down, true));
        EXPECT_TRUE (rendersSettled());
        EXPECT_EQ (valueOf (roundedName), exact);
    }

    // On a 24 MP photo the watercolours' "Simplification level" is adapted with its range (here 1
    // to 62): every step of a drag that changes the level at the preview's scale repaints the
    // viewport, as its other sliders do. A level above the declared 10 once rendered as 10. Crisp
    // Watercolour offers it (Watercolour's washes under the photograph's colour do not show it).
    TEST_F (LookStateTest, DraggingWatercoloursSimplificationLevelRepaintsTheViewport)
    {
        openWithLook ("Crisp Watercolour", largePhoto());
        auto* level = findSlider ("Simplification level");
        ASSERT_NE (level, nullptr);
        ASSERT_GT (level->getMaximum(), 10.0) << "the range adapted to the photo's size";
        auto* viewport = content().getViewport2D();
        const double scale = content().getProject()->getCanvasSetup().getPreviewScale();
        auto atScale = [scale] (double v) { return (int) std::nearbyint (v * scale); };
        auto last = viewport->copyPreviewImage();
        ASSERT_NE (last, nullptr);
        int lastLevel = atScale (level->getValue()), changes = 0;
        dragSlider (*level, level->getMaximum(), [&]
        {
            ASSERT_TRUE (rendersSettled());
            auto now = viewport->copyPreviewImage();
            ASSERT_NE (now, nullptr);
            const int shownLevel = atScale (level->getValue());
            if (shownLevel != lastLevel)
            {
                ++changes;
                EXPECT_FALSE (samePixels (*now, *last)) << "the picture at " << level->getValue();
            }
            lastLevel = shownLevel;
            last = std::move (now);
        });
        EXPECT_GE (changes, 2);
    }
}

#include "ui/properties/IPropertiesPage.h"
#include "ui/properties/PropertiesHeader.h"
#include "ui/stylebrowser/SimpleGUI.h"

namespace quill::test
{
    namespace
    {
        /** The cards of the simple layout's strips that are selected, by caption. */
        juce::StringArray selectedCards (SimpleGUI& gui)
        {
            juce::StringArray names;
            auto& browser = gui.getStyleBrowser();
            for (int s = 0; s < browser.getNumStrips(); ++s)
                for (int i = 0; i < browser.getStrip (s)->getModelCount(); ++i)
                    if (auto* m = browser.getStrip (s)->getModel (i); m->isSelected() && m->getNode() != nullptr && m->getNode()->getItem() != nullptr)
                        names.addIfNotAlreadyThere (m->getNode()->getItem()->getNameCopy());
            return names;
        }

        juce::StringArray pageTitles()
        {
            juce::StringArray titles;
            if (auto* page = dynamic_cast<PropertyPage*> (PropertiesPageSlot::get()))
                for (int i = 0; i < page->getNumContainers(); ++i)
                    titles.add (page->getContainer (i)->getHeader()->getTitleLabel().getText());
            return titles;
        }
    }

    // In the simple layout a photo opened over a look is a new project: the strip's selection and
    // the pane follow the new photo, which wears no look.
    TEST_F (LookStateTest, APhotoOpenedOverALookLeavesNoCardSelectedAndNoneOfItsProperties)
    {
        AppSettings::set ("layout.gui.mode", "simple");
        open();
        auto* simple = content().getSimpleGUI();
        ASSERT_NE (simple, nullptr);
        ASSERT_NE (content().openImage (photo.getFullPathName()), nullptr);
        auto* cartoon = findLook ("Cartoon");
        ASSERT_NE (cartoon, nullptr);
        auto factory = cartoon->getItem()->createStyleFactory();
        content().applyStyle (factory.get());
        simple->getStyleBrowser().showAppliedStyle (cartoon->getItem()->getUuid());   // as the card's click leaves it
        ASSERT_TRUE (pageTitles().contains ("Cartoon")) << pageTitles().joinIntoString ("|");

        dialogs.addAnswer (2);   // the look is not kept: "No" to saving it
        ASSERT_NE (content().openImage (largePhoto().getFullPathName()), nullptr) << (dialogs.getCalls().empty() ? juce::String() : dialogs.getCalls().back().message);
        EXPECT_TRUE (rendersSettled());
        EXPECT_EQ (selectedCards (*simple), juce::StringArray()) << "no look on the new photo";
        EXPECT_FALSE (pageTitles().contains ("Cartoon")) << pageTitles().joinIntoString ("|");

        // Applying the look again selects its card.
        content().applyStyle (factory.get());
        simple->onActiveObjectChanged();
        EXPECT_TRUE (pageTitles().contains ("Cartoon"));
    }
}

#include "graph/Layer.h"
#include "model/ProjectStateSaver.h"
#include "ui/browsers/LayerBrowser.h"

namespace quill::test
{
    namespace
    {
        /** Mean difference of the channels (0 to 255) of two pictures of one size. */
        double meanDifference (const XImage& a, const XImage& b)
        {
            if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
                return 255.0;
            double sum = 0;
            for (int y = 0; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                {
                    const auto p = a.getPixelWord (x, y), q = b.getPixelWord (x, y);
                    for (int shift : { 0, 8, 16 })
                        sum += std::abs ((int) ((p >> shift) & 0xff) - (int) ((q >> shift) & 0xff));
                }
            return sum / (3.0 * a.getWidth() * a.getHeight());
        }
    }

    // A layer row's thumbnail is its layer's result: after a look, the look, not the plain photo.
    TEST_F (LookStateTest, ALayerRowsThumbnailShowsTheLookAppliedToIt)
    {
        // A first start shows the simple layout; the user then takes the standard one.
        AppSettings::set ("layout.gui.mode", "simple");
        auto& w = open();
        content().invokeDirectly (CommandIds::advancedLayout, false);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        ASSERT_EQ (content().getLayoutMode(), QuillContentComponent::LayoutMode::standard);
        gui().getViewportFrame().setMode (ViewportFrame::viewport);
        auto* object = content().openImage (photo.getFullPathName());
        ASSERT_NE (object, nullptr);
        content().renderPreview();
        ASSERT_TRUE (rendersSettled());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        auto* browser = content().getLayerBrowser();
        ASSERT_NE (browser, nullptr);
        ASSERT_EQ (object->getNumLayers(), 1);
        auto plain = object->getLayer (0)->getThumbnail (0);
        ASSERT_NE (plain, nullptr);

        // Cartoon keeps the photograph's colours: its row's thumbnail of the cat lies a mean 7.6
        // levels from the plain photo's, which a stale thumbnail matches exactly.
        auto factory = findLook ("Cartoon")->getItem()->createStyleFactory();
        content().applyStyle (factory.get());
        ASSERT_TRUE (rendersSettled());
        ASSERT_TRUE (runMessageLoopUntil ([&]
        {
            auto shown = object->getNumLayers() > 0 ? object->getLayer (0)->getThumbnail (0) : nullptr;
            return shown != nullptr && meanDifference (*shown, *plain) > 4.0;
        }, 10000)) << "the row still shows the plain photo";
        auto styled = object->getLayer (0)->getThumbnail (0);

        // Undo and redo: the rows of the restored object show its layers' results.
        for (auto step : { std::pair { (int) CommandIds::undo, plain.get() }, std::pair { (int) CommandIds::redo, styled.get() } })
        {
            const int command = step.first;
            auto* expected = step.second;   // not a structured binding, which a lambda cannot capture in clang
            ASSERT_TRUE (content().perform (juce::ApplicationCommandTarget::InvocationInfo (command)));
            ASSERT_TRUE (rendersSettled());
            auto* restored = content().getActiveObject();
            ASSERT_NE (restored, nullptr);
            EXPECT_EQ (content().getLayerBrowser()->getObject(), restored);
            EXPECT_TRUE (runMessageLoopUntil ([&]
            {
                auto shown = restored->getNumLayers() > 0 ? restored->getLayer (0)->getThumbnail (0) : nullptr;
                return shown != nullptr && meanDifference (*shown, *expected) < 3.0;
            }, 10000)) << (command == CommandIds::undo ? "undo" : "redo");
        }
        juce::ignoreUnused (w);
    }
}

#include "painting/BitmapEditorControl.h"
#include "painting/BitmapEditorFilter.h"
#include "painting/PaintingActions.h"

namespace quill::test
{
    /** Fills the canvas from (20, 20) to (40, 40) in red with the rectangle fill tool, as a drag does. */
    static bool paintRedSquare (BitmapEditorControl& control)
    {
        if (! control.invokeCommand (BitmapEditorControl::rectangleFillTool))
            return false;
        auto* tool = dynamic_cast<RectangleFillTool*> (control.getEditor().getCurrentTool());
        if (tool == nullptr)
            return false;
        control.setSelectedColor (juce::Colours::red);
        tool->canvasMouseDown ({ 20, 20 });
        tool->canvasMouseDrag ({ 40, 40 });
        tool->canvasMouseUp ({ 40, 40 });
        return true;
    }

    // Painting over a look: the painting layer starts from the look's picture, so the look stays
    // visible beneath the strokes when the user comes back to Compositing.
    TEST_F (LookStateTest, APaintingOverALookKeepsTheLookBeneathTheStrokes)
    {
        auto& w = openWithLook ("Cartoon");
        content().renderPreview();
        ASSERT_TRUE (rendersSettled());
        auto* viewport = content().getViewport2D();
        auto look = viewport->copyPreviewImage();
        ASSERT_NE (look, nullptr);

        auto* control = content().getBitmapEditorControl();
        ASSERT_NE (control, nullptr);
        gui().getEditorTabs().setCurrentTab (EditorTab::freehandPainting);
        ASSERT_EQ (gui().getCurrentTab(), EditorTab::freehandPainting);
        ASSERT_TRUE (paintRedSquare (*control));
        ASSERT_EQ (control->getCanvasImage()->getPixelWord (30, 30), 0xffff0000u);

        gui().getEditorTabs().setCurrentTab (EditorTab::compositing);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return RenderManager::getInstance()->hasCurrentItem()
                                                      || ! RenderManager::getInstance()->getQueuedRequests().empty(); }, 3000));
        ASSERT_TRUE (rendersSettled());
        auto painted = viewport->copyPreviewImage();
        ASSERT_NE (painted, nullptr);
        ASSERT_EQ (painted->getWidth(), look->getWidth());
        EXPECT_EQ (painted->getPixelWord (30, 30) | 0xff000000u, 0xffff0000u) << "the stroke";
        // Beside the small stroke the picture is the look's, not the photo's.
        EXPECT_LT (meanDifference (*painted, *look), 3.0);
        juce::ignoreUnused (w);
    }
}

#include "styledb/StyleDBGraphicsStyle.h"
#include "ui/publish/PublishStyleDialog.h"
#include "ui/publish/PropertiesTab.h"
#include "ui/publish/PublishingTab.h"

namespace quill::test
{
    /** Saves the active object's look through the publish dialog, answered with its defaults but
        for the name and what `choose` changes; true when the dialog saved it. */
    static bool publishCurrentLook (ScriptedDialogService& dialogs, QuillContentComponent& content, const juce::String& name,
                                    std::function<void (PublishStyleDialog&)> choose = {})
    {
        bool saved = false;
        ScriptedDialogService::Answer answer;
        answer.action = [&dialogs, &saved, name, choose]
        {
            auto* dialog = dynamic_cast<PublishStyleDialog*> (dialogs.getCalls().back().parent);
            ASSERT_NE (dialog, nullptr);
            dialog->getPublishingTab().getNameField().setText (name, false);
            if (choose)
                choose (*dialog);
            saved = dialog->saveStyle();
        };
        dialogs.addAnswer (answer);
        juce::ApplicationCommandTarget::InvocationInfo invocation (CommandIds::saveCurrentStyle);
        return content.perform (invocation) && saved;
    }
}

namespace quill::test
{
    // A look saved through the publish dialog offers the properties the user chose there, and
    // without a choice those of the look it was made from.
    TEST_F (LookStateTest, APublishedLookOffersTheChosenPropertiesOrElseThoseOfItsLook)
    {
        openWithLook ("Cartoon");
        auto* object = content().getActiveObject();
        ASSERT_NE (object, nullptr);
        ASSERT_TRUE (publishCurrentLook (dialogs, content(), "My Cartoon"));
        auto* style = StyleDB::getInstance()->findStyleByName ("My Cartoon");
        ASSERT_NE (style, nullptr);

        auto factory = style->createStyleFactory();
        content().applyStyle (factory.get());
        ASSERT_TRUE (rendersSettled());
        EXPECT_NE (findSlider ("Hue"), nullptr) << pageTitles().joinIntoString ("|");
        EXPECT_NE (findSlider ("Number of colors"), nullptr) << pageTitles().joinIntoString ("|");

        // What the user chooses to offer is what the style offers.
        openWithLook ("Cartoon");
        ASSERT_TRUE (publishCurrentLook (dialogs, content(), "Few Colours", [] (PublishStyleDialog& dialog)
        {
            juce::ToggleButton* box = nullptr;
            for (auto* r : dialog.getPropertiesTab().getRows())
                if (r->copy->getAltName() == "Number of colors")
                    box = r->exportedBox;
            ASSERT_NE (box, nullptr);
            box->triggerClick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);   // the click arrives as a message
            ASSERT_TRUE (box->getToggleState());
        }));
        auto* chosen = StyleDB::getInstance()->findStyleByName ("Few Colours");
        ASSERT_NE (chosen, nullptr);
        auto chosenFactory = chosen->createStyleFactory();
        content().applyStyle (chosenFactory.get());
        ASSERT_TRUE (rendersSettled());
        EXPECT_NE (findSlider ("Number of colors"), nullptr);
        EXPECT_EQ (findSlider ("Edge simplification"), nullptr) << "not chosen";
    }
}

#include "app/batch/BatchProcessingWidget.h"
#include "styledb/IStyleFactoryProvider.h"
#include "ui/stylebrowser/StyleBrowserCallbacks.h"
#include "graph/result/ResultFilter.h"
#include "model/pins/OutputPin.h"

namespace quill::test
{
    // In the advanced layout the "Properties + Preview" pane's preview shows what the active
    // object's style makes: after each look applied over the one before, and after a batch,
    // which rendered its own files into the pane meanwhile.
    TEST_F (LookStateTest, ThePanesPreviewFollowsTheActiveObjectThroughLooksAndABatch)
    {
        ASSERT_TRUE (photo.existsAsFile()) << "python3-skimage's photographs are needed";
        ASSERT_EQ (loaded, 0);
        open();
        ASSERT_TRUE (content().perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::advancedLayout)));
        gui().getViewportFrame().setMode (ViewportFrame::viewport);
        content().getViewport2D()->setAcceptRenderResults (true);
        auto* object = content().openImage (photo.getFullPathName());
        ASSERT_NE (object, nullptr);
        content().showPropertyPane();
        auto* preview = content().getPropertyPanePreviewViewport();
        ASSERT_NE (preview, nullptr);

        auto expectPaneShowsTheResult = [&] (const juce::String& when)
        {
            SCOPED_TRACE (when);
            int calm = 0;
            ASSERT_TRUE (runMessageLoopUntil ([&]
            {
                calm = rendersSettled (0) && ! preview->hasPendingRenders() ? calm + 1 : 0;
                return calm >= 10;
            }, 120000));
            auto* active = content().getActiveObject();
            ASSERT_EQ (active, object);
            auto* pin = active->getResultFilter()->getOutputPin (0);
            EXPECT_EQ (preview->getPreviewTarget(), static_cast<Pin*> (pin));
            const auto area = pin->getOutputArea();
            ASSERT_TRUE (area.has_value());
            auto expected = pin->getResult (*area);
            auto shown = preview->copyPreviewImage();
            ASSERT_NE (expected, nullptr);
            ASSERT_NE (shown, nullptr) << "the pane's preview has no picture";
            EXPECT_TRUE (samePixels (*shown, *expected)) << shown->getWidth() << " x " << shown->getHeight() << " against "
                                                         << expected->getWidth() << " x " << expected->getHeight();
        };

        // Double-clicked in the pane's style browser, as a user applies a look.
        struct Entry : IStyleFactoryProvider
        {
            StyleDBItem* item = nullptr;
            std::unique_ptr<StyleDBStyleFactory> getStyleFactory() override  { return item->createStyleFactory(); }
        };
        StyleBrowserCallbacks& browser = content();
        for (auto* look : { "Bold Cartoon", "Smooth Cutout" })
        {
            auto* node = findLook (look);
            ASSERT_NE (node, nullptr) << look;
            Entry entry;
            entry.item = node->getItem();
            browser.styleDoubleClicked (nullptr, &entry, nullptr);
            expectPaneShowsTheResult (juce::String ("after ") + look);
        }

        // A batch of one other photo in a folder of its own.
        auto folder = testTempFolder().getChildFile ("pane-batch");
        folder.deleteRecursively();
        ASSERT_TRUE (folder.getChildFile ("photos").createDirectory());
        ASSERT_TRUE (folder.getChildFile ("results").createDirectory());
        ASSERT_TRUE (writePhotoFile ("pane-batch-other.png", 200, 90).moveFileTo (folder.getChildFile ("photos").getChildFile ("other.png")));
        auto& tabs = gui().getEditorTabs();
        tabs.setCurrentTab (EditorTab::batchProcessing);
        auto* batch = content().getBatchWidget();
        ASSERT_NE (batch, nullptr);
        auto& panel = batch->getFolderPanel();
        panel.getSourceEditor().setText (folder.getChildFile ("photos").getFullPathName());
        panel.getTargetEditor().setText (folder.getChildFile ("results").getFullPathName());
        panel.getFormatCombo().setSelectedId (2);
        ASSERT_EQ (panel.getObjectCombo().getSelectedObject(), object);
        panel.getProgressControl().getStartButton().triggerClick();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return batch->isProcessing(); }, 5000))
            << (dialogs.getCalls().empty() ? juce::String() : dialogs.getCalls().back().message) << panel.getLog().getText();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return ! batch->isProcessing(); }, 120000));
        EXPECT_EQ (folder.getChildFile ("results").getNumberOfChildFiles (juce::File::findFiles), 1) << panel.getLog().getText();
        // Still on the batch tab, where the pane showed the batch's pictures.
        expectPaneShowsTheResult ("after the batch");
        tabs.setCurrentTab (EditorTab::compositing);
        folder.deleteRecursively();
    }
}

namespace quill::test
{
    // A look changed and saved with the dialog's defaults, only named, is found where the user's
    // own styles are: in the tree's "My Styles" folder and on the simple layout's "My styles" tab.
    TEST_F (LookStateTest, ALookSavedWithTheDefaultsIsFoundInMyStylesInTheTreeAndTheStrip)
    {
        openWithLook ("Cartoon");
        auto* slider = findSlider ("Number of colors");
        ASSERT_NE (slider, nullptr);
        slider->setValue (slider->getValue() + 1.0, juce::sendNotificationSync);
        ASSERT_TRUE (rendersSettled());

        ASSERT_TRUE (publishCurrentLook (dialogs, content(), "MyToon"));
        auto* db = StyleDB::getInstance();
        auto* style = db->findStyleByName ("MyToon");
        ASSERT_NE (style, nullptr);
        EXPECT_EQ (db->getPathOfItem (style), "User/My Styles/MyToon");

        // The tree's "My Styles" shows it, and says nothing of an empty category.
        auto* myStyles = db->findCategoryByPath ("User/My Styles");
        ASSERT_NE (myStyles, nullptr);
        juce::Array<CategoryTreeItem*> shown;
        juce::String emptyText;
        myStyles->getSortedChildrenAndEmptyText (shown, emptyText, true);
        ASSERT_EQ (shown.size(), 1);
        EXPECT_EQ (shown[0]->getItem(), style);

        // So does the simple layout's "My styles" tab, once the user goes there.
        juce::ApplicationCommandTarget::InvocationInfo simple (CommandIds::simpleLayout);
        ASSERT_TRUE (content().perform (simple));
        auto* gui = content().getSimpleGUI();
        ASSERT_NE (gui, nullptr);
        auto& browser = gui->getStyleBrowser();
        int tab = -1;
        for (int i = 0; i < browser.getTabs().getNumTabs(); ++i)
            if (browser.getTabs().getTabNames()[i].trim() == "My styles")
                tab = i;
        ASSERT_GE (tab, 0) << browser.getTabs().getTabNames().joinIntoString ("|");
        browser.getTabs().setCurrentTabIndex (tab);
        juce::StringArray cards;
        for (int i = 0; i < browser.getStrip (tab)->getModelCount(); ++i)
            cards.add (browser.getStrip (tab)->getModel (i)->getNode()->getItem()->getNameCopy());
        EXPECT_EQ (cards, juce::StringArray ("MyToon"));
    }
}

#include "shell/widgets/AppCommandManager.h"
#include "model/pins/OutputPin.h"
#include "ui/grapheditor/FilterNode.h"
#include "ui/grapheditor/GraphEditor.h"
#include "ui/stylebrowser/DynamicStyleThumbnailPanel.h"

namespace quill::test
{
    // The strip's highlight follows undo and redo: the card of the look the photo wears again.
    TEST_F (LookStateTest, UndoAndRedoOfALookMoveTheStripsHighlightWithIt)
    {
        AppSettings::set ("layout.gui.mode", "simple");
        open();
        auto* simple = content().getSimpleGUI();
        ASSERT_NE (simple, nullptr);
        ASSERT_NE (content().openImage (photo.getFullPathName()), nullptr);
        EXPECT_TRUE (rendersSettled());
        auto& browser = simple->getStyleBrowser();
        auto* strip = browser.getStrip (browser.getCurrentIndex());
        ASSERT_NE (strip, nullptr);
        ASSERT_TRUE (clickCard (*strip, "Cartoon") && rendersSettled());
        ASSERT_TRUE (clickCard (*strip, "Bold Cartoon") && rendersSettled());
        ASSERT_EQ (selectedCards (*simple), juce::StringArray ("Bold Cartoon"));

        auto& commands = *AppCommandManager::get();
        struct Step { int command; const char* shown; };
        for (const auto& step : { Step { CommandIds::undo, "Cartoon" }, Step { CommandIds::redo, "Bold Cartoon" }, Step { CommandIds::undo, "Cartoon" } })
        {
            ASSERT_TRUE (commands.invokeDirectly (step.command, false));
            EXPECT_TRUE (rendersSettled());
            auto* node = findLook (step.shown);
            ASSERT_NE (node, nullptr);
            ASSERT_EQ (content().getActiveObject()->getAppliedPresetOrStyleId(), node->getItem()->getUuid()) << step.shown;
            EXPECT_EQ (selectedCards (*simple), juce::StringArray (step.shown)) << step.command;
        }
    }

    // On the Style Editor tab, undoing a change of the look's node leaves that node selected, its
    // properties on the page and its picture in the pane's preview (the look's node is read back
    // with a new identity: only its place in the graph is the same).
    TEST_F (LookStateTest, UndoOnTheStyleEditorKeepsTheEditedNodeSelected)
    {
        openWithLook ("Watercolour");
        gui().getEditorTabs().setCurrentTab (EditorTab::styleEditor);
        auto* editor = content().getGraphEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_TRUE (rendersSettled());
        auto selectedFilter = [editor]() -> GenericFilter*
        {
            juce::Array<FilterNode*> selected;
            return editor->getSelectedNodes (selected) && selected.size() == 1 ? selected[0]->getFilter() : nullptr;
        };
        auto findNode = [editor] (const juce::String& name) -> GenericFilter*
        {
            for (int i = 0; i < editor->getNumNodes(); ++i)
                if (auto* f = editor->getNode (i)->getFilter(); f != nullptr && f->getName() == name)
                    return f;
            return nullptr;
        };
        auto* look = findNode ("Watercolour");
        ASSERT_NE (look, nullptr);
        editor->selectFilter (look);
        EXPECT_TRUE (rendersSettled());
        auto* slider = findSlider ("Number of colors");
        ASSERT_NE (slider, nullptr);
        const double before = slider->getValue();
        dragSlider (*slider, before + 2);
        EXPECT_TRUE (rendersSettled());
        ASSERT_EQ (undoText(), "Change Number of colors of Watercolour");

        ASSERT_TRUE (AppCommandManager::get()->invokeDirectly (CommandIds::undo, false));
        EXPECT_TRUE (rendersSettled());
        auto* shown = selectedFilter();
        ASSERT_NE (shown, nullptr);
        EXPECT_EQ (shown->getName(), "Watercolour");
        EXPECT_EQ (shown, findNode ("Watercolour"));
        auto* restored = findSlider ("Number of colors");
        ASSERT_NE (restored, nullptr) << "the page shows the look's properties";
        EXPECT_EQ (restored->getValue(), before);
        auto* preview = content().getPropertyPanePreviewViewport();
        ASSERT_NE (preview, nullptr);
        auto* pin = dynamic_cast<OutputPin*> (preview->getPreviewTarget());
        ASSERT_NE (pin, nullptr);
        EXPECT_EQ (pin->getOwner(), shown) << "the pane previews " << pin->getOwner()->getName();
    }
}

#include "graph/result/ResultFilter.h"
#include "model/result/ResultFilterEnvironment.h"
#include "app/mainwindow/PaintingEnvironment.h"

namespace quill::test
{
    // The painting layer the painting tab adds is transparent where nothing is painted: a change
    // of the layers beneath (here the look's layer at half opacity) shows through it beside the
    // strokes, while the editor shows the look under the brush, clones from it and names the
    // session.
    TEST_F (LookStateTest, ANewPaintingLayerShowsTheLayersBeneathWhereverItHasNoPaint)
    {
        PaintingEnvironment environment;                          // as start-up installs it
        ResultFilterEnvironment::Scoped installed (environment);
        openWithLook ("Cartoon");
        content().renderPreview();
        ASSERT_TRUE (rendersSettled());
        auto* viewport = content().getViewport2D();
        auto look = viewport->copyPreviewImage();
        ASSERT_NE (look, nullptr);

        auto* control = content().getBitmapEditorControl();
        ASSERT_NE (control, nullptr);
        gui().getEditorTabs().setCurrentTab (EditorTab::freehandPainting);
        ASSERT_EQ (gui().getCurrentTab(), EditorTab::freehandPainting);
        auto* painter = dynamic_cast<BitmapEditorFilter*> (control->getEditedObject());
        ASSERT_NE (painter, nullptr);

        // The editor: the painting is transparent, the look lies under it.
        auto* canvas = control->getCanvasImage();
        ASSERT_NE (canvas, nullptr);
        EXPECT_EQ (canvas->getPixelWord (5, 5) >> 24, 0u);
        // Cloning copies from the look's picture, which the editor shows under the painting.
        EXPECT_TRUE (painter->isCloningSourceConnected());
        auto cloning = painter->getCloningImage();
        ASSERT_NE (cloning, nullptr);
        EXPECT_EQ (cloning->getPixelWord (5, 5) >> 24, 0xffu);
        auto* underlay = control->getUnderlayImage();
        ASSERT_NE (underlay, nullptr) << "the editor shows the layers beneath";
        EXPECT_LT (meanDifference (*underlay, *cloning), 1.0);
        // The session has its title (the painting layer selected in the layer panel).
        content().getLayerBrowser()->selectLayerByIndex (0, false);
        juce::String title;
        EXPECT_EQ (painter->getEditTitle (title), 0);
        EXPECT_TRUE (title.contains ("Painting")) << title;

        ASSERT_TRUE (paintRedSquare (*control));
        gui().getEditorTabs().setCurrentTab (EditorTab::compositing);
        ASSERT_TRUE (rendersSettled());

        // The look's layer (now below the painting) at half opacity: beside the strokes the
        // picture changes; the strokes stay.
        auto* result = dynamic_cast<ResultFilter*> (content().getActiveObject()->getGraphManager()->getResultFilter());
        ASSERT_NE (result, nullptr);
        ASSERT_EQ (result->getNumLayers(), 2);
        result->setLayerOpacity (1, 50);
        content().renderPreview();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return RenderManager::getInstance()->hasCurrentItem()
                                                      || ! RenderManager::getInstance()->getQueuedRequests().empty(); }, 3000));
        ASSERT_TRUE (rendersSettled());
        auto shown = viewport->copyPreviewImage();
        ASSERT_NE (shown, nullptr);
        EXPECT_EQ (shown->getPixelWord (30, 30) | 0xff000000u, 0xffff0000u) << "the stroke";
        EXPECT_GT (meanDifference (*shown, *look), 10.0) << "the half-transparent look shows through the painting layer";
    }
}

#include "graph/result/PaintingLayers.h"
#include "psd/PSDFileLoader.h"
#include "psdproject/PSDExporter.h"

namespace quill::test
{
    namespace
    {
        PropertyPage* shownPage()   { return dynamic_cast<PropertyPage*> (PropertiesPageSlot::get()); }

        /** The page's container of that title, or null. */
        PropertyContainer* containerTitled (const juce::String& title)
        {
            auto* page = shownPage();
            for (int i = 0; page != nullptr && i < page->getNumContainers(); ++i)
                if (page->getContainer (i)->getHeader()->getTitleLabel().getText() == title)
                    return page->getContainer (i);
            return nullptr;
        }

        void collectSliders (juce::Component& c, juce::Array<juce::Slider*>& out)
        {
            for (auto* child : c.getChildren())
            {
                if (auto* s = dynamic_cast<juce::Slider*> (child))
                    out.add (s);
                collectSliders (*child, out);
            }
        }

        /** The names of every row of every container on the page. */
        juce::StringArray pageRowNames()
        {
            juce::StringArray names;
            std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
            {
                for (auto* child : c.getChildren())
                {
                    if (child->getName().isNotEmpty())
                        names.add (child->getName());
                    walk (*child);
                }
            };
            auto* page = shownPage();
            for (int i = 0; page != nullptr && i < page->getNumContainers(); ++i)
                walk (page->getContainer (i)->getRows());
            return names;
        }

        /** The names of the filters of the active object's graph. */
        juce::StringArray graphFilterNames (Object& object)
        {
            juce::StringArray names;
            juce::ReferenceCountedArray<GenericFilter> filters;
            if (auto* graph = dynamic_cast<GraphManager*> (object.getGraphManager()))
                graph->getAllFilters (filters);
            for (auto* f : filters)
                names.add (f->getName());
            return names;
        }
    }

    struct PaneFollowsLookTest : LookStateTest
    {
        /** The window on the photo wearing the look, a red square painted on the painting tab's
            new layer over it, and the compositing tab back. */
        void openWithPaintOver (const juce::String& look)
        {
            openWithLook (look);
            auto* control = content().getBitmapEditorControl();
            ASSERT_NE (control, nullptr);
            gui().getEditorTabs().setCurrentTab (EditorTab::freehandPainting);
            ASSERT_TRUE (paintRedSquare (*control));
            gui().getEditorTabs().setCurrentTab (EditorTab::compositing);
            ASSERT_TRUE (rendersSettled());
        }

        /** A style browser's entry for the look, as the Styles pane hands it over. */
        struct Entry : IStyleFactoryProvider
        {
            StyleDBItem* item = nullptr;
            std::unique_ptr<StyleDBStyleFactory> getStyleFactory() override  { return item->createStyleFactory(); }
        };

        Entry entryFor (const juce::String& look)
        {
            Entry entry;
            auto* node = findLook (look);
            EXPECT_NE (node, nullptr) << look;
            entry.item = node != nullptr ? node->getItem() : nullptr;
            return entry;
        }

        /** The page lists the look and not the other one; with `drag`, a slider of the look's
            container then changes the picture in the viewport (one more undoable step). */
        void expectPageOfLook (const juce::String& look, const juce::String& gone, bool drag)
        {
            SCOPED_TRACE ("the look " + look);
            ASSERT_TRUE (rendersSettled());
            const auto titles = pageTitles();
            EXPECT_FALSE (titles.contains (gone)) << titles.joinIntoString ("|") << " graph " << graphFilterNames (*content().getActiveObject()).joinIntoString ("|") << " undo " << undoText();
            auto* container = containerTitled (look);
            ASSERT_NE (container, nullptr) << titles.joinIntoString ("|");
            if (! drag)
                return;
            juce::Array<juce::Slider*> sliders;
            collectSliders (container->getRows(), sliders);
            ASSERT_FALSE (sliders.isEmpty());
            auto* viewport = content().getViewport2D();
            content().renderPreview();
            ASSERT_TRUE (rendersSettled());
            auto before = viewport->copyPreviewImage();
            ASSERT_NE (before, nullptr);
            auto* slider = sliders.getFirst();
            const auto value = slider->getValue();
            const auto far = value - slider->getMinimum() > slider->getMaximum() - value ? slider->getMinimum() : slider->getMaximum();
            dragSlider (*slider, far);
            ASSERT_TRUE (rendersSettled());
            auto after = viewport->copyPreviewImage();
            ASSERT_NE (after, nullptr);
            EXPECT_FALSE (samePixels (*before, *after)) << "the slider " << slider->getName() << " moved nothing";
        }

        bool invoke (int command)
        {
            const bool done = AppCommandManager::get()->invokeDirectly (command, false);
            return rendersSettled() && done;
        }
    };

    // Whatever changes the active object's look, the pages list that look's properties and no
    // other, and their sliders move the picture: in the standard layout a double-click in the
    // Styles pane, a drop on the viewport, a whole-style replace in Style Layers, undo and redo; in the
    // simple layout a card's click, undo and redo.
    TEST_F (PaneFollowsLookTest, ThePagesListTheLookThatIsThereAfterEveryChange)
    {
        openWithLook ("Pencil Sketch");
        auto* object = content().getActiveObject();
        ASSERT_NE (object, nullptr);
        StyleBrowserCallbacks& browser = content();
        auto* layers = content().getLayerBrowser();
        ASSERT_NE (layers, nullptr);

        // A slider's drag is a step of its own, which a redo cannot follow: undo without one,
        // redo with one, and undo again taking back the drag and the look.
        struct Way { const char* name; std::function<void()> change; const char* look; const char* gone; bool drag; };
        auto undoLook = [this] (bool afterDrag)
        {
            if (afterDrag)
                EXPECT_TRUE (invoke (CommandIds::undo));
            EXPECT_TRUE (invoke (CommandIds::undo));
        };
        const Way standard[] = {
            { "double-click", [&] { auto e = entryFor ("Dot Halftone"); browser.styleDoubleClicked (nullptr, &e, nullptr); }, "Dot Halftone", "Pencil Sketch", true },
            { "drop on the viewport", [&] { auto e = entryFor ("Watercolour"); content().applyDroppedStyle (object, &e); }, "Watercolour", "Dot Halftone", true },
            // The random style's button, when the draw is Cartoon.
            { "replace in Style Layers", [&] { layers->applyRandomStyleByModifiers (findLook ("Cartoon")->getItem()); }, "Cartoon", "Watercolour", true },
            { "undo", [&] { undoLook (true); }, "Watercolour", "Cartoon", false },
            { "redo", [&] { EXPECT_TRUE (invoke (CommandIds::redo)); }, "Cartoon", "Watercolour", true },
            { "undo after a drag", [&] { undoLook (true); }, "Watercolour", "Cartoon", true },
        };
        for (const auto& way : standard)
        {
            SCOPED_TRACE (way.name);
            way.change();
            expectPageOfLook (way.look, way.gone, way.drag);
        }

        ASSERT_TRUE (content().perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::simpleLayout)));
        auto* simple = content().getSimpleGUI();
        ASSERT_NE (simple, nullptr);
        auto& strips = simple->getStyleBrowser();
        auto* strip = strips.getStrip (strips.getCurrentIndex());
        ASSERT_NE (strip, nullptr);
        const Way simpleWays[] = {
            { "a card's click", [&] { EXPECT_TRUE (clickCard (*strip, "Cartoon")); }, "Cartoon", "Watercolour", true },
            { "undo in the simple layout", [&] { undoLook (true); }, "Watercolour", "Cartoon", false },
            { "redo in the simple layout", [&] { EXPECT_TRUE (invoke (CommandIds::redo)); }, "Cartoon", "Watercolour", true },
            { "undo after a drag in the simple layout", [&] { undoLook (true); }, "Watercolour", "Cartoon", true },
            { "drop on the simple layout's viewport", [&] { auto e = entryFor ("Bold Cartoon"); content().applyDroppedStyle (content().getActiveObject(), &e); }, "Bold Cartoon", "Watercolour", true },
        };
        for (const auto& way : simpleWays)
        {
            SCOPED_TRACE (way.name);
            way.change();
            expectPageOfLook (way.look, way.gone, way.drag);
        }
    }

    // The painting tab's layer over a look is a painting layer: it bears the painting's name in
    // Style Layers and in a layer-by-layer PSD, and the pages show its painting once, without the
    // helpers that lay it over the look or the look beneath a second time.
    TEST_F (PaneFollowsLookTest, APaintingLayerIsNamedAfterItsPaintingAndShowsNoHelpers)
    {
        PaintingEnvironment environment;                          // as start-up installs it
        ResultFilterEnvironment::Scoped installed (environment);
        ASSERT_NO_FATAL_FAILURE (openWithPaintOver ("Cartoon"));

        auto* object = content().getActiveObject();
        ASSERT_NE (object, nullptr);
        ASSERT_EQ (object->getNumLayers(), 2);
        auto* layers = content().getLayerBrowser();
        ASSERT_NE (layers, nullptr);
        ASSERT_EQ (layers->getObject(), object);
        EXPECT_EQ (object->getLayer (0)->getName(), "Painting");
        EXPECT_EQ (object->getLayer (1)->getName(), "Cartoon");

        // The layer's row clicked: its painting alone, which titles the painting session.
        layers->selectLayerByIndex (0, true);
        EXPECT_EQ (pageTitles(), juce::StringArray ("Painting"));
        EXPECT_FALSE (pageRowNames().contains ("Show"));
        auto* control = content().getBitmapEditorControl();
        ASSERT_NE (control, nullptr);
        auto* painter = dynamic_cast<BitmapEditorFilter*> (control->getEditedObject());
        ASSERT_NE (painter, nullptr);
        juce::String title;
        ASSERT_EQ (painter->getEditTitle (title), 0);
        EXPECT_EQ (title, object->getName() + "-Painting:Painting");

        // The whole object on the page (the simple layout's): the look once, no helpers.
        ASSERT_TRUE (content().perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::simpleLayout)));
        ASSERT_TRUE (rendersSettled());
        const auto titles = pageTitles();
        EXPECT_TRUE (titles.contains ("Painting")) << titles.joinIntoString ("|");
        EXPECT_EQ (std::count (titles.begin(), titles.end(), juce::String ("Cartoon")), 1) << titles.joinIntoString ("|");
        EXPECT_FALSE (titles.contains ("Transparent ground")) << titles.joinIntoString ("|");
        EXPECT_FALSE (pageRowNames().contains ("Show"));

        // A layer-by-layer PSD names its layers as the panel does (bottom first).
        auto folder = testTempFolder().getChildFile ("painting-layer-psd");
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        auto merged = content().getViewport2D()->copyPreviewImage();
        ASSERT_NE (merged, nullptr);
        PSDExportRequest request;
        request.exportMode = 3;
        request.outputPath = folder.getChildFile ("layers.psd");
        request.variation = content().getProject()->getCurrentVariation();
        request.activeObject = object;
        request.mergedImage = merged.get();
        request.useCurrentImages = true;
        ASSERT_EQ (PSDExporter::exportFile (request), 0);
        PSDFileLoader loader (request.outputPath.getFullPathName(), 0);
        auto file = loader.load (0, {});
        ASSERT_NE (file, nullptr);
        juce::Array<PSDLayer*> written;
        file->collectLayers (written);
        juce::StringArray names;
        for (auto* l : written)
            names.add (l->getName());
        EXPECT_EQ (names, juce::StringArray ("Cartoon", "Painting"));
        folder.deleteRecursively();
    }

    // A look replaced on a painted look leaves the user's paint over the new look, and nothing of
    // the old one: no layer, no filter, no section of the page.
    /** The ways a whole style is replaced: a card's click in the simple layout, a double-click in
        the standard layout's Styles pane, and Style Layers' whole-style replace (its random
        button's, here with a chosen look). */
    enum class WholeReplace { simpleCard, standardDoubleClick, styleLayers };

    struct PaintedLookReplaceTest : PaneFollowsLookTest, ::testing::WithParamInterface<WholeReplace> {};

    TEST_P (PaintedLookReplaceTest, AReplaceOnAPaintedLookKeepsThePaintOverTheNewLookOnly)
    {
        const auto way = GetParam();
        ASSERT_NO_FATAL_FAILURE (openWithPaintOver ("Cartoon"));

        const char* expectedStep = "Replace the entire style with Watercolour";
        if (way == WholeReplace::simpleCard)
        {
            ASSERT_TRUE (content().perform (juce::ApplicationCommandTarget::InvocationInfo (CommandIds::simpleLayout)));
            ASSERT_TRUE (rendersSettled());
            auto* watercolour = findLook ("Watercolour");
            ASSERT_NE (watercolour, nullptr);
            auto factory = watercolour->getItem()->createStyleFactory();
            content().applyStyle (factory.get());   // as the card's click does
        }
        else if (way == WholeReplace::standardDoubleClick)
        {
            auto entry = entryFor ("Watercolour");
            StyleBrowserCallbacks& browser = content();
            browser.styleDoubleClicked (nullptr, &entry, nullptr);
        }
        else
        {
            auto* layers = content().getLayerBrowser();
            auto* watercolour = findLook ("Watercolour");
            ASSERT_NE (layers, nullptr);
            ASSERT_NE (watercolour, nullptr);
            expectedStep = "Replace the whole style with a random style";
            ProjectStateSaver step (TRANS (expectedStep));   // as the random button's replace runs it
            ASSERT_NE (layers->replaceWholeStyle (watercolour->getItem()), nullptr);
        }
        ASSERT_TRUE (rendersSettled());
        EXPECT_EQ (undoText(), expectedStep);

        auto* object = content().getActiveObject();
        ASSERT_NE (object, nullptr);
        object->rebuildLayers();
        ASSERT_EQ (object->getNumLayers(), 2);
        EXPECT_EQ (object->getLayer (0)->getName(), "Painting");
        EXPECT_EQ (object->getLayer (1)->getName(), "Watercolour");
        EXPECT_FALSE (graphFilterNames (*object).contains ("Cartoon")) << graphFilterNames (*object).joinIntoString ("|");
        const auto titles = pageTitles();
        EXPECT_FALSE (titles.contains ("Cartoon")) << titles.joinIntoString ("|");
        EXPECT_TRUE (titles.contains ("Watercolour")) << titles.joinIntoString ("|");
        // Style Layers selects the layer of the new look, whose page is that look's alone.
        if (way != WholeReplace::styleLayers)
            EXPECT_TRUE (titles.contains ("Painting")) << titles.joinIntoString ("|");

        // The paint lies over the new look: the result is the new look's picture but for the stroke.
        auto* result = object->getResultFilter();
        ASSERT_NE (result, nullptr);
        int beneath = -1;
        ASSERT_NE (findPaintingOverLayer (*result, 0, &beneath), nullptr);
        ASSERT_EQ (beneath, 1);
        auto* look = result->getInputFilter (1);
        ASSERT_NE (look, nullptr);
        EXPECT_EQ (look->getName(), "Watercolour");
        auto* out = result->getOutputPin (0);
        auto* lookOut = look->getOutputPin (0);
        const auto area = out->getOutputArea();
        ASSERT_TRUE (area.has_value());
        auto shown = out->getResult (*area);
        auto lookPicture = lookOut->getResult (*area);
        ASSERT_NE (shown, nullptr);
        ASSERT_NE (lookPicture, nullptr);
        EXPECT_EQ (shown->getPixelWord (30, 30) | 0xff000000u, 0xffff0000u) << "the stroke";
        EXPECT_LT (meanDifference (*shown, *lookPicture), 3.0) << "beside the stroke the new look";

        // Undo and redo bring back one look and its page each, with the paint.
        struct Step { int command; const char* look; const char* gone; };
        for (const auto& step : { Step { CommandIds::undo, "Cartoon", "Watercolour" }, Step { CommandIds::redo, "Watercolour", "Cartoon" } })
        {
            SCOPED_TRACE (step.look);
            ASSERT_TRUE (AppCommandManager::get()->invokeDirectly (step.command, false));
            ASSERT_TRUE (rendersSettled());
            auto* restored = content().getActiveObject();
            ASSERT_NE (restored, nullptr);
            EXPECT_FALSE (graphFilterNames (*restored).contains (step.gone));
            const auto now = pageTitles();
            EXPECT_TRUE (now.contains (step.look)) << now.joinIntoString ("|");
            EXPECT_TRUE (now.contains ("Painting")) << now.joinIntoString ("|");
            EXPECT_FALSE (now.contains (step.gone)) << now.joinIntoString ("|");
        }
    }

    INSTANTIATE_TEST_SUITE_P (Ways, PaintedLookReplaceTest,
                              ::testing::Values (WholeReplace::simpleCard, WholeReplace::standardDoubleClick, WholeReplace::styleLayers),
                              [] (const auto& info)
                              {
                                  return std::string (info.param == WholeReplace::simpleCard ? "SimpleCard"
                                                      : info.param == WholeReplace::standardDoubleClick ? "StandardDoubleClick"
                                                                                                         : "StyleLayers");
                              });
}

namespace quill::test
{
    // On the painting layer the painting tab adds, the colour picker takes the colour the editor
    // shows: the look beneath where nothing is painted, the stroke where it is.
    TEST_F (LookStateTest, ThePickerOnANewPaintingLayerTakesTheColourTheEditorShows)
    {
        PaintingEnvironment environment;
        ResultFilterEnvironment::Scoped installed (environment);
        openWithLook ("Cartoon");
        auto* control = content().getBitmapEditorControl();
        ASSERT_NE (control, nullptr);
        gui().getEditorTabs().setCurrentTab (EditorTab::freehandPainting);
        ASSERT_EQ (gui().getCurrentTab(), EditorTab::freehandPainting);
        const auto* beneath = control->getUnderlayImage();
        ASSERT_NE (beneath, nullptr);
        ASSERT_TRUE (paintRedSquare (*control));

        ASSERT_TRUE (control->invokeCommand (BitmapEditorControl::colourPickerTool));
        auto* picker = dynamic_cast<ColorPickerTool*> (control->getEditor().getCurrentTool());
        ASSERT_NE (picker, nullptr);
        struct Case { juce::Point<int> at; juce::uint32 shown; };
        const Case cases[] = {
            { { 5, 5 },    beneath->getPixelWord (5, 5) },
            { { 120, 90 }, beneath->getPixelWord (120, 90) },
            { { 30, 30 },  0xffff0000u },   // the stroke
        };
        for (auto& c : cases)
        {
            SCOPED_TRACE (c.at.toString());
            ASSERT_EQ (c.shown >> 24, 0xffu);
            ASSERT_EQ (control->getCanvasImage()->getPixelWord (c.at.x, c.at.y) >> 24, c.shown == 0xffff0000u ? 0xffu : 0u);
            picker->canvasMouseDown (c.at.toFloat() + juce::Point<float> (0.5f, 0.5f));
            EXPECT_EQ (juce::String::toHexString (control->getColourButton().getColour().getARGB()), juce::String::toHexString (c.shown));
        }
    }
}
