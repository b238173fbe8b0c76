#pragma once

#include "ui/editor/ImageViewer.h"
#include "shell/widgets/Frame.h"
#include "styledb/IThumbnailLoaderListener.h"
#include "styledb/StyleDBVisitor.h"

namespace quill
{
    class CategoryTreeItem;

    /** Counts what a category holds: styles and built-in filters (presets not), and the
        categories below the one the count starts at. */
    class ComputeContentInfoOnCategory : public StyleDBVisitor
    {
    public:
        explicit ComputeContentInfoOnCategory (CategoryTreeItem* startNode) : start (startNode) {}

        void visitNode (CategoryTreeItem* node) override;
        void visitStyle (StyleDBGraphicsStyle*) override            { ++styles; }
        void visitBuiltInFilter (StyleDBBuiltInFilter*) override    { ++styles; }

        int categories = 0, styles = 0;

    private:
        CategoryTreeItem* start;
    };

    /** The panel of the style browser frame that describes the node selected last: for an item
        its thumbnail, name, author, link, description and icons (utility filter, processing
        time); for a category its thumbnail and what it contains; else "No item to display.".

        A thumbnail the item has not loaded yet is requested from the loading thread. Its answer
        is copied on that thread and posted to the panel (never a call that waits for the message
        thread, which may itself be waiting for the loader at shut-down); an answer to a replaced
        request is dropped.
    */
    class StyleInfoWidget : public juce::Component,
                            public IThumbnailLoaderListener
    {
    public:
        StyleInfoWidget();
        ~StyleInfoWidget() override;

        /** Null: "No item to display."; an item node: its facts; a category: its contents. */
        void showItem (CategoryTreeItem* node);

        void setPartsVisible (bool show);

        /** The viewer's copy: null gives a blank 200 x 200 image, a larger one is drawn into
            200 x 200 (its aspect not kept), a smaller one is copied as it is. */
        static std::unique_ptr<XImage> makeShownCopy (const XImage* image);

        /** Shows the image (a copy); callable from any thread (another thread posts it). */
        void showImage (const XImage* image);

        //==============================================================================
        void thumbnailLoaded (const XImage* image, IThumbnailRequest* request) override;
        void forgetRequest (IThumbnailRequest* request) override;

        bool isRequestPending() const;

        void resized() override;
        void paint (juce::Graphics& g) override;

        //==============================================================================
        juce::Label& getTitleLabel() noexcept               { return titleLabel; }
        juce::Label& getNameLabel() noexcept                { return nameLabel; }
        juce::Label& getAuthorLabel() noexcept              { return authorLabel; }
        juce::Label& getLinkLabel() noexcept                { return linkLabel; }
        juce::Label& getDescriptionLabel() noexcept         { return descriptionLabel; }
        juce::Label& getNoItemLabel() noexcept              { return noItemLabel; }
        juce::Component& getImageFrame() noexcept           { return imageFrame; }
        ImageViewer& getImageViewer() noexcept              { return imageViewer; }
        juce::Button& getUtilityIcon() noexcept             { return *utilityIcon; }
        /** Processing-time classes 2 to 6. */
        juce::Button& getTimeIcon (int timeClass)           { return *timeIcons[juce::jlimit (0, 4, timeClass - 2)]; }

        /** The panel's text when nothing is selected. */
        static constexpr const char* noItemText = "No item to display.";

    private:
        void showItemInfo (CategoryTreeItem* node);
        void showCategoryInfo (CategoryTreeItem* node);
        void setViewerImage (std::unique_ptr<XImage> image);
        void cancelPendingRequest();

    public:
        // The panel listens to the link label's mouse.
        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;

    private:
        juce::Label titleLabel { {}, "Style Info" };
        ImageViewer imageViewer;
        Frame<ImageViewer> viewerFrame { imageViewer, 0, true, true };
        Frame<Frame<ImageViewer>> imageFrame { viewerFrame, 0, true, false };
        std::unique_ptr<juce::DrawableButton> utilityIcon;
        std::unique_ptr<juce::DrawableButton> timeIcons[5];
        juce::Label linkLabel, nameLabel, authorLabel, descriptionLabel;
        juce::Label noItemLabel;

        // The serial of the pending request (0: none) and the number of the shown item, which an
        // answer must still match when it arrives on the message thread.
        mutable juce::CriticalSection requestLock;
        juce::uint64 pendingSerial = 0;
        int shownGeneration = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StyleInfoWidget)
    };
}
