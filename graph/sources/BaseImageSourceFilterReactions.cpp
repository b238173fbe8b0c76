/*
 * Carries a changed property of an image source through to what depends on it, and runs the
 * source's two actions. propertyChanged works in a fixed order: it caps the resize percentage,
 * updates the rotation matrix or drops the old file's state, invalidates, and only then asks,
 * recalculates and notifies. The context decides whether questions and property notifications are
 * allowed; a null one allows both. The actions change the crop and rotation members directly and
 * tell the listeners themselves.
 */
#include "graph/sources/BaseImageSourceFilter.h"
#include "graph/GraphManager.h"
#include "graph/RenderManager.h"
#include "graph/RenderSuspendGuard.h"
#include "model/PropertyChangeContext.h"
#include "core/AppFlags.h"
#include "core/Log.h"

namespace quill
{
    // The manager's budget wins; with no manager it is 65000 pixels in plug-in mode and 800
    // otherwise. It is compared with the longer side of the picture, not with its area.
    int BaseImageSourceFilter::renderSizeBudget()
    {
        if (auto* manager = RenderManager::getInstance())
            return manager->getRenderSizeBudget();

        return isPluginMode() ? 65000 : 800;
    }

    juce::String BaseImageSourceFilter::budgetOrigin()
    {
        auto* manager = RenderManager::getInstanceWithoutCreating();
        return manager == nullptr || manager->isRenderSizeBudgetUnstated()
                 ? juce::String (" (no display, and no budget stated by the caller)") : juce::String();
    }

    //==============================================================================
    // Reactions

    void BaseImageSourceFilter::tellListenersMovedTo()
    {
        notifyListenersMovedTo (transX, transY);
    }

    void BaseImageSourceFilter::propertyChanged (int index, PropertyChangeContext* context)
    {
        const bool isRotation = index == rotationIndex, isResize = index == resizeIndex, isPath = index == imagePathIndex;
        bool geometryChanged = false;
        auto* services = ImageSourceServices::get();
        const bool mayAsk = context == nullptr || context->mayAsk();
        const bool mayNotify = context == nullptr || context->mayNotify();

        // 1. The render size budget.
        if (isRotation || isResize)
        {
            dirty = true;
            const auto r = getOutputRect (false);
            const auto m = juce::jmax (r.getWidth(), r.getHeight());
            const auto b = renderSizeBudget();

            if (b < m)
            {
                // The percentage shrinks by the ratio of budget to longer side: at 100 percent, a
                // side of 1600 and a budget of 800 give 50. The cast rounds down, towards the
                // budget, so 26.4 becomes 26. The floor of 1 stops a tiny percentage from becoming
                // 0.
                const auto lowered = juce::jmax (1, (int) ((float) getResizePercent() * ((float) b / (float) m)));

                if (lowered != getResizePercent())
                {
                    // Logged before the property is set, while getResizePercent still returns the
                    // old value.
                    writeToLog ("Image source: Resize (%) lowered from " + juce::String (getResizePercent()) + " to "
                                + juce::String (lowered) + " by the render size budget of " + juce::String (b) + " pixels"
                                + budgetOrigin());
                    setIntValue (resizeIndex, lowered);
                }
            }
        }

        // 2.
        if (isRotation)
        {
            rebuildRotation();
            geometryChanged = true;
        }
        else if (isResize)
        {
            // Runs after the budget step, so centre and matrix follow the lowered percentage
            // rather than the requested one.
            keepCentreOnResize();
            rebuildRotation();
            geometryChanged = true;
        }

        // 3. A new file replaces everything that came from the old one.
        if (isPath)
        {
            dirty = true;
            forgetSizedPicture();
            {
                const juce::ScopedLock sl (getSizeLock());
                getSizeSpec() = SizeSpec();
            }
            // The image-file strategy takes a file's metadata only while the size specification is
            // invalid and this is false, so a value left from the old file would keep the new
            // file's metadata out.
            noMetadata = false;
            // The image-file strategy sets a profile only when the file embeds one; without this,
            // a file with none would keep its predecessor's.
            setInputProfile (nullptr, {});

            if (getImagePath().isNotEmpty())
            {
                replaceHeldImage (nullptr);
                setSourceFlags (getSourceFlags() & ~embeddedFlag);
            }

            geometryChanged = true;
        }

        // 4.
        CanvasSizeOptions options;
        // asked means that the canvas question is dealt with and must not be put further down;
        // rescale selects the source-changed announcement in stage 8.
        bool asked = false, rescale = false;

        if (isPath && context != nullptr && (context->getEditorCode() == 1 || context->getEditorCode() == 2))
        {
            options.offerRescaleStyles = true;
            asked = rescale = true;
        }

        // 5.
        invalidate();

        // A new file has a size of its own: the measurement just made (which loaded it) used the
        // rotation built for the old size, so the rotation is rebuilt and the size measured again.
        if (isPath && (getIntValue (rotationIndex) != 0 || ! rotation.isIdentity()))
        {
            // The matrix is tested beside the property because loadFromXml restores it separately,
            // so it can differ from the identity while the rotation value is 0.
            rebuildRotation();
            dirty = true;
            invalidate();
        }

        auto* graph = getGraphManager();
        const bool isGraphSource = graph != nullptr && graph->getSourceFilter() == this;

        if (isGraphSource)
        {
            if ((isPath || isResize) && getImagePath().isNotEmpty() && ! asked)
            {
                // asked keeps stage 6 from putting the question a second time. An empty path does
                // not come here, so stage 6 then puts it without this rescale offer being set.
                options.offerRescaleStyles = true;
                asked = true;

                if (services != nullptr && mayAsk)
                {
                    services->askCanvasSizeQuestion (options);

                    if (options.rescaleStyles)
                        if (auto* pin = getOutputPin (0))
                            if (auto area = pin->getOutputArea())
                                services->rescaleStyle (*this, lastOutputWidth, lastOutputHeight, area->getWidth(), area->getHeight());
                }
            }

            if (isResize || isRotation)
            {
                tellListenersMovedTo();
            }
            else
            {
                rebuildRotation();

                if (lastPreparedWidth != 0 && lastPreparedHeight != 0)
                    tellListenersMovedTo();
            }

            if (geometryChanged)
                calculate ({});
        }

        // 6.
        if (isPath)
        {
            if (! asked && services != nullptr && mayAsk)
                services->askCanvasSizeQuestion (options);

            // A path change hands its context on, while rotation and resize below send null, which
            // this method itself reads as permission to ask and notify.
            if (mayNotify)
                notifyListenersPropertyChanged (getProperty (index), context);
        }
        else if ((isRotation || isResize) && mayNotify)
        {
            notifyListenersPropertyChanged (getProperty (index), nullptr);
        }

        // 7.
        if (isGraphSource && (isPath || isResize || isRotation))
            if (auto* manager = dynamic_cast<GraphManager*> (graph))
                manager->updateSizeDependents();

        // 8.
        if (rescale)
        {
            // Reached only for a path change with editor code 1 or 2. mayNotify can silence the
            // listeners here, but not the broadcast that follows.
            if (mayNotify)
                notifyListenersSourceChanged();

            dirty = true;

            if (services != nullptr)
                services->broadcastSourceChange (*this, getProperty (index));
        }
        else if ((isResize || isRotation) && services != nullptr)
        {
            services->broadcastSourceChange (*this, getProperty (index));
        }
    }

    //==============================================================================
    // Actions

    bool BaseImageSourceFilter::listActions (juce::StringArray& names)
    {
        // These names are keys that getActionButton and performAction compare literally, so a
        // change must be made in all three; only the caption is free to differ.
        names.add ("Reset");

        if (cropRect.getWidth() > 0 && cropRect.getHeight() > 0)
            names.add ("Clear Crop IntRectangle");

        return true;
    }

    bool BaseImageSourceFilter::getActionButton (const juce::String& name, juce::String& caption, int& width,
                                                 int& first, int& second, IFilterActionHandler*& handler)
    {
        if (name == "Reset")
            caption = "Reset";
        else if (name == "Clear Crop IntRectangle")
            caption = "Remove Crop Rectangle";
        else
            return false;

        width = 100;
        first = -1;
        second = 0;
        handler = this;
        return true;
    }

    bool BaseImageSourceFilter::performAction (const juce::String& name, int, IFilterActionObserver* observer)
    {
        if (name != "Reset" && name != "Clear Crop IntRectangle")
            return false;

        {
            RenderSuspendGuard guard (false, true);

            if (name == "Reset")
            {
                for (int i : { (int) brightnessIndex, (int) contrastIndex, (int) gammaIndex, (int) saturationIndex })
                    if (auto* v = getProperty (i)->asIntProperty())
                        v->setValue (v->getDefault());

                for (int i : { (int) flipIndex, (int) mirrorIndex })
                    if (auto* v = getProperty (i)->asBoolProperty())
                        v->setValue (v->getDefault());

                setIntValue (rotationIndex, 0);
                rebuildRotation();
                tellListenersMovedTo();
            }
            else
            {
                const float r = (float) getResizePercent() / 100.0f;
                // The crop corner is scaled by the resize percentage: a corner at 40, 20 with 50
                // percent moves the listeners by 20, 10. It must be read before cropRect is
                // emptied, or the move would be zero.
                const float dx = (float) cropRect.getX() * r, dy = (float) cropRect.getY() * r;
                cropRect = {};
                notifyListenersMovedBy (dx, dy);
            }

            invalidate();
        }

        if (observer != nullptr)
        {
            observer->actionPerformed (this);
            observer->outputPinChanged (this, getOutputPin (0));
        }

        return true;
    }

    int BaseImageSourceFilter::getEditTitle (juce::String& title)
    {
        auto* services = ImageSourceServices::get();
        auto name = services != nullptr ? services->getActiveObjectName() : std::nullopt;

        if (! name.has_value())
            return ResultCode::failed;

        title = *name + ": Retouch";
        return 0;
    }

    bool BaseImageSourceFilter::supportsRealtime (const juce::String& propertyName)
    {
        // Changes to these two make propertyChanged measure the output and rebuild the matrix.
        // They are matched by name here but by index there, so renaming either property would make
        // it count as realtime.
        return propertyName != "Rotation" && propertyName != "Resize (%)";
    }
}
