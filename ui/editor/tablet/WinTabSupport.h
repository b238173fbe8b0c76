#pragma once

#include "ui/editor/tablet/ITabletSupport.h"
#include "platform/UserMessages.h"
#include "platform/WinTabApi.h"

namespace quill
{
    class TabletSupport;

    /** The alternative tablet driver, for tablets that come with a WinTab library: it opens a
        digitising context on the main window, receives the library's messages through the main
        window's message hook, moves the system mouse with synthetic input (the context does not
        move it) and hands every changed packet to the target with pressure, orientation and the
        eraser state. */
    class WinTabSupport : public ITabletSupport,
                          public platform::UserMessageListener,
                          public IPressureQuery
    {
    public:
        /** The library's functions, resolved once for every driver. */
        struct Functions
        {
            platform::ModuleHandle module = nullptr;
            platform::wintab::WTOpenAFn WTOpenA = nullptr;
            platform::wintab::WTInfoAFn WTInfoA = nullptr;
            platform::wintab::WTGetAFn WTGetA = nullptr;
            platform::wintab::WTSetAFn WTSetA = nullptr;
            platform::wintab::WTPacketFn WTPacket = nullptr;
            platform::wintab::WTCloseFn WTClose = nullptr;
            platform::wintab::WTEnableFn WTEnable = nullptr;
            platform::wintab::WTOverlapFn WTOverlap = nullptr;
            platform::wintab::WTSaveFn WTSave = nullptr;
            platform::wintab::WTConfigFn WTConfig = nullptr;
            platform::wintab::WTRestoreFn WTRestore = nullptr;
            platform::wintab::WTExtSetFn WTExtSet = nullptr;
            platform::wintab::WTExtGetFn WTExtGet = nullptr;
            platform::wintab::WTQueueSizeGetFn WTQueueSizeGet = nullptr;
            platform::wintab::WTQueueSizeSetFn WTQueueSizeSet = nullptr;
            platform::wintab::WTDataPeekFn WTDataPeek = nullptr;
            platform::wintab::WTPacketsGetFn WTPacketsGet = nullptr;
        };

        static constexpr const char* libraryName = "Wintab64.dll";
        static constexpr int queueCapacity = 128;
        static constexpr int outputExtent = 10000;

        /** The owner's message hook takes the driver's message listener. */
        explicit WinTabSupport (TabletSupport* owner);
        ~WinTabSupport() override;

        /** Loads the library and resolves its functions (once for the program). */
        static bool loadWinTab();
        static void unloadWinTab();
        static const Functions& getFunctions();

        /** False (and a log line) when the library or its service is missing. */
        bool isWinTabAvailable();

        /** Opens the context; false when the library, its service or the context is missing. */
        bool initialise (void* windowHandle, juce::pointer_sized_uint instanceHandle,
                         int desktopWidth, int desktopHeight, int mainWidth, int mainHeight);

        // ITabletSupport
        void setTarget (ISizeQuery* t) override        { target = t; }
        ISizeQuery* getTarget() override               { return target; }
        void updateInputArea() override                {}
        void windowActivated() override                {}
        void windowDeactivated() override              {}

        // UserMessageListener
        bool handleMessage (juce::uint32 message, juce::pointer_sized_uint wParam, juce::pointer_sized_int lParam) override;

        // IPressureQuery
        float getPressure() override;

        const platform::wintab::LOGCONTEXTA& getLogContext() const noexcept   { return logContext; }
        platform::wintab::HCTX getContext() const noexcept                     { return context; }
        int getQueueSize() const noexcept                                     { return queueSize; }
        const TabletContext& getTabletContext() const noexcept                 { return tabletContext; }

    private:
        void processPacket (platform::wintab::UINT serial, platform::wintab::HCTX packetContext);
        platform::IHandleUserMessages* messageHook() const;

        TabletSupport* owner;
        ISizeQuery* target = nullptr;
        platform::wintab::HCTX context = nullptr;
        juce::pointer_sized_uint instanceHandle = 0;
        int desktopWidth = 0, desktopHeight = 0, mainWidth = 0, mainHeight = 0;
        platform::wintab::PACKET packet;
        int currentX = 0, currentY = 0, currentPressure = 0, currentStatus = 0;
        int previousX = 0, previousY = 0, previousPressure = 0, previousStatus = 0;
        TabletContext tabletContext;
        void* windowHandle = nullptr;
        platform::wintab::AXIS pressureAxis, xAxis, yAxis;
        int queueSize = 32;
        platform::wintab::PACKET queueBuffer[queueCapacity];
        platform::wintab::LOGCONTEXTA logContext;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WinTabSupport)
    };
}
