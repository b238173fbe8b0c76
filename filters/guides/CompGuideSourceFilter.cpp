/*
 * Renders a compositing guide, a drawing picked by name from the guide list, as an image sized by
 * the canvas or by a kept size of its own. loadGuideDrawing reads the drawing on demand,
 * computeTransform places it, and renderGuide draws it for process; getInputAreaForOutputArea goes
 * through the same computation, so that the announced area and the picture agree. The drawing is
 * shared state, touched only under drawingLock. Choosing another guide drops it and fits the
 * layout to the new one, while loading saved settings drops it and keeps the saved layout.
 */
#include "filters/guides/CompGuideSourceFilter.h"
#include "filters/guides/GuideList.h"
#include "filters/guides/GuideSelectorService.h"
#include "filters/PropertyDeclarations.h"
#include "graph/RenderTargetContext.h"
#include "kernels/ColourToneKernels.h"
#include "model/FilterProperty.h"
#include "model/PropertyChangeContext.h"
#include "model/PropertyText.h"
#include "model/pins/ImageOutputPin.h"
#include "foundation/XmlHelpers.h"
#include <cmath>

namespace quill
{
    namespace
    {
        // Zero sizes stand for no known canvas: a fitted guide then scales to 0 and no picture is
        // made.
        struct CanvasNow
        {
            float scaledWidth = 0, scaledHeight = 0, previewScale = 1;
        };

        CanvasNow currentCanvas()
        {
            CanvasNow c;

            if (auto* info = RenderCanvasInfo::get())
            {
                c.scaledWidth = info->getScaledWidth();
                c.scaledHeight = info->getScaledHeight();
                c.previewScale = info->getPreviewScale();
            }

            // The negated comparison catches NaN as well as zero and negative values;
            // propertyChanged divides by this scale.
            if (! (c.previewScale > 0.0f) || ! std::isfinite (c.previewScale))
                c.previewScale = 1.0f;

            return c;
        }

        /** Halves to even, as the image size rule has it. */
        int roundHalfEven (float v)
        {
            // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. Negative values, NaN and
            // anything that rounds to 65536 or more give 0, which renderGuide and the area query
            // take as no picture.
            const double r = std::nearbyint ((double) v);
            return r > 0 && r < 65536.0 ? (int) r : 0;
        }

        /** Sets a value as a side effect of another change, keeping the change counter. */
        template <typename T>
        void setUncounted (FilterProperty<T>* value, const T& newValue)
        {
            // applyGuideOrientation passes the result of asBoolProperty unchecked, so null has to
            // be accepted.
            if (value == nullptr)
                return;

            const int counter = value->getChangeCounter();
            value->setValue (newValue);
            value->setChangeCounter (counter);
        }
    }

    //==============================================================================
    CompGuideSourceFilter::CompGuideSourceFilter (const juce::String& name, const juce::String& description)
        : PropertyDeclarer<SourceFilter> (name, description)
    {
        initialize();
        setTypeIndex (typeIndex);
    }

    CompGuideSourceFilter::~CompGuideSourceFilter()
    {
        dropDrawing();
    }

    void CompGuideSourceFilter::createPins()
    {
        // As the only output this is pin 0, which process fills and the actions report as changed.
        auto* pin = new ImageOutputPin (this, "Output");
        pin->setType (PinType::image, 1);
        addOutputPin (pin);
    }

    void CompGuideSourceFilter::declareProperties()
    {
        EnumProperty guides;

        for (auto* record : getGuideList())
            guides.addItem (record->getName(), record->getDisplayName(), -1);

        // No guide is chosen at the start, rather than the first of the list.
        guides.setSelected (-1);
        guide = declareEnum (std::make_unique<Property> (Property::enumType,
                                                         std::make_unique<FilterProperty<EnumProperty>> (guides, guides, guides, "Compositing Guide",
                                                                                                         juce::String(), false, "Compositing Guide"),
                                                         true));
        layout = declareEnum ("Layout", { "Portrait", "Landscape" });
        invert = declareBool ("Invert", false);
        keepAspect = declareBool ("Keep Aspect Ratio", true);
        fitToCanvas = declareBool ("Fit to Canvas", true);
        resize = declareInt ("Resize (%)", 100, 1, 500);
        // Resize acts on the kept size, which a fitted guide ignores, so it is hidden while Fit to
        // Canvas is on.
        if (auto* p = resize.property())
            p->setListed (false);
    }

    //==============================================================================
    bool CompGuideSourceFilter::isFitToCanvas() const
    {
        return fitToCanvas.value();
    }

    juce::String CompGuideSourceFilter::getGuideName() const
    {
        if (auto* p = guide.property())
            if (auto* value = p->asEnumProperty())
                return value->getValue().getSelectedName();

        return {};
    }

    void CompGuideSourceFilter::setListedResize (bool listed)
    {
        if (auto* p = resize.property())
            p->setListed (listed);
    }

    // The percentage is a one-time step: it goes back to 100 once the factor is in the kept size.
    // The value is set directly, without calling propertyChanged from here.
    void CompGuideSourceFilter::resetResize()
    {
        if (auto* p = resize.property())
            if (auto* value = p->asIntProperty())
                value->setValue (100);
    }

    //==============================================================================
    bool CompGuideSourceFilter::hasDrawing() const
    {
        const juce::ScopedLock sl (drawingLock);
        return drawing != nullptr;
    }

    void CompGuideSourceFilter::dropDrawing()
    {
        const juce::ScopedLock sl (drawingLock);
        drawing.reset();
    }

    // Makes sure a drawing is held; false when the chosen name is not in the list or no drawing
    // can be made from its file. The drawing is created outside drawingLock, so a slow read does
    // not hold up other threads that need the lock.
    bool CompGuideSourceFilter::loadGuideDrawing()
    {
        if (hasDrawing())
            return true;

        auto* record = findGuide (getGuideName());

        if (record == nullptr)
            return false;

        auto made = createGuideDrawing (record->getDrawingFile());

        if (made == nullptr)
            return false;

        const juce::ScopedLock sl (drawingLock);

        // Another thread may have stored one in the meantime; the first stays and this one is
        // discarded.
        if (drawing == nullptr)
            drawing = std::move (made);

        return true;
    }

    // Sets Layout to the drawing's own orientation, after which needsRotation answers false, and
    // turns Keep Aspect Ratio on. Both go through setUncounted because they follow from the choice
    // of guide. A square drawing counts as portrait.
    void CompGuideSourceFilter::applyGuideOrientation()
    {
        juce::Rectangle<float> bounds;

        {
            const juce::ScopedLock sl (drawingLock);

            if (drawing == nullptr)
                return;

            // Copied, so that the lock is released before any property is changed.
            bounds = drawing->getDrawableBounds();
        }

        if (auto* p = layout.property())
        {
            if (auto* value = p->asEnumProperty())
            {
                auto layout = value->getValue();
                layout.setSelected (bounds.getWidth() > bounds.getHeight() ? 1 : 0);
                setUncounted (value, layout);
            }
        }

        if (auto* p = keepAspect.property())
            setUncounted (p->asBoolProperty(), true);
    }

    // A 300 x 200 drawing is turned for Portrait and left for Landscape; a 200 x 300 one the other
    // way round. A square drawing is treated as a tall one, so it is turned for Landscape.
    bool CompGuideSourceFilter::needsRotation()
    {
        juce::Rectangle<float> bounds;

        {
            const juce::ScopedLock sl (drawingLock);

            if (drawing == nullptr)
                return false;

            bounds = drawing->getDrawableBounds();
        }

        // Anything but 1 counts as portrait, including no selection.
        const bool portrait = layout.selected() != 1;
        return bounds.getWidth() > bounds.getHeight() ? portrait : ! portrait;
    }

    // Unlike propertyChanged, this calls neither recalculateForRenderArea nor the listeners, so
    // that is left to the caller. Naming the guide already chosen, while its drawing is held,
    // leaves Layout and Keep Aspect Ratio alone.
    void CompGuideSourceFilter::setGuide (const juce::String& name)
    {
        EnumProperty guides;

        for (auto* record : getGuideList())
            guides.addItem (record->getName(), record->getDisplayName(), -1);

        // The first match wins; an unknown name leaves -1, which is no guide.
        int selected = -1;

        for (int i = 0; i < guides.getNumItems() && selected < 0; ++i)
            if (guides.getItem (i)->name == name)
                selected = i;

        guides.setSelected (selected);

        if (auto* p = guide.property())
        {
            if (auto* value = p->asEnumProperty())
            {
                // A different number of items also replaces the value, since the same index may
                // then stand for another guide.
                const auto current = value->getValue();

                // A new choice reads its own drawing: the one held shows the guide chosen before.
                if (current.getSelectedIndex() != selected || current.getNumItems() != guides.getNumItems())
                {
                    value->setValue (guides);
                    dropDrawing();
                }
            }
        }

        if (! hasDrawing() && loadGuideDrawing())
            applyGuideOrientation();
    }

    //==============================================================================
    bool CompGuideSourceFilter::computeTransform (juce::Rectangle<float> b, bool turned, int guideState, bool fit,
                                                  bool keepAspect, float originalW, float originalH,
                                                  float scaledCanvasW, float scaledCanvasH, float previewScale,
                                                  juce::AffineTransform& transform, float& width, float& height)
    {
        const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();

        // The negated test refuses NaN sizes too. Past it, every division below is by a positive
        // number.
        if (! (w > 0.0f && h > 0.0f))
            return false;

        // The centre goes to the origin first, so that turning, mirroring and flipping happen
        // about the middle. The turn comes before the other two, so Mirror swaps left and right as
        // seen in the result, whichever layout is set.
        auto t = juce::AffineTransform::translation (-x - w * 0.5f, -y - h * 0.5f);
        // The extents after the turn: a turned 300 x 200 drawing counts as 200 x 300 from here on.
        const float ew = turned ? h : w, eh = turned ? w : h;

        if (turned)
            t = t.rotated (quarterTurn);

        if ((guideState & mirrorBit) != 0)
            t = t.scaled (-1.0f, 1.0f);

        if ((guideState & flipBit) != 0)
            t = t.scaled (1.0f, -1.0f);

        float sx, sy;

        if (fit)
        {
            sx = scaledCanvasW / ew;
            sy = scaledCanvasH / eh;

            // The smaller factor keeps the whole guide inside the canvas: 200 x 300 on 800 x 400
            // gives 4 and 1.33, so 1.33 is used and the guide measures about 267 x 400. Without
            // keepAspect it is stretched over the full canvas.
            if (keepAspect)
                sx = sy = juce::jmin (sx, sy);
        }
        else
        {
            // The longer kept side is paired with the longer extent, whichever way the guide lies.
            // With a kept size of 300 x 200, a 600 x 400 drawing scales by 300 / 600 and 200 /
            // 400, both 0.5. Turned to 400 x 600 it still gets 0.5 twice and measures 200 x 300,
            // instead of being squashed into 300 x 200. keepAspect plays no part in this branch.
            const float d1 = originalW > originalH ? juce::jmax (ew, eh) : juce::jmin (ew, eh);
            const float d2 = originalH > originalW ? juce::jmax (ew, eh) : juce::jmin (ew, eh);
            sx = originalW / d1 * previewScale;
            sy = originalH / d2 * previewScale;
        }

        // A tiny extent or a canvas size that is not finite can make a factor infinite or NaN.
        if (! (std::isfinite (sx) && std::isfinite (sy)))
            return false;

        t = t.scaled (sx, sy);

        // The guide starts at (0, 0): its corners' bounds after the transform.
        const auto placed = b.transformedBy (t);
        transform = t.translated (-placed.getX(), -placed.getY());
        width = std::abs (placed.getWidth());
        height = std::abs (placed.getHeight());
        return true;
    }

    // Works only on a drawing already held and does not load one, so callers run loadGuideDrawing
    // first. The width and height that come out include the preview scale.
    bool CompGuideSourceFilter::computeGuideTransform (bool fit, juce::AffineTransform& transform, float& width, float& height)
    {
        juce::Rectangle<float> bounds;

        {
            const juce::ScopedLock sl (drawingLock);

            if (drawing == nullptr)
                return false;

            bounds = drawing->getDrawableBounds();
        }

        const auto canvas = currentCanvas();
        return computeTransform (bounds, needsRotation(), state.load(), fit, keepAspect.value(),
                                 originalWidth.load(), originalHeight.load(), canvas.scaledWidth, canvas.scaledHeight,
                                 canvas.previewScale, transform, width, height);
    }

    bool CompGuideSourceFilter::computeGuideTransform (juce::AffineTransform& transform, float& width, float& height)
    {
        return computeGuideTransform (isFitToCanvas(), transform, width, height);
    }

    // fit is an argument rather than read from the property because propertyChanged needs the
    // fitted size after Fit to Canvas has been turned off.
    bool CompGuideSourceFilter::computeGuideSize (bool fit, float& width, float& height)
    {
        juce::AffineTransform unused;
        return computeGuideTransform (fit, unused, width, height);
    }

    // Null means no picture: no drawing could be had, a side rounds to 0, or the image has no
    // pixel data.
    std::unique_ptr<XImage> CompGuideSourceFilter::renderGuide (RenderContext* context)
    {
        loadGuideDrawing();

        juce::AffineTransform t;
        float w = 0, h = 0;

        if (! computeGuideTransform (t, w, h))
            return nullptr;

        const int iw = roundHalfEven (w), ih = roundHalfEven (h);

        if (iw <= 0 || ih <= 0)
            return nullptr;

        auto image = std::make_unique<XImage> (iw, ih, false);

        if (! image->hasData())
            return nullptr;

        // Alpha 0, so that what the drawing leaves uncovered starts out transparent.
        fillImage (*image, juce::Colour (0x00FFFFFFu), nullptr);

        {
            // One drawing is never drawn by two threads at once.
            const juce::ScopedLock sl (drawingLock);

            // The lock was free after the transform was computed, so another thread may have
            // dropped the drawing since.
            if (drawing == nullptr)
                return nullptr;

            juce::Graphics g (image->getImage());
            drawing->draw (g, 1.0f, t);
        }

        // Done after the block above, where the Graphics object has ended, so drawing is finished
        // before the pixels are changed.
        if (invert.value())
            invertColours (image.get(), context);

        return image;
    }

    //==============================================================================
    GenericFilter::Area CompGuideSourceFilter::getInputAreaForOutputArea (const Area& area, Pin*)
    {
        // The whole guide is answered whatever part is asked for, rounded as in renderGuide, so
        // this equals the area process stores. Without a picture the asked area goes back, or an
        // empty rectangle if none was given.
        loadGuideDrawing();

        float w = 0, h = 0;

        if (computeGuideSize (isFitToCanvas(), w, h))
        {
            const int iw = roundHalfEven (w), ih = roundHalfEven (h);

            if (iw > 0 && ih > 0)
                return juce::Rectangle<int> (0, 0, iw, ih);
        }

        return area.has_value() ? area : Area (juce::Rectangle<int>());
    }

    int CompGuideSourceFilter::process (RenderContext* context)
    {
        auto image = renderGuide (context);

        // Having no guide is not an error: the answer is 0 and the pin is left alone.
        if (image == nullptr)
            return 0;

        if (auto* pin = dynamic_cast<ImageOutputPin*> (getOutputPin (0)))
            pin->storeImage (image.get(), juce::Rectangle<int> (0, 0, image->getWidth(), image->getHeight()));

        return 0;
    }

    //==============================================================================
    void CompGuideSourceFilter::recalculateForRenderArea (PropertyChangeContext* context)
    {
        // The old result goes first, so that calculate works with the new properties. With no area
        // for the context, nothing is calculated here.
        invalidate();

        if (auto area = getRenderAreaForContext (context))
            calculate (*area);
    }

    void CompGuideSourceFilter::propertyChanged (int index, PropertyChangeContext* context)
    {
        if (index < 0)
            return;

        if (index == guide.getIndex())
        {
            // The property already holds the new choice, while the drawing still shows the former
            // one. If the new drawing cannot be read, Layout and Keep Aspect Ratio stay as they
            // are.
            dropDrawing();
            if (loadGuideDrawing())
                applyGuideOrientation();
            recalculateForRenderArea (context);
            notifyListenersPropertyChanged (guide.property(), context);
        }
        else if (index == layout.getIndex() || index == keepAspect.getIndex())
        {
            recalculateForRenderArea (context);
            notifyListenersPropertyChanged (layout.property(), context);
        }
        else if (index == fitToCanvas.getIndex())
        {
            if (isFitToCanvas())
            {
                setListedResize (false);
            }
            else
            {
                // The guide keeps the size it has now: what the fitted drawing measures, in
                // canvas pixels. (Measured, not read from the output, which has no picture
                // before the first render.)
                float w = 0, h = 0;
                const float scale = currentCanvas().previewScale;

                // true asks for the fitted size although the property is already off. The kept
                // size leaves out the preview scale, which computeTransform multiplies in again:
                // 400 pixels measured at scale 0.5 are kept as 800 and drawn as 400. If no drawing
                // can be read, the former kept size stays.
                if (loadGuideDrawing() && computeGuideSize (true, w, h))
                {
                    originalWidth = (float) roundHalfEven (w) / scale;
                    originalHeight = (float) roundHalfEven (h) / scale;
                }

                resetResize();
                setListedResize (true);
            }

            notifyListenersPropertyChanged (layout.property(), context);
        }
        else if (index == resize.getIndex())
        {
            // Each edit multiplies the kept size: 800 at 50 % becomes 400, and another 50 % makes
            // it 200. The factor has to be read before resetResize puts the property back to 100.
            const float factor = (float) resize.raw() * 0.01f;
            originalWidth = originalWidth.load() * factor;
            originalHeight = originalHeight.load() * factor;
            resetResize();
            recalculateForRenderArea (context);
            notifyListenersPropertyChanged (resize.property(), context);

            if (context != nullptr)
                context->countChange();
        }
    }

    void CompGuideSourceFilter::refreshGeometry()
    {
        invalidate();
        notifyListenersPropertyChanged (nullptr, nullptr);
    }

    //==============================================================================
    int CompGuideSourceFilter::saveToXml (std::unique_ptr<juce::XmlElement>& out)
    {
        // The base class provides the element and this class only adds attributes to it, so an
        // error from the base ends the save.
        if (const int result = SourceFilter::saveToXml (out); result != 0)
            return result;

        if (out == nullptr)
            return ResultCode::failed;

        out->setAttribute ("state", state.load());
        out->setAttribute ("transX", PropertyText::formatDouble ((double) transX.load()));
        out->setAttribute ("transY", PropertyText::formatDouble ((double) transY.load()));
        // The kept size is stored without the preview scale, so it does not depend on the scale in
        // use when saving.
        out->setAttribute ("originalWidth", PropertyText::formatDouble ((double) originalWidth.load()));
        out->setAttribute ("originalHeight", PropertyText::formatDouble ((double) originalHeight.load()));
        return 0;
    }

    int CompGuideSourceFilter::loadFromXml (const juce::XmlElement* element)
    {
        // The base loads the properties first, because isFitToCanvas below reads one of them.
        // renderGuide later reads the drawing without applyGuideOrientation, so the saved Layout
        // survives.
        if (const int result = SourceFilter::loadFromXml (element); result != 0)
            return result;

        const auto readFloat = [element] (const char* name)
        {
            // A missing attribute counts as 0, and infinite or NaN numbers become 0, so they
            // cannot reach the scale factors.
            const double v = PropertyText::parseDouble (getAttributeIgnoringCase (element, name, "0"));
            return std::isfinite (v) ? (float) v : 0.0f;
        };

        state = getIntAttributeIgnoringCase (element, "state", 0);
        transX = readFloat ("transX");
        transY = readFloat ("transY");
        // Negative sizes become 0, with which an unfitted guide scales to nothing and gives no
        // picture.
        originalWidth = juce::jmax (0.0f, readFloat ("originalWidth"));
        originalHeight = juce::jmax (0.0f, readFloat ("originalHeight"));
        setListedResize (! isFitToCanvas());

        // The choice may differ from the drawing held: it is read again on next use.
        dropDrawing();
        return 0;
    }

    //==============================================================================
    bool CompGuideSourceFilter::getActionButton (const juce::String& name, juce::String& caption, int& width,
                                                 int& first, int& second, IFilterActionHandler*& handler)
    {
        if (name == "Mirror" || name == "Flip")
        {
            caption = {};
            width = 100;
        }
        else if (name == "Compositing Guide")
        {
            caption = "...";
            width = 25;
        }
        else
        {
            // The output arguments are left as they were for a name without a button.
            return false;
        }

        first = -1;
        second = 0;
        handler = this;
        return true;
    }

    bool CompGuideSourceFilter::listActions (juce::StringArray& names)
    {
        // The guide chooser is not listed; it has its button under the name of the property,
        // through getActionButton.
        names.add ("Mirror");
        names.add ("Flip");
        return true;
    }

    // The exclusive or makes a second press undo the first. The two bits are independent, and both
    // together amount to a half turn. The observer may be null.
    void CompGuideSourceFilter::toggleState (int bit, IFilterActionObserver* observer)
    {
        state = state.load() ^ bit;
        // Comes before refreshPreview, so that the preview is not refreshed from the old picture.
        invalidate();

        if (auto* context = observer != nullptr ? observer->getChangeContext() : nullptr)
            context->refreshPreview();

        if (observer != nullptr)
        {
            observer->actionPerformed (this);
            observer->outputPinChanged (this, getOutputPin (0));
        }
    }

    // Answers true only after a guide was picked. Mirror and Flip answer false after doing their
    // work, as do an unknown name and a selector that is missing or returns false.
    bool CompGuideSourceFilter::performAction (const juce::String& name, int, IFilterActionObserver* observer)
    {
        if (name == "Mirror")
        {
            toggleState (mirrorBit, observer);
            return false;
        }

        if (name == "Flip")
        {
            toggleState (flipBit, observer);
            return false;
        }

        if (name != "Compositing Guide")
            return false;

        auto* selector = GuideSelectorService::get();
        // Goes into the selector as the current guide and is used afterwards as the chosen one.
        auto chosen = getGuideName();

        if (selector == nullptr || ! selector->runGuideSelector (chosen, false))
            return false;

        auto* context = observer != nullptr ? observer->getChangeContext() : nullptr;

        if (auto* p = guide.property())
        {
            if (auto* value = p->asEnumProperty())
            {
                auto guides = value->getValue();
                guides.selectByName (chosen);
                value->setValue (guides);
            }
        }

        // Drops the former drawing, reads the chosen one and sets the layout to match. It has to
        // follow setValue, since loadGuideDrawing takes the name from the property.
        propertyChanged (guide.getIndex(), context);
        invalidate();

        if (context != nullptr)
            context->refreshPreview();

        if (observer != nullptr)
        {
            observer->actionPerformed (this);
            observer->outputPinChanged (this, getOutputPin (0));
        }

        return true;
    }
}
