/*
 * A cell turns its picture into a square image sized for the current cell width, and paint draws
 * that ready image between the background and the caption. Changing the picture only marks the
 * square image stale; setCellWidth or rebuildCellImage has to follow before the new picture shows.
 * Until the first rebuild there is no square image and the cell paints without one. Pictures and
 * caption have separate locks, so reading the caption does not wait for a rebuild.
 */
#include "ui/thumbnails/ThumbnailComponent.h"

namespace quill
{
    namespace
    {
        std::unique_ptr<XImage> copyOf (const XImage* image)
        {
            if (image == nullptr)
                return {};
            return image->createCopy (image->getWidth(), image->getHeight(), juce::Graphics::highResamplingQuality, nullptr);
        }
    }

    ThumbnailComponent::ThumbnailComponent (const XImage* image, const juce::String& text)
        : sourceImage (copyOf (image)), caption (text)
    {
    }

    ThumbnailComponent::~ThumbnailComponent() = default;

    juce::String ThumbnailComponent::getCaption() const
    {
        const juce::ScopedLock sl (captionLock);
        return caption;
    }

    // The lock is released before repaint is called, as in setImage.
    void ThumbnailComponent::setCaption (const juce::String& text, bool shouldRepaint)
    {
        {
            const juce::ScopedLock sl (captionLock);
            caption = text;
        }
        if (shouldRepaint)
            repaint();
    }

    void ThumbnailComponent::setImage (const XImage* image, bool shouldRepaint)
    {
        {
            const juce::ScopedLock sl (lock);
            sourceImage = copyOf (image);
            // Without this mark, setCellWidth with an unchanged width would return early and keep
            // the old picture.
            cellImageStale = true;
        }
        if (shouldRepaint)
            repaint();
    }

    const XImage* ThumbnailComponent::getImage() const
    {
        const juce::ScopedLock sl (lock);
        return sourceImage.get();
    }

    void ThumbnailComponent::setCellWidth (int width)
    {
        {
            const juce::ScopedLock sl (lock);
            // Every layout pass comes here for every cell; a cell whose width and picture did
            // not change would be rebuilt to the same pixels.
            if (width == cellWidth && cellImage != nullptr && ! cellImageStale)
                return;
            cellWidth = width;
        }
        rebuildCellImage();
    }

    void ThumbnailComponent::rebuildCellImage()
    {
        const juce::ScopedLock sl (lock);
        // A width of 100 with a border of 5 leaves 90; the lower limit of 1 keeps the image from
        // getting a zero or negative size in very narrow cells.
        innerSize = juce::jmax (1, cellWidth - 2 * border);
        cellImage = std::make_unique<XImage> (innerSize, innerSize, true);
        cellImageStale = false;

        auto view = cellImage->getImage();
        juce::Graphics g (view);
        g.fillAll (juce::Colours::white.withAlpha (0.0f));
        const juce::Rectangle<float> square (0.0f, 0.0f, (float) innerSize, (float) innerSize);

        if (sourceImage != nullptr)
        {
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (sourceImage->getImage(), square, juce::RectanglePlacement::centred);
        }
        else
        {
            g.setColour (juce::Colours::grey);
            g.setFont ((float) innerSize);
            g.drawFittedText ("?", square.toNearestInt(), juce::Justification::centred, 1, 0.7f);
        }
    }

    void ThumbnailComponent::setSelected (bool flag)
    {
        selected = flag;
        repaint();

        // Only direct children of the same parent are searched, and children of other types are
        // skipped. The others' flag is cleared directly, and a cell without a parent changes just
        // itself.
        if (flag)
            if (auto* parent = getParentComponent())
                for (auto* child : parent->getChildren())
                    if (auto* other = dynamic_cast<ThumbnailComponent*> (child); other != nullptr && other != this && other->selected)
                    {
                        other->selected = false;
                        other->repaint();
                    }
    }

    void ThumbnailComponent::paint (juce::Graphics& g)
    {
        {
            // Restores colour, opacity and font at the end of the block, so paintDecorations
            // starts from the state paint was given.
            const juce::Graphics::ScopedSaveState state (g);
            const auto w = (float) cellWidth, ch = (float) captionHeight;

            const auto background = selected
                ? juce::Colours::orange.overlaidWith (juce::Colours::aliceblue.withAlpha (0.5f))
                                       .overlaidWith (juce::Colours::lightgrey.withAlpha (0.6f))
                : juce::Colours::white.overlaidWith (juce::Colours::aliceblue.withAlpha (0.5f)).withAlpha (0.5f);
            g.setColour (background);
            // The cell is as high as its width plus the caption band: 100 + 26 = 126 by default.
            g.fillRoundedRectangle (0.0f, 0.0f, w, w + ch, 3.0f);

            g.setColour (selected ? juce::Colours::orange.withAlpha (0.3f) : juce::Colours::white.withAlpha (0.7f));
            g.fillRoundedRectangle (0.0f, 0.0f, w, ch, 3.0f);

            g.setColour (juce::Colours::grey.withAlpha (0.2f));
            // Two pixels high from ch - 1, the line straddles the lower edge of the caption band
            // (25 to 27 for a band of 26).
            g.fillRect (0.0f, ch - 1.0f, w, 2.0f);

            // The colour set before has an alpha of 0.2, which would otherwise fade the picture
            // too.
            g.setOpacity (1.0f);
            {
                // Held while drawing, so a rebuild on a loader thread cannot replace the image
                // halfway. With the defaults it lands at (5, 31) and ends at 121, leaving the
                // border of 5 below it.
                const juce::ScopedLock sl (lock);
                if (cellImage != nullptr)
                    g.drawImageAt (cellImage->getImage(), border, border + captionHeight);
            }

            g.setColour (juce::Colours::black);
            // A height of -1 means the font already set in the graphics context is kept.
            if (captionFontHeight != -1.0f)
                g.setFont (captionFontHeight);
            g.drawFittedText (getCaption(), 5, 2, cellWidth - 10, captionHeight - 4, juce::Justification::centred, 2, captionMinScale);
        }
        paintDecorations (g);
    }

    // Uses the component's real bounds, whereas paint works from cellWidth. The half-pixel inset
    // puts the centre of the stroke just inside each edge.
    void ThumbnailComponent::paintDecorations (juce::Graphics& g)
    {
        g.setColour (juce::Colours::grey.withAlpha (0.2f));
        g.drawRoundedRectangle (0.5f, 0.5f, (float) getWidth() - 1.0f, (float) getHeight() - 1.0f, 3.0f, 2.0f);
    }
}
