/*
 * Presents JUCE's pen events through a stylus interface with tablets, cursors and packets.
 * createRealTimeStylus gives a JucePenStylus, or whatever an installed factory makes; once
 * enabled, the JucePenStylus listens to the whole desktop, turns pen presses, drags and releases
 * into packets with packetFromPen and passes them to its one plugin. The packet's layout and
 * scales are fixed and PenTablet reports metrics to match, so the two have to be changed together.
 */
#include "platform/RealTimeStylusApi.h"

namespace quill::platform::rts
{
    namespace
    {
        // Hundredths of a millimetre per pixel at 96 pixels an inch, about 26.46, whatever the
        // real density of the screen.
        constexpr double himetricPerPixel = 2540.0 / 96.0;
        constexpr int penCursorId = 1;

        // The one slot shared by createRealTimeStylus and ScopedStylusFactory; while it is empty,
        // the JUCE stylus is used.
        std::function<std::unique_ptr<IRealTimeStylus>()>& factory()
        {
            static std::function<std::unique_ptr<IRealTimeStylus>()> f;
            return f;
        }

        bool desktopHasPen()
        {
            for (auto& source : juce::Desktop::getInstance().getMouseSources())
                if (source.isPen())
                    return true;
            return false;
        }

        struct PenTablet : IInkTablet
        {
            HRESULT getPropertyMetrics (const juce::String& guid, PropertyMetrics& m) override
            {
                // A property not listed below keeps the default metrics and still answers S_OK.
                // The 1023 and 900 are the full-scale values packetFromPen multiplies by.
                m = {};
                if (guid == GUID_PACKETPROPERTY_GUID_NORMAL_PRESSURE)
                    m.maximum = 1023;
                else if (guid == GUID_PACKETPROPERTY_GUID_X_TILT_ORIENTATION || guid == GUID_PACKETPROPERTY_GUID_Y_TILT_ORIENTATION)
                    m = { -900, 900, 0, 10.0f };
                else if (guid == GUID_PACKETPROPERTY_GUID_X || guid == GUID_PACKETPROPERTY_GUID_Y)
                    m = { 0, 1 << 24, 1, 1000.0f };
                return S_OK;
            }

            HRESULT getMaximumInputRectangle (std::shared_ptr<InkRectangle>& rectangle) override
            {
                // Covers the whole desktop, not one window: 1920 by 1080 pixels become 50800 by
                // 28575.
                const auto area = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
                rectangle = std::make_shared<InkRectangle> (InkRectangle { 0, 0, (juce::int32) (area.getWidth() * himetricPerPixel),
                                                                            (juce::int32) (area.getHeight() * himetricPerPixel) });
                return S_OK;
            }
        };

        struct PenCursor : IInkCursor
        {
            juce::String getName() override                                { return "Stylus"; }
            int getId() override                                           { return penCursorId; }
            HRESULT getTablet (std::shared_ptr<IInkTablet>& tablet) override { tablet = std::make_shared<PenTablet>(); return S_OK; }
        };

        struct PenCursors : IInkCursors
        {
            int getCount() override   { return 1; }
            HRESULT item (int index, std::shared_ptr<IInkCursor>& cursor) override
            {
                if (index != 0)
                    return E_FAIL;
                cursor = std::make_shared<PenCursor>();
                return S_OK;
            }
        };

        /** A stylus fed by JUCE's pen events anywhere on the desktop. */
        class JucePenStylus : public IRealTimeStylus, private juce::MouseListener
        {
        public:
            ~JucePenStylus() override
            {
                // The desktop keeps a plain pointer to this listener, so it has to be taken off
                // before the object goes. The reference taken in addStylusAsyncPlugin is given
                // back after that.
                setEnabled (false);
                if (plugin != nullptr)
                    plugin->release();
            }

            HRESULT setDesiredPacketDescription (const juce::StringArray&) override   { return S_OK; }
            HRESULT setHWND (void* window) override                                { windowHandle = window; return S_OK; }

            HRESULT addStylusAsyncPlugin (int index, IStylusAsyncPlugin* p) override
            {
                // There is a single slot: only index 0 is accepted, and a second plugin is refused
                // until the first is removed.
                if (index != 0 || p == nullptr || plugin != nullptr)
                    return E_FAIL;
                plugin = p;
                plugin->addRef();
                return S_OK;
            }

            HRESULT removeStylusAsyncPlugin (int index, IStylusAsyncPlugin*& removed) override
            {
                removed = nullptr;
                if (index != 0 || plugin == nullptr)
                    return E_FAIL;
                // The reference taken on adding is not released here but passes to the caller with
                // the pointer.
                removed = std::exchange (plugin, nullptr);
                return S_OK;
            }

            HRESULT setEnabled (bool enabled) override
            {
                if (enabled != listening)
                {
                    if (enabled)
                        juce::Desktop::getInstance().addGlobalMouseListener (this);
                    else
                        juce::Desktop::getInstance().removeGlobalMouseListener (this);
                    listening = enabled;
                }
                return S_OK;
            }

            HRESULT getStyluses (std::shared_ptr<IInkCursors>& cursors) override   { cursors = std::make_shared<PenCursors>(); return S_OK; }
            HRESULT setWindowInputRectangle (const InkRectangle&) override         { return S_OK; }
            HRESULT clearStylusQueues() override                                   { return S_OK; }

        private:
            // Kind 0 is a press, 1 a release and 2 a drag; only the release marks its packet as
            // not down. Events from a mouse or finger are dropped.
            void send (const juce::MouseEvent& e, int kind)
            {
                if (plugin == nullptr || ! e.source.isPen())
                    return;
                // Looked up for every event, so a window that moves is followed. For a handle
                // matching no window the position is (0, 0) and the packet holds desktop
                // coordinates.
                const auto window = getWindowRect (windowHandle).getPosition();
                const auto packet = packetFromPen (e.getScreenPosition().toFloat(), window, e.pressure, e.tiltX, e.tiltY, kind != 1);
                const StylusInfo info { 1, penCursorId, false };
                if (kind == 0)
                    plugin->stylusDown (info, (int) packet.size(), packet.data());
                else if (kind == 1)
                    plugin->stylusUp (info, (int) packet.size(), packet.data());
                else
                    plugin->packets (info, 1, (int) packet.size(), packet.data());
            }

            void mouseDown (const juce::MouseEvent& e) override   { send (e, 0); }
            void mouseDrag (const juce::MouseEvent& e) override   { send (e, 2); }
            void mouseUp (const juce::MouseEvent& e) override     { send (e, 1); }

            IStylusAsyncPlugin* plugin = nullptr;
            void* windowHandle = nullptr;
            bool listening = false;
        };
    }

    std::unique_ptr<IRealTimeStylus> createRealTimeStylus()
    {
        // An installed factory wins even without a pen, and its result is returned as it is, null
        // included.
        if (auto& f = factory())
            return f();
        if (! desktopHasPen())
            return nullptr;
        return std::make_unique<JucePenStylus>();
    }

    // The initializer moves the current factory out before the body puts the new one in. Nested
    // scopes must end in reverse order, since each puts back what it found.
    ScopedStylusFactory::ScopedStylusFactory (std::function<std::unique_ptr<IRealTimeStylus>()> f) : previous (std::move (factory()))
    {
        factory() = std::move (f);
    }

    ScopedStylusFactory::~ScopedStylusFactory()
    {
        factory() = std::move (previous);
    }

    juce::Rectangle<int> getWindowRect (void* windowHandle)
    {
        if (windowHandle != nullptr)
            for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
                if (auto* peer = juce::ComponentPeer::getPeer (i); peer != nullptr && peer->getNativeHandle() == windowHandle)
                    return peer->getComponent().getScreenBounds();
        return {};
    }

    std::vector<juce::int32> packetFromPen (juce::Point<float> screen, juce::Point<int> window, float pressure,
                                             float tiltX, float tiltY, bool down)
    {
        // For a window at (100, 150) and a pen at (196, 150), x is 96 pixels or 2540 and y is 0.
        // Pressure 0.5 gives 512, as lround takes 511.5 away from zero, and tilt -0.5 gives -450.
        // Pressure and tilt are clamped first; the position is not, so it turns negative left of
        // or above the window.
        return { (juce::int32) std::lround ((screen.x - (float) window.x) * himetricPerPixel),
                 (juce::int32) std::lround ((screen.y - (float) window.y) * himetricPerPixel),
                 (juce::int32) std::lround (juce::jlimit (0.0f, 1.0f, pressure) * 1023.0f),
                 (juce::int32) std::lround (juce::jlimit (-1.0f, 1.0f, tiltX) * 900.0f),
                 (juce::int32) std::lround (juce::jlimit (-1.0f, 1.0f, tiltY) * 900.0f),
                 down ? 1 : 0 };
    }
}
