#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class XImage;
    class RenderContext;
}

namespace quill::CMM
{
    /** Four-character ICC signatures of the data colour spaces the conversions tell apart. */
    namespace ColorSpace
    {
        constexpr juce::uint32 make (const char (&s)[5]) noexcept
        {
            return ((juce::uint32) (juce::uint8) s[0] << 24) | ((juce::uint32) (juce::uint8) s[1] << 16)
                 | ((juce::uint32) (juce::uint8) s[2] << 8)  |  (juce::uint32) (juce::uint8) s[3];
        }

        constexpr juce::uint32 rgb = make ("RGB "), cmy = make ("CMY "), cmyk = make ("CMYK"),
                               lab = make ("Lab "), xyz = make ("XYZ "), gray = make ("GRAY");

        /** "nCLR" for n = 2 .. 15 ('2CLR' .. 'FCLR'). */
        constexpr juce::uint32 nColour (int n) noexcept
        {
            return ((juce::uint32) (n < 10 ? '0' + n : 'A' + n - 10) << 24) | (make ("?CLR") & 0x00ffffffu);
        }
    }

    /** The byte rules of converted colours: a float clamped to 0..1 becomes value * 255 + 0.5
        truncated (device values, Lab L), or value * 255 - 128 truncated toward zero as a signed
        byte (Lab a and b). */
    namespace Encoding
    {
        inline juce::uint8 deviceByte (float v) noexcept
        {
            return (juce::uint8) (int) (juce::jlimit (0.0f, 1.0f, v) * 255.0f + 0.5f);
        }

        inline juce::uint8 signedLabByte (float v) noexcept
        {
            return (juce::uint8) (juce::int8) (int) (juce::jlimit (0.0f, 1.0f, v) * 255.0f - 128.0f);
        }
    }

    /** A counted chain of ICC profiles and the one colour transform built over it.

        The chain is kept as the profiles' bytes (their XML form and what a saved file embeds) and
        is fixed once the transform exists, so one object serves every tile worker at once: the
        transform keeps no cache between calls and each conversion has its own row buffers. A
        chain whose transform could not be made keeps the reason in its status and converts nothing.
    */
    class ICCProfileImpl : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<ICCProfileImpl>;

        /** Status values. */
        enum Status { ok = 0, noChain = 1, unreadableProfile = 2, transformFailed = 3 };

        /** An empty profile (no chain, intent unset, marked embedded), to be filled by a load. */
        ICCProfileImpl();

        /** A transform from the profile file at the source path to the one at the destination path. */
        ICCProfileImpl (const juce::String& sourcePath, const juce::String& destinationPath, int intent);

        /** A transform from the profile file at the source path to a copy of the first profile of
            another chain. */
        ICCProfileImpl (const juce::String& sourcePath, const ICCProfileImpl& destination, int intent);

        ~ICCProfileImpl() override;

        /** Replaces the chain by one embedded profile given as bytes, followed by the profile file
            at the destination path (empty: none, and so no transform). Bytes that do not form an
            ICC profile leave the object without ICC information; false then. */
        bool loadFromData (const void* data, size_t numBytes, const juce::String& destinationPath, int intent);

        /** Appends the last profile of the chain (the one a saved file embeds); false when there
            is none. */
        bool saveToMemoryBlock (juce::MemoryBlock& block) const;

        /** The description of the first profile of the chain; empty when there is none. */
        juce::String getDescription() const;

        /** The data colour space of the chain's output (its last profile's), 0 without a chain. */
        juce::uint32 getColorSpace() const noexcept      { return destinationSpace; }

        /** The data colour space the chain takes in, 0 without a chain. */
        juce::uint32 getSourceColorSpace() const noexcept { return sourceSpace; }

        /** True once a chain was set up. */
        bool hasIccInformation() const noexcept          { return hasInfo; }

        /** The state of the transform: ok, or why there is none. */
        int getStatus() const noexcept                   { return status; }

        /** The rendering intent, -1 when unset. */
        int getRenderingIntent() const noexcept          { return renderingIntent; }

        /** True for profiles that came from an image file or the host. */
        bool isEmbedded() const noexcept                 { return embedded; }

        /** The paths the chain was made from ("embedded" for bytes given in memory). */
        const juce::String& getProfile1() const noexcept { return profile1; }
        const juce::String& getProfile2() const noexcept { return profile2; }

        /** The number of profiles in the chain, and the bytes of one of them. */
        int getNumProfiles() const noexcept              { return (int) chain.size(); }
        const juce::MemoryBlock& getProfileData (int index) const;

        /** Writes the XML form as child elements of `element`; true. */
        bool saveToXml (juce::XmlElement& element) const;

        /** Replaces this object's state by the XML form and builds its transform; false when
            "profiledata" is not a valid block of profiles (the object is then left empty). */
        bool loadFromXml (const juce::XmlElement& element);

        /** Converts the RGB pixels of the area in place, a row at a time; see the class notes.
            Straight colours are converted (pixels are un-premultiplied first and premultiplied
            again; fully transparent ones are left alone). A cancelled context stops between rows;
            with `reportProgress` the rows done are reported whenever the rows left are a multiple
            of 10. False when nothing was converted (no transform, a source space other than RGB, a
            destination with four or more channels, gray, or an empty area). */
        bool convertImage (XImage& image, juce::Rectangle<int> area, RenderContext* context, bool reportProgress) const;

        /** Converts `count` colours of three floats (0..1) into `channels` floats each in the
            chain's output encoding: device values 0..1, Lab and XYZ (brought to Lab) as L / 100,
            (a + 128) / 255, (b + 128) / 255. False without a transform. */
        bool convertFloats (const float* rgbIn, float* out, int count) const;

        /** The number of output channels of the transform (0 without one). */
        int getOutputChannels() const noexcept           { return outputChannels; }

        /** A new profile read from the XML form, or null when it cannot be read. */
        static Ptr createFromXml (const juce::XmlElement& element);

        /** A profile whose chain is the given profile bytes; null when they are no ICC profile. */
        static Ptr createFromData (const void* data, size_t numBytes);

        /** The built-in sRGB profile, described "sRGB IEC61966-2.1". */
        static Ptr createSRGB();

        /** The bytes of the built-in sRGB profile, described "sRGB IEC61966-2.1". */
        static juce::MemoryBlock createSRGBBytes();

        /** The description of an ICC profile given as bytes; empty when it has none or the bytes
            are no profile. */
        static juce::String describeProfileData (const void* data, size_t numBytes);

        /** The profile bytes of a file as colour management keeps them; empty when the file is no
            whole ICC profile (too short, no profile signature, shorter than its header says). */
        static juce::MemoryBlock readProfileFile (const juce::File& file);

    private:
        void buildTransform();
        void releaseTransform() noexcept;

        std::vector<juce::MemoryBlock> chain;
        juce::String profile1, profile2, embeddedName;
        int renderingIntent = -1;
        bool embedded = true, hasInfo = false;
        int status = noChain;
        void* transform = nullptr;          // the library's transform handle
        juce::uint32 sourceSpace = 0, destinationSpace = 0;
        int outputChannels = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ICCProfileImpl)
    };

    /** The profile objects colour management creates; adds nothing of its own. */
    class QLMICCProfile : public ICCProfileImpl
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<QLMICCProfile>;
        using ICCProfileImpl::ICCProfileImpl;
        ~QLMICCProfile() override = default;
    };
}
