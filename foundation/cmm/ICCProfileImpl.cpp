/*
 * Keeps ICC profiles as blocks of bytes, source first and destination last, and turns them through
 * Little CMS into one float colour transform that recolours images in place. Chains come from
 * files, memory or XML; each successful way in fills `chain` and then calls buildTransform, which
 * sets the transform, the colour spaces, the channel count and the status together. convertImage
 * feeds un-premultiplied rows to convertFloats and packs the scaled results back into pixel bytes.
 * The loads replace state that the conversions read without a lock, so a load must be finished
 * before other threads convert with the object.
 */
#include "foundation/cmm/ICCProfileImpl.h"
#include "foundation/MemoryBlockText.h"
#include "foundation/Premultiply.h"
#include "foundation/RenderContext.h"
#include "foundation/XImage.h"
#include "foundation/XmlHelpers.h"
#include "core/Log.h"
#include <lcms2.h>

namespace quill::CMM
{
    namespace
    {
        // Owns one library profile handle and closes it on leaving scope, so the early returns
        // below leak nothing. A null handle is allowed and means the profile could not be opened;
        // users test `handle` first.
        struct ProfileHandle
        {
            explicit ProfileHandle (cmsHPROFILE h) : handle (h) {}
            ~ProfileHandle() { if (handle != nullptr) cmsCloseProfile (handle); }
            cmsHPROFILE handle;
            JUCE_DECLARE_NON_COPYABLE (ProfileHandle)
        };

        // Larger files are no profiles anyone embeds or installs.
        constexpr size_t maxProfileBytes = 64u << 20;

        cmsHPROFILE openFromMemory (const void* data, size_t numBytes)
        {
            // An ICC header alone takes 128 bytes, so anything shorter cannot be a profile. The
            // upper limit also guarantees that the size fits the 32-bit count in the call below.
            if (data == nullptr || numBytes < 128 || numBytes > maxProfileBytes)
                return nullptr;
            return cmsOpenProfileFromMem (data, (cmsUInt32Number) numBytes);
        }

        juce::String describe (cmsHPROFILE h)
        {
            // A text-description tag gives its ASCII text; a localised one its en/US entry.
            const auto needed = cmsGetProfileInfoASCII (h, cmsInfoDescription, "en", "US", nullptr, 0);
            if (needed == 0)
                return {};
            // The first call only measured the text. The buffer has one zeroed char more than
            // that, so the string is terminated whatever the second call writes.
            juce::HeapBlock<char> text (needed + 1, true);
            cmsGetProfileInfoASCII (h, cmsInfoDescription, "en", "US", text.get(), needed);
            return juce::String (text.get()).trim();
        }

        // Serialises in two passes: a null buffer asks for the size, then the bytes are written
        // into a block of that size. An empty block means failure, which profileBytesOfFile
        // answers by keeping the raw bytes.
        juce::MemoryBlock saveProfile (cmsHPROFILE h)
        {
            cmsUInt32Number size = 0;
            if (! cmsSaveProfileToMem (h, nullptr, &size) || size == 0)
                return {};
            juce::MemoryBlock bytes (size);
            if (! cmsSaveProfileToMem (h, bytes.getData(), &size))
                return {};
            bytes.setSize (size);
            return bytes;
        }

        // A profile file as the library writes it; the raw bytes when it cannot write it again.
        juce::MemoryBlock profileBytesOfFile (const juce::String& path)
        {
            // An empty or relative path gives an empty block instead of an error. The constructors
            // still put that block in the chain, where buildTransform reports it as
            // unreadableProfile.
            if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
                return {};
            auto raw = ICCProfileImpl::readProfileFile (juce::File (path));
            ProfileHandle h (openFromMemory (raw.getData(), raw.getSize()));
            if (h.handle == nullptr)
                return {};
            auto written = saveProfile (h.handle);
            return written.getSize() > 0 ? written : raw;
        }

        // The chain's block: int32 count, then per profile int32 length and its bytes (little-endian).
        // Every count and length is checked against the bytes left: the block comes from project
        // and style files.
        bool decodeChain (const juce::MemoryBlock& block, std::vector<juce::MemoryBlock>& out)
        {
            juce::MemoryInputStream in (block, false);
            if (in.getNumBytesRemaining() < 4)
                return false;
            const int count = in.readInt();
            // Each profile needs at least its 4-byte length, so a count of 3 requires 12 more
            // bytes. The product is taken in 64 bits so that a huge count cannot wrap around and
            // pass. A count of 0 is valid and gives an empty chain.
            if (count < 0 || (juce::int64) count * 4 > in.getNumBytesRemaining())
                return false;

            // Collected locally so that `out` stays untouched when a later entry turns out to be
            // damaged.
            std::vector<juce::MemoryBlock> chain;
            for (int i = 0; i < count; ++i)
            {
                if (in.getNumBytesRemaining() < 4)
                    return false;
                const int length = in.readInt();
                // Checked before the allocation, so a false length can never request more memory
                // than the block itself holds. Length 0 is accepted: it stands for a profile that
                // was unreadable when saved, and keeps the others in their positions.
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

        // The device spaces whose three channels fit the three colour bytes of a pixel;
        // convertImage refuses other device spaces.
        bool isDevice3 (juce::uint32 space) noexcept { return space == ColorSpace::rgb || space == ColorSpace::cmy; }
    }

    //==============================================================================
    ICCProfileImpl::ICCProfileImpl() = default;

    ICCProfileImpl::ICCProfileImpl (const juce::String& sourcePath, const juce::String& destinationPath, int intent)
        : profile1 (sourcePath), profile2 (destinationPath), renderingIntent (intent), embedded (false)
    {
        // The order matters: buildTransform takes the first block as the source and the last as
        // the destination. A file that cannot be read still adds an empty block, so the chain has
        // two entries either way and the failure shows in the status.
        for (auto& path : { sourcePath, destinationPath })
            chain.push_back (profileBytesOfFile (path));
        hasInfo = true;
        buildTransform();
    }

    ICCProfileImpl::ICCProfileImpl (const juce::String& sourcePath, const ICCProfileImpl& destination, int intent)
        : profile1 (sourcePath), profile2 (destination.profile1), renderingIntent (intent), embedded (false)
    {
        chain.push_back (profileBytesOfFile (sourcePath));
        // Takes the other chain's first profile, not its last, and copies the bytes, so this
        // object does not depend on `destination` afterwards. If that chain is empty,
        // getProfileData gives an empty block and the build ends with unreadableProfile.
        chain.push_back (destination.getProfileData (0));
        embeddedName = destination.getDescription();
        hasInfo = true;
        buildTransform();
    }

    ICCProfileImpl::~ICCProfileImpl()
    {
        releaseTransform();
    }

    // Returns the transform and everything derived from it to the empty state; calling it twice is
    // harmless because the pointer is nulled. The status is left to the caller, which knows why
    // the transform went away.
    void ICCProfileImpl::releaseTransform() noexcept
    {
        if (transform != nullptr)
            cmsDeleteTransform (static_cast<cmsHTRANSFORM> (transform));
        transform = nullptr;
        sourceSpace = destinationSpace = 0;
        outputChannels = 0;
    }

    // Rebuilds everything derived from `chain` and `renderingIntent`, so it must run after both
    // are set. Failure is reported only through `status`, with `transform` left null.
    void ICCProfileImpl::buildTransform()
    {
        releaseTransform();
        status = noChain;
        if (chain.empty())
            return;

        // The handles own the open profiles until the function returns, while `raw` is the plain
        // array the library call takes. They can be closed then because a finished transform no
        // longer needs its profiles.
        std::vector<std::unique_ptr<ProfileHandle>> handles;
        std::vector<cmsHPROFILE> raw;
        for (auto& bytes : chain)
        {
            handles.push_back (std::make_unique<ProfileHandle> (openFromMemory (bytes.getData(), bytes.getSize())));
            if (handles.back()->handle == nullptr)
            {
                // This happens before the colour spaces are set, so they stay 0 for an unreadable
                // chain. When only the transform fails further down, they keep the values of the
                // profiles.
                status = unreadableProfile;
                return;
            }
            raw.push_back (handles.back()->handle);
        }

        auto* first = raw.front();
        auto* last = raw.back();
        sourceSpace = (juce::uint32) cmsGetColorSpace (first);
        // One profile alone goes to its connection space; the last of several gives its data space.
        destinationSpace = (juce::uint32) (raw.size() == 1 ? cmsGetPCS (last) : cmsGetColorSpace (last));

        // Asks for 4-byte floats per channel, with as many channels as the profile's space has. A
        // result of 0 means the library has no format for that space, which is treated as a failed
        // transform.
        const auto inFormat = cmsFormatterForColorspaceOfProfile (first, 4, TRUE);
        const auto outFormat = raw.size() == 1 ? cmsFormatterForPCSOfProfile (last, 4, TRUE)
                                               : cmsFormatterForColorspaceOfProfile (last, 4, TRUE);
        // The library knows intents 0 to 3. An unset intent of -1 therefore builds with 0, while
        // `renderingIntent` itself keeps -1.
        const auto intent = (cmsUInt32Number) juce::jlimit (0, 3, renderingIntent);

        // No cache between calls: the transform is shared by every tile worker at once.
        auto* t = (inFormat == 0 || outFormat == 0) ? nullptr
                : cmsCreateMultiprofileTransform (raw.data(), (cmsUInt32Number) raw.size(), inFormat, outFormat,
                                                  intent, cmsFLAGS_NOCACHE);
        if (t == nullptr)
        {
            status = transformFailed;
            return;
        }

        transform = t;
        outputChannels = (int) T_CHANNELS (outFormat);
        status = ok;
    }

    //==============================================================================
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
            // Only the flag changes on failure; the earlier chain and transform stay. convertImage
            // tests the flag and so stops converting.
            hasInfo = false;
            return false;
        }

        // The old chain is freed before the new bytes are copied, so `data` must not point into
        // this object's own chain.
        chain.clear();
        chain.emplace_back (data, numBytes);
        if (destinationPath.isNotEmpty())
            chain.push_back (profileBytesOfFile (destinationPath));
        // This word is more than a label: getDescription compares against it to decide whether
        // `embeddedName` belongs to the first profile.
        profile1 = "embedded";
        profile2 = destinationPath;
        renderingIntent = intent;
        embeddedName = describe (h.handle);
        embedded = true;
        hasInfo = true;
        buildTransform();
        // True means only that the given bytes were a profile. An unreadable destination file
        // still returns true and shows in the status.
        return true;
    }

    bool ICCProfileImpl::saveToMemoryBlock (juce::MemoryBlock& block) const
    {
        if (chain.empty() || chain.back().getSize() == 0)
            return false;
        // Appends, so whatever the caller already has in the block is kept. In a chain of one, the
        // last profile is also the source.
        block.append (chain.back().getData(), chain.back().getSize());
        return true;
    }

    juce::String ICCProfileImpl::getDescription() const
    {
        if (chain.empty())
            return {};
        // The stored name counts only for a chain made from bytes. The constructor that copies
        // another chain's profile also fills `embeddedName`, but there it names the destination,
        // so the first profile is described from its data instead.
        if (embeddedName.isNotEmpty() && profile1 == "embedded")
            return embeddedName;
        return describeProfileData (chain.front().getData(), chain.front().getSize());
    }

    const juce::MemoryBlock& ICCProfileImpl::getProfileData (int index) const
    {
        // Lets an index out of range return a reference to an empty block. A reference into the
        // chain is valid only until the next load replaces it.
        static const juce::MemoryBlock none;
        return juce::isPositiveAndBelow (index, (int) chain.size()) ? chain[(size_t) index] : none;
    }

    //==============================================================================
    bool ICCProfileImpl::saveToXml (juce::XmlElement& element) const
    {
        // Writes the layout decodeChain reads. Two profiles of 500 and 600 bytes give 4 + 4 + 500
        // + 4 + 600 = 1112 bytes before the text encoding. The transform is not stored;
        // loadFromXml builds it again.
        juce::MemoryOutputStream out;
        out.writeInt ((int) chain.size());
        for (auto& profile : chain)
        {
            out.writeInt ((int) profile.getSize());
            out.write (profile.getData(), profile.getSize());
        }

        writeChildText (&element, "profiledata", encodeMemoryBlockText (out.getMemoryBlock()));
        writeChildText (&element, "profile1", profile1);
        writeChildText (&element, "profile2", profile2);
        writeChildText (&element, "renderingintent", juce::String (renderingIntent));
        writeChildText (&element, "embedded", embedded ? "true" : "false");
        writeChildText (&element, "embeddedname", embeddedName);
        writeChildText (&element, "hasIccInformation", hasInfo ? "true" : "false");
        return true;
    }

    bool ICCProfileImpl::loadFromXml (const juce::XmlElement& element)
    {
        juce::MemoryBlock block;
        std::vector<juce::MemoryBlock> newChain;
        const auto text = readChildText (&element, "profiledata", {}).trim();
        // Both steps work on local variables, so the members change only once the outcome is
        // known.
        if (! decodeMemoryBlockText (text, block) || ! decodeChain (block, newChain))
        {
            chain.clear();
            releaseTransform();
            status = noChain;
            hasInfo = false;
            return false;
        }

        // An unreadable flag counts as false rather than failing the whole profile.
        auto readFlag = [&element] (const char* tag)
        {
            try { return readChildBool (&element, tag, false); }
            catch (const InvalidNodeValueException&) { return false; }
        };

        chain = std::move (newChain);
        profile1 = readChildText (&element, "profile1", {});
        profile2 = readChildText (&element, "profile2", {});
        renderingIntent = readChildInt (&element, "renderingintent", 0);
        embedded = readFlag ("embedded");
        embeddedName = readChildText (&element, "embeddedname", {});
        hasInfo = readFlag ("hasIccInformation");
        // Comes last because it reads the new chain and intent. A chain that decodes but gives no
        // transform still returns true, with the reason in the status.
        buildTransform();
        return true;
    }

    //==============================================================================
    bool ICCProfileImpl::convertFloats (const float* rgbIn, float* out, int count) const
    {
        if (transform == nullptr || count <= 0)
            return false;

        // `out` must have room for `count` times getOutputChannels() floats, since the library
        // writes that many channels for each colour.
        cmsDoTransform (static_cast<cmsHTRANSFORM> (transform), rgbIn, out, (cmsUInt32Number) count);
        const int n = outputChannels;

        if (destinationSpace == ColorSpace::lab || destinationSpace == ColorSpace::xyz)
        {
            for (int i = 0; i < count; ++i)
            {
                // Steps by the real channel count and rescales in place. Lab (50, 0, -128) becomes
                // 0.5, 128 / 255 and 0, which the byte rules turn into 128, 0 and -128.
                float* v = out + (size_t) i * (size_t) n;
                cmsCIELab lab { v[0], v[1], v[2] };
                if (destinationSpace == ColorSpace::xyz)
                {
                    const cmsCIEXYZ xyz { v[0], v[1], v[2] };
                    // XYZ is measured against the D50 white of the profile connection space, so
                    // both connection spaces leave here in the same Lab encoding.
                    cmsXYZ2Lab (cmsD50_XYZ(), &lab, &xyz);
                }
                v[0] = (float) (lab.L / 100.0);
                v[1] = (float) ((lab.a + 128.0) / 255.0);
                v[2] = (float) ((lab.b + 128.0) / 255.0);
            }
        }
        else
        {
            // The library's ink spaces run 0..100.
            const bool ink = destinationSpace == ColorSpace::cmy || destinationSpace == ColorSpace::cmyk
                          || ((destinationSpace & 0x00ffffffu) == (ColorSpace::make ("?CLR") & 0x00ffffffu));
            // Brings ink percentages to the 0..1 range of the other device spaces: 75 becomes
            // 0.75. The mask above ignores the first character, so '6CLR' and 'FCLR' both match.
            if (ink)
                for (size_t i = 0; i < (size_t) count * (size_t) n; ++i)
                    out[i] *= 0.01f;
        }
        return true;
    }

    bool ICCProfileImpl::convertImage (XImage& image, juce::Rectangle<int> area, RenderContext* context, bool reportProgress) const
    {
        // The row buffers below hold exactly three floats per pixel, so the channel test also
        // protects them from being overrun by a four-channel destination.
        if (! hasInfo || transform == nullptr || sourceSpace != ColorSpace::rgb || outputChannels != 3)
            return false;

        const bool device = isDevice3 (destinationSpace);
        const bool lab = destinationSpace == ColorSpace::lab || destinationSpace == ColorSpace::xyz;
        if (! device && ! lab)
            return false;

        // Clipping first keeps the row pointers inside the image, whatever area the caller asks
        // for.
        area = area.getIntersection (image.getBounds());
        if (area.isEmpty() || ! image.hasData())
            return false;

        const int w = area.getWidth();
        std::vector<float> in ((size_t) w * 3), out ((size_t) w * 3);
        const int rows = area.getHeight();
        int reported = 0;

        for (int row = 0; row < rows; ++row)
        {
            // Rows already done stay converted and the rest keep their old colours, so a cancelled
            // image is a mixture of both.
            if (RenderContext::isCancelled (context))
                break;

            auto* line = image.getLine (area.getY() + row) + area.getX();

            for (int x = 0; x < w; ++x)
            {
                // Straight colour in: premultiplied channels would not be colours of the profile.
                const auto straight = unpremultiplyARGB (line[x]);
                in[(size_t) x * 3]     = (float) ((straight >> 16) & 0xff) / 255.0f;
                in[(size_t) x * 3 + 1] = (float) ((straight >> 8) & 0xff) / 255.0f;
                in[(size_t) x * 3 + 2] = (float) (straight & 0xff) / 255.0f;
            }

            // Converts the whole row in one call, including transparent pixels, whose results are
            // dropped below. The earlier tests ensure that a transform exists and `w` is positive.
            convertFloats (in.data(), out.data(), w);

            for (int x = 0; x < w; ++x)
            {
                // `line` still holds the source pixel here, so its alpha passes through unchanged.
                const juce::uint32 alpha = line[x] >> 24;
                if (alpha == 0)
                    continue;

                const float* v = out.data() + (size_t) x * 3;
                juce::uint32 c0, c1, c2;
                if (device)
                {
                    c0 = Encoding::deviceByte (v[0]); c1 = Encoding::deviceByte (v[1]); c2 = Encoding::deviceByte (v[2]);
                    line[x] = premultiplyARGB ((alpha << 24) | (c0 << 16) | (c1 << 8) | c2);
                }
                else
                {
                    // Lab codes are not colours to scale by coverage: they are stored as computed.
                    c0 = Encoding::deviceByte (v[0]); c1 = Encoding::signedLabByte (v[1]); c2 = Encoding::signedLabByte (v[2]);
                    line[x] = (alpha << 24) | (c0 << 16) | (c1 << 8) | c2;
                }
            }

            const int left = rows - row - 1;
            // Counts from the end so that the last row always reports (0 left). With 25 rows,
            // reports come after rows 5, 15 and 25 as 5, 10 and 10, which add up to the total.
            if (reportProgress && left % 10 == 0)
            {
                RenderContext::reportProgress (context, row + 1 - reported);
                reported = row + 1;
            }
        }
        return true;
    }

    //==============================================================================
    ICCProfileImpl::Ptr ICCProfileImpl::createFromXml (const juce::XmlElement& element)
    {
        Ptr profile (new QLMICCProfile());
        return profile->loadFromXml (element) ? profile : nullptr;
    }

    ICCProfileImpl::Ptr ICCProfileImpl::createFromData (const void* data, size_t numBytes)
    {
        Ptr profile (new QLMICCProfile());
        // Without a destination path the chain has one profile, so the transform goes to the
        // connection space. The intent stays unset, and buildTransform then uses 0.
        return profile->loadFromData (data, numBytes, {}, -1) ? profile : nullptr;
    }

    juce::MemoryBlock ICCProfileImpl::createSRGBBytes()
    {
        ProfileHandle h (cmsCreate_sRGBProfile());
        if (h.handle == nullptr)
            return {};

        if (auto* mlu = cmsMLUalloc (nullptr, 1))
        {
            // Replaces the library's own description with the name that lookups by description
            // expect. The tag keeps its own copy, so the text can be freed straight after. If the
            // allocation fails, the profile is still saved under the library's description.
            cmsMLUsetASCII (mlu, "en", "US", "sRGB IEC61966-2.1");
            cmsWriteTag (h.handle, cmsSigProfileDescriptionTag, mlu);
            cmsMLUfree (mlu);
        }
        return saveProfile (h.handle);
    }

    ICCProfileImpl::Ptr ICCProfileImpl::createSRGB()
    {
        const auto bytes = createSRGBBytes();
        return bytes.getSize() > 0 ? createFromData (bytes.getData(), bytes.getSize()) : nullptr;
    }

    juce::String ICCProfileImpl::describeProfileData (const void* data, size_t numBytes)
    {
        ProfileHandle h (openFromMemory (data, numBytes));
        return h.handle != nullptr ? describe (h.handle) : juce::String();
    }

    juce::MemoryBlock ICCProfileImpl::readProfileFile (const juce::File& file)
    {
        const auto size = file.getSize();
        if (size < 128 || (size_t) size > maxProfileBytes)
            return {};

        // The header first: most files in a profile folder tree are other things.
        juce::FileInputStream in (file);
        juce::uint8 header[128];
        if (! in.openedOk() || in.read (header, 128) != 128)
            return {};
        const auto declared = (juce::uint32) juce::ByteOrder::bigEndianInt (header);
        // The header starts with the profile's size in big-endian order and has its signature at
        // byte 36. A declared size beyond the file's end means a truncated profile.
        if (std::memcmp (header + 36, "acsp", 4) != 0 || declared < 128 || declared > (juce::uint64) size)
            return {};

        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes) || bytes.getSize() < declared)
            return {};
        // Drops whatever follows the profile: a file of 3200 bytes that declares 3144 keeps 3144.
        // The size test above comes first because the file may have shrunk since its header was
        // read, and setSize would then enlarge the block.
        bytes.setSize (declared);
        return bytes;
    }
}
