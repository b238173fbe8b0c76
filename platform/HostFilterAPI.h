#pragma once

#include <cstdint>

/** The host side of the image editors' filter plug-in interface, as far as the plug-in uses it.

    Hosts call the library's `PluginMain (selector, record, data, result)` on their own thread:
    about (with an AboutRecord), then for an invocation from the menu parameters, prepare, start,
    finish, and for a repeated or scripted one prepare, start, finish. During start the plug-in
    sets the rectangles and planes it wants and calls `advanceState`, after which `inData`,
    `outData` and `maskData` point at the host's buffers for those rectangles.

    Only what the plug-in reads or writes is here; a host fills every field it supports and leaves
    the others zero. Rectangles are top, left, bottom, right with bottom and right exclusive. */
extern "C"
{
    typedef int16_t HostErr;
    typedef struct HostHandleData* HostHandle;   ///< an opaque block of the host's memory
    typedef uint32_t HostKey;                    ///< a four-character code
    typedef HostHandle HostDescriptorRef;        ///< a descriptor is a handle of the host's

    enum
    {
        hostSelectorAbout = 0,
        hostSelectorParameters = 1,
        hostSelectorPrepare = 2,
        hostSelectorStart = 3,
        hostSelectorContinue = 4,
        hostSelectorFinish = 5
    };

    enum
    {
        hostNoErr = 0,
        hostUserCanceledErr = -128
    };

    /** Image modes as the host numbers them. */
    enum
    {
        hostGrayScaleMode = 1,
        hostRGBMode = 3,
        hostCMYKMode = 4
    };

    struct HostRect16 { int16_t top, left, bottom, right; };
    struct HostRect32 { int32_t top, left, bottom, right; };
    struct HostPoint16 { int16_t v, h; };
    struct HostPoint32 { int32_t v, h; };
    typedef uint8_t HostColour[4];

    /** The host's memory handles. */
    struct HostHandleProcs
    {
        HostHandle (*newProc) (int32_t size);
        void (*disposeProc) (HostHandle);
        int32_t (*getSizeProc) (HostHandle);
        HostErr (*setSizeProc) (HostHandle, int32_t newSize);
        char* (*lockProc) (HostHandle, uint8_t moveHigh);
        void (*unlockProc) (HostHandle);
    };

    /** Reading the keys of a scripting descriptor. */
    struct HostReadDescriptorProcs
    {
        void* (*openReadDescriptorProc) (HostDescriptorRef, const HostKey* keyArray);
        HostErr (*closeReadDescriptorProc) (void* token);
        /** The next key the descriptor holds; false after the last. */
        uint8_t (*getKeyProc) (void* token, HostKey* key, uint32_t* type, int32_t* flags);
        HostErr (*getIntegerProc) (void* token, int32_t* value);
        /** A text key: a new handle of its characters (without terminator); the caller disposes of it. */
        HostErr (*getTextProc) (void* token, HostHandle* text);
    };

    /** Building a scripting descriptor. */
    struct HostWriteDescriptorProcs
    {
        void* (*openWriteDescriptorProc) ();
        HostErr (*closeWriteDescriptorProc) (void* token, HostDescriptorRef* descriptor);
        HostErr (*putIntegerProc) (void* token, HostKey key, int32_t value);
        HostErr (*putTextProc) (void* token, HostKey key, HostHandle text);
    };

    /** What the host tells a filter about scripting: play info 0 means the host shows no dialog
        (the filter runs with its recorded parameters); record info 2 asks the host to record the
        filter so that it replays without a dialog. */
    struct HostDescriptorParameters
    {
        int16_t descriptorParametersVersion;
        int16_t playInfo;
        int16_t recordInfo;
        HostDescriptorRef descriptor;
        HostWriteDescriptorProcs* writeDescriptorProcs;
        HostReadDescriptorProcs* readDescriptorProcs;
    };

    /** The 32-bit coordinates of hosts that edit documents larger than 30000 pixels. */
    struct HostBigDocumentRecord
    {
        int32_t PluginUsing32BitCoordinates;   ///< the plug-in sets 1 when it uses the fields below
        HostPoint32 imageSize32;
        HostRect32 filterRect32;
        HostRect32 inRect32;
        HostRect32 outRect32;
        HostRect32 maskRect32;
    };

    /** The host's main window, owner of the plug-in's message boxes (0: none). */
    struct HostPlatformData
    {
        intptr_t hwnd;
    };

    /** The host's basic suite; only carried, the plug-in acquires no suites. */
    struct HostBasicSuite;

    struct HostFilterRecord
    {
        int32_t serialNumber;
        uint8_t (*abortProc) ();                         ///< non-zero: the user aborted
        void (*progressProc) (int32_t done, int32_t total);
        HostHandle parameters;                           ///< the plug-in's block for repeat-last-filter

        HostPoint16 imageSize;
        int16_t planes;
        HostRect16 filterRect;
        HostColour background, foreground;
        int32_t maxSpace;
        int32_t bufferSpace;

        HostRect16 inRect;
        int16_t inLoPlane, inHiPlane;
        HostRect16 outRect;
        int16_t outLoPlane, outHiPlane;

        void* inData;
        int32_t inRowBytes;
        void* outData;
        int32_t outRowBytes;

        uint8_t isFloating, haveMask, autoMask;
        HostRect16 maskRect;
        void* maskData;
        int32_t maskRowBytes;

        HostColour backColor, foreColor;
        int16_t imageMode;
        int32_t imageHRes, imageVRes;                    ///< pixels per inch, 16.16 fixed point

        HostErr (*advanceState) ();
        double inputRate, maskRate;                      ///< 16.16 in the original layout; doubles here

        HostHandleProcs* handleProcs;
        HostPlatformData* platformData;
        HostBasicSuite* sSPBasic;

        int16_t outTileWidth, outTileHeight;
        uint8_t canUseICCProfiles;
        HostHandle iCCprofileData;
        int32_t iCCprofileSize;
        int32_t depth;                                   ///< bits per channel: 8, 16 or 32

        HostDescriptorParameters* descriptorParameters;
        HostBigDocumentRecord* bigDocumentData;          ///< null for a host without big documents

        /** The host's window-message pump: dispatches pending messages for at most the time
            (a no-op for a host without a message loop). Null: the plug-in pumps nothing. */
        void (*processEvents) (int32_t maxMilliseconds);
    };

    struct HostAboutRecord
    {
        void* platformData;
        HostBasicSuite* sSPBasic;
    };

    /** The one export of a filter plug-in. `record` is a HostAboutRecord* for about, else a
        HostFilterRecord*. */
    typedef void (*HostPluginEntry) (int16_t selector, void* record, intptr_t* data, int16_t* result);

    //==============================================================================
    /** The filter's property list and terminology, which a host reads to list and script the
        filter; exported as `QuillPluginResources`. */
    struct HostPluginProperty
    {
        const char* key;     ///< a four-character code or a name
        const char* value;   ///< its value as text
    };

    struct HostPluginResources
    {
        const HostPluginProperty* pipl;  int32_t piplCount;  int32_t piplId;
        const HostPluginProperty* aete;  int32_t aeteCount;  int32_t aeteId;
    };
}

/** A four-character code from its text. */
constexpr HostKey hostKey (const char (&c)[5]) noexcept
{
    return ((HostKey) (uint8_t) c[0] << 24) | ((HostKey) (uint8_t) c[1] << 16) | ((HostKey) (uint8_t) c[2] << 8) | (HostKey) (uint8_t) c[3];
}
