#include "ui/properties/PresetThumbnails.h"
#include "ui/properties/PresetViewer.h"
#include "core/AppFlags.h"
#include "core/Log.h"
#include "foundation/FileFinder.h"
#include "graph/GraphManager.h"
#include "graph/RenderManager.h"
#include "graph/RenderTargetRegistry.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBLoader.h"
#include "styledb/StyleFactories.h"

namespace quill
{
    //==============================================================================
    PropertyContainerPresetRenderer::PropertyContainerPresetRenderer (StyleDBPreset* p, PropertyContainerPresetModel* m)
        : preset (p), model (m)
    {
    }

    PropertyContainerPresetRenderer::~PropertyContainerPresetRenderer()
    {
        // The last reference may go on a render thread (the queue's owner reference): only the
        // receiver registration needs the message thread, and detach() has removed it by then.
        setReceiver (nullptr);
    }

    void PropertyContainerPresetRenderer::setReceiver (PresetThumbnailReceiver* newReceiver)
    {
        const juce::ScopedLock rl (receiverLock);

        if (receiver == newReceiver)
            return;

        if (receiver != nullptr)
            receiver->removeComponentListener (this);

        receiver = newReceiver;

        if (receiver != nullptr)
            receiver->addComponentListener (this);
    }

    int PropertyContainerPresetRenderer::getState() const
    {
        const juce::ScopedLock il (itemLock);
        return state;
    }

    bool PropertyContainerPresetRenderer::createObject()
    {
        Object2D::Ptr made (new Object2D (true, this));
        made->declarePropertiesNow();
        made->rebuildLayers();
        sceneObject = made;
        return true;
    }

    void PropertyContainerPresetRenderer::startRendering (const XImage* sourcePicture, PresetThumbnailReceiver* newReceiver)
    {
        JUCE_ASSERT_MESSAGE_THREAD

        setReceiver (newReceiver);

        if (newReceiver == nullptr || sourcePicture == nullptr || isShuttingDown())
            return;

        {
            const juce::ScopedLock il (itemLock);

            if (state != idle)
                return;
        }

        width = sourcePicture->getWidth();
        height = sourcePicture->getHeight();

        const ThreadRenderTargetRegistry::Scope target (this);

        if (sceneObject == nullptr && ! createObject())
            return;

        // No job renders the graph here: a detached render was cancelled and waited for.
        if (auto* source = sceneObject->getImageSource())
            source->setSourceImage (XImage::copy (sourcePicture, nullptr), true);

        sceneObject->invalidateSource();

        auto factory = preset->createStyleFactory();
        auto* graph = sceneObject->getGraphManager();

        if (factory == nullptr || graph == nullptr)
            return;

        factory->setRenderTargetContext (this);
        graph->setRenderTargetContext (this);

        if (graph->applyStyleFromFactory (factory.get(), nullptr, {}) != 0)
            return;

        auto* result = graph->getResultFilter();
        auto* pin = result != nullptr ? result->getOutputPin (0) : nullptr;

        if (pin == nullptr)
            return;

        {
            const juce::ScopedLock il (itemLock);
            state = rendering;
        }

        RenderManager::getInstance()->enqueueRender (pin, this, this, { 0, 0, width.load(), height.load() },
                                                     nullptr, renderPriority);
    }

    void PropertyContainerPresetRenderer::detach()
    {
        JUCE_ASSERT_MESSAGE_THREAD

        // Each call cancels the running request (waiting for its end) or drops a queued one.
        if (auto* manager = RenderManager::getInstance())
            while (manager->cancelRequestsFor (this))
            {
            }

        const juce::ScopedLock il (itemLock);

        if (renderItem != nullptr)
            renderItem->invalidate();

        renderItem = nullptr;
        state = idle;
    }

    void PropertyContainerPresetRenderer::componentBeingDeleted (juce::Component& component)
    {
        {
            const juce::ScopedLock rl (receiverLock);

            if (&component == receiver)
            {
                component.removeComponentListener (this);
                receiver = nullptr;
            }
        }

        detach();
    }

    //==============================================================================
    void PropertyContainerPresetRenderer::renderStarted (int w, int h, int, OutputPin*)
    {
        const juce::ScopedLock sl (imageLock);
        image = w > 0 && h > 0 ? std::make_unique<XImage> (w, h, true) : nullptr;
    }

    void PropertyContainerPresetRenderer::tileRendered (const XImage* tile, juce::Rectangle<int> area, OutputPin*)
    {
        if (tile == nullptr || area.isEmpty() || isShuttingDown())
            return;

        const juce::ScopedLock sl (imageLock);

        if (image == nullptr || getState() != rendering)
            return;

        copyImageArea (image.get(), area.getX(), area.getY(), tile, 0, 0, tile->getWidth(), tile->getHeight(), nullptr);

        const juce::ScopedLock rl (receiverLock);

        if (receiver == nullptr)
            return;

        // The viewer sees the thumbnail grow: each post carries the whole image so far.
        std::shared_ptr<XImage> copy (XImage::copy (image.get(), nullptr));
        juce::Component::SafePointer<PresetThumbnailReceiver> target (receiver);
        StyleDBPreset::Ptr item (preset);

        juce::MessageManager::callAsync ([target, item, copy]
        {
            if (auto* r = target.getComponent())
                r->setThumbnailImage (item.get(), copy.get());
        });
    }

    void PropertyContainerPresetRenderer::renderFinished (bool cancelled, OutputPin*)
    {
        const juce::ScopedLock il (itemLock);

        if (state == rendering)
            state = cancelled ? idle : finished;

        renderItem = nullptr;
    }

    void PropertyContainerPresetRenderer::renderQueued()
    {
        // Told when the queue refused the request: it may be started again.
        const juce::ScopedLock il (itemLock);

        if (state == rendering && renderItem == nullptr)
            state = idle;
    }

    void PropertyContainerPresetRenderer::setRenderItem (IRenderItem* item)
    {
        const juce::ScopedLock il (itemLock);
        renderItem = item;
    }

    void PropertyContainerPresetRenderer::clearRenderItem (IRenderItem* item)
    {
        const juce::ScopedLock il (itemLock);

        if (renderItem == item)
            renderItem = nullptr;
    }

    //==============================================================================
    StaticPresetThumbnailRenderThread::StaticPresetThumbnailRenderThread()
        : juce::Thread ("StaticPresetThumbnailRenderThread")
    {
    }

    StaticPresetThumbnailRenderThread::~StaticPresetThumbnailRenderThread()
    {
        signalThreadShouldExit();
        waitForThreadToExit (-1);
    }

    void StaticPresetThumbnailRenderThread::prepare (juce::ReferenceCountedArray<StyleDBPreset> list, std::shared_ptr<Run> run,
                                                     std::unique_ptr<XImage> sourcePicture)
    {
        jassert (! isThreadRunning());
        presets = std::move (list);
        currentRun = std::move (run);
        source = std::shared_ptr<const XImage> (sourcePicture.release());
    }

    void StaticPresetThumbnailRenderThread::run()
    {
        for (auto& preset : presets)
        {
            if (threadShouldExit())
                return;

            const StyleDBPreset::Ptr item (preset);
            const auto run = currentRun;

            if (auto* stored = item->getThumbnail())
            {
                std::shared_ptr<XImage> copy (XImage::copy (stored, nullptr));

                juce::MessageManager::callAsync ([run, item, copy]
                {
                    auto* receiver = run->receiver.getComponent();

                    if (run->model == nullptr || receiver == nullptr || copy == nullptr || item == nullptr)
                        return;

                    try
                    {
                        receiver->setThumbnailImage (item.get(), copy.get());
                    }
                    catch (const std::exception& e)
                    {
                        writeToLog ("PropertyContainer_PresetModel(56): " + juce::String (e.what()));
                    }
                    catch (...)
                    {
                        writeToLog ("PropertyContainer_PresetModel(56): unknown exception");
                    }
                });
            }

            // The live render is set up on the message thread, where the style and the scene
            // objects live; a stopped run's requests arrive there and do nothing.
            const auto picture = source;

            juce::MessageManager::callAsync ([run, item, picture]
            {
                if (run->model != nullptr && run->receiver != nullptr)
                    run->model->renderPreset (item.get(), picture.get(), run->receiver.getComponent());
            });

            wait (pauseBetweenPresetsMs);
        }
    }

    //==============================================================================
    PropertyContainerPresetModel::PropertyContainerPresetModel (const juce::Uuid& id, StyleDBPreset* item)
        : styleId (id), presetItem (item)
    {
    }

    PropertyContainerPresetModel::~PropertyContainerPresetModel()
    {
        stopRendering();
        staticThread.reset();

        // Receivers are let go here, on the message thread, before a render thread may drop
        // the last reference of a renderer.
        for (auto* r : renderers)
            r->startRendering (nullptr, nullptr);

        renderers.clear();
    }

    PropertyContainerPresetModel::Ptr PropertyContainerPresetModel::createForItem (const juce::Uuid& id)
    {
        auto* db = StyleDB::getInstance();
        auto* item = db->findItem (id);

        if (item == nullptr)
            return nullptr;

        StyleDBPreset* presetItem = dynamic_cast<StyleDBPreset*> (item);
        StyleDBItem* style = item;

        if (presetItem != nullptr)
            style = presetItem->getStyle (db);

        if (style == nullptr)
            return nullptr;

        juce::Array<StyleDBPreset*> found;
        {
            const juce::ScopedLock sl (StyleDB::getLock());
            db->getPresetsOfStyle (style, found);
        }

        if (found.isEmpty())
            return nullptr;

        Ptr model (new PropertyContainerPresetModel (style->getUuid(), presetItem));
        const auto folder = StyleDBLoader::getStylesFolder().getFullPathName();

        for (auto* p : found)
        {
            bool dontAsk = true;

            if (! FileFinder::getInstance()->findFileIn (p->getFileName(), folder, &dontAsk).isMissing())
                model->presets.add (p);
        }

        return model;
    }

    void PropertyContainerPresetModel::refreshPresets()
    {
        if (presets.isEmpty())
            return;

        auto* db = StyleDB::getInstance();
        auto* style = db->findItem (styleId);

        if (style == nullptr)
            return;

        juce::Array<StyleDBPreset*> found;
        {
            const juce::ScopedLock sl (StyleDB::getLock());
            db->getPresetsOfStyle (style, found);
        }

        presets.clear();

        for (auto* p : found)
            presets.add (p);
    }

    void PropertyContainerPresetModel::forgetPreset (StyleDBPreset* preset)
    {
        presets.removeObject (preset);

        if (presetItem.get() == preset)
            presetItem = nullptr;
    }

    void PropertyContainerPresetModel::startStaticRendering (std::unique_ptr<XImage> sourcePicture, PresetThumbnailReceiver* receiver)
    {
        JUCE_ASSERT_MESSAGE_THREAD

        if (starting)
            return;

        const juce::ScopedValueSetter<bool> guard (starting, true);

        if (staticThread != nullptr)
        {
            staticThread->signalThreadShouldExit();
            staticThread->waitForThreadToExit (-1);
        }
        else
        {
            staticThread = std::make_unique<StaticPresetThumbnailRenderThread>();
        }

        if (currentRun != nullptr)
            currentRun->model = nullptr;

        currentRun = std::make_shared<StaticPresetThumbnailRenderThread::Run>();
        currentRun->model = this;
        currentRun->receiver = receiver;

        staticThread->prepare (presets, currentRun, std::move (sourcePicture));
        staticThread->startThread (juce::Thread::Priority::normal);
    }

    void PropertyContainerPresetModel::stopRendering()
    {
        JUCE_ASSERT_MESSAGE_THREAD

        // The thread only posts; it never waits for the message thread, so this cannot block it.
        if (staticThread != nullptr)
        {
            staticThread->signalThreadShouldExit();
            staticThread->waitForThreadToExit (-1);
        }

        if (currentRun != nullptr)
            currentRun->model = nullptr;

        currentRun.reset();

        for (auto* r : renderers)
            r->detach();
    }

    PropertyContainerPresetRenderer* PropertyContainerPresetModel::findRenderer (StyleDBPreset* preset) const
    {
        for (auto* r : renderers)
            if (r->getPresetItem() == preset)
                return r;

        return nullptr;
    }

    void PropertyContainerPresetModel::renderPreset (StyleDBPreset* preset, const XImage* sourcePicture, PresetThumbnailReceiver* receiver)
    {
        if (preset == nullptr)
            return;

        auto* renderer = findRenderer (preset);

        if (renderer == nullptr)
            renderer = renderers.add (new PropertyContainerPresetRenderer (preset, this));

        renderer->startRendering (sourcePicture, receiver);
    }

    void PropertyContainerPresetModel::removeRenderer (StyleDBPreset* preset)
    {
        if (auto* renderer = findRenderer (preset))
        {
            renderer->detach();
            renderer->startRendering (nullptr, nullptr);
            renderers.removeObject (renderer);
        }
    }

    //==============================================================================
    PropertyContainerPresetThumbnail::PropertyContainerPresetThumbnail (StyleDBPreset* p, PropertyContainerPresetViewer* v)
        : preset (p), viewer (v)
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    PropertyContainerPresetThumbnail::~PropertyContainerPresetThumbnail() = default;

    void PropertyContainerPresetThumbnail::setSelected (bool flag)
    {
        selected = flag;
        repaint();
    }

    void PropertyContainerPresetThumbnail::setImage (const XImage* newImage)
    {
        {
            const juce::ScopedLock sl (lock);
            image = newImage != nullptr ? XImage::copy (newImage, nullptr) : nullptr;
        }

        repaint();
    }

    bool PropertyContainerPresetThumbnail::hasImage() const
    {
        const juce::ScopedLock sl (lock);
        return image != nullptr;
    }

    std::unique_ptr<XImage> PropertyContainerPresetThumbnail::getImageCopy() const
    {
        const juce::ScopedLock sl (lock);
        return XImage::copy (image.get(), nullptr);
    }

    void PropertyContainerPresetThumbnail::paint (juce::Graphics& g)
    {
        const juce::ScopedLock sl (lock);
        const juce::Graphics::ScopedSaveState state (g);

        if (image != nullptr)
        {
            g.setOpacity (1.0f);
            g.drawImage (image->getImage(), getLocalBounds().toFloat(),
                         juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
        }

        if (selected)
        {
            g.setColour (juce::Colour (selectionColour));
            g.drawRect (0, 0, size, size, 3);
        }
    }

    void PropertyContainerPresetThumbnail::mouseEnter (const juce::MouseEvent&)
    {
        if (viewer != nullptr && preset != nullptr)
            viewer->setInfoText (preset->getNameCopy());
    }

    void PropertyContainerPresetThumbnail::mouseExit (const juce::MouseEvent&)
    {
        if (viewer != nullptr)
            viewer->setInfoText ({});
    }
}
