#pragma once

#include "model/pins/InputPin.h"
#include "model/pins/PinListener.h"
#include "model/pins/ThreadSpread.h"
#include <vector>

namespace quill
{
    /** The output side of a connection: holds what its filter produced over its output area, knows
        which parts are still to be computed, and serves the input pins connected to it.

        The pin's area starts at (0, 0); parts are addressed in canvas coordinates. It starts dirty,
        without area and without invalid list, at version 1. Invalidating with an area at the origin
        gives the pin that whole area, wholly invalid (a new size when it differs); an area elsewhere,
        or invalidatePart, adds just that part (clipped to the area) to the invalid list and keeps
        everything else. Stored results make parts valid; when nothing is invalid, dirty clears.
        Notices go on to every connected input pin, outside this pin's lock.
    */
    class OutputPin : public Pin
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<OutputPin>;

        /** Over what the pin counts its owner's work and cost for a request: the whole request
            (pins holding one value), the request's still-invalid parts (pins that fill their area
            part by part), or those parts while the owner renders partially and else its whole area,
            which such an owner computes at once. */
        enum class WorkCounting { wholeRequest, invalidParts, invalidPartsWhilePartial };

        OutputPin (GenericFilter* owner, const juce::String& name, WorkCounting counting = WorkCounting::wholeRequest);
        ~OutputPin() override;

        //==============================================================================
        /** 2 for a null input, 10 when it is already listed, else the input's connect with this pin;
            on 0 the input is listed (with a counted reference). */
        int connect (InputPin* input) override;

        /** The input-side form: 6. */
        int connect (Pin* source) override;

        /** 11: an output pin is disconnected from its inputs' side. */
        int disconnect() override;

        int getConnections (juce::Array<Pin*>* connections) override;
        int getDirection() const override { return outputDirection; }

        /** getImage when the pin has an area, else a 320 x 320 warning image. */
        std::unique_ptr<XImage> getPreviewImage() override;

        bool hasArea() override;
        bool isConnected() override;

        /** Each connected input's inputsChanged; the first non-zero answer stops the walk, runs this
            pin's propertiesChanged and is answered. */
        int inputsChanged() override;
        int propertiesChanged() override;
        int activate() override;

        /** See the class description. */
        void invalidate (const Area& area) override;

        /** Forgets all results: not dirty, no area, no invalid list; tells the connected inputs. */
        void reset() override;

        //==============================================================================
        /** Adds a part of the area to the invalid list (clipped; the rest stays valid) and tells the
            connected inputs. Nothing happens without an area or for a part outside it. */
        virtual void invalidatePart (juce::Rectangle<int> part);

        /** Keeps a small picture of the pin, rebuilt only when the pin's version changed. Never
            waits for the pin lock: answers 0 when it is busy. Otherwise answers the pin's version,
            which the caller passes again next time; 0 also when no thumbnail could be made. */
        virtual int getThumbnail (std::unique_ptr<XImage>& thumbnail, int size, int version);

        /** Renders the pin at once (through the render pipeline when one is installed, else on the
            calling thread), then answers getImage. */
        virtual std::unique_ptr<XImage> renderNow();

        /** The pin's output rectangle, none while it has no area. */
        virtual Area getOutputArea();

        /** Subtracts the rectangle from the invalid list; clears dirty when nothing is left. */
        virtual void markValid (juce::Rectangle<int> rectangle);

        /** Sets the expected units to the owner's work pixel count over what the pin counts (see
            WorkCounting) and the finished units to 0. Parts-counting pins without an area keep
            their counts. */
        virtual void prepareProgress (const Area& rectangle);

        /** The owner's cost over what the pin counts; a parts-counting pin adds 10 and stores the
            cost (0 for a null rectangle or without area). */
        virtual float estimateRenderCost (const Area& rectangle);

        /** Finished over expected units, clamped to 0..1; 1 when nothing is expected. */
        virtual float getProgress();
        virtual void addProgress (int units);
        virtual float getRenderCost();

        /** A new image of the whole result, or null. */
        virtual std::unique_ptr<XImage> getImage() = 0;

        /** An image the pin keeps itself (typed payload pins), or null. */
        virtual XImage* getOwnedImage() = 0;

        /** The size of the pin's image: 8 when the pin keeps no image of its own, else 0. */
        virtual int getImageSize (int& width, int& height);

        //==============================================================================
        /** 2 for null, 1 when the input is not listed, else removes it and answers 0. */
        int removeConnection (InputPin* input);

        /** The connected inputs with counted references. */
        juce::ReferenceCountedArray<InputPin> getConnectedInputs();

        /** Render requests that listen to the pin; no duplicates. */
        void addRenderItem (PinListener* listener);
        /** Removes a listener. Once it returns, no notification calls the listener any more: it waits
            for notifications in flight on other threads. */
        void removeRenderItem (PinListener* listener);

        /** Tells every listener (a copy of the list, outside the listener lock) that the pin's result
            is void. */
        void notifyListeners();

        /** getImageSize; for pins without an image of their own, the size of the preview picture. */
        void getResultSize (int& width, int& height);

        /** True while parts of the area are still to be computed. */
        virtual bool isDirty() const noexcept { return dirty.load(); }

        /** Raised by invalidation, reset and every stored result. */
        int getVersion() const noexcept { return version.load(); }

        /** A copy of the invalid list; empty without area. */
        juce::RectangleList<int> getInvalidRegion();

        /** True when the rectangle meets the invalid list. */
        bool isInvalidWithin (juce::Rectangle<int> rectangle);

        /** What the pin holds, asked without waiting for its lock: `busy` while it is taken,
            `nothing` without area or while all of the area is still to be computed, else `some`. */
        enum class Holding { busy, nothing, some };
        virtual Holding peekHolding();

        /** The key of the pin's item in the image cache. */
        int getCacheId() const noexcept { return cacheId; }

        /** Hands out the next value of the process-wide image cache id counter (starting at 1). */
        static int nextImageCacheId() noexcept;

    protected:
        /** Called under the pin lock before an invalidation changes the area: the new area and
            whether only a part of it becomes invalid. Image pins prepare their cache item here. */
        virtual void areaInvalidated (juce::Rectangle<int> area, bool partOnly);

        /** Called under the pin lock when the pin is reset. */
        virtual void resultsForgotten();

        void raiseVersion() noexcept { ++version; }
        void setDirty (bool d) noexcept { dirty.store (d); }

        /** Area and invalid list; read and written under the pin lock. */
        Area area;
        juce::RectangleList<int> invalid;

        /** The parts of the invalid list inside a rectangle (call under the pin lock). */
        juce::RectangleList<int> invalidPartsWithin (juce::Rectangle<int> r) const
        {
            juce::RectangleList<int> parts;
            invalid.getIntersectionWith (r, parts);
            return parts;
        }

        /** Under the pin lock: false when the pin has no area; else true, with `missing` set to the
            bounds of the still-invalid part of the rectangle (none when it is all valid). */
        bool findMissingBounds (juce::Rectangle<int> rectangle, std::optional<juce::Rectangle<int>>& missing)
        {
            ScopedPinLock sl (lock);

            if (! area.has_value())
                return false;

            if (invalid.intersectsRectangle (rectangle))
                missing = invalidPartsWithin (rectangle).getBounds();

            return true;
        }

        std::atomic<int> expectedUnits { 0 };
        SpreadCounter finishedUnits;   // every tile worker adds after its rows: a slot each
        std::atomic<float> renderCost { 0.0f };

    private:
        void passDownstream (const Area& area);

        /** The rectangles the owner's work is counted over, read under the pin lock; false when
            there is nothing to count (no rectangle, owner or area). */
        bool getCountedParts (const Area& rectangle, GenericFilter& owner, std::vector<Area>& parts);

        const WorkCounting workCounting;

        juce::ReferenceCountedArray<InputPin> connections;
        std::atomic<bool> dirty { true };
        std::atomic<int> version { 1 };
        const int cacheId;

        juce::CriticalSection listenerLock;
        juce::Array<PinListener*> listeners;
        juce::Array<juce::Thread::ThreadID> notifyingThreads;   // threads inside notifyListeners

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputPin)
    };

    /** A new image filled white with a red exclamation mark, shown where a pin has nothing to show. */
    std::unique_ptr<XImage> createWarningImage (int width, int height);
}
