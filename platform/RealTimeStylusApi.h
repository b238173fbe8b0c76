#pragma once

#include "base/QuillJuce.h"
#include <functional>
#include <memory>
#include <vector>

/*  The real-time stylus interface as the tablet driver uses it: a stylus object attached to a
    window that calls an asynchronous plug-in with pen-down, packet and pen-up notifications, and
    the cursors and tablets it reports. Results are COM-style codes (0 success, negative failure);
    cursors, tablets and rectangles are shared objects, released by letting go of them.

    On Linux the stylus comes from JUCE's pen events: it can be made only while the desktop has a
    pen input source (JUCE 7's X11 peer has none, so there it fails as on a machine without
    tablet software). Tests put a scripted stylus in its place. */
namespace quill::platform::rts
{
    using HRESULT = juce::int32;
    constexpr HRESULT S_OK = 0;
    constexpr HRESULT E_FAIL = (HRESULT) 0x80004005, E_POINTER = (HRESULT) 0x80004003, E_NOINTERFACE = (HRESULT) 0x80004002;
    inline bool failed (HRESULT r) noexcept   { return r < 0; }

    // Interface identifiers the plug-in answers.
    inline const char* const IID_IUnknown = "{00000000-0000-0000-C000-000000000046}";
    inline const char* const IID_IStylusPlugin = "{A81436D8-4757-4FD1-A185-133F97C6C545}";
    inline const char* const IID_IStylusAsyncPlugin = "{A7CCA85A-31BC-4CD2-AADC-3289A3AF11C8}";

    // Packet properties, in the order the driver asks for them.
    inline const char* const GUID_PACKETPROPERTY_GUID_X = "{598A6A8F-52C0-4BA0-93AF-AF357411A561}";
    inline const char* const GUID_PACKETPROPERTY_GUID_Y = "{B53F9F75-04E0-4498-A7EE-C30DBB5A9011}";
    inline const char* const GUID_PACKETPROPERTY_GUID_NORMAL_PRESSURE = "{7307502D-F9F4-4E18-B3F2-2CE1B1A3610C}";
    inline const char* const GUID_PACKETPROPERTY_GUID_X_TILT_ORIENTATION = "{A8D07B3A-8BF0-40B0-95A9-B80A6BB787BF}";
    inline const char* const GUID_PACKETPROPERTY_GUID_Y_TILT_ORIENTATION = "{0E932389-1D77-43AF-AC00-5B950D6D4B2D}";
    inline const char* const GUID_PACKETPROPERTY_GUID_PACKET_STATUS = "{436510C5-FED3-45D1-8B76-71D3EA7A829D}";

    // Data interest bits.
    constexpr int DI_Error = 0x1, DI_StylusDown = 0x80, DI_Packets = 0x100, DI_StylusUp = 0x200;

    struct PropertyMetrics
    {
        juce::int32 minimum = 0, maximum = 0;
        int units = 0;
        float resolution = 0;
    };

    struct InkRectangle
    {
        juce::int32 left = 0, top = 0, right = 0, bottom = 0;
    };

    /** What a notification says of the pen. */
    struct StylusInfo
    {
        int tabletContextId = 0;
        int cursorId = 0;
        bool invertedCursor = false;   ///< the eraser end
    };

    class IInkTablet
    {
    public:
        virtual ~IInkTablet() = default;
        virtual HRESULT getPropertyMetrics (const juce::String& propertyGuid, PropertyMetrics& metrics) = 0;
        virtual HRESULT getMaximumInputRectangle (std::shared_ptr<InkRectangle>& rectangle) = 0;
    };

    class IInkCursor
    {
    public:
        virtual ~IInkCursor() = default;
        virtual juce::String getName() = 0;
        virtual HRESULT getTablet (std::shared_ptr<IInkTablet>& tablet) = 0;
        virtual int getId() = 0;
    };

    class IInkCursors
    {
    public:
        virtual ~IInkCursors() = default;
        virtual int getCount() = 0;
        virtual HRESULT item (int index, std::shared_ptr<IInkCursor>& cursor) = 0;
    };

    /** The program's side: called on the thread that owns the window. */
    class IStylusAsyncPlugin
    {
    public:
        virtual HRESULT queryInterface (const juce::String& iid, void** object) = 0;
        virtual juce::uint32 addRef() = 0;
        virtual juce::uint32 release() = 0;
        virtual HRESULT stylusDown (const StylusInfo& info, int packetLength, const juce::int32* packet) = 0;
        virtual HRESULT stylusUp (const StylusInfo& info, int packetLength, const juce::int32* packet) = 0;
        virtual HRESULT packets (const StylusInfo& info, int packetCount, int bufferLength, const juce::int32* buffer) = 0;
        virtual HRESULT dataInterest (int& interest) = 0;

    protected:
        virtual ~IStylusAsyncPlugin() = default;
    };

    class IRealTimeStylus
    {
    public:
        virtual ~IRealTimeStylus() = default;
        virtual HRESULT setDesiredPacketDescription (const juce::StringArray& propertyGuids) = 0;
        virtual HRESULT setHWND (void* window) = 0;
        /** Holds a reference to the plug-in until it is removed. */
        virtual HRESULT addStylusAsyncPlugin (int index, IStylusAsyncPlugin* plugin) = 0;
        /** Hands the removed plug-in (with the stylus's reference) to the caller. */
        virtual HRESULT removeStylusAsyncPlugin (int index, IStylusAsyncPlugin*& removed) = 0;
        virtual HRESULT setEnabled (bool enabled) = 0;
        virtual HRESULT getStyluses (std::shared_ptr<IInkCursors>& cursors) = 0;
        virtual HRESULT setWindowInputRectangle (const InkRectangle& rectangle) = 0;
        virtual HRESULT clearStylusQueues() = 0;
    };

    /** Makes the stylus object (CoCreateInstance of the real-time stylus class); null when none
        can be made. */
    std::unique_ptr<IRealTimeStylus> createRealTimeStylus();

    /** Where createRealTimeStylus makes its objects while it lives. */
    class ScopedStylusFactory
    {
    public:
        explicit ScopedStylusFactory (std::function<std::unique_ptr<IRealTimeStylus>()> factory);
        ~ScopedStylusFactory();

    private:
        std::function<std::unique_ptr<IRealTimeStylus>()> previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedStylusFactory)
    };

    /** The screen rectangle of a native window (GetWindowRect); empty when no peer has it. */
    juce::Rectangle<int> getWindowRect (void* windowHandle);

    /** One pen sample as JUCE reports it, turned into a packet of the six properties: X and Y in
        HIMETRIC from the window's top left, pressure 0..1023, tilts -900..900, status. */
    std::vector<juce::int32> packetFromPen (juce::Point<float> screenPosition, juce::Point<int> windowTopLeft,
                                             float pressure, float tiltX, float tiltY, bool down);
}
