#pragma once

// Golden pictures of components: a component painted as the screenshot tests paint it, over the
// background they choose, optionally in a look and feel of its own with the pinned typeface, and
// compared with tests/data/<folder>/<name>.png (see GoldenImages.h).

#include "tests/kit/GoldenImages.h"
#include "tests/kit/PinnedTypeface.h"
#include "tests/kit/SharedDisplay.h"
#include <type_traits>

namespace quill::test
{
    /** What a component's picture is painted over. */
    enum class PictureBackground
    {
        white,          ///< white, as paintOverWhite paints it
        windowColour,   ///< the colour the component finds for juce::ResizableWindow::backgroundColourId
        none            ///< nothing: the component's own snapshot, clear wherever it does not paint
    };

    /** The component as it stands, painted over the background into a picture of its size. */
    inline XImage pictureOf (juce::Component& c, PictureBackground background = PictureBackground::white)
    {
        switch (background)
        {
            case PictureBackground::white:
                return XImage (paintOverWhite (c));

            case PictureBackground::windowColour:
            {
                juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
                juce::Graphics g (image);
                g.fillAll (c.findColour (juce::ResizableWindow::backgroundColourId));
                c.paintEntireComponent (g, true);
                return XImage (image);
            }

            case PictureBackground::none:
                break;
        }
        return XImage (c.createComponentSnapshot (c.getLocalBounds(), false));
    }

    /** Compares the component's picture with tests/data/<folder>/<name>.png. With a look and feel
        class, the component is painted in a look of its own of that class, its texts in the pinned
        typeface (and given back its inherited look after); without one, in the look it has. */
    template <typename LookAndFeelClass = void>
    void expectPicture (juce::Component& c, const juce::String& folder, const juce::String& name,
                        PictureBackground background = PictureBackground::white, int tolerance = 3)
    {
        if constexpr (std::is_void_v<LookAndFeelClass>)
        {
            expectMatchesGolden (pictureOf (c, background), folder, name, tolerance);
        }
        else
        {
            LookAndFeelClass look;
            usePinnedTypeface (look);
            c.setLookAndFeel (&look);
            expectMatchesGolden (pictureOf (c, background), folder, name, tolerance);
            c.setLookAndFeel (nullptr);
        }
    }
}
