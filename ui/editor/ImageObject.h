#pragma once

#include "ui/editor/DisplayObject.h"
#include "foundation/XImage.h"

namespace quill
{
    /** The destination (surface pixels) and source (image pixels) of an image drawn through a
        transform onto a surface: the visible part of each. */
    struct VisibleImageArea
    {
        juce::Rectangle<float> destination, source;

        /** The image rectangle mapped by `d` and clipped to the surface, and the surface mapped back
            and clipped to the image. */
        static VisibleImageArea find (juce::Rectangle<float> imageBounds, const juce::AffineTransform& d,
                                      juce::Rectangle<float> surfaceBounds);
    };

    /** Fills a rectangle with a checkerboard of 8 x 8 squares, light grey (0xFFD3D3D3) and white,
        counted from the rectangle's top-left corner. */
    void fillCheckerboard (juce::Graphics& g, juce::Rectangle<int> area);

    /** A picture, drawn scaled through the view, with an optional overlay drawn unscaled at surface
        pixel (5, 5) and an optional checkerboard behind it. */
    class ImageObject : public DisplayObject
    {
    public:
        ImageObject() = default;

        /** Shows (and by default owns) the image. */
        explicit ImageObject (XImage* imageToShow) noexcept : image (imageToShow) {}

        ~ImageObject() override;

        void paint (juce::Graphics& g, const juce::AffineTransform& viewTransform, const float* repaintHint) override;
        juce::Rectangle<float> getBounds() const override;

        /** The picture (may be null). */
        virtual XImage* getImage() const  { return image; }

        /** Replaces the picture; an owned previous picture is deleted. */
        void setImage (XImage* newImage);
        /** Whether the object deletes its picture. */
        void setOwnsImage (bool shouldOwn) noexcept  { ownsImage = shouldOwn; }
        bool getOwnsImage() const noexcept           { return ownsImage; }

        /** Replaces the overlay (owned from then on); the previous one is deleted when asked, else
            handed back to whoever keeps it. */
        void setOverlayImage (XImage* overlay, bool deleteOld);
        XImage* getOverlayImage() const noexcept  { return overlayImage; }

        /** Whether a checkerboard is drawn behind the picture. */
        void setCheckerboard (bool shouldDraw) noexcept  { checkerboard = shouldDraw; }

        /** The transform and rounded destination/source size ratios of the last paint. */
        const juce::AffineTransform& getLastTransform() const noexcept  { return lastTransform; }
        int getLastScaleX() const noexcept  { return lastScaleX; }
        int getLastScaleY() const noexcept  { return lastScaleY; }

    protected:
        XImage* image = nullptr;
        bool ownsImage = true;
        XImage* overlayImage = nullptr;
        bool checkerboard = false;
        juce::AffineTransform lastTransform;
        int lastScaleX = 0, lastScaleY = 0;
    };

    /** The picture a painting editor or image viewer shows and tools paint into: an image object
        named "backgroundimage". */
    class BackgroundImageObject : public ImageObject
    {
    public:
        /** The name every background image object has. */
        static constexpr const char* objectName = "backgroundimage";

        explicit BackgroundImageObject (XImage* imageToShow) : ImageObject (imageToShow)  { name = objectName; }
    };
}
