#pragma once

#include "base/QuillJuce.h"
#include "foundation/XImage.h"
#include <memory>
#include <vector>

namespace quill
{
    class Viewport2D;
    class Variation;
    class CanvasSetup;

    /** One composition of the unstyled picture for a frame's before viewport. Everything it reads
        of the document (source pictures, positions, modes, opacities, the background) is copied on
        the message thread when it is made, so the builder thread never touches live objects. */
    class BuildBeforeImageCommand
    {
    public:
        enum Flags { rebuild = 1, copyView = 2 };

        /** One object's share: its source picture at (x, y), its blending mode and opacity 0..1. */
        struct Layer
        {
            std::unique_ptr<XImage> source;
            int x = 0, y = 0, blendingMode = 1;
            float opacity = 1.0f;
        };

        /** Copies what the composition needs from the canvas and the variation's 2-D objects. */
        BuildBeforeImageCommand (CanvasSetup& canvas, Variation& variation, Viewport2D& before, Viewport2D& main, int mode);

        /** A command over prepared layers and a background (tests). */
        BuildBeforeImageCommand (std::unique_ptr<XImage> background, std::vector<Layer> layers,
                                 Viewport2D& before, Viewport2D& main, int mode);

        /** Composes the picture, hands it to the before viewport and posts the completion.
            `shouldStop` is asked between objects. */
        void execute (const std::function<bool()>& shouldStop);

        /** The view kernel a layer blending mode composes with (Normal, Darken, Multiply, Lighten
            have view forms); other modes as they are. */
        static int getViewBlendMode (int blendingMode) noexcept;

        /** The composition alone (no viewports touched). */
        std::unique_ptr<XImage> compose (const std::function<bool()>& shouldStop) const;

    private:
        std::unique_ptr<XImage> background;
        std::vector<Layer> layers;
        juce::Component::SafePointer<Viewport2D> before, main;
        int mode = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuildBeforeImageCommand)
    };
}
