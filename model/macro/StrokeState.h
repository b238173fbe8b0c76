#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** The brush state of one recorded stroke sample, as the painting tools fill it and the macro
        player hands it back to them. A plain value; only meaningful while isValid is set. */
    struct StrokeState
    {
        float brushWidth = 0.0f, brushHeight = 0.0f, transparency = 0.0f, rotation = 0.0f;
        int pixelSource = 9;
        int brushIndex = -1;
        bool isValid = false;
        juce::Colour colour { (juce::uint32) 0 };
        float tiltX = 0.0f, tiltY = 0.0f;
        float pressure = 0.5f;
        bool eraser = false;
        /** Set only while a stroke is replayed: the names of the brushes of its stroke start. */
        const juce::StringArray* activeBrushes = nullptr;
        float scatter = 0.0f;
        /** Painting blend mode (25 Normal). */
        int blendingMode = 25;

        /** Makes the state valid with these values; pen values back to pressure 0.5 and no tilt,
            no eraser, no active brushes (colour and scatter stay). */
        void set (float width, float height, float newTransparency, float newRotation,
                  int newPixelSource, int newBrushIndex, int newBlendingMode) noexcept;

        void setPenState (float newPressure, float newTiltX, float newTiltY) noexcept
        {
            pressure = newPressure; tiltX = newTiltX; tiltY = newTiltY;
        }

        void setColour (juce::Colour c) noexcept                    { colour = c; }
        void setBrushSize (float width, float height) noexcept      { brushWidth = width; brushHeight = height; }
        void setRotation (float r) noexcept                         { rotation = r; }
        void setTransparency (float t) noexcept                     { transparency = t; }
        int getBlendingMode() const noexcept                        { return blendingMode; }

        /** A copy without the pen values: no tilt, pressure 0.5, no active brushes. */
        StrokeState copyWithoutPen() const noexcept;

        /** Stream form: bool valid, then (when valid) the values in declaration order; a reader
            of state version v finds pen values only when v > 3, the eraser when v >= 5, scatter
            when v >= 6 and the blending mode when v >= 7. */
        void writeToStream (juce::OutputStream& out) const;
        void readFromStream (juce::InputStream& in, int stateVersion);

        /** The child element "strokestate" of the parent. */
        void saveToXml (juce::XmlElement& parent) const;
        /** Reads the parent's child "strokestate"; a missing child leaves the state as it is. */
        void loadFromXml (const juce::XmlElement& parent);

        bool operator== (const StrokeState& other) const noexcept;
    };
}
