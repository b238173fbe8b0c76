#pragma once

#include "ui/editor/ImageViewer.h"
#include "ui/editor/RubberBandRectangle.h"

namespace quill
{
    class ViewportFrame;

    /** The quick-start guide: one page image in the user's language (English when there is none for
        it) in an image viewer, with two clickable zones: "dontshow" (stops the guide from showing
        again) and "close". */
    class HelpSurface : public juce::Component,
                        public ImageViewerListener,
                        public juce::FileDragAndDropTarget
    {
    public:
        explicit HelpSurface (ViewportFrame& owner);
        ~HelpSurface() override;

        /** Loads the page the first time, else scrolls back to the top left; then fits it. */
        void showGuide();

        /** Loads the page again (the language changed). */
        void reloadGuide();

        bool isPageLoaded() const noexcept              { return pageLoaded; }
        /** The language code of the shown page ("EN", ...); empty before it was loaded. */
        const juce::String& getPageLanguage() const noexcept  { return pageLanguage; }
        ImageViewer& getViewer() noexcept               { return viewer; }
        /** "dontshow" or "close". */
        DisplayObject* getZone (const juce::String& name) const;

        /** Files dropped on the guide go to this callback (the content opens them). */
        std::function<void (const juce::StringArray&)> onFilesDropped;

        void resized() override;
        void displayObjectClicked (ImageViewer* viewer, DisplayObject* object) override;
        bool isInterestedInFileDrag (const juce::StringArray&) override   { return true; }
        void filesDropped (const juce::StringArray& files, int x, int y) override;

    private:
        void loadPage();

        ViewportFrame& owner;
        ImageViewer viewer;
        juce::ReferenceCountedObjectPtr<NotPaintedRectangle> dontShow, close;
        bool pageLoaded = false;
        juce::String pageLanguage;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpSurface)
    };
}
