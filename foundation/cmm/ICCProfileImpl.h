#pragma once

#include "platform/QuillJuce.h"

namespace quill::CMM
{
    /** A counted colour profile: one chain of ICC profiles, kept as the profiles' bytes.

        Image files hand their embedded profile over as one of these, and a saved file embeds the
        last profile of the chain. The transforms over the chain belong to colour management
        proper; this object holds what every user of a profile needs: its bytes, its description
        and its XML form.
    */
    class ICCProfileImpl : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<ICCProfileImpl>;

        /** An empty profile (no chain, intent unset, marked embedded), to be filled by a load. */
        ICCProfileImpl();
        ~ICCProfileImpl() override;

        /** Replaces the chain by one embedded profile given as bytes, with a destination path
            that names the profile a transform would convert into (empty: none yet). Bytes that
            do not form an ICC profile leave the object without ICC information; false then. */
        bool loadFromData (const void* data, size_t numBytes, const juce::String& destinationPath, int intent);

        /** Appends the last profile of the chain (the one a saved file embeds); false when there
            is none. */
        bool saveToMemoryBlock (juce::MemoryBlock& block) const;

        /** The description of the first profile of the chain; empty when there is none. */
        juce::String getDescription() const;

        /** True once a chain was set up. */
        bool hasIccInformation() const noexcept          { return hasInfo; }

        /** The rendering intent, -1 when unset. */
        int getRenderingIntent() const noexcept          { return renderingIntent; }

        /** True for profiles that came from an image file or the host. */
        bool isEmbedded() const noexcept                 { return embedded; }

        /** The number of profiles in the chain, and the bytes of one of them. */
        int getNumProfiles() const noexcept              { return (int) chain.size(); }
        const juce::MemoryBlock& getProfileData (int index) const;

        /** Writes the XML form as child elements of `element`; true. */
        bool saveToXml (juce::XmlElement& element) const;

        /** Replaces this object's state by the XML form; false when "profiledata" is not a valid
            block of profiles (the object is then left empty). */
        bool loadFromXml (const juce::XmlElement& element);

        /** A new profile read from the XML form, or null when it cannot be read. */
        static Ptr createFromXml (const juce::XmlElement& element);

        /** A profile whose chain is the given profile bytes; null when they are no ICC profile. */
        static Ptr createFromData (const void* data, size_t numBytes);

        /** The built-in sRGB profile, described "sRGB IEC61966-2.1". */
        static Ptr createSRGB();

        /** The description of an ICC profile given as bytes; empty when it has none or the bytes
            are no profile. */
        static juce::String describeProfileData (const void* data, size_t numBytes);

    private:
        std::vector<juce::MemoryBlock> chain;
        juce::String profile1, profile2, embeddedName;
        int renderingIntent = -1;
        bool embedded = true, hasInfo = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ICCProfileImpl)
    };

    /** The profile objects colour management creates; adds nothing of its own. */
    class QLMICCProfile : public ICCProfileImpl
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<QLMICCProfile>;
        QLMICCProfile() = default;
        ~QLMICCProfile() override = default;
    };
}
