/*
 * Keeps what a source carries besides its pixels' origin: a held image, a size specification, an
 * input profile and a flags word, and saves and restores them around the base filter's XML. The
 * image takes one of two routes, chosen by the state of the document: an ordinary save writes it
 * into the element, while an undo snapshot puts it into EmbeddedCache and leaves only the
 * "isembedded" mark. Loading has to follow the same route with the same key, so both directions
 * must change together. Profile and image-info accesses share the size specification's lock; the
 * held image and flags take none.
 */
#include "model/sources/SourceFilter.h"
#include "model/sources/SourceFilterServices.h"
#include "foundation/EmbeddedCache.h"
#include "foundation/ImageXml.h"
#include "foundation/XmlHelpers.h"
#include "model/PropertyText.h"
#include <cmath>

namespace quill
{
    namespace
    {
        // Without a document state this is false, so a save then embeds the image in the XML.
        bool isSavingUndoState()
        {
            auto* s = SourceDocumentState::get();
            return s != nullptr && s->isSavingState();
        }

        bool isRestoringUndoState()
        {
            auto* s = SourceDocumentState::get();
            return s != nullptr && s->isRestoringState();
        }

        // Half of the cache key; the filter's global id is the other half. Saving and restoring
        // both take it from here, so an image is found again only under the snapshot that stored
        // it.
        juce::Uuid currentSnapshot()
        {
            auto* s = SourceDocumentState::get();
            return s != nullptr ? s->getSnapshotId() : juce::Uuid::null();
        }
    }


    //==============================================================================
    SourceFilter::SourceFilter (const juce::String& name, const juce::String& description)
        : ImageGeneratorFilter (name, description)
    {
        setKind (sourceKind);
    }

    SourceFilter::~SourceFilter() = default;

    //==============================================================================
    int SourceFilter::getSourceWidth()
    {
        auto* s = SourceDocumentState::get();
        return s != nullptr ? s->getCanvasSize().x : 0;
    }

    int SourceFilter::getSourceHeight()
    {
        auto* s = SourceDocumentState::get();
        return s != nullptr ? s->getCanvasSize().y : 0;
    }

    // Neutral answers for sources that do not support an operation; a subclass overrides those it
    // can perform.
    void SourceFilter::setResizePercent (int) {}
    void SourceFilter::setCropRect (int, int, int, int) {}
    void SourceFilter::setTransX (float) {}
    float SourceFilter::getTransX() { return 0.0f; }
    void SourceFilter::setTransY (float) {}
    float SourceFilter::getTransY() { return 0.0f; }
    void SourceFilter::relocateMissingFile() {}
    void SourceFilter::refreshGeometry() {}
    float SourceFilter::getEffectiveScale() { return 1.0f; }
    juce::String SourceFilter::getItemName() { return {}; }
    juce::String SourceFilter::getItemDisplayName() { return {}; }
    void SourceFilter::getInfoText (ImageFileInfo&) {}
    void SourceFilter::applyImageFileInfo (const ImageFileInfo*) {}
    bool SourceFilter::hasNoMetadata() { return false; }
    juce::String SourceFilter::getFileWildcard() { return {}; }
    // The image is emptied as well, so a caller that ignores the code cannot go on with an earlier
    // picture.
    int SourceFilter::prepareImage (RenderContext*, std::unique_ptr<XImage>& image, int) { image.reset(); return ResultCode::notApplicable; }
    void SourceFilter::setDirty() {}
    std::unique_ptr<XImage> SourceFilter::createThumbnail (int) { return {}; }
    void SourceFilter::transformSize (float&, float&) {}
    void SourceFilter::refreshInfoLabels() {}

    //==============================================================================
    void SourceFilter::replaceHeldImage (std::unique_ptr<XImage> image)
    {
        if (image.get() != heldImage.get())
            heldImage = std::move (image);
    }

    void SourceFilter::setSourceImage (std::unique_ptr<XImage> image, bool embedded)
    {
        replaceHeldImage (std::move (image));
        // Only bit value 1 changes: flags 4 become 5 for an embedded image, and 5 become 4 for one
        // that is not.
        flags = embedded ? (flags | embeddedFlag) : (flags & ~embeddedFlag);
    }

    XImage* SourceFilter::getSourceImage()
    {
        return heldImage.get();
    }

    std::unique_ptr<XImage> SourceFilter::getImageCopy()
    {
        return heldImage != nullptr ? heldImage->createCopy (-1, -1, juce::Graphics::mediumResamplingQuality, nullptr)
                                    : nullptr;
    }

    int SourceFilter::getSourceFlags()
    {
        return flags;
    }

    void SourceFilter::setSourceFlags (int value)
    {
        // Masked on the way in, so the save can write the word as it stands: 0x30005 is kept as 5.
        flags = value & ~transientFlagsMask;
    }

    void SourceFilter::getImageSize (int& width, int& height)
    {
        // A held image wins over the stored size, which only answers while there is none.
        if (heldImage != nullptr)
        {
            width = heldImage->getWidth();
            height = heldImage->getHeight();
        }
        else
        {
            width = storedWidth;
            height = storedHeight;
        }
    }

    void SourceFilter::setImageInfoValue (int value)
    {
        const juce::ScopedLock sl (getSizeLock());
        imageInfoValue = value;
    }

    int SourceFilter::getImageInfoValue() const
    {
        const juce::ScopedLock sl (getSizeLock());
        return imageInfoValue;
    }

    //==============================================================================
    void SourceFilter::setSizeSpec (const SizeSpec& spec)
    {
        sizeSpec = spec;
    }

    // A width unit of 1 or 2 selects the record's own resolution; with another unit, such as 3,
    // the result is 96 and pixels, whatever resolution the record holds.
    void SourceFilter::setSizeFromPsdResolution (const PSDResolutionValues* r, int width, int height)
    {
        if (r == nullptr)
            return;

        double resolution = 96.0;
        int unit = SizeSpec::pixel;

        if (r->widthUnit == 1 || r->widthUnit == 2)
        {
            resolution = r->horizontalResolution;

            // Converts per centimetre to per inch: 118 gives 299.72, rounded to 300.
            if (r->horizontalResolutionUnit == 2)
                resolution = std::round (resolution * 2.54);

            unit = r->widthUnit == 1 ? SizeSpec::inch : SizeSpec::centimetre;
        }

        sizeSpec.set (width, height, resolution, unit, true);
    }

    //==============================================================================
    CMM::ICCProfileImpl* SourceFilter::getInputProfile() const
    {
        // The lock covers fetching the pointer only and is released before the caller uses the
        // profile.
        const juce::ScopedLock sl (getSizeLock());
        return inputProfile.get();
    }

    void SourceFilter::setInputProfile (CMM::ICCProfileImpl* profile, const juce::String& name)
    {
        const juce::ScopedLock sl (getSizeLock());

        // Assigning takes a counted reference, so the filter keeps the profile alive by itself.
        if (profile != inputProfile.get())
            inputProfile = profile;

        inputProfileName = profile != nullptr ? profile->getDescription() : name;
    }

    juce::String SourceFilter::getInputProfileName() const
    {
        const juce::ScopedLock sl (getSizeLock());
        return inputProfile != nullptr ? inputProfileName : juce::String ("None");
    }

    // Copies by writing the profile to XML and reading it into a new object, so the copy shares no
    // state through the filter. Null when there is no profile or the form cannot be read back.
    CMM::ICCProfileImpl::Ptr SourceFilter::copyInputProfile()
    {
        juce::XmlElement form ("inputprofile");

        {
            // Held just for the writing; the slower reading below works on the local form.
            const juce::ScopedLock sl (getSizeLock());

            if (inputProfile == nullptr)
                return {};

            inputProfile->saveToXml (form);
        }

        CMM::ICCProfileImpl::Ptr copy (new CMM::QLMICCProfile());

        if (! copy->loadFromXml (form))
            return {};

        return copy;
    }

    //==============================================================================
    int SourceFilter::saveToXml (std::unique_ptr<juce::XmlElement>& out)
    {
        // The base has to succeed first, because the later steps add to the element it made.
        if (auto code = ImageGeneratorFilter::saveToXml (out); code != 0)
            return code;

        // 1. The preview of an exported source.
        if ((getSourceOrGeneratorExportMode() & 2) != 0 && getNumOutputPins() > 0)
        {
            if (auto* pin = getOutputPin (0); pin != nullptr && pin->isTypeCompatible ({ PinType::image, 1 }, false)
                                                  && pin->getOutputArea().has_value())
            {
                if (auto preview = pin->getPreviewImage())
                {
                    auto* thumbnail = out->createNewChildElement ("thumbnail");
                    ImageXml::writeImage (thumbnail, preview.get());
                }
            }
        }

        // 2. The size specification; its answer is the answer of the save unless the image fails.
        int result = sizeSpec.saveToXml (out.get());

        // 3, 4. The held image.
        out->setAttribute ("isembedded", heldImage != nullptr ? 1 : 0);

        if (heldImage != nullptr)
        {
            // Keeps pixels out of the undo step's XML; "isembedded" is then the only sign that an
            // image exists.
            if (isSavingUndoState())
            {
                if (auto* cache = EmbeddedCache::getInstance())
                    cache->store (currentSnapshot(), getGlobalId(), heldImage.get());
            }
            else
            {
                auto embedded = std::make_unique<juce::XmlElement> ("embeddedsource");
                auto code = ImageXml::writeImage (embedded.get(), heldImage.get());

                // Once released, the child belongs to the parent element. After a failed write it
                // is dropped, and the save still goes on to the profile and flags.
                if (code == 0)
                    out->addChildElement (embedded.release());
                else
                    result = code;
            }

            juce::XmlElement profileForm ("inputprofile");
            bool written = false;

            {
                const juce::ScopedLock sl (getSizeLock());

                if (inputProfile != nullptr)
                    written = inputProfile->saveToXml (profileForm);
            }

            // The form is a local, so the parent gets a heap copy, made after the lock is
            // released.
            if (written)
                out->addChildElement (new juce::XmlElement (profileForm));
        }

        // 5.
        out->setAttribute ("flags", flags);
        return result;
    }

    int SourceFilter::loadFromXml (const juce::XmlElement* element)
    {
        if (auto code = ImageGeneratorFilter::loadFromXml (element); code != 0)
            return code;

        // Read first, so that an embedded image, handled below, replaces the thumbnail.
        if (auto* thumbnail = getChildByNameIgnoringCase (element, "thumbnail"))
            replaceHeldImage (ImageXml::readImage (thumbnail));

        // A failure here does not stop the load; the code is returned after the rest has been
        // read.
        const int result = sizeSpec.loadFromXml (element);

        const bool embedded = PropertyText::parseBool (getAttributeIgnoringCase (element, "isembedded", "0"));
        auto* embeddedSource = getChildByNameIgnoringCase (element, "embeddedsource");

        // Either sign is enough, since an undo snapshot has the attribute but no child.
        if (embedded || embeddedSource != nullptr)
        {
            if (isRestoringUndoState())
            {
                auto* cache = EmbeddedCache::getInstance();
                replaceHeldImage (cache != nullptr ? cache->load (currentSnapshot(), getGlobalId(), false) : nullptr);
            }
            else
            {
                replaceHeldImage (embeddedSource != nullptr ? ImageXml::readImage (embeddedSource) : nullptr);
            }

            if (auto* profileForm = getChildByNameIgnoringCase (element, "inputprofile"))
            {
                // Parsed before locking, so render threads wait only for the swap.
                auto profile = CMM::ICCProfileImpl::createFromXml (*profileForm);
                const juce::ScopedLock sl (getSizeLock());
                inputProfile = profile;
                inputProfileName = profile != nullptr ? profile->getDescription() : juce::String();
            }
        }

        // A missing attribute keeps the present flags.
        flags = getIntAttributeIgnoringCase (element, "flags", flags) & ~transientFlagsMask;
        return result;
    }
}
