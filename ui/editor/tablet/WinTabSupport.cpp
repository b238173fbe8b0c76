/*
 * Drives a tablet through the WinTab library, loaded at run time. initialise() loads the
 * functions, opens a context that reports by window messages and registers for those messages;
 * handleMessage() then leads each packet to processPacket(), which simulates mouse input and
 * passes the pen data to the target. The function table is shared by all instances, while the
 * context and the last readings belong to one. The library has to stay loaded as long as a context
 * is open.
 */
#include "ui/editor/tablet/WinTabSupport.h"
#include "ui/editor/tablet/TabletSupport.h"
#include "core/Log.h"

namespace quill
{
    using namespace platform::wintab;

    namespace
    {
        WinTabSupport::Functions& functions()
        {
            // One table for the whole program: unloading it takes the functions away from every
            // instance, which is why several callers test a pointer before using it.
            static WinTabSupport::Functions f;
            return f;
        }

        template <typename Fn>
        bool resolve (Fn& slot, const char* name)
        {
            // Looks in the module of the shared table, so that must be set before the first call.
            slot = reinterpret_cast<Fn> (platform::getProcAddress (functions().module, name));
            return slot != nullptr;
        }
    }

    WinTabSupport::WinTabSupport (TabletSupport* o) : owner (o) {}

    WinTabSupport::~WinTabSupport()
    {
        // Without a context there is nothing to close; an instance that only probed leaves the
        // library loaded.
        if (context == nullptr)
            return;
        try
        {
            // The order matters: no more messages first, then the context is closed, then the
            // library is freed, since WTClose lives inside it.
            if (auto* hook = messageHook())
                hook->removeUserMessageListener (this);
            if (auto* close = functions().WTClose)
                close (context);
            context = nullptr;
            unloadWinTab();
        }
        catch (...)
        {
            writeToLog ("~WinTabSupport failed");
        }
    }

    const WinTabSupport::Functions& WinTabSupport::getFunctions()
    {
        return functions();
    }

    bool WinTabSupport::loadWinTab()
    {
        auto& f = functions();
        if (f.module != nullptr)
            return true;
        f.module = platform::loadLibraryA (libraryName);
        if (f.module == nullptr)
            return false;

        // Stops at the first name not found. The table is then emptied, so afterwards either every
        // function is there or the module is null.
        const bool all = resolve (f.WTOpenA, "WTOpenA") && resolve (f.WTInfoA, "WTInfoA") && resolve (f.WTGetA, "WTGetA")
                      && resolve (f.WTSetA, "WTSetA") && resolve (f.WTPacket, "WTPacket") && resolve (f.WTClose, "WTClose")
                      && resolve (f.WTEnable, "WTEnable") && resolve (f.WTOverlap, "WTOverlap") && resolve (f.WTSave, "WTSave")
                      && resolve (f.WTConfig, "WTConfig") && resolve (f.WTRestore, "WTRestore") && resolve (f.WTExtSet, "WTExtSet")
                      && resolve (f.WTExtGet, "WTExtGet") && resolve (f.WTQueueSizeGet, "WTQueueSizeGet")
                      && resolve (f.WTQueueSizeSet, "WTQueueSizeSet") && resolve (f.WTDataPeek, "WTDataPeek")
                      && resolve (f.WTPacketsGet, "WTPacketsGet");
        if (! all)
        {
            unloadWinTab();
            return false;
        }
        return true;
    }

    void WinTabSupport::unloadWinTab()
    {
        auto& f = functions();
        if (f.module != nullptr)
            platform::freeLibrary (f.module);
        // Also clears the function pointers, which would otherwise point into freed code.
        f = {};
    }

    bool WinTabSupport::isWinTabAvailable()
    {
        if (! loadWinTab())
        {
            writeToLog ("Wintab not available");
            return false;
        }
        // The library can be installed with no tablet service behind it; this query then returns
        // 0.
        if (functions().WTInfoA (0, 0, nullptr) == 0)
        {
            writeToLog ("WinTab Services Not Available.");
            return false;
        }
        return true;
    }

    platform::IHandleUserMessages* WinTabSupport::messageHook() const
    {
        return owner != nullptr ? owner->getUserMessageHook() : nullptr;
    }

    bool WinTabSupport::initialise (void* handle, juce::pointer_sized_uint instance, int dw, int dh, int mw, int mh)
    {
        windowHandle = handle;
        if (! isWinTabAvailable())
            return false;

        auto& f = functions();
        // Starts from the system's default context, so the fields not set below keep the values of
        // the user's tablet settings.
        f.WTInfoA (WTI_DEFCONTEXT, 0, &logContext);

        const auto name = "QLM tablet " + juce::String::toHexString ((juce::int64) instance);
        name.copyToUTF8 (logContext.lcName, sizeof (logContext.lcName));
        // CXO_MESSAGES makes the library post WT_PACKET; without it handleMessage() would see no
        // packets.
        logContext.lcOptions |= CXO_PEN | CXO_MESSAGES;
        // This choice fixes which fields a packet has and so its layout in memory; the packet
        // structure must be declared with the same set.
        logContext.lcPktData = PK_STATUS | PK_BUTTONS | PK_X | PK_Y | PK_NORMAL_PRESSURE | PK_ORIENTATION;
        // Reports buttons as changes instead of states, which puts the kind of change into the
        // upper 16 bits that processPacket() reads.
        logContext.lcPktMode = PK_BUTTONS;
        logContext.lcMoveMask = logContext.lcPktData;
        // Releases are reported for the same buttons as presses, so a pen-down gets its pen-up.
        logContext.lcBtnUpMask = logContext.lcBtnDnMask;
        logContext.lcOutOrgX = logContext.lcOutOrgY = 0;
        // Positions come in the range of outputExtent whatever the tablet's resolution;
        // processPacket() scales them to pixels.
        logContext.lcOutExtX = logContext.lcOutExtY = outputExtent;

        context = f.WTOpenA (handle, &logContext, 1);
        instanceHandle = instance;
        desktopWidth = dw;
        desktopHeight = dh;
        mainWidth = mw;
        mainHeight = mh;
        // A context the library refused means no tablet input: the other driver gets its turn.
        if (context == nullptr)
            return false;

        // The maximum of the pressure axis goes to the target with each event, as the pressure
        // itself is passed on raw.
        f.WTInfoA (WTI_DEVICES, DVC_NPRESSURE, &pressureAxis);
        f.WTInfoA (WTI_DEVICES, DVC_X, &xAxis);
        f.WTInfoA (WTI_DEVICES, DVC_Y, &yAxis);
        queueSize = f.WTQueueSizeGet (context);

        if (auto* hook = messageHook())
            hook->addUserMessageListener (this);

        f.WTEnable (context, 1);
        f.WTOverlap (context, 1);
        return true;
    }

    bool WinTabSupport::handleMessage (juce::uint32 message, juce::pointer_sized_uint wParam, juce::pointer_sized_int lParam)
    {
        switch (message)
        {
            case WT_PACKET:
                processPacket ((UINT) wParam, (HCTX) lParam);
                return true;
            case WT_PROXIMITY:
                // With a null buffer the waiting packets are thrown away, so none from before the
                // pen came or left is handled later.
                if (context != nullptr && functions().WTPacketsGet != nullptr)
                    functions().WTPacketsGet (context, queueSize + 1, nullptr);
                return true;
            case WT_CSRCHANGE:
            case WT_PACKETEXT:
                return true;
            default:
                return false;
        }
    }

    void WinTabSupport::processPacket (UINT serial, HCTX packetContext)
    {
        auto& f = functions();
        // If the packet is no longer in the queue, the last readings stay untouched.
        if (f.WTPacket == nullptr || f.WTPacket (packetContext, serial, &packet) == 0)
            return;

        previousX = currentX;
        previousY = currentY;
        previousPressure = currentPressure;
        previousStatus = currentStatus;

        // WinTab's Y grows upward.
        currentX = platform::mulDiv (packet.pkX, desktopWidth, outputExtent);
        // With a desktop height of 1080, a pkY at a quarter of the extent gives 1080 - 270 = 810,
        // counted from the top.
        currentY = desktopHeight - platform::mulDiv (packet.pkY, desktopHeight, outputExtent);
        currentPressure = (int) packet.pkNormalPressure;
        currentStatus = (int) packet.pkStatus;

        // Neither down nor up means the pen only moved or changed its pressure.
        const int change = (int) ((packet.pkButtons >> 16) & 0xffff);
        platform::MouseInput input;
        // Absolute mouse input runs from 0 to 65535 across the primary monitor: x = 960 on one
        // 1920 wide comes to about half of that.
        input.dx = platform::mulDiv (currentX, 65535, mainWidth);
        input.dy = platform::mulDiv (currentY, 65535, mainHeight);
        input.time = platform::getTickCount();
        int kind = ISizeQuery::packetsEvent;
        if (change == TBN_DOWN)
        {
            input.flags = platform::MOUSEEVENTF_ABSOLUTE | platform::MOUSEEVENTF_LEFTDOWN;
            kind = ISizeQuery::penDownEvent;
        }
        else if (change == TBN_UP)
        {
            input.flags = platform::MOUSEEVENTF_ABSOLUTE | platform::MOUSEEVENTF_LEFTUP;
            kind = ISizeQuery::penUpEvent;
        }
        else
        {
            input.flags = platform::MOUSEEVENTF_ABSOLUTE | platform::MOUSEEVENTF_MOVE;
        }
        // Sent before the tests below, so the mouse pointer follows the pen even with no target or
        // an unchanged reading.
        platform::sendInput (input);

        // Looks at position, pressure and status only; a packet that differs just in orientation
        // goes no further.
        if (currentX == previousX && currentY == previousY && currentPressure == previousPressure && currentStatus == previousStatus)
            return;
        if (target == nullptr)
            return;

        tabletContext.isEraser = (packet.pkStatus & TPS_INVERT) != 0;
        tabletContext.maxPressure = pressureAxis.axMax;
        // No tilt maxima: the target turns the orientation into no tilt.
        const int values[6] = { currentX, currentY, currentPressure, packet.pkOrientation.orAzimuth,
                                packet.pkOrientation.orAltitude, (int) platform::getTickCount() };
        // The last three values are azimuth, altitude and a tick count, where the real-time stylus
        // sends x tilt, y tilt and packet status.
        target->handleTabletEvent (kind, values, 6, tabletContext);
    }

    float WinTabSupport::getPressure()
    {
        auto& f = functions();
        if (context == nullptr || f.WTPacketsGet == nullptr)
            return 0.0f;
        // Takes the packets out of the queue, at most as many as the buffer can hold.
        const int n = f.WTPacketsGet (context, juce::jmin (queueSize, queueCapacity), queueBuffer);
        // The newest packet is the last one: with n = 3 it is queueBuffer[2]. The result is the
        // raw pressure, not a fraction of the maximum, and 0 if nothing was waiting.
        return n > 0 ? (float) queueBuffer[juce::jmin (n, queueCapacity) - 1].pkNormalPressure : 0.0f;
    }
}
