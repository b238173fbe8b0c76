#pragma once

#include "base/QuillJuce.h"
#include "base/ResultCodes.h"

namespace quill
{
    class XImage;
    class RenderContext;

    /** The blend modes of blendImages. 1 to 23 are the layer modes the user picks by name;
        24 to 31 are the variants of the painting editor and the overlap-only forms. */
    enum BlendMode : int
    {
        blendNormal = 1,
        blendDissolve,
        blendDarken,
        blendMultiply,
        blendColorBurn,
        blendLinearBurn,
        blendLighten,
        blendScreen,
        blendColorDodge,
        blendLinearDodge,
        blendOverlay,
        blendSoftLight,
        blendHardLight,
        blendVividLight,
        blendLinearLight,
        blendPinLight,
        blendDifference,
        blendExclusion,
        blendHue,
        blendSaturation,
        blendColor,
        blendLuminosity,
        blendXor,               // 23, the last layer mode
        blendPaintMultiply,     // 24
        blendPaintNormal,       // 25, pin thumbnails and brush previews
        blendOverlapXor,        // 26
        blendErase,             // 27
        blendPaintDarken,       // 28
        blendPaintLighten,      // 29
        blendPaintScreen,       // 30
        blendOverlapOverlay     // 31
    };

    namespace BlendModes
    {
        constexpr int firstMode = blendNormal;
        constexpr int lastLayerMode = blendXor;
        constexpr int lastMode = blendOverlapOverlay;

        /** Result of blendImages for a mode it does not know. */
        constexpr int unknownModeResult = ResultCode::notApplicable;
        static_assert (unknownModeResult == 8);

        /** True for 1..31. */
        constexpr bool isValidMode (int mode) noexcept  { return mode >= firstMode && mode <= lastMode; }

        /** True for the layer modes 1..23. */
        constexpr bool isLayerMode (int mode) noexcept  { return mode >= firstMode && mode <= lastLayerMode; }

        /** The layer browser's label of a layer mode ("Color Burn"); empty for other modes. */
        juce::String getLayerLabel (int mode);

        /** The result filter's choice name of a layer mode ("ColorBurn"); empty for other modes. */
        juce::String getChoiceName (int mode);

        /** The 23 layer labels in mode order (index i is mode i + 1). */
        juce::StringArray getLayerLabels();

        /** The 23 result-filter choice names in mode order (index i is mode i + 1). */
        juce::StringArray getChoiceNames();
    }

    /** Composites `src` into `dest` with its top-left corner at (x, y) of the destination.

        - mode: a BlendMode; opacity in percent (values outside 0..100 are taken as the nearest end).
        - width, height: the part of the source to use, from its top-left corner; negative means the
          source's own size. The modes that composite through a whole-destination view of the source
          (Dissolve, Darken, the burn, dodge, light and HSL modes, Xor ...) always use the whole source.
        - The context is only asked whether the render was cancelled, by the modes that check; a
          cancelled call stops after the current row and leaves the rows done so far.
        - A fully transparent source pixel (or opacity 0) leaves the destination pixel unchanged,
          and an opaque source pixel at 100 % in Normal reproduces itself. Erase is the exception:
          it re-premultiplies the colour of every translucent pixel it meets, also at opacity 0.

        Returns 0 when done, cancelled, or when either image is null or has no pixel memory
        (nothing is drawn then), 8 for a mode outside 1..31 (nothing is drawn).
        No locks: callers on different threads must use different destinations. */
    int blendImages (XImage* dest, const XImage* src, int x, int y, int mode, float opacity,
                     RenderContext* renderContext = nullptr, int width = -1, int height = -1);

    /** blendImages with the Normal modes (1 and 25) computed one pixel at a time by their rule as
        written, where blendImages runs them eight pixels at a time: the reference the vector form
        is held to. Every other mode is blendImages itself. */
    int blendImagesPixelByPixel (XImage* dest, const XImage* src, int x, int y, int mode, float opacity,
                                 RenderContext* renderContext = nullptr, int width = -1, int height = -1);
}
