#pragma once

#include "base/QuillJuce.h"
#include <cstdint>

namespace quill
{
    /*  Colour-space conversions shared by the kernels, the blend modes, the brush tools, the colour
        tools and the PSD code. All of them are pure functions: safe from any thread.

        Components are doubles 0-1, integers 0-255 or bytes 0-255 as each function says. Rounding is
        part of the contract (stored files and the HSL blend modes depend on it): byte results are
        truncated toward zero unless a function says it rounds.
    */

    /** The channel value of the HSL model for hue h (wrapped once into [0, 1]). */
    double hueToRgbChannel (double m1, double m2, double h) noexcept;

    /** HSL to RGB, all doubles 0-1. */
    void hslToRgb (double h, double s, double l, double& r, double& g, double& b) noexcept;

    /** HSL to RGB on integers 0-255; a hue of 255 or more is taken as 254; results truncated. */
    void hslToRgbBytes (int h, int s, int l, int& r, int& g, int& b) noexcept;

    /** RGB to HSL, all doubles 0-1. Pure red gives hue 1.0 (not 0): consumers wrap hue.
        A lightness of 0.001 or less gives all zeros. */
    void rgbToHsl (double r, double g, double b, double& h, double& s, double& l) noexcept;

    /** RGB to HSL on integers 0-255; results truncated. */
    void rgbToHslBytes (int r, int g, int b, int& h, int& s, int& l) noexcept;

    /** RGB bytes to CMYK bytes (rounded to nearest); black gives (0, 0, 0, 255). */
    void rgbToCmyk (uint8_t r, uint8_t g, uint8_t b, uint8_t& c, uint8_t& m, uint8_t& y, uint8_t& k) noexcept;

    /** CMYK bytes to RGB bytes (rounded to nearest). */
    void cmykToRgb (uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t& r, uint8_t& g, uint8_t& b) noexcept;

    /** An opaque colour from CMYK bytes. */
    juce::Colour cmykToColour (uint8_t c, uint8_t m, uint8_t y, uint8_t k) noexcept;

    /** The opaque colour obtained by adding the CMYK inks of two colours (each ink capped at 255);
        the inputs' alpha is ignored. */
    juce::Colour mixColoursSubtractive (juce::Colour a, juce::Colour b) noexcept;

    /** Degrees to radians in single precision (d / 180 x 3.1415927). */
    float degreesToRadians (float degrees) noexcept;

    /** Euclidean distance of two points, single precision. */
    float pointDistance (juce::Point<float> p, juce::Point<float> q) noexcept;
}
