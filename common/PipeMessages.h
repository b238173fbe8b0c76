#pragma once

#include <juce_core/juce_core.h>
#include <optional>

/** The bridge messages that the program and the host plug-in exchange over their two pipes.

    Both deliverables compile these definitions, so every number here is the same on both sides.
    All integers are little-endian; blocks are written and read field by field (never as packed
    structs), so the layout does not depend on the compiler.

    A message on the pipe is framed as the magic `frameMagic`, the block length, then the block:
    the 24-byte header, the body, and zero bytes up to a multiple of 8.

    Readers never trust a length: every read* function checks that what the block announces lies
    inside the block and answers nothing (with a reason) when it does not. */
namespace quill::bridge
{
    using juce::int32;
    using juce::uint8;

    inline constexpr juce::uint32 frameMagic = 0xf2b49e2cu;
    inline constexpr int frameHeaderSize = 8;
    inline constexpr int headerSize = 24;
    inline constexpr int rectangleSize = 16;
    inline constexpr int imageInfoSize = 73;
    inline constexpr int tileDescriptorSize = 60;
    inline constexpr int tilingFinishedSize = 24;
    inline constexpr int tileSize = 512;

    /** The longest style text either side accepts (UTF-8 bytes): a style is a few hundred KB at most. */
    inline constexpr int maxStyleTextBytes = 16 * 1024 * 1024;

    /** The largest ICC profile carried at the end of the tiling. */
    inline constexpr int maxProfileBytes = 16 * 1024 * 1024;

    /** The largest block either side accepts: a full 512 x 512 tile of 5 planes with a host row
        stride of up to 4 times the tile row and its mask, or an image description with the
        largest style. A longer frame is refused before anything is allocated. */
    inline constexpr int maxBlockBytes = 24 * 1024 * 1024;

    /** The version and magic texts of the header. */
    inline constexpr const char* headerVersion = "0.0.1";
    inline constexpr const char* headerMagic = "QLMPIPE";

    enum PipeMessageType : int32
    {
        PipeMessageImageSize              = 1,
        PipeMessageTileSet                = 2,
        PipeMessageCanceled               = 3,
        PipeMessageReturnWithApply        = 4,
        PipeMessageTileRequest            = 5,
        PipeMessagePreviewReady           = 6,
        PipeMessageFinalRenderingFinished = 7,
        PipeMessageBringToFront           = 8,
        PipeMessageTilingFinished         = 9,
        PipeMessageTilingStarted          = 10,
        PipeMessageStarted                = 11,
        PipeMessageQueryStarted           = 12,
        PipeMessageRequestStyle           = 13,
        PipeMessageError                  = 14,
        PipeMessageImageSizeAccepted      = 15,
        PipeMessageKeepAlive              = 16,
        PipeMessageUserAbort              = 17,
        PipeMessageApplyWithdrawn         = 18,
        PipeMessageExit                   = 19
    };

    /** The pipe-write time-out a message carries and how long its sender then waits for the
        sender thread to report it written; -1: the sender does not wait. */
    struct MessageTiming
    {
        int writeTimeoutMs = 5000;
        int waitMs = -1;
    };

    /** The timing of a type (types nobody sends: 5000 / -1). */
    MessageTiming getMessageTiming (int type) noexcept;

    /** "PipeMessageTileSet" and so on; "PipeMessage" + the number for an unknown type. */
    juce::String getMessageTypeName (int type);

    /** Host colour modes as the host numbers them. */
    enum HostColourMode : int32
    {
        hostModeGrayscale = 1,
        hostModeRGB       = 3,
        hostModeCMYK      = 4
    };

    /** The planes (bytes per pixel) a host mode may carry: grey 1-2, RGB 3-4, CMYK 4-5. False for
        any other mode or count. */
    bool isSupportedHostLayout (int colourMode, int planes) noexcept;

    //==============================================================================
    /** The 24-byte message header. */
    struct PipeMessageHeader
    {
        int32 type = 0;
        uint8 ready = 1;     ///< byte 18: only PipeMessageStarted gives it meaning
        uint8 exit = 0;      ///< byte 19: only PipeMessageFinalRenderingFinished sets it
    };

    /** Rectangle body (types 5 and 10), host image pixels. */
    struct PipeRectangle
    {
        int32 x = 0, y = 0, width = 0, height = 0;
    };

    /** The image description (body of type 1) with its extra bytes. */
    struct PipeImageInfoBlock
    {
        int32 colourMode = hostModeRGB, planes = 3, progressTotal = 0;
        int32 width = 0, height = 0;
        int32 filterX = 0, filterY = 0, filterWidth = 0, filterHeight = 0;
        int32 outTileWidth = 0, outTileHeight = 0;
        uint8 parameterOrigin = 1;   ///< 0: the extra bytes came from the host's scripting parameters
        int32 selectionKind = 0;     ///< 0 whole image, 1 a rectangle, 2 a rectangle with a host mask
        float horizontalResolution = 72.0f, verticalResolution = 72.0f;
        uint8 background[4] {}, foreground[4] {};
        int32 styleTextLength = 0;
        juce::MemoryBlock extra;     ///< the style data of the previous invocation, as received

        /** (width / 512 rounded) x (height / 512 rounded) + 10, as the plug-in fills it in. */
        static int32 computeProgressTotal (int32 width, int32 height) noexcept;
    };

    /** The tile descriptor (first part of the body of type 2). */
    struct PipeTileDescriptor
    {
        int32 x = 0, y = 0, width = 0, height = 0, rowBytes = 0;
        int32 sequence = 0, sendTime = 0, receiveTime = 0;
        int32 pixelBytes = 0, maskBytes = 0, maskRowBytes = 0;
        int32 maskLeft = 0, maskTop = 0, maskRight = 0, maskBottom = 0;
    };

    /** Where a received tile's parts lie in its block. */
    struct PipeTile
    {
        PipeTileDescriptor descriptor;
        const uint8* pixels = nullptr;   ///< descriptor.pixelBytes bytes
        const uint8* mask = nullptr;     ///< descriptor.maskBytes bytes, or null
    };

    /** The tiling-finished block (body of type 9). */
    struct PipeTilingFinished
    {
        double scale = 1.0;
        int32 tileCount = 0, planes = 0;
        juce::MemoryBlock profile;       ///< the host document's ICC profile, or empty
    };

    /** The style data (body of type 7, and the extra bytes of the next image description). */
    struct PipeStyleData
    {
        int32 textLength = 0;            ///< UTF-8 byte length of the XML text
        juce::MemoryBlock compressed;    ///< the stream with its 1 to 8 zero bytes, or empty for none

        /** The whole body: the two int32 and the bytes; 8 zero bytes for none. */
        juce::MemoryBlock toBody() const;
    };

    //==============================================================================
    /** Builds one block: the header, then the body's fields in order, then zero padding. */
    class PipeMessageBuilder
    {
    public:
        explicit PipeMessageBuilder (int32 type, uint8 ready = 1, uint8 exit = 0);

        PipeMessageBuilder& int32Field (int32 value);
        PipeMessageBuilder& byteField (uint8 value);
        PipeMessageBuilder& floatField (float value);
        PipeMessageBuilder& doubleField (double value);
        PipeMessageBuilder& bytes (const void* data, size_t size);

        /** The block, zero-padded to a multiple of 8. */
        juce::MemoryBlock finish();

    private:
        juce::MemoryOutputStream out;
    };

    juce::MemoryBlock buildHeaderOnly (int32 type, uint8 ready = 1, uint8 exit = 0);
    juce::MemoryBlock buildRectangle (int32 type, const PipeRectangle& r);
    juce::MemoryBlock buildImageSize (const PipeImageInfoBlock& info);
    /** A tile: the descriptor, pixelBytes pixel bytes, maskBytes mask bytes. */
    juce::MemoryBlock buildTile (const PipeTileDescriptor& d, const void* pixels, const void* mask);
    juce::MemoryBlock buildTilingFinished (const PipeTilingFinished& t);
    juce::MemoryBlock buildFinalRenderingFinished (const PipeStyleData& style, bool exitFlag);
    juce::MemoryBlock buildError (const juce::String& text);

    //==============================================================================
    /** The header of a block of at least 24 bytes. */
    std::optional<PipeMessageHeader> readHeader (const void* block, size_t size);

    /** The type at offset 20, or 0 for a block shorter than a header. */
    int32 readMessageType (const void* block, size_t size) noexcept;

    std::optional<PipeRectangle> readRectangle (const void* block, size_t size, juce::String& whyNot);
    std::optional<PipeImageInfoBlock> readImageSize (const void* block, size_t size, juce::String& whyNot);
    /** The tile's parts; checks its counts and its rows against the block (not the image: see
        isTileInsideImage). */
    std::optional<PipeTile> readTile (const void* block, size_t size, juce::String& whyNot);
    std::optional<PipeTilingFinished> readTilingFinished (const void* block, size_t size, juce::String& whyNot);
    std::optional<PipeStyleData> readFinalRenderingFinished (const void* block, size_t size, juce::String& whyNot);
    std::optional<juce::String> readError (const void* block, size_t size, juce::String& whyNot);

    /** Whether a received tile lies inside an image of that size and its rows of `planes` bytes a
        pixel fit its row bytes; also checks its mask rectangle against the tile. */
    bool isTileInsideImage (const PipeTileDescriptor& d, int imageWidth, int imageHeight, int planes,
                            juce::String& whyNot) noexcept;

    /** Overwrites the receive time of a tile block in place (no effect on a short block). */
    void stampReceiveTime (void* block, size_t size, int32 milliseconds) noexcept;

    /** The low 32 bits of the clock in milliseconds since 1970. */
    int32 currentTimeStamp() noexcept;
}
