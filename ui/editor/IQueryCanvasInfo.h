#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** What paints the canvas under a picture (the editor's owner supplies it). */
    class IQueryCanvasInfo
    {
    public:
        virtual ~IQueryCanvasInfo() = default;

        /** The project's preview scale (1.0 when forced to 1:1 or unset). */
        virtual double getPreviewScale() = 0;

        /** Draws the canvas background of the visible destination (surface pixels) whose source
            rectangle (canvas pixels) is given. */
        virtual void paintCanvas (juce::Component* owner, juce::Graphics& g, const juce::AffineTransform& viewTransform,
                                  juce::Rectangle<int> destination, juce::Rectangle<int> source) = 0;
    };
}
