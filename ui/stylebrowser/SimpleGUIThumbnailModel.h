#pragma once

#include "document/Object2D.h"
#include "base/ServiceSlot.h"
#include "foundation/XImage.h"
#include "graph/RenderCallbacks.h"
#include "styledb/CategoryTreeItem.h"
#include "styledb/StyleFactories.h"
#include "ui/stylebrowser/ThumbnailModelListener.h"
#include <atomic>
#include <functional>

namespace quill
{
    /** One style of a folder strip: the style applied to a small copy of the user's picture on a
        private image object, rendered through the render manager, with the style's stored
        thumbnail until the render arrives; and the cell's state flags.

        Locks, always taken in this order: startLock (one start or reset at a time; the only
        one held across render-manager calls, and never taken by a render callback), objectLock
        (the private object), tileLock (tile delivery), stateLock (state, images, render item).
        Listeners are called with no lock held but startLock (a refused start).

        The private object's graph is changed or dropped only while no job renders it: a job
        counts from renderStarted, which waits for a graph change in progress, to renderFinished;
        and the object stays while a start is on its way to the queue.
    */
    class SimpleGUIThumbnailModel : public juce::ReferenceCountedObject,
                                    public IRenderCallbacks,
                                    public IRenderTargetContext,
                                    private juce::Timer
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<SimpleGUIThumbnailModel>;

        /** Render states. */
        enum State { notRendered = 0, queued = 1, started = 2, receivingTiles = 3, finished = 4 };

        /** Flag bits. */
        enum Flags { inFavourites = 1, favouritesFolderModel = 2, buttonsShown = 4, mouseOver = 8, selected = 16 };

        /** How the favourites are changed; the simple layout installs the style commands, tests
            their own. add (node) puts a shortcut of the node into the favourites; remove (node)
            deletes the favourites entry node without questions. */
        struct FavouritesCommands
        {
            std::function<void (CategoryTreeItem*)> add, remove;
        };

        /** The installed favourites commands (none: favourites change only the flags). */
        struct InstalledFavouritesCommands : ServiceSlot<InstalledFavouritesCommands, FavouritesCommands> {};

        SimpleGUIThumbnailModel (CategoryTreeItem* node, CategoryTreeItem* favouritesNode, int flags);
        ~SimpleGUIThumbnailModel() override;

        CategoryTreeItem* getNode() const noexcept              { return node.get(); }
        bool isInFavourites() const noexcept                    { return (flags.load() & inFavourites) != 0; }
        bool isFavouritesFolderModel() const noexcept           { return (flags.load() & favouritesFolderModel) != 0; }
        bool isSelected() const noexcept                        { return (flags.load() & selected) != 0; }
        int getFlags() const noexcept                           { return flags.load(); }
        void setFlag (int bits, bool on) noexcept               { if (on) flags.fetch_or (bits); else flags.fetch_and (~bits); }

        /** Sets or clears the selected flag; listeners hear modelSelectionChanged. */
        void setSelected (bool shouldBeSelected);

        /** Sets or clears the in-favourites flag; listeners hear favouriteAdded or favouriteRemoved. */
        void setInFavourites (bool shouldBeIn);

        /** The node's display caption. */
        juce::String getCaption() const;

        /** A new factory of the node's item (owned by the caller), or null. */
        std::unique_ptr<StyleDBStyleFactory> getStyleFactory() const;

        void addListener (ThumbnailModelListener* listener);
        void removeListener (ThumbnailModelListener* listener);

        /** A copy (the caller's) of the image to show: the render while it receives tiles or has
            finished, else the last finished render, else the stored thumbnail; or null. */
        std::unique_ptr<XImage> getDisplayImage() const;

        /** A copy of the last finished render, or null. */
        std::unique_ptr<XImage> getFinishedImage() const;

        int getRenderState() const;

        /** Loads the stored thumbnail once; listeners hear modelImageChanged in every case. */
        void setStaticImageFrom();

        /** Applies the style to a copy of the image on the private object and queues its render
            at thumbnail priority; nothing without an image or a factory, or while rendering. */
        void startRender (const XImage* sourceImage);

        /** Back to state 0; every request of this model, queued or running, is cancelled first
            and the private object dropped. The finished image stays. */
        void resetRender();

        /** Sends the style to the favourites (in the favourites folder: removes it). */
        void addToFavourites();

        /** Takes the style out of the favourites: at once, or 500 ms later in the favourites folder. */
        void removeFromFavourites();

        /** Whether the private object exists (it lives only while a render needs it). */
        bool hasPrivateObject() const;

        //==============================================================================
        // IRenderCallbacks
        void tileRendered (const XImage* tileImage, juce::Rectangle<int> tileRect, OutputPin* targetPin) override;
        void progressChanged (double, OutputPin*, const juce::String&) override    {}
        void renderStarted (int width, int height, int reserved, OutputPin* targetPin) override;
        void renderReset() override                                                 {}
        void renderFinished (bool cancelled, OutputPin* targetPin) override;
        int getRenderMode() override                                                { return 0; }
        void renderQueued() override;
        void setRenderItem (IRenderItem* item) override;
        void clearRenderItem (IRenderItem* item) override;
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> getOwner() override { return this; }
        juce::String getName() override                                             { return getCaption(); }

        // IRenderTargetContext
        void getTargetSize (int& width, int& height) override;
        float getScale() override                                                   { return 1.0f; }

        /** The favourites folder's removal delay. */
        static constexpr int favouritesRemovalDelayMs = 500;

    private:
        void timerCallback() override;
        void removeFavouriteEntry();
        void callListeners (void (ThumbnailModelListener::*event) (SimpleGUIThumbnailModel*));
        void createObject (const XImage& sourceImage);

        CategoryTreeItem::Ptr node, favouritesNode;
        std::unique_ptr<XImage> renderImage, staticImage, finishedImage;

        juce::CriticalSection listenerLock;
        juce::Array<ThumbnailModelListener*> listeners;

        int renderState = notRendered;
        Object2D::Ptr object;
        juce::CriticalSection startLock, objectLock, tileLock, stateLock;
        std::atomic<int> targetWidth { 0 }, targetHeight { 0 };
        std::atomic<int> flags { 0 };
        IRenderItem* renderItem = nullptr;
        int runningJobs = 0;          // jobs between renderStarted and renderFinished (stateLock)
        bool startPending = false;    // a start between its graph change and its enqueue (stateLock)

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleGUIThumbnailModel)
    };
}
