/*
 * Connects a real-time stylus to a window and turns its notifications into tablet events for one
 * target. initialise() creates the stylus, registers the plug-in and fills the cursor map with the
 * pen tips and eraser ends it finds. The plug-in reads that same map by reference: a notification
 * whose cursor is not in it, or that comes while no target is set, is dropped. Accepted ones go
 * through forward(), which converts the position to screen pixels and adds the maxima from the
 * cursor's record. setTarget() has an effect only once initialise() has made the plug-in.
 */
#include "ui/editor/tablet/RealtimeStylusSupport.h"

namespace quill
{
    using namespace platform::rts;

    namespace
    {
        // Must keep the order of the Property enum: initialise() copies the entries by index,
        // forward() looks up the maxima by enum value, and the packets arrive with their values in
        // this order.
        const char* const propertyGuids[RealtimeStylusSupport::numProperties] = {
            GUID_PACKETPROPERTY_GUID_X, GUID_PACKETPROPERTY_GUID_Y, GUID_PACKETPROPERTY_GUID_NORMAL_PRESSURE,
            GUID_PACKETPROPERTY_GUID_X_TILT_ORIENTATION, GUID_PACKETPROPERTY_GUID_Y_TILT_ORIENTATION,
            GUID_PACKETPROPERTY_GUID_PACKET_STATUS
        };
    }

    //==============================================================================
    RealtimeStylusSupport::~RealtimeStylusSupport()
    {
        // The plug-in goes first: it holds a raw pointer to the stylus and a reference to the
        // cursor map, so both have to outlive its registration.
        try
        {
            if (stylus != nullptr && plugin != nullptr)
            {
                IStylusAsyncPlugin* removed = nullptr;
                // The pointer handed back by the removal carries a reference of its own, released
                // here apart from the one this driver holds.
                if (! platform::rts::failed (stylus->removeStylusAsyncPlugin (0, removed)) && removed != nullptr)
                    removed->release();
            }
            if (plugin != nullptr)
                std::exchange (plugin, nullptr)->release();
            stylus.reset();
            cursors.clear();
        }
        catch (...) {}   // a driver going away at shut-down must not take the program with it
    }

    bool RealtimeStylusSupport::initialise (void* handle)
    {
        windowHandle = handle;

        stylus = createRealTimeStylus();
        if (stylus == nullptr)
        {
            failed = true;
            return false;
        }

        juce::StringArray guids;
        for (auto* g : propertyGuids)
            guids.add (g);
        stylus->setDesiredPacketDescription (guids);
        stylus->setHWND (windowHandle);

        // Born with a reference count of 1, which is the reference kept in this member until the
        // destructor.
        plugin = new StylusPluginImpl (cursors, windowHandle);
        plugin->stylus = stylus.get();
        if (platform::rts::failed (stylus->addStylusAsyncPlugin (0, plugin)))
        {
            failed = true;
            return false;
        }
        // Notifications may start now although the map is still empty; the target is null until
        // setTarget(), so acceptedCursor() refuses them before it looks into the map.
        stylus->setEnabled (true);

        std::shared_ptr<IInkCursors> collection;
        if (platform::rts::failed (stylus->getStyluses (collection)) || collection == nullptr)
        {
            failed = true;
            return false;
        }

        for (int i = 0; i < collection->getCount(); ++i)
        {
            std::shared_ptr<IInkCursor> cursor;
            if (platform::rts::failed (collection->item (i, cursor)) || cursor == nullptr)
            {
                // One unreadable cursor does not stop the loop, so hasFailed() can be true
                // although this method returns true.
                failed = true;
                continue;
            }
            const auto name = cursor->getName();
            if (name != "Stylus" && name != "Eraser")
                continue;   // a mouse or another device of the tablet

            std::shared_ptr<IInkTablet> tablet;
            if (platform::rts::failed (cursor->getTablet (tablet)) || tablet == nullptr)
            {
                failed = true;
                continue;
            }

            const int id = cursor->getId();
            // Creates an empty slot for a new id. If an id turns up twice, its record is kept and
            // only its metrics and input rectangle are read again.
            auto& record = cursors[id];
            if (record == nullptr)
            {
                record = std::make_unique<CursorRecord>();
                for (int p = 0; p < numProperties; ++p)
                    record->entries[p].guid = propertyGuids[p];
                record->cursorId = id;
            }
            for (auto& entry : record->entries)
                tablet->getPropertyMetrics (entry.guid, entry.metrics);

            std::shared_ptr<InkRectangle> rectangle;
            if (platform::rts::failed (tablet->getMaximumInputRectangle (rectangle)) || rectangle == nullptr)
            {
                failed = true;
                return false;
            }
            record->maximumInput = *rectangle;
        }
        return true;
    }

    void RealtimeStylusSupport::setTarget (ISizeQuery* target)
    {
        if (plugin == nullptr)
            return;
        // A first value for the window origin; each accepted pen-down replaces it through
        // takeWindowRect().
        if (target != nullptr)
            target->getScreenBounds (plugin->windowLeft, plugin->windowTop, plugin->windowWidth, plugin->windowHeight);
        // A null target stops the forwarding but leaves the stylus's input rectangle as it was.
        plugin->target = target;
        if (target != nullptr)
            setInputRectangle (*target);
    }

    ISizeQuery* RealtimeStylusSupport::getTarget()
    {
        return plugin != nullptr ? plugin->target : nullptr;
    }

    void RealtimeStylusSupport::updateInputArea()
    {
        if (auto* target = getTarget())
            setInputRectangle (*target);
    }

    void RealtimeStylusSupport::setInputRectangle (ISizeQuery& target)
    {
        if (stylus == nullptr)
            return;
        int x = 0, y = 0, w = 0, h = 0;
        target.getScreenBounds (x, y, w, h);
        // The rectangle takes edges, not a size: x = 100 and w = 800 give a right edge of 900.
        stylus->setWindowInputRectangle ({ x, y, x + w, y + h });
    }

    //==============================================================================
    RealtimeStylusSupport::StylusPluginImpl::StylusPluginImpl (const std::map<int, std::unique_ptr<CursorRecord>>& c, void* handle)
        : cursors (c), windowHandle (handle)
    {
    }

    HRESULT RealtimeStylusSupport::StylusPluginImpl::queryInterface (const juce::String& iid, void** object)
    {
        if (object == nullptr)
            return E_POINTER;
        if (iid.equalsIgnoreCase (IID_IUnknown) || iid.equalsIgnoreCase (IID_IStylusPlugin) || iid.equalsIgnoreCase (IID_IStylusAsyncPlugin))
        {
            *object = static_cast<IStylusAsyncPlugin*> (this);
            // The caller receives a counted reference and has to release it; for an unknown
            // interface it gets null and no reference.
            addRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

    juce::uint32 RealtimeStylusSupport::StylusPluginImpl::addRef()
    {
        return ++references;
    }

    juce::uint32 RealtimeStylusSupport::StylusPluginImpl::release()
    {
        const auto left = --references;
        // The destructor is private, so the plug-in can end only here, when the last holder lets
        // go.
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT RealtimeStylusSupport::StylusPluginImpl::dataInterest (int& interest)
    {
        // Packets of a pen hovering above the tablet are not asked for, so the target hears only
        // of contact.
        interest = DI_Error | DI_StylusDown | DI_Packets | DI_StylusUp;
        return S_OK;
    }

    const RealtimeStylusSupport::CursorRecord* RealtimeStylusSupport::StylusPluginImpl::acceptedCursor (const StylusInfo& info) const
    {
        // forward() uses the target without a check and relies on this test having passed.
        if (target == nullptr)
            return nullptr;
        auto found = cursors.find (info.cursorId);
        return found != cursors.end() ? found->second.get() : nullptr;
    }

    void RealtimeStylusSupport::StylusPluginImpl::takeWindowRect()
    {
        // Measures the window of the handle, not the target, since the pen positions count from
        // that window's corner. Called at pen-down only, so one stroke keeps one origin.
        const auto r = getWindowRect (windowHandle);
        windowLeft = r.getX();
        windowTop = r.getY();
        windowWidth = r.getWidth();
        windowHeight = r.getHeight();
    }

    HRESULT RealtimeStylusSupport::StylusPluginImpl::stylusDown (const StylusInfo& info, int packetLength, const juce::int32* packet)
    {
        if (auto* cursor = acceptedCursor (info))
        {
            context.isEraser = info.invertedCursor;
            takeWindowRect();
            // One packet, cut to its first four values: x, y, pressure and x tilt. Packets during
            // the stroke may carry all six.
            forward (ISizeQuery::penDownEvent, *cursor, 1, juce::jmin (4, packetLength), packet);
        }
        return S_OK;
    }

    HRESULT RealtimeStylusSupport::StylusPluginImpl::stylusUp (const StylusInfo& info, int packetLength, const juce::int32* packet)
    {
        if (auto* cursor = acceptedCursor (info))
        {
            context.isEraser = info.invertedCursor;
            forward (ISizeQuery::penUpEvent, *cursor, 1, juce::jmin (4, packetLength), packet);
            // Comes after the pen-up has been forwarded, so the target has seen the end of the
            // stroke before the queues are emptied.
            if (stylus != nullptr)
                stylus->clearStylusQueues();
        }
        return S_OK;
    }

    HRESULT RealtimeStylusSupport::StylusPluginImpl::packets (const StylusInfo& info, int packetCount, int bufferLength, const juce::int32* buffer)
    {
        if (auto* cursor = acceptedCursor (info); cursor != nullptr && packetCount > 0)
        {
            context.isEraser = info.invertedCursor;
            // The buffer holds the packets end to end: 30 values in 5 packets make 6 values each.
            // The test for packetCount > 0 also guards this division.
            forward (ISizeQuery::packetsEvent, *cursor, packetCount, bufferLength / packetCount, buffer);
        }
        return S_OK;
    }

    void RealtimeStylusSupport::StylusPluginImpl::forward (int kind, const CursorRecord& cursor, int packetCount,
                                                           int valuesPerPacket, const juce::int32* values)
    {
        context.maxPressure = cursor.entries[pressureProperty].metrics.maximum;
        context.maxTiltX = cursor.entries[xTiltProperty].metrics.maximum;
        context.maxTiltY = cursor.entries[yTiltProperty].metrics.maximum;

        // A local copy, so one call serves the same target throughout, even if a handler sets
        // another.
        auto* t = target;
        // Sent even if no usable values follow; a packet needs at least x and y to go further.
        t->describeEvent (kind);
        if (values == nullptr || valuesPerPacket < 2)
            return;

        int forwarded = 0;
        juce::int32 lastX = 0, lastY = 0;
        for (int i = 0; i < packetCount && forwarded < maxPacketsPerCall; ++i)
        {
            const auto* p = values + (size_t) i * (size_t) valuesPerPacket;
            // Compares raw positions with the last packet forwarded, so one that differs only in
            // pressure or tilt is skipped too. The first packet of a call always passes.
            if (forwarded > 0 && p[0] == lastX && p[1] == lastY)
                continue;   // the pen did not move

            int out[6];
            // A pen 2540 units (one inch) from the left edge of a window at x = 50 comes out at 50
            // + 96 = 146.
            out[0] = windowLeft + juce::roundToInt (p[0] * pixelsPerHimetric);
            out[1] = windowTop + juce::roundToInt (p[1] * pixelsPerHimetric);
            // Entries of out from count onward stay unset, so the target must go by the count it
            // is given.
            const int count = juce::jmin (6, valuesPerPacket);
            for (int v = 2; v < count; ++v)
                out[v] = p[v];

            lastX = p[0];
            lastY = p[1];
            ++forwarded;
            t->handleTabletEvent (kind, out, count, context);
        }
    }
}
