#pragma once

#include "ui/editor/tablet/ITabletSupport.h"
#include "platform/RealTimeStylusApi.h"
#include <map>

namespace quill
{
    /** The default tablet driver: a real-time stylus attached to the main window, whose plug-in
        forwards the pen-down, packet and pen-up notifications of the pen tip ("Stylus") and the
        eraser end ("Eraser") to the target in screen pixels, with the raw pressure and tilts and
        their maxima. */
    class RealtimeStylusSupport : public ITabletSupport
    {
    public:
        /** The six packet properties, in the order asked for. */
        enum Property { xProperty, yProperty, pressureProperty, xTiltProperty, yTiltProperty, statusProperty, numProperties };

        struct CursorRecord
        {
            struct Entry
            {
                juce::String guid;
                platform::rts::PropertyMetrics metrics;
            };
            Entry entries[numProperties];
            platform::rts::InkRectangle maximumInput;
            int cursorId = 0;
        };

        /** At most this many packets of one call are forwarded. */
        static constexpr int maxPacketsPerCall = 100000;
        /** HIMETRIC to pixels at 96 dots per inch. */
        static constexpr double pixelsPerHimetric = 0.037795275;

        RealtimeStylusSupport() = default;
        ~RealtimeStylusSupport() override;

        /** Attaches a stylus to the window and asks the tablets for their cursors; false when
            that could not be done. */
        bool initialise (void* windowHandle);
        bool hasFailed() const noexcept       { return failed; }

        void setTarget (ISizeQuery* target) override;
        ISizeQuery* getTarget() override;
        void updateInputArea() override;
        void windowActivated() override       {}
        void windowDeactivated() override     {}

        const std::map<int, std::unique_ptr<CursorRecord>>& getCursors() const noexcept   { return cursors; }

        /** The asynchronous plug-in (what the stylus calls). */
        class StylusPluginImpl;
        StylusPluginImpl* getPlugin() const noexcept   { return plugin; }

    private:
        void setInputRectangle (ISizeQuery& target);

        std::unique_ptr<platform::rts::IRealTimeStylus> stylus;
        bool failed = false;
        StylusPluginImpl* plugin = nullptr;   // one reference held
        std::map<int, std::unique_ptr<CursorRecord>> cursors;
        void* windowHandle = nullptr;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RealtimeStylusSupport)
    };

    class RealtimeStylusSupport::StylusPluginImpl : public platform::rts::IStylusAsyncPlugin
    {
    public:
        StylusPluginImpl (const std::map<int, std::unique_ptr<CursorRecord>>& cursors, void* windowHandle);

        platform::rts::HRESULT queryInterface (const juce::String& iid, void** object) override;
        juce::uint32 addRef() override;
        juce::uint32 release() override;
        platform::rts::HRESULT stylusDown (const platform::rts::StylusInfo&, int packetLength, const juce::int32* packet) override;
        platform::rts::HRESULT stylusUp (const platform::rts::StylusInfo&, int packetLength, const juce::int32* packet) override;
        platform::rts::HRESULT packets (const platform::rts::StylusInfo&, int packetCount, int bufferLength, const juce::int32* buffer) override;
        platform::rts::HRESULT dataInterest (int& interest) override;

        ISizeQuery* target = nullptr;
        int windowLeft = 0, windowTop = 0, windowWidth = 0, windowHeight = 0;
        TabletContext context;
        /** The stylus to clear after a pen-up (not owned). */
        platform::rts::IRealTimeStylus* stylus = nullptr;

    private:
        ~StylusPluginImpl() override = default;
        const CursorRecord* acceptedCursor (const platform::rts::StylusInfo& info) const;
        void takeWindowRect();
        void forward (int kind, const CursorRecord& cursor, int packetCount, int valuesPerPacket, const juce::int32* values);

        juce::uint32 references = 1;
        const std::map<int, std::unique_ptr<CursorRecord>>& cursors;
        void* windowHandle;
    };
}
