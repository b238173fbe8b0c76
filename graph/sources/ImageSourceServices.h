#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"

namespace quill
{
    class BaseImageSourceFilter;
    class Property;
    class XImage;
    class RenderContext;
    namespace CMM { class ICCProfileImpl; }

    /** The options of the canvas-size-and-style-rescale question. */
    struct CanvasSizeOptions
    {
        int canvasSizeHandling = 2;
        bool rescaleStyles = false;
        bool offerRescaleStyles = false;
        bool dontDisplayAgain = false;
    };

    /** What image sources need of the program above the graph: the application shell's canvas-size
        question and global events, the document's project folder, active object and style rescale,
        the preferences' image size limit, and colour management's conversions. Installed by the
        application; with nothing installed no question is asked, no event is sent, images are not
        limited and not converted, no profile is known by name, and there is no project. All calls
        are made on the message thread except convertImage and the size limit, which render
        threads call. */
    class IImageSourceServices
    {
    public:
        virtual ~IImageSourceServices() = default;

        /** Shows the canvas-size question (unless it is switched off), keeping the user's choices
            in the options. */
        virtual void askCanvasSizeQuestion (CanvasSizeOptions& options) = 0;

        /** Switches the question on or off; answers the previous setting. */
        virtual bool setCanvasSizeQuestionEnabled (bool enabled) = 0;

        /** Rescales the style of the project's object from the old to the new size. */
        virtual void rescaleStyle (BaseImageSourceFilter& source, int oldWidth, int oldHeight, int newWidth, int newHeight) = 0;

        /** Tells the application's global listeners that a property of the source changed. */
        virtual void broadcastSourceChange (BaseImageSourceFilter& source, Property* property) = 0;

        /** The folder of the current project file; empty without a saved project. */
        virtual juce::String getProjectFolder() = 0;

        /** The name of the active object, or none without one. */
        virtual std::optional<juce::String> getActiveObjectName() = 0;

        /** The preferences' largest image side (0: no limit). */
        virtual int getMaximumImageSide() = 0;

        /** Converts the image in place from the profile to the working space (when colour
            management is on). */
        virtual void convertImage (XImage& image, CMM::ICCProfileImpl& profile, RenderContext* context) = 0;

        /** A new profile of a known profile name, or null. */
        virtual juce::ReferenceCountedObjectPtr<CMM::ICCProfileImpl> createProfileByName (const juce::String& name) = 0;
    };

    /** The installed services. */
    struct ImageSourceServices : ServiceSlot<ImageSourceServices, IImageSourceServices> {};

    /** Scales the image down so that its longer side fits the preferences' largest image side;
        unchanged when it fits, when there is no limit or no image. */
    void limitImageSize (std::unique_ptr<XImage>& image);

    /** The file-chooser filter text of one entry: "description|pattern". */
    juce::String makeFileFilterString (const juce::String& description, const juce::String& pattern);
}
