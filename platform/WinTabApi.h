#pragma once

#include "base/QuillJuce.h"
#include <functional>

/*  The WinTab digitiser interface as the tablet driver uses it: the structures, the seventeen
    functions of "Wintab64.dll" and the few system calls around them (loading a library by name,
    synthetic mouse input, the tick count). Linux has no WinTab: a library is found only when one
    was registered in this process (a tablet stand-in, the tests); otherwise loading fails as it
    does on a machine without tablet software. */
namespace quill::platform::wintab
{
    using HCTX = void*;
    using UINT = juce::uint32;
    using DWORD = juce::uint32;
    using LONG = juce::int32;
    using BOOL = int;
    using WTPKT = juce::uint32;

    // Categories and indices of WTInfoA.
    constexpr UINT WTI_DEFCONTEXT = 3, WTI_DEVICES = 100;
    constexpr UINT DVC_X = 12, DVC_Y = 13, DVC_NPRESSURE = 15;

    // Context options and packet fields.
    constexpr UINT CXO_PEN = 0x0004, CXO_MESSAGES = 0x0002;
    constexpr WTPKT PK_STATUS = 0x0002, PK_BUTTONS = 0x0040, PK_X = 0x0080, PK_Y = 0x0100,
                    PK_NORMAL_PRESSURE = 0x0400, PK_ORIENTATION = 0x1000;
    constexpr UINT TPS_INVERT = 0x0010;
    constexpr int TBN_NONE = 0, TBN_UP = 1, TBN_DOWN = 2;

    // Messages (WT_DEFBASE 0x7FF0 onwards).
    constexpr juce::uint32 WT_PACKET = 0x7FF0, WT_PROXIMITY = 0x7FF5, WT_CSRCHANGE = 0x7FF7, WT_PACKETEXT = 0x7FF8;

    struct AXIS
    {
        LONG axMin = 0, axMax = 0;
        UINT axUnits = 0;
        juce::uint32 axResolution = 0;
    };

    struct LOGCONTEXTA
    {
        char lcName[40] {};
        UINT lcOptions = 0, lcStatus = 0, lcLocks = 0, lcMsgBase = 0, lcDevice = 0, lcPktRate = 0;
        WTPKT lcPktData = 0, lcPktMode = 0, lcMoveMask = 0;
        DWORD lcBtnDnMask = 0, lcBtnUpMask = 0;
        LONG lcInOrgX = 0, lcInOrgY = 0, lcInOrgZ = 0, lcInExtX = 0, lcInExtY = 0, lcInExtZ = 0;
        LONG lcOutOrgX = 0, lcOutOrgY = 0, lcOutOrgZ = 0, lcOutExtX = 0, lcOutExtY = 0, lcOutExtZ = 0;
        juce::int32 lcSensX = 0, lcSensY = 0, lcSensZ = 0;
        BOOL lcSysMode = 0;
        int lcSysOrgX = 0, lcSysOrgY = 0, lcSysExtX = 0, lcSysExtY = 0;
        juce::int32 lcSysSensX = 0, lcSysSensY = 0;
    };

    struct ORIENTATION
    {
        int orAzimuth = 0, orAltitude = 0, orTwist = 0;
    };

    /** A packet of the fields status, buttons, X, Y, normal pressure, orientation (mask 0x15C2).
        Buttons in relative mode: high word the change (TBN_*), low word the button number. */
    struct PACKET
    {
        UINT pkStatus = 0;
        DWORD pkButtons = 0;
        LONG pkX = 0, pkY = 0;
        UINT pkNormalPressure = 0;
        ORIENTATION pkOrientation;
    };
    static_assert (sizeof (PACKET) == 32, "WinTab's packet layout");

    /** The functions, as resolved from the library by name. */
    using WTOpenAFn         = HCTX (*) (void* window, LOGCONTEXTA* context, BOOL enable);
    using WTInfoAFn         = UINT (*) (UINT category, UINT index, void* output);
    using WTGetAFn          = BOOL (*) (HCTX, LOGCONTEXTA*);
    using WTSetAFn          = BOOL (*) (HCTX, LOGCONTEXTA*);
    using WTPacketFn        = BOOL (*) (HCTX, UINT serial, void* packet);
    using WTCloseFn         = BOOL (*) (HCTX);
    using WTEnableFn        = BOOL (*) (HCTX, BOOL);
    using WTOverlapFn       = BOOL (*) (HCTX, BOOL);
    using WTSaveFn          = BOOL (*) (HCTX, void*);
    using WTConfigFn        = BOOL (*) (HCTX, void* window);
    using WTRestoreFn       = HCTX (*) (void* window, void* saved, BOOL enable);
    using WTExtSetFn        = BOOL (*) (HCTX, UINT, void*);
    using WTExtGetFn        = BOOL (*) (HCTX, UINT, void*);
    using WTQueueSizeGetFn  = int (*) (HCTX);
    using WTQueueSizeSetFn  = BOOL (*) (HCTX, int);
    using WTDataPeekFn      = int (*) (HCTX, UINT, UINT, int, void*, int*);
    using WTPacketsGetFn    = int (*) (HCTX, int maxPackets, void* buffer);

    /** The seventeen names, in the order they are resolved. */
    const juce::StringArray& getFunctionNames();
}

namespace quill::platform
{
    //==============================================================================
    // Libraries loaded by name
    using ModuleHandle = void*;

    /** A library that lives inside this process under a name: its functions by name. */
    using InProcessLibrary = std::function<void* (const char* functionName)>;

    /** Loads a library by name (null when none is known by that name). */
    ModuleHandle loadLibraryA (const char* name);
    /** A function of a loaded library, or null. */
    void* getProcAddress (ModuleHandle module, const char* functionName);
    /** Releases a library that loadLibraryA gave. */
    void freeLibrary (ModuleHandle module);

    /** Makes a library loadable by name while it lives. */
    class ScopedInProcessLibrary
    {
    public:
        ScopedInProcessLibrary (const juce::String& name, InProcessLibrary functions);
        ~ScopedInProcessLibrary();

    private:
        juce::String name;
        JUCE_DECLARE_NON_COPYABLE (ScopedInProcessLibrary)
    };

    /** The module instance handle of the program (its value names the tablet context). */
    juce::pointer_sized_uint getModuleInstanceHandle();

    //==============================================================================
    // Synthetic input and time
    constexpr juce::uint32 MOUSEEVENTF_MOVE = 0x0001, MOUSEEVENTF_LEFTDOWN = 0x0002, MOUSEEVENTF_LEFTUP = 0x0004,
                           MOUSEEVENTF_ABSOLUTE = 0x8000;

    /** One synthetic mouse input: absolute coordinates are 0..65535 over the main monitor. */
    struct MouseInput
    {
        int dx = 0, dy = 0;
        juce::uint32 flags = 0;
        juce::uint32 time = 0;
    };

    /** Sends synthetic mouse input (SendInput). On Linux the pointer is moved through the
        desktop; the buttons are left to the real device, whose events X delivers itself. */
    void sendInput (const MouseInput& input);

    /** Where sendInput goes while it lives (tests record the input). */
    class ScopedInputSink
    {
    public:
        explicit ScopedInputSink (std::function<void (const MouseInput&)> sink);
        ~ScopedInputSink();

    private:
        std::function<void (const MouseInput&)> previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedInputSink)
    };

    /** Milliseconds since the system started (GetTickCount). */
    juce::uint32 getTickCount();

    /** a × b / c rounded to the nearest integer, halves away from zero, in 64 bits; -1 when c is
        0 or the result does not fit (as the system's MulDiv answers). */
    int mulDiv (int a, int b, int c) noexcept;
}
