#include "foundation/cmm/ICCProfileImpl.h"
#include <lcms2.h>

namespace quill::CMM
{
    namespace
    {
        struct ProfileHandle
        {
            explicit ProfileHandle (cmsHPROFILE h) : handle (h) {}
            ~ProfileHandle() { if (handle != nullptr) cmsCloseProfile (handle); }
            cmsHPROFILE handle;
            JUCE_DECLARE_NON_COPYABLE (ProfileHandle)
        };

        cmsHPROFILE openFromMemory (const void* data, size_t numBytes)
        {
            if (data == nullptr || numBytes < 128 || numBytes > (size_t) std::numeric_limits<cmsUInt32Number>::max())
                return nullptr;
            return cmsOpenProfileFromMem (data, (cmsUInt32Number) numBytes);
        }

        juce::String describe (cmsHPROFILE h)
        {
            const auto needed = cmsGetProfileInfoASCII (h, cmsInfoDescription, "en", "US", nullptr, 0);
            if (needed == 0)
                return {};
            juce::HeapBlock<char> text (needed + 1, true);
            cmsGetProfileInfoASCII (h, cmsInfoDescription, "en", "US", text.get(), needed);
            return juce::String (text.get()).trim();
        }

        void addTextChild (juce::XmlElement& parent, const juce::String& name, const juce::String& text)
        {
            parent.createNewChildElement (name)->addTextElement (text);
        }

        juce::String childText (const juce::XmlElement& parent, const juce::String& name)
        {
            if (auto* child = parent.getChildByName (name))
                return child->getAllSubText();
            return {};
        }

        // The chain's block: int32 count, then per profile int32 length and its bytes (little-endian).
        bool decodeChain (const juce::MemoryBlock& block, std::vector<juce::MemoryBlock>& out)
        {
            juce::MemoryInputStream in (block, false);
            if (in.getNumBytesRemaining() < 4)
                return false;
            const int count = in.readInt();
            if (count < 0 || (juce::int64) count * 4 > in.getNumBytesRemaining())
                return false;

            std::vector<juce::MemoryBlock> chain;
            for (int i = 0; i < count; ++i)
            {
                if (in.getNumBytesRemaining() < 4)
                    return false;
                const int length = in.readInt();
                if (length < 0 || length > in.getNumBytesRemaining())
                    return false;
                juce::MemoryBlock profile ((size_t) length);
                if (in.read (profile.getData(), length) != length)
                    return false;
                chain.push_back (std::move (profile));
            }
            out = std::move (chain);
            return true;
        }
    }

    //==============================================================================
    ICCProfileImpl::ICCProfileImpl() = default;
    ICCProfileImpl::~ICCProfileImpl() = default;

    bool ICCProfileImpl::loadFromData (const void* data, size_t numBytes, const juce::String& destinationPath, int intent)
    {
        if (data == nullptr || numBytes == 0)
        {
            hasInfo = false;
            return false;
        }

        ProfileHandle h (openFromMemory (data, numBytes));
        if (h.handle == nullptr)
        {
            hasInfo = false;
            return false;
        }

        chain.clear();
        chain.emplace_back (data, numBytes);
        profile1 = "embedded";
        profile2 = destinationPath;
        renderingIntent = intent;
        embeddedName = describe (h.handle);
        embedded = true;
        hasInfo = true;
        return true;
    }

    bool ICCProfileImpl::saveToMemoryBlock (juce::MemoryBlock& block) const
    {
        if (chain.empty())
            return false;
        block.append (chain.back().getData(), chain.back().getSize());
        return true;
    }

    juce::String ICCProfileImpl::getDescription() const
    {
        if (chain.empty())
            return {};
        if (embeddedName.isNotEmpty() && profile1 == "embedded")
            return embeddedName;
        return describeProfileData (chain.front().getData(), chain.front().getSize());
    }

    const juce::MemoryBlock& ICCProfileImpl::getProfileData (int index) const
    {
        static const juce::MemoryBlock none;
        return juce::isPositiveAndBelow (index, (int) chain.size()) ? chain[(size_t) index] : none;
    }

    bool ICCProfileImpl::saveToXml (juce::XmlElement& element) const
    {
        juce::MemoryOutputStream out;
        out.writeInt ((int) chain.size());
        for (auto& profile : chain)
        {
            out.writeInt ((int) profile.getSize());
            out.write (profile.getData(), profile.getSize());
        }

        addTextChild (element, "profiledata", out.getMemoryBlock().toBase64Encoding());
        addTextChild (element, "profile1", profile1);
        addTextChild (element, "profile2", profile2);
        addTextChild (element, "renderingintent", juce::String (renderingIntent));
        addTextChild (element, "embedded", embedded ? "true" : "false");
        addTextChild (element, "embeddedname", embeddedName);
        addTextChild (element, "hasIccInformation", hasInfo ? "true" : "false");
        return true;
    }

    bool ICCProfileImpl::loadFromXml (const juce::XmlElement& element)
    {
        juce::MemoryBlock block;
        std::vector<juce::MemoryBlock> newChain;
        if (! block.fromBase64Encoding (childText (element, "profiledata").trim()) || ! decodeChain (block, newChain))
        {
            chain.clear();
            hasInfo = false;
            return false;
        }

        chain = std::move (newChain);
        profile1 = childText (element, "profile1");
        profile2 = childText (element, "profile2");
        renderingIntent = childText (element, "renderingintent").getIntValue();
        embedded = childText (element, "embedded").trim() == "true";
        embeddedName = childText (element, "embeddedname");
        hasInfo = childText (element, "hasIccInformation").trim() == "true";
        return true;
    }

    ICCProfileImpl::Ptr ICCProfileImpl::createFromXml (const juce::XmlElement& element)
    {
        Ptr profile (new QLMICCProfile());
        return profile->loadFromXml (element) ? profile : nullptr;
    }

    ICCProfileImpl::Ptr ICCProfileImpl::createFromData (const void* data, size_t numBytes)
    {
        Ptr profile (new QLMICCProfile());
        return profile->loadFromData (data, numBytes, {}, -1) ? profile : nullptr;
    }

    ICCProfileImpl::Ptr ICCProfileImpl::createSRGB()
    {
        ProfileHandle h (cmsCreate_sRGBProfile());
        if (h.handle == nullptr)
            return nullptr;

        if (auto* mlu = cmsMLUalloc (nullptr, 1))
        {
            cmsMLUsetASCII (mlu, "en", "US", "sRGB IEC61966-2.1");
            cmsWriteTag (h.handle, cmsSigProfileDescriptionTag, mlu);
            cmsMLUfree (mlu);
        }

        cmsUInt32Number size = 0;
        if (! cmsSaveProfileToMem (h.handle, nullptr, &size) || size == 0)
            return nullptr;
        juce::MemoryBlock bytes (size);
        if (! cmsSaveProfileToMem (h.handle, bytes.getData(), &size))
            return nullptr;
        return createFromData (bytes.getData(), size);
    }

    juce::String ICCProfileImpl::describeProfileData (const void* data, size_t numBytes)
    {
        ProfileHandle h (openFromMemory (data, numBytes));
        return h.handle != nullptr ? describe (h.handle) : juce::String();
    }
}
