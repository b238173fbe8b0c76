#pragma once

#include "model/SmartImage.h"
#include "model/pins/OutputPin.h"

namespace quill
{
    class InputPin;

    /** A tile of an InputImage: it has no memory until it is first read or written, and then
        fills itself once by asking its source pin for exactly its own rectangle. It never asks
        again, not even after a transparent fill gave its memory back.
    */
    class InputImageData : public SmartImageData
    {
    public:
        /** A tile at (x, y) of width x height whose pixels come from the source's rectangle at
            (x, y) counted from `sourceOrigin`. */
        InputImageData (OutputPin* source, juce::Point<int> sourceOrigin, int x, int y, int width, int height);
        ~InputImageData() override;

        /** Loads first, then reads. */
        juce::uint32 getPixelARGB (int x, int y) override;

        /** Without memory and not yet loaded: allocates it zeroed and copies in the source's
            answer for the tile's rectangle (a null answer leaves the tile transparent). */
        void ensurePixels() override;

        /** Loads, so that a copy holds the source's pixels. */
        void prepareForCopy() override;

        /** True once the tile asked its source. */
        bool hasLoaded() const noexcept { return loaded; }

    protected:
        bool mayHoldContent() const noexcept override { return pixels != nullptr || ! loaded; }

    private:
        OutputPin::Ptr source;
        const juce::Point<int> sourceOrigin;
        bool loaded = false;
    };

    //==============================================================================
    /** The image at the source of a filter's input pin, computed upstream tile by tile as it is
        visited: a filter that reads its input at scattered places makes one per computation,
        reads it and deletes it, and only the tiles it touched are computed. It reflects the source
        as it was when each tile was first touched.
    */
    class InputImage : public SmartImage
    {
    public:
        /** Null for a null pin, a pin without source, a source without output area or with an
            empty one, and (logged) an area with a side above 65535 pixels. */
        static std::unique_ptr<InputImage> create (InputPin* pin);

        ~InputImage() override;

    private:
        InputImage (OutputPin* source, juce::Rectangle<int> area);
    };
}
