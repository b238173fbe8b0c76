#pragma once

#include "foundation/XImage.h"

namespace quill
{
    /** One cell of a thumbnail browser: a caption band over a square picture.

        The cell keeps its own copy of the picture and a cell image of exactly innerSize x innerSize
        made from it, so painting only blits. A loader thread may call setImage and rebuildCellImage,
        which is why both images sit behind the cell lock and the caption behind its own.
    */
    class ThumbnailComponent : public juce::Component
    {
    public:
        /** A cell showing a copy of the image (none for null) under the caption. */
        ThumbnailComponent (const XImage* image, const juce::String& caption);
        ~ThumbnailComponent() override;

        /** Draws the outline; called at the end of paint. */
        virtual void paintDecorations (juce::Graphics& g);

        /** A copy of the caption. */
        virtual juce::String getCaption() const;

        /** Keeps a copy of the image (none for null); callers rebuild the cell image afterwards. */
        void setImage (const XImage* image, bool repaint);

        /** The kept picture, not a copy (valid until the next setImage). */
        const XImage* getImage() const;

        void setCaption (const juce::String& text, bool repaint);

        /** Stores the cell width and rebuilds the cell image (unless width and picture are
            unchanged since the last rebuild: the image would come out the same). */
        void setCellWidth (int width);
        int getCellWidth() const noexcept                   { return cellWidth; }

        /** Makes the cell image anew: the picture fitted and centred in the inner square over
            transparent white, or a grey "?" without a picture. */
        void rebuildCellImage();

        /** The cell image (valid until the next rebuild). */
        const XImage* getCellImage() const noexcept         { return cellImage.get(); }
        int getInnerSize() const noexcept                   { return innerSize; }

        /** Selecting a cell deselects the other cells of the same parent. */
        void setSelected (bool flag);
        bool isSelected() const noexcept                    { return selected; }

        void setShowsDetails (bool flag) noexcept           { showsDetails = flag; }
        bool getShowsDetails() const noexcept               { return showsDetails; }

        int getCaptionHeight() const noexcept               { return captionHeight; }
        int getBorder() const noexcept                      { return border; }

        void setCaptionFontHeight (float height) noexcept   { captionFontHeight = height; }
        void setCaptionMinScale (float scale) noexcept      { captionMinScale = scale; }

        void paint (juce::Graphics& g) override;

    protected:
        /** Image slots of the cell kinds built on this one; deleted with the cell. */
        std::unique_ptr<XImage> extraImages[4];

        /** Guards sourceImage and cellImage. */
        mutable juce::CriticalSection lock;

    private:
        std::unique_ptr<XImage> sourceImage, cellImage;
        juce::String caption;
        mutable juce::CriticalSection captionLock;
        int cellWidth = 100, border = 5, captionHeight = 26, innerSize = 90;
        bool selected = false, showsDetails = false;
        float captionFontHeight = -1.0f, captionMinScale = 0.7f;
        bool cellImageStale = true;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThumbnailComponent)
    };
}
