#include "ui/stylebrowser/SimpleGUIThumbnailModel.h"
#include "core/AppFlags.h"
#include "graph/GraphManager.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderManager.h"
#include "graph/RenderTargetRegistry.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "styledb/StyleDB.h"

namespace quill
{
    SimpleGUIThumbnailModel::SimpleGUIThumbnailModel (CategoryTreeItem* n, CategoryTreeItem* favourites, int initialFlags)
        : node (n), favouritesNode (favourites), flags (initialFlags)
    {
    }

    SimpleGUIThumbnailModel::~SimpleGUIThumbnailModel()
    {
        stopTimer();
        // A job the execution thread still runs for this model outside the queue's current item
        // (at shut-down rendering has stopped and the item is gone, but the job may not have
        // ended) would report its end into freed memory.
        if (auto* thread = RenderExecutionThread::getInstanceWithoutCreating())
            thread->cancelJobFor (this);
    }

    //==============================================================================
    void SimpleGUIThumbnailModel::callListeners (void (ThumbnailModelListener::*event) (SimpleGUIThumbnailModel*))
    {
        juce::Array<ThumbnailModelListener*> copy;
        {
            const juce::ScopedLock sl (listenerLock);
            copy = listeners;
        }

        for (auto* l : copy)
        {
            // A listener that went while others were told is not called.
            const juce::ScopedLock sl (listenerLock);
            if (listeners.contains (l))
                (l->*event) (this);
        }
    }

    void SimpleGUIThumbnailModel::addListener (ThumbnailModelListener* listener)
    {
        const juce::ScopedLock sl (listenerLock);
        listeners.addIfNotAlreadyThere (listener);
    }

    void SimpleGUIThumbnailModel::removeListener (ThumbnailModelListener* listener)
    {
        const juce::ScopedLock sl (listenerLock);
        listeners.removeFirstMatchingValue (listener);
    }

    void SimpleGUIThumbnailModel::setSelected (bool shouldBeSelected)
    {
        setFlag (selected, shouldBeSelected);
        callListeners (&ThumbnailModelListener::modelSelectionChanged);
    }

    void SimpleGUIThumbnailModel::setInFavourites (bool shouldBeIn)
    {
        setFlag (inFavourites, shouldBeIn);
        callListeners (shouldBeIn ? &ThumbnailModelListener::favouriteAdded : &ThumbnailModelListener::favouriteRemoved);
    }

    juce::String SimpleGUIThumbnailModel::getCaption() const
    {
        return node != nullptr ? node->getCaption() : juce::String();
    }

    std::unique_ptr<StyleDBStyleFactory> SimpleGUIThumbnailModel::getStyleFactory() const
    {
        if (node == nullptr || node->getItem() == nullptr)
            return nullptr;

        return node->getItem()->createStyleFactory();
    }

    //==============================================================================
    std::unique_ptr<XImage> SimpleGUIThumbnailModel::getDisplayImage() const
    {
        const juce::ScopedLock sl (stateLock);

        if ((renderState == receivingTiles || renderState == finished) && renderImage != nullptr)
            return XImage::copy (renderImage.get(), nullptr);

        if (finishedImage != nullptr)
            return XImage::copy (finishedImage.get(), nullptr);

        return XImage::copy (staticImage.get(), nullptr);
    }

    std::unique_ptr<XImage> SimpleGUIThumbnailModel::getFinishedImage() const
    {
        const juce::ScopedLock sl (stateLock);
        return XImage::copy (finishedImage.get(), nullptr);
    }

    int SimpleGUIThumbnailModel::getRenderState() const
    {
        const juce::ScopedLock sl (stateLock);
        return renderState;
    }

    bool SimpleGUIThumbnailModel::hasPrivateObject() const
    {
        const juce::ScopedLock sl (objectLock);
        return object != nullptr;
    }

    void SimpleGUIThumbnailModel::setStaticImageFrom()
    {
        {
            const juce::ScopedLock sl (stateLock);

            if (staticImage == nullptr && node != nullptr)
                if (auto* item = node->getItem())
                    staticImage = XImage::copy (item->getThumbnail(), nullptr);
        }

        callListeners (&ThumbnailModelListener::modelImageChanged);
    }

    //==============================================================================
    void SimpleGUIThumbnailModel::createObject (const XImage& sourceImage)
    {
        Object2D::Ptr made (new Object2D (true, this));
        made->declarePropertiesNow();

        if (auto* source = made->getImageSource())
            source->setSourceImage (XImage::copy (&sourceImage, nullptr), true);

        made->invalidateSource();
        made->rebuildLayers();
        object = made;
    }

    void SimpleGUIThumbnailModel::startRender (const XImage* sourceImage)
    {
        if (sourceImage == nullptr || isShuttingDown())
            return;

        // Held up to the enqueue, so that a reset meets either no trace of this start or its
        // request in the render manager, never the request still on its way there.
        const juce::ScopedLock start (startLock);

        // What the render manager is given; taken out of the object lock so that no render
        // callback (which may release the object) ever waits for a lock held across the call.
        OutputPin* pin = nullptr;
        Object2D::Ptr keepAlive;
        std::unique_ptr<StyleDBStyleFactory> factory;

        {
            const juce::ScopedLock ol (objectLock);

            {
                // A job still renders the graph (one cancelled or superseded on its way out): the
                // graph is not changed under it, and the next pass starts again.
                const juce::ScopedLock sl (stateLock);

                if (runningJobs > 0)
                    return;
            }

            if (object == nullptr)
                createObject (*sourceImage);

            targetWidth = sourceImage->getWidth();
            targetHeight = sourceImage->getHeight();

            factory = getStyleFactory();

            if (factory == nullptr)
                return;

            {
                const juce::ScopedLock sl (stateLock);

                if (renderState != notRendered && renderState != queued)
                    return;

                renderState = queued;
                startPending = true;
            }

            if (auto* source = object->getImageSource())
            {
                source->setSourceImage (XImage::copy (sourceImage, nullptr), true);
                object->invalidateSource();
            }

            auto* graph = object->getGraphManager();
            const ThreadRenderTargetRegistry::Scope target (this);
            factory->setRenderTargetContext (this);
            graph->setRenderTargetContext (this);

            if (graph->applyStyleFromFactory (factory.get(), nullptr, {}) == 0)
                if (auto* result = graph->getResultFilter())
                    pin = result->getOutputPin (0);

            keepAlive = object;
        }

        if (pin == nullptr)
            renderQueued();   // the style could not be applied: back to 0 for the next pass
        else
            RenderManager::getInstance()->enqueueRender (pin, this, this,
                                                         { 0, 0, sourceImage->getWidth(), sourceImage->getHeight() },
                                                         nullptr, RenderManager::simpleThumbnailPriority);

        // The object waited for the request; when that is already gone (refused, or rendered and
        // reaped meanwhile) nobody else drops it. It is destroyed after the locks are left.
        Object2D::Ptr released;
        const juce::ScopedLock ol (objectLock);
        const juce::ScopedLock sl (stateLock);
        startPending = false;

        if (renderItem == nullptr && runningJobs == 0)
            released = std::move (object);
    }

    void SimpleGUIThumbnailModel::resetRender()
    {
        {
            const juce::ScopedLock start (startLock);

            // Every request goes, whatever the state says: each call cancels the running one
            // (waiting for its end) or drops one queued one, until none is left.
            if (auto* manager = RenderManager::getInstance())
                while (manager->cancelRequestsFor (this))
                {
                }

            Object2D::Ptr released;
            const juce::ScopedLock ol (objectLock);
            const juce::ScopedLock tl (tileLock);
            const juce::ScopedLock sl (stateLock);

            // No request is left, so neither is an item that died without being cleared.
            renderItem = nullptr;

            if (runningJobs == 0)
                released = std::move (object);

            renderState = notRendered;
            renderImage.reset();
        }

        callListeners (&ThumbnailModelListener::modelRenderReset);
    }

    //==============================================================================
    void SimpleGUIThumbnailModel::renderStarted (int width, int height, int, OutputPin*)
    {
        // Waits for a start that is changing the graph; from here to renderFinished no start
        // touches it. Counted also while shutting down, as renderFinished always uncounts.
        const juce::ScopedLock ol (objectLock);
        const juce::ScopedLock tl (tileLock);
        const juce::ScopedLock sl (stateLock);
        ++runningJobs;

        if (isShuttingDown())
            return;

        renderImage = width > 0 && height > 0 ? std::make_unique<XImage> (width, height, false) : nullptr;
        renderState = started;
    }

    void SimpleGUIThumbnailModel::tileRendered (const XImage* tile, juce::Rectangle<int> rect, OutputPin*)
    {
        if (isShuttingDown())
            return;

        {
            const juce::ScopedLock tl (tileLock);
            const juce::ScopedLock sl (stateLock);

            if (renderImage != nullptr && tile != nullptr && ! rect.isEmpty())
            {
                copyImageArea (renderImage.get(), rect.getX(), rect.getY(), tile, 0, 0, tile->getWidth(), tile->getHeight(), nullptr);
                renderState = receivingTiles;
            }
        }

        callListeners (&ThumbnailModelListener::modelImageChanged);
    }

    void SimpleGUIThumbnailModel::renderFinished (bool cancelled, OutputPin*)
    {
        {
            const juce::ScopedLock tl (tileLock);
            const juce::ScopedLock sl (stateLock);
            runningJobs = juce::jmax (0, runningJobs - 1);

            if (isShuttingDown())
                return;

            if (cancelled || renderImage == nullptr)
            {
                renderState = notRendered;
            }
            else
            {
                renderState = finished;
                finishedImage = XImage::copy (renderImage.get(), nullptr);
            }
        }

        callListeners (&ThumbnailModelListener::modelImageChanged);
    }

    void SimpleGUIThumbnailModel::renderQueued()
    {
        if (isShuttingDown())
            return;

        {
            const juce::ScopedLock sl (stateLock);
            renderState = notRendered;
        }

        callListeners (&ThumbnailModelListener::modelImageChanged);
    }

    void SimpleGUIThumbnailModel::setRenderItem (IRenderItem* item)
    {
        const juce::ScopedLock sl (stateLock);
        renderItem = item;
    }

    void SimpleGUIThumbnailModel::clearRenderItem (IRenderItem* item)
    {
        // The object lock guards the object here as everywhere; the graph is destroyed after
        // the locks are left.
        Object2D::Ptr released;
        {
            const juce::ScopedLock ol (objectLock);
            const juce::ScopedLock sl (stateLock);

            if (renderItem == item)
                renderItem = nullptr;

            // A start on its way to the queue still needs the object; it drops it itself once
            // its request is gone.
            if (renderItem == nullptr && ! startPending && runningJobs == 0)
                released = std::move (object);
        }
    }

    void SimpleGUIThumbnailModel::getTargetSize (int& width, int& height)
    {
        width = targetWidth.load();
        height = targetHeight.load();
    }

    //==============================================================================
    void SimpleGUIThumbnailModel::addToFavourites()
    {
        if (isFavouritesFolderModel())
        {
            removeFromFavourites();
            return;
        }

        if (auto* commands = InstalledFavouritesCommands::get(); commands != nullptr && commands->add)
            commands->add (node.get());

        setInFavourites (true);
    }

    void SimpleGUIThumbnailModel::removeFromFavourites()
    {
        if (isFavouritesFolderModel())
            startTimer (favouritesRemovalDelayMs);
        else
            removeFavouriteEntry();
    }

    void SimpleGUIThumbnailModel::timerCallback()
    {
        stopTimer();
        const Ptr keep (this);
        removeFavouriteEntry();
    }

    void SimpleGUIThumbnailModel::removeFavouriteEntry()
    {
        CategoryTreeItem* entry = nullptr;

        if (isFavouritesFolderModel())
        {
            entry = node.get();
        }
        else if (favouritesNode != nullptr && node != nullptr && node->getItem() != nullptr)
        {
            const juce::ScopedLock sl (StyleDB::getLock());
            entry = favouritesNode->findChildOfItem (node->getItem());
        }

        if (entry != nullptr)
            if (auto* commands = InstalledFavouritesCommands::get(); commands != nullptr && commands->remove)
                commands->remove (entry);

        setInFavourites (false);
    }
}
