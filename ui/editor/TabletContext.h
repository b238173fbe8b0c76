#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The block a tablet driver passes with every event. The driver sets the maxima and the eraser
        flag; the per-stroke fields belong to the target and start zeroed. */
    class TabletContext
    {
    public:
        virtual ~TabletContext() = default;

        int maxPressure = 0, maxTiltX = 0, maxTiltY = 0;   ///< largest raw values
        bool isEraser = false;

        juce::Point<int> downPoint, lastPoint;   ///< surface pixels
        int lastPressure = 0;                    ///< raw
        int lastTime = 0;                        ///< ms, as the packets carry it
        int packetCount = 0;
    };

    /** The driver's live pressure reading. */
    class IPressureQuery
    {
    public:
        virtual ~IPressureQuery() = default;

        /** The newest raw pressure (0 when none). */
        virtual float getPressure() = 0;
    };

    /** How a tablet driver talks to its target window. */
    class ISizeQuery
    {
    public:
        /** Event types. */
        enum TabletEventType { penDownEvent = 0, penUpEvent = 1, packetsEvent = 2 };

        virtual ~ISizeQuery() = default;

        /** The target's screen position and size. */
        virtual void getScreenBounds (int& x, int& y, int& width, int& height) = 0;
        /** One pen event: packet values screen x, screen y, raw pressure, raw tilt x, raw tilt y,
            time in ms, of which `valueCount` are given. */
        virtual void handleTabletEvent (int type, const int* packet, int valueCount, TabletContext& context) = 0;
        /** Names the type for tracing. */
        virtual juce::String describeEvent (int type) = 0;
        /** The driver's context changed. */
        virtual void contextChanged() = 0;
        /** The driver's pressure reading (not owned). */
        virtual void setPressureQuery (IPressureQuery* query) = 0;
    };
}
