/*
 * Holds the settings and the preview picture of one layer and passes each change of a setting on
 * to the graph's result filter, where the layer is addressed by its index in its owner. A layer
 * without an owner or graph just keeps the value. Previews come from the output pin connected to
 * the layer's input and are guarded by previewLock, which getThumbnail takes as well. In
 * updatePreview the message thread does not wait for that lock but tries again later, while other
 * threads wait.
 */
#include "graph/Layer.h"
#include "foundation/FunctionScheduler.h"
#include "graph/GraphManager.h"
#include "graph/result/ResultFilter.h"
#include "model/pins/InputPin.h"
#include "model/pins/OutputPin.h"

namespace quill
{
    namespace
    {
        // Shared by all layers and read on render threads and the message thread without a lock,
        // hence atomic.
        std::atomic<int> previewEdge { 40 };
    }

    int Layer::getPreviewSize() noexcept             { return previewEdge.load(); }
    // An edge of 0 or less becomes 1.
    void Layer::setPreviewSize (int edge) noexcept   { previewEdge.store (juce::jmax (1, edge)); }

    Layer::Layer() = default;
    Layer::~Layer() = default;

    // The index means something only when the result is not null. A layer its owner does not list
    // gives null.
    GenericFilter* Layer::findResultInput (int& index) const
    {
        if (owner == nullptr)
            return nullptr;

        index = owner->indexOfLayer (this);
        auto* graph = owner->getGraphManager();

        if (index < 0 || graph == nullptr)
            return nullptr;

        return graph->getResultFilter();
    }

    namespace
    {
        // Null stays null, and a filter of another type becomes null too, so one test in each
        // setter covers every case.
        ResultFilter* asResult (GenericFilter* filter) { return dynamic_cast<ResultFilter*> (filter); }
    }

    // Like the other setters, it stores the value in the layer first, so the value holds even when
    // there is no result filter to tell.
    void Layer::setVisible (bool shouldBeVisible)
    {
        visible = shouldBeVisible;
        int index = 0;
        if (auto* result = asResult (findResultInput (index)))
            result->setLayerVisible (index, visible);
    }

    void Layer::setBlendMode (int mode)
    {
        blendMode = mode;
        int index = 0;
        if (auto* result = asResult (findResultInput (index)))
            result->setLayerBlendMode (index, mode);
    }

    void Layer::setOpacity (float newOpacity)
    {
        opacity = newOpacity;
        int index = 0;
        // The filter takes whole percent and the fraction is cut off: 0.5 gives 50, 0.999 gives
        // 99.
        if (auto* result = asResult (findResultInput (index)))
            result->setLayerOpacity (index, (int) (newOpacity * 100.0f));
    }

    void Layer::setCustomName (const juce::String& text)
    {
        customName = text;
        int index = 0;
        if (auto* result = asResult (findResultInput (index)))
            result->setLayerCustomName (index, text);
    }

    void Layer::setUseCustomName (bool use)
    {
        useCustomName = use;
        int index = 0;
        if (auto* result = asResult (findResultInput (index)))
            result->setUseLayerCustomName (index, use);
    }

    void Layer::setAlphaMap (AlphaMap* map)
    {
        alphaMap = map;
        int index = 0;
        if (auto* result = asResult (findResultInput (index)))
            result->setLayerAlphaMap (index, map);
    }

    void Layer::setUseAlphaMap (bool use)
    {
        useAlphaMap = use;
        int index = 0;
        if (auto* result = asResult (findResultInput (index)))
            result->setUseLayerAlphaMap (index, use);
    }

    //==============================================================================
    void Layer::enterPreviewLock()
    {
        // Looks again every 9 ms until the lock is free, with no time limit, so it must not be
        // used on the message thread.
        while (! previewLock.tryEnter())
            juce::Thread::sleep (9);
    }

    void Layer::updatePreview (InputPin* inputPin, bool force)
    {
        if (inputPin == nullptr)
            return;

        auto* output = inputPin->getConnectedOutputPin();

        // With nothing valid to draw from, the previous preview and its version stay as they are.
        if (output == nullptr || ! output->getOutputArea().has_value() || output->isDirty())
            return;

        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        if (mm != nullptr && mm->isThisTheMessageThread())
        {
            // A render thread is making the picture: the message thread neither waits nor runs the
            // message loop inside this call (whatever it dispatched could delete the layer); it
            // tries again shortly.
            if (! previewLock.tryEnter())
            {
                // These references keep the layer and the pin alive until the delayed call has
                // run.
                const Ptr self (this);
                const InputPin::Ptr pin (inputPin);
                FunctionScheduler::callAfterDelay (retryDelayMs, [self, pin, force] { self->updatePreview (pin.get(), force); });
                return;
            }
        }
        else
        {
            enterPreviewLock();
        }
        // A preview of another edge (the thumbnail mode changed) is made again like a forced one.
        const int edge = getPreviewSize();
        // The longer side counts: a preview of 40 x 25 fits edge 40, but is made again once the
        // edge is 80.
        const bool otherEdge = preview != nullptr && juce::jmax (preview->getWidth(), preview->getHeight()) != edge;
        // Passing a version one lower makes the held preview look outdated: with version 7, a
        // forced update passes 6.
        const int version = output->getThumbnail (preview, edge, force || otherEdge ? previewVersion - 1 : previewVersion);

        // A returned 0 leaves the stored version unchanged.
        if (version != 0)
            previewVersion = version;

        // Released by hand, since the lock was taken in one of two ways above; a return added in
        // between would leave it locked.
        previewLock.exit();
    }

    void Layer::refreshPreview()
    {
        int index = 0;
        if (auto* result = findResultInput (index))
            updatePreview (result->getInputPin (index), false);
    }

    // Gives the caller a copy of its own, which can be used after the lock is released. Null when
    // the lock was not obtained, the picture does not exist or `which` is neither 0 nor 1.
    std::unique_ptr<XImage> Layer::getThumbnail (int which)
    {
        if (! enterPreviewLockForThumbnail (previewLock))
            return nullptr;

        std::unique_ptr<XImage> copy;

        if (which == 0)
        {
            if (preview != nullptr)
                copy = XImage::copy (preview.get(), nullptr);
        }
        else if (which == 1 && alphaMap != nullptr)
        {
            // The mask's picture stands for its thumbnail.
            if (auto mask = alphaMap->getSharedImage())
            {
                copy = XImage::copy (mask.get(), nullptr);

                // Drawn into the copy, so the mask's shared picture stays unmarked.
                if (copy != nullptr && ! useAlphaMap)
                    drawDisabledMaskCross (*copy);
            }
        }

        previewLock.exit();
        return copy;
    }

    int Layer::getThumbnailCount()
    {
        int index = 0;
        // The count follows the mask known to the result filter, not the layer's own alphaMap;
        // without a result filter it is 1.
        if (auto* result = asResult (findResultInput (index)))
            return result->getLayerAlphaMap (index) != nullptr ? 2 : 1;

        return 1;
    }

    void drawDisabledMaskCross (XImage& image)
    {
        const float w = (float) image.getWidth(), h = (float) image.getHeight();
        auto view = image.getImage();
        juce::Graphics g (view);
        g.setColour (juce::Colour (0xFFFF0000));
        // Both diagonals keep a small margin: in a 40 x 40 picture this one runs from (2, 2) to
        // (37, 37).
        g.drawLine (2.0f, 2.0f, w - 3.0f, h - 3.0f, 2.0f);
        g.drawLine (2.0f, h - 3.0f, w - 3.0f, 2.0f, 2.0f);
    }
}
