/*
 * Keeps track of which parts of a filter's output are still to be calculated and carries changes
 * on to the connected inputs. invalidate and reset change the area, the invalid list, the dirty
 * flag and the version under the pin lock, let go of it and then call the inputs. markValid works
 * the other way: it takes finished rectangles off the list until none is left and the pin is no
 * longer dirty. Thumbnails, progress and cost estimates read that same state, while listeners have
 * a lock of their own. Nested calls take the pin lock again, so it has to be re-entrant.
 */
#include "model/pins/OutputPin.h"
#include "model/pins/ChangeWave.h"
#include "model/filter/GenericFilter.h"
#include "model/filter/FilterRenderEnvironment.h"
#include "foundation/BlendModes.h"

namespace quill
{
    namespace
    {
        std::atomic<int> imageCacheIdCounter { 1 };
    }

    int OutputPin::nextImageCacheId() noexcept
    {
        // Reading and raising are one atomic step, so two pins made at once on different threads
        // still get different numbers; the first is 1.
        return imageCacheIdCounter++;
    }

    OutputPin::OutputPin (GenericFilter* o, const juce::String& n, WorkCounting counting)
        : Pin (o, n, outputDirection), workCounting (counting), cacheId (nextImageCacheId())
    {
    }

    OutputPin::~OutputPin()
    {
        // An input still connected here must not keep pointing at a pin that is gone.
        for (auto* input : connections)
        {
            // `connections` holds counted references, so the input still exists here. The exchange
            // clears its pointer only while it names this pin; an input that has gone to another
            // source keeps that one.
            ScopedPinLock sl (input->getLock());

            OutputPin* expected = this;
            input->source.compare_exchange_strong (expected, nullptr);
        }
    }

    //==============================================================================
    int OutputPin::connect (InputPin* input)
    {
        if (input == nullptr)
            return PinResult::nullArgument;

        // Disconnecting below can drop the last other reference to a pin; these two keep both
        // alive until the locks are released.
        Ptr self (this);
        InputPin::Ptr in (input);

        {
            ScopedPinLock sl (lock);

            if (connections.contains (input))
                return PinResult::alreadyConnected;
        }

        // An input that leaves another source does so before we take our pair of locks, so that
        // the locks of three pins are never held at once.
        if (auto old = input->getSource(); old != nullptr && old.get() != this)
            input->disconnect();

        ScopedPinPairLock pair (&lock, &input->getLock());

        // Looked up again because the lock was let go after the first check, and another thread
        // may have connected the same input since.
        if (connections.contains (input))
            return PinResult::alreadyConnected;

        // The input checks the kinds, stores its pointer to this pin and invalidates its owner,
        // all within this call. The list follows only on ok, so a refused input gets no change
        // notices from here.
        auto result = input->connect (static_cast<Pin*> (this));

        if (result == PinResult::ok)
            connections.add (input);

        return result;
    }

    int OutputPin::connect (Pin*)
    {
        return PinResult::wrongDirection;
    }

    int OutputPin::disconnect()
    {
        // An output can feed several inputs, so the wire to take away has to be named by its
        // input, through InputPin::disconnect.
        return PinResult::notPossible;
    }

    int OutputPin::getConnections (juce::Array<Pin*>* list)
    {
        if (list == nullptr)
            return PinResult::nullArgument;

        ScopedPinLock sl (lock);

        for (auto* input : connections)
            list->add (input);

        return PinResult::ok;
    }

    juce::ReferenceCountedArray<InputPin> OutputPin::getConnectedInputs()
    {
        ScopedPinLock sl (lock);
        // The copy holds counted references, so callers can walk it without the lock while inputs
        // come and go.
        return connections;
    }

    int OutputPin::removeConnection (InputPin* input)
    {
        if (input == nullptr)
            return PinResult::nullArgument;

        ScopedPinLock sl (lock);

        auto index = connections.indexOf (input);

        if (index < 0)
            return PinResult::notListed;

        connections.remove (index);
        return PinResult::ok;
    }

    std::unique_ptr<XImage> OutputPin::getPreviewImage()
    {
        if (hasArea())
            return getImage();

        return createWarningImage (320, 320);
    }

    bool OutputPin::hasArea()
    {
        ScopedPinLock sl (lock);
        return area.has_value();
    }

    bool OutputPin::isConnected()
    {
        ScopedPinLock sl (lock);
        return ! connections.isEmpty();
    }

    //==============================================================================
    int OutputPin::inputsChanged()
    {
        for (auto* input : getConnectedInputs())
        {
            auto code = input->inputsChanged();

            // The first code other than 0 ends the walk: later inputs get no inputsChanged, but a
            // propertiesChanged round starts again from the first input.
            if (code != 0)
            {
                propertiesChanged();
                return code;
            }
        }

        return 0;
    }

    int OutputPin::propertiesChanged()
    {
        // The wave object lives for the whole walk. An input whose owner cannot be claimed is
        // passed over.
        ChangeWave wave;

        for (auto* input : getConnectedInputs())
            if (ChangeWave::claimActivation (input->getOwner()))
                input->propertiesChanged();

        return 0;
    }

    int OutputPin::activate()
    {
        ChangeWave wave;

        for (auto* input : getConnectedInputs())
            if (ChangeWave::claimActivation (input->getOwner()))
                input->activate();

        return 0;
    }

    void OutputPin::passDownstream (const Area& changed)
    {
        // The callers release the pin lock first, since an owner may in turn invalidate its own
        // outputs and so lock pins further down the graph.
        for (auto* input : getConnectedInputs())
            input->invalidate (changed);
    }

    void OutputPin::invalidate (const Area& newArea)
    {
        ChangeWave wave;

        // A rectangle without pixels only marks the pin dirty: area, invalid list and version stay
        // as they are, and nothing goes downstream.
        if (newArea.has_value() && (newArea->getWidth() <= 0 || newArea->getHeight() <= 0))
        {
            dirty.store (true);
            return;
        }

        bool isPart = false;

        {
            ScopedPinLock sl (lock);

            // An area away from the origin is a changed part of the output, not a new output:
            // it joins the invalid list and everything else stays valid.
            isPart = newArea.has_value() && area.has_value() && newArea->getPosition() != juce::Point<int>();

            // With an area of 800 x 600, (100, 50, 200, 100) is a part, but (0, 0, 400, 300)
            // starts at the origin and so becomes the new whole area.
            if (! isPart)
            {
                if (! ChangeWave::claimWholeInvalidation (this, newArea))
                    return;

                // No value means the whole output at the size it already has. A pin without an
                // area then has nothing to list, but still turns dirty and gets a new version.
                auto target = newArea.has_value() ? newArea : area;

                if (target.has_value())
                {
                    // Called before `area` changes, so an override can still compare the old size
                    // with the new one.
                    areaInvalidated (*target, false);
                    area = target;
                    invalid = juce::RectangleList<int> (*target);
                }

                dirty.store (true);
                raiseVersion();
            }
        }

        if (isPart)
            invalidatePart (*newArea);
        else
            passDownstream (newArea);
    }

    void OutputPin::invalidatePart (juce::Rectangle<int> part)
    {
        ChangeWave wave;

        {
            ScopedPinLock sl (lock);

            // The lock was free between the decision in invalidate and this point, so a reset may
            // have taken the area away.
            if (! area.has_value())
                return;

            // Clipped first, so that the claim, the list and the inputs see the same rectangle:
            // with an area of 800 x 600, (700, 500, 200, 200) becomes (700, 500, 100, 100). A part
            // wholly outside changes nothing.
            part = part.getIntersection (*area);

            if (part.isEmpty() || ! ChangeWave::claimPartInvalidation (this, part))
                return;

            // The hook gets the whole area, not the part; the flag tells it which case this is.
            areaInvalidated (*area, true);
            invalid.add (part);
            dirty.store (true);
            raiseVersion();
        }

        passDownstream (part);
    }

    void OutputPin::reset()
    {
        ChangeWave wave;

        {
            ScopedPinLock sl (lock);

            if (! ChangeWave::claimReset (this))
                return;

            // The hook runs while area and list still describe the old results. The pin ends up
            // not dirty although nothing is valid: the missing area is what shows that it holds
            // nothing.
            resultsForgotten();
            dirty.store (false);
            area.reset();
            invalid.clear();
            raiseVersion();
        }

        for (auto* input : getConnectedInputs())
            input->reset();
    }

    // Both hooks are called with the pin lock held, so an override may change guarded state but
    // should not wait for another thread that needs this pin.
    void OutputPin::areaInvalidated (juce::Rectangle<int>, bool) {}
    void OutputPin::resultsForgotten() {}

    //==============================================================================
    Pin::Area OutputPin::getOutputArea()
    {
        ScopedPinLock sl (lock);
        return area;
    }

    void OutputPin::markValid (juce::Rectangle<int> rectangle)
    {
        ScopedPinLock sl (lock);
        // Comes before the check, so it also happens when the rectangle takes nothing off the
        // list.
        ChangeWave::forget (this);

        if (area.has_value() && invalid.intersectsRectangle (rectangle))
        {
            // For an area of 100 x 100, (0, 0, 100, 50) leaves the lower half listed and the pin
            // dirty; (0, 50, 100, 50) then empties the list and clears the flag.
            invalid.subtract (rectangle);

            if (invalid.isEmpty())
                dirty.store (false);
        }
    }

    OutputPin::Holding OutputPin::peekHolding()
    {
        // Does not wait: busy means that another thread has the lock and says nothing about what
        // the pin holds.
        ScopedPinTryLock tl (lock);

        if (! tl.isLocked())
            return Holding::busy;

        // A dirty pin counts as holding something as soon as one piece of its area is valid.
        if (! area.has_value() || (dirty.load() && invalid.containsRectangle (*area)))
            return Holding::nothing;

        return Holding::some;
    }

    juce::RectangleList<int> OutputPin::getInvalidRegion()
    {
        ScopedPinLock sl (lock);
        return invalid;
    }

    bool OutputPin::isInvalidWithin (juce::Rectangle<int> rectangle)
    {
        ScopedPinLock sl (lock);
        return area.has_value() && invalid.intersectsRectangle (rectangle);
    }

    //==============================================================================
    int OutputPin::getThumbnail (std::unique_ptr<XImage>& thumbnail, int size, int callerVersion)
    {
        ScopedPinTryLock tl (lock);

        if (! tl.isLocked())
            return 0;   // renders hold pins for long; the message thread does not wait

        auto current = version.load();

        // The caller's picture is still current and is kept. An answer of 0 from this method means
        // that no thumbnail was made and the caller's was left untouched.
        if (callerVersion == current && thumbnail != nullptr)
            return current;

        std::unique_ptr<XImage> picture;
        // The pin's own picture is only borrowed. One made for this call has to stay in `picture`,
        // since `source` merely points at it.
        const XImage* source = getOwnedImage();

        if (source == nullptr)
        {
            picture = getPreviewImage();
            source = picture.get();
        }

        if (source == nullptr)
        {
            picture = createWarningImage (size, size);
            source = picture.get();
        }

        int w = size, h = size;
        auto sw = source->getWidth(), sh = source->getHeight();

        // The longer side gets `size` and the shorter one follows in proportion: 400 x 200 at size
        // 100 gives 100 x 50.
        if (sw > 0 && sh > 0)
        {
            // In floating point: integer division would give 0 for every picture not square.
            if (sw > sh)
                h = (int) ((double) sh / (double) sw * size);
            else
                w = (int) ((double) sw / (double) sh * size);
        }

        // A very long, thin picture can shrink to nothing: 1000 x 5 at size 100 gives a height of
        // 0.5, which is cut to 0.
        if (w < 1 || h < 1)
            return 0;

        auto quality = invalid.isEmpty() ? juce::Graphics::mediumResamplingQuality
                                         : juce::Graphics::lowResamplingQuality;
        auto scaled = source->createCopy (w, h, quality, nullptr);

        if (scaled == nullptr)
            return 0;

        auto result = std::make_unique<XImage> (w, h, true);
        blendImages (result.get(), scaled.get(), 0, 0, 25, 100.0f);   // plain drawing
        thumbnail = std::move (result);
        return current;
    }

    std::unique_ptr<XImage> OutputPin::renderNow()
    {
        if (auto* env = FilterRenderEnvironment::get())
        {
            env->renderPinSynchronously (*this);
        }
        else if (auto whole = getOutputArea())
        {
            // The answer is dropped: the call is there to have the area calculated, and getImage
            // below then answers what the pin holds.
            getResult (whole);
        }

        return getImage();
    }

    bool OutputPin::getCountedParts (const Area& rectangle, GenericFilter& o, std::vector<Area>& parts)
    {
        if (! rectangle.has_value())
            return false;

        ScopedPinLock sl (lock);

        if (! area.has_value())
            return false;

        // In this mode an owner that does not render partially is counted with the pin's full
        // area, however small the request. Otherwise only the invalid pieces inside the request
        // count, so the list can stay empty while the answer is still true.
        if (workCounting == WorkCounting::invalidPartsWhilePartial && ! o.rendersPartially())
        {
            parts.push_back (area);
            return true;
        }

        for (auto r : invalidPartsWithin (*rectangle))
            parts.push_back (r);

        return true;
    }

    void OutputPin::prepareProgress (const Area& rectangle)
    {
        auto* o = getOwner();

        // This mode stores no figures, so what getProgress reads stays as it was.
        if (workCounting == WorkCounting::wholeRequest)
        {
            if (o != nullptr)
                o->getWorkPixelCount (rectangle);

            return;
        }

        std::vector<Area> parts;

        if (o == nullptr || ! getCountedParts (rectangle, *o, parts))
            return;

        int expected = 0;

        for (auto& r : parts)
            expected += o->getWorkPixelCount (r);

        // When nothing in the request is invalid the sum is 0, which getProgress reports as
        // finished.
        expectedUnits.store (expected);
        finishedUnits.reset();
    }

    float OutputPin::estimateRenderCost (const Area& rectangle)
    {
        auto* o = getOwner();

        // The owner's figure is answered without being stored, so getRenderCost keeps its earlier
        // value in this mode.
        if (workCounting == WorkCounting::wholeRequest)
            return o != nullptr ? o->getRenderCost (rectangle) : 0.0f;

        std::vector<Area> parts;

        if (o == nullptr || ! getCountedParts (rectangle, *o, parts))
            return 0.0f;

        float cost = 0.0f;

        for (auto& r : parts)
            cost += o->getRenderCost (r);

        // Added once per call, not per part: parts costing 30 and 20 give 60, and a request that
        // is already valid gives 10.
        cost += 10.0f;
        renderCost.store (cost);
        return cost;
    }

    float OutputPin::getProgress()
    {
        auto expected = expectedUnits.load();

        if (expected <= 0)
            return 1.0f;

        // 250 finished units of 1000 expected give 0.25; units reported beyond the expected number
        // are held at 1.
        return juce::jlimit (0.0f, 1.0f, (float) finishedUnits.sum() / (float) expected);
    }

    void OutputPin::addProgress (int units)
    {
        finishedUnits.add (units);
    }

    float OutputPin::getRenderCost()
    {
        return renderCost.load();
    }

    int OutputPin::getImageSize (int&, int&)
    {
        return ResultCode::notApplicable;
    }

    void OutputPin::getResultSize (int& width, int& height)
    {
        // On an answer of 8 the size comes from the preview image instead, or is 0 x 0 when there
        // is none.
        if (getImageSize (width, height) == 8)
        {
            auto preview = getPreviewImage();
            width = preview != nullptr ? preview->getWidth() : 0;
            height = preview != nullptr ? preview->getHeight() : 0;
        }
    }

    //==============================================================================
    void OutputPin::addRenderItem (PinListener* listener)
    {
        const juce::ScopedLock sl (listenerLock);
        // Listeners are bare pointers, listed once however often they are added, so a single
        // removal is enough. A listener has to be removed before it is destroyed.
        listeners.addIfNotAlreadyThere (listener);
    }

    void OutputPin::removeRenderItem (PinListener* listener)
    {
        const auto me = juce::Thread::getCurrentThreadId();

        for (bool removed = false;; juce::Thread::yield())
        {
            const juce::ScopedLock sl (listenerLock);

            // The lock is let go after each round, so that running notifications can take it and
            // finish. The flag limits the removal to the first round: a listener added again
            // meanwhile stays.
            if (! removed)
            {
                listeners.removeFirstMatchingValue (listener);
                removed = true;
            }

            // A notification running on another thread may be inside this listener's call. A
            // thread that is itself notifying does not wait: two such threads would wait for
            // each other.
            bool othersNotifying = false;
            for (auto id : notifyingThreads)
                othersNotifying = othersNotifying || id != me;

            if (! othersNotifying || notifyingThreads.contains (me))
                return;
        }
    }

    void OutputPin::notifyListeners()
    {
        // Listeners are called outside the lock (they may remove themselves). A listener removed
        // by another thread meanwhile is skipped, and removal waits until calls in flight on other
        // threads are over, so no listener is called after its removal has returned.
        const auto me = juce::Thread::getCurrentThreadId();
        juce::Array<PinListener*> copy;

        {
            const juce::ScopedLock sl (listenerLock);
            copy = listeners;
            // Entered in the same locked step as the copy, so a removal either comes before the
            // copy or sees this thread and waits for it.
            notifyingThreads.add (me);
        }

        for (auto* l : copy)
        {
            {
                const juce::ScopedLock sl (listenerLock);
                if (! listeners.contains (l))
                    continue;
            }

            l->pinInvalidated (this);
        }

        const juce::ScopedLock sl (listenerLock);
        // Only one entry goes: when a listener sets off another notification on this thread, the
        // inner one leaves the outer one's entry in place.
        notifyingThreads.removeFirstMatchingValue (me);
    }

    //==============================================================================
    std::unique_ptr<XImage> createWarningImage (int width, int height)
    {
        // At least one pixel each way, so a size of 0 still gives an image.
        auto image = std::make_unique<XImage> (std::max (1, width), std::max (1, height), false);
        auto view = image->getImage();

        juce::Graphics g (view);
        g.fillAll (juce::Colour (0xffffffff));
        g.setColour (juce::Colour (0xffff0000));
        // The mark is laid out on a 320 x 320 drawing and scaled: at 32 x 32 the bar starts at
        // (14, 3) and measures 4 x 20. Multiplying before dividing matters, as 140 / 320 alone
        // would be 0 in integers.
        g.fillRect (width * 140 / 320, height * 30 / 320, width * 40 / 320, height * 200 / 320);
        g.fillEllipse ((float) width * 140.0f / 320.0f, (float) height * 250.0f / 320.0f,
                       (float) width * 40.0f / 320.0f, (float) height * 40.0f / 320.0f);
        return image;
    }
}
