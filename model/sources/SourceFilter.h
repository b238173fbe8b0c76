#pragma once

// Source filters live in two libraries. Here, in the model, is what every source keeps without
// the render pipeline: this base (the held image, size specification, input profile, flags and
// their saved form) and the interface to the document model above (SourceFilterServices.h). It
// needs nothing of the graph, so it is built and tested with the model. The sources that load and
// prepare a picture (graph/sources: BaseImageSourceFilter with the image-file and brush-file
// sources) use the render pipeline and GraphManager, so they sit in the graph library.

#include "model/generators/ImageGeneratorFilter.h"
#include "model/sources/PSDResolutionValues.h"
#include "model/SizeSpec.h"
#include "foundation/cmm/ICCProfileImpl.h"
#include "foundation/ImageFileInfo.h"

namespace quill
{
    /** The base of every filter that brings an image into a graph: the image-file sources, the
        compositing-guide, SVG, text and 3D sources. It is the filter GraphManager::getSourceFilter
        finds (kind 0).

        What it keeps for all of them: an optional held image, which can be embedded in the saved
        file; a size specification; an input colour profile with its name; an image-info value; and
        a flags word (bit value 1: the held image is embedded; 4: skip the next colour-profile
        conversion of a freshly prepared image; bits 16 to 19 are never stored). Loading and
        preparing an image from a file is the subclasses' work: the source operations below answer
        neutral defaults here.

        The saved form adds to the "filter" element the attributes "isembedded" and "flags" and the
        children "thumbnail" (optional), "sizespec", "embeddedsource" and "inputprofile" (only with a
        held image). While a project undo snapshot is written the held image goes to the
        EmbeddedCache under the filter's global id instead of into the XML.

        Locks: the size specification's lock (the size lock) also guards the input profile, its name
        and the image-info value, since render threads read the profile while the user interface
        changes it. The held image and the flags are not locked. A second lock is kept for the
        subclasses (their processing lock).
    */
    class SourceFilter : public ImageGeneratorFilter
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<SourceFilter>;

        /** Flag bits. */
        enum Flags
        {
            embeddedFlag       = 1,
            skipConversionFlag = 4,
            transientFlagsMask = 0xF0000
        };

        SourceFilter (const juce::String& name, const juce::String& description);
        ~SourceFilter() override;

        //==============================================================================
        // XML

        /** The filter element with the source's attributes and children (see the class text). */
        int saveToXml (std::unique_ptr<juce::XmlElement>& out) override;

        /** Reads them back; 2 for null, else the first failing reader's code. */
        int loadFromXml (const juce::XmlElement* element) override;

        //==============================================================================
        // The source operations; subclasses override what they support.

        /** Points the source at a file: 0, or a code. */
        virtual int setImageFile (const juce::String& path, const juce::String& itemName,
                                  const juce::String& itemDisplayName, int flags, PropertyChangeContext* context) = 0;

        /** The source's file, empty when none. */
        virtual juce::String getImagePath() = 0;

        /** The size of the source's picture; here the project canvas's. */
        virtual int getSourceWidth();
        virtual int getSourceHeight();

        virtual void setResizePercent (int percent);
        virtual void setCropRect (int x, int y, int width, int height);
        virtual void setTransX (float x);
        virtual float getTransX();
        virtual void setTransY (float y);
        virtual float getTransY();
        virtual void relocateMissingFile();
        virtual void refreshGeometry();

        /** The scale at which the picture is prepared; 1 here. */
        virtual float getEffectiveScale();

        /** Records the picture's size. */
        virtual void setSourceSize (int width, int height) = 0;

        /** The PSD layer the source shows (empty: the merged picture, or not a PSD file). */
        virtual juce::String getItemName();
        virtual juce::String getItemDisplayName();

        /** Takes ownership of the image, replacing (and deleting) the held one, and sets flag bit
            value 1 to `embedded`. */
        virtual void setSourceImage (std::unique_ptr<XImage> image, bool embedded);

        /** The held image or null; still the filter's. */
        virtual XImage* getSourceImage();

        /** A new full-size copy of the held image (the caller's), or null. */
        virtual std::unique_ptr<XImage> getImageCopy();

        virtual int getSourceFlags();

        /** Stores the value with bits 16 to 19 cleared. */
        virtual void setSourceFlags (int value);

        /** Copies the information text into the record; nothing here. */
        virtual void getInfoText (ImageFileInfo& info);

        /** The source's answer to a query value; none here (no source answers one yet). */
        virtual juce::var query (int value)             { juce::ignoreUnused (value); return {}; }

        /** Takes over an image loader's information record; nothing here. */
        virtual void applyImageFileInfo (const ImageFileInfo* info);

        /** True when the last loaded file carried no metadata; false here. */
        virtual bool hasNoMetadata();

        /** The wildcard of the file chooser of the source's file property; empty here. */
        virtual juce::String getFileWildcard();

        /** Prepares the source picture for a render (the caller owns it); 8 here: nothing to prepare. */
        virtual int prepareImage (RenderContext* context, std::unique_ptr<XImage>& image, int preparationFlags);

        virtual void setDirty();

        /** A picture of the source fitted into size x size; null here. */
        virtual std::unique_ptr<XImage> createThumbnail (int size);

        /** The size of a width x height picture once it is rotated; unchanged here. */
        virtual void transformSize (float& width, float& height);

        /** A new copy of the input profile made by the colour management, or null without one. */
        virtual CMM::ICCProfileImpl::Ptr copyInputProfile();

        virtual void refreshInfoLabels();

        //==============================================================================
        /** The names the document code uses for the held image and the flags. */
        void setImage (std::unique_ptr<XImage> image, bool embedded) { setSourceImage (std::move (image), embedded); }
        XImage* getImage()                                            { return getSourceImage(); }
        int getFlags()                                                { return getSourceFlags(); }
        void setFlags (int value)                                     { setSourceFlags (value); }
        bool getFlagBit0()                                            { return (getSourceFlags() & embeddedFlag) != 0; }

        /** The held image's size when there is one, else the stored size. */
        void getImageSize (int& width, int& height);

        /** The size used while no image is held. */
        void setStoredSize (int width, int height) noexcept { storedWidth = width; storedHeight = height; }

        /** The image-info value (the colour mode of the loaded file), under the size lock. */
        void setImageInfoValue (int value);
        int getImageInfoValue() const;
        void setColourMode (int mode) { setImageInfoValue (mode); }

        //==============================================================================
        /** The size specification; its own lock is the size lock. */
        SizeSpec& getSizeSpec() noexcept              { return sizeSpec; }
        const SizeSpec& getSizeSpec() const noexcept  { return sizeSpec; }

        /** Copies a specification into the filter's. */
        void setSizeSpec (const SizeSpec& spec);

        /** The specification from a PSD resolution resource: width and height as given; the
            resolution of the record when its width unit is 1 or 2 (per centimetre: times 2.54,
            rounded), else 96; unit inch for width unit 1, cm for 2, else pixel; resampling. A null
            record changes nothing. */
        void setSizeFromPsdResolution (const PSDResolutionValues* resolution, int width, int height);

        //==============================================================================
        /** The input profile (not counted up for the caller), under the size lock. */
        CMM::ICCProfileImpl* getInputProfile() const;

        /** Replaces the input profile under the size lock; the name becomes the profile's
            description, or the given name for a null profile. */
        void setInputProfile (CMM::ICCProfileImpl* profile, const juce::String& name);

        /** The profile's name, "None" without a profile. */
        juce::String getInputProfileName() const;

        /** The size lock. */
        juce::CriticalSection& getSizeLock() const noexcept { return sizeSpec.getLock(); }

        /** The lock kept for the image-file subclasses. */
        juce::CriticalSection& getSourceLock() noexcept      { return sourceLock; }

    protected:
        /** Replaces the held image without touching the flags. */
        void replaceHeldImage (std::unique_ptr<XImage> image);

    private:
        int flags = 0;
        std::unique_ptr<XImage> heldImage;
        int imageInfoValue = 3;
        int storedWidth = 0, storedHeight = 0;
        SizeSpec sizeSpec;
        CMM::ICCProfileImpl::Ptr inputProfile;
        juce::String inputProfileName;
        juce::CriticalSection sourceLock;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceFilter)
    };
}
