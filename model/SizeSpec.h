#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** How large an object or the canvas is meant to be: a width and a height in pixels, a
        resolution in pixels per inch, the unit in which the user thinks of the size, whether
        resizing resamples, and whether the record has been set at all.

        The record has a lock of its own: get, set, assignment, equals and the two descriptions
        hold it, so a size set on the message thread is read consistently by render and loading
        threads. The single-field accessors, setResolution and the XML operations do not; callers
        that need consistency around them take getLock(). A copy gets a new lock.

        Units: 0 pixel, 1 cm, 2 mm, 3 inch, 4 percent (see the unit helpers below).
    */
    class SizeSpec
    {
    public:
        enum Unit { pixel = 0, centimetre = 1, millimetre = 2, inch = 3, percent = 4 };

        /** Pixel unit, width and height -1 (not set), 96 pixels per inch, resampling, not valid. */
        SizeSpec();

        /** The given values; not valid until set. */
        SizeSpec (double width, double height, double resolution, int unit, bool resample);

        /** Copies the six values; the copy has a lock of its own. */
        SizeSpec (const SizeSpec& other);

        /** Copies the six values (validity included) under this record's lock. */
        SizeSpec& operator= (const SizeSpec& other);

        ~SizeSpec();

        //==============================================================================
        /** The five values read together under the lock. */
        void get (double& width, double& height, double& resolution, int& unit, bool& resample) const;

        /** The record's values and validity as they were at one moment. */
        struct Snapshot
        {
            double width = -1.0, height = -1.0, resolution = 96.0;
            int unit = pixel;
            bool resample = true, valid = false;
        };

        /** The values and validity read together under the lock. */
        Snapshot snapshot() const;

        /** Stores the five values together under the lock and marks the record valid. */
        void set (double width, double height, double resolution, int unit, bool resample);

        /** True when width, height, unit, resolution and validity are equal (resampling is not
            compared). */
        bool equals (const SizeSpec& other) const;

        /** The record's lock, for callers that read several fields directly. */
        juce::CriticalSection& getLock() const noexcept   { return lock; }

        //==============================================================================
        int getUnit() const noexcept              { return unit; }
        double getWidth() const noexcept          { return width; }
        double getHeight() const noexcept         { return height; }
        double getResolution() const noexcept     { return resolution; }
        bool getResample() const noexcept         { return resample; }
        bool isValid() const noexcept             { return valid; }

        /** The size expressed in the unit (NaN for percent and unknown units). */
        double getDocumentWidth() const;
        double getDocumentHeight() const;

        /** Changes the resolution of a record in a physical unit; the pixel size stays, so the size
            in the unit follows the new resolution. A record in pixels keeps its resolution. */
        void setResolution (double newResolution, int recompute);

        //==============================================================================
        /** Adds a child "sizespec" with "widthinpixel", "heightinpixel", "unit", "dpi", "resample"
            and "valid" (numbers in the C locale, the shortest text that reads back exactly); 0, or 2
            for a null parent. */
        int writeXml (juce::XmlElement* parent) const;

        /** Reads the "sizespec" child back, each missing attribute keeping its value; 0 also when
            there is no such child; 2 for a null parent. */
        int readXml (const juce::XmlElement* parent);

        /** The same as writeXml and readXml, under the names the source filters use. */
        int saveToXml (juce::XmlElement* parent) const   { return writeXml (parent); }
        int loadFromXml (const juce::XmlElement* parent) { return readXml (parent); }

        //==============================================================================
        /** "Size: 1200x800 pixels Physical dimensions: 10.16x6.77 cm Resolution: 300", or for pixels
            "Size: 1200x800" (translated captions). */
        juce::String toDescription() const;

        /** "10.16x6.77 cm Resolution: 300", or for pixels "1200x800 pixels". */
        juce::String toShortDescription() const;

    private:
        double documentSize (double pixels) const;

        int unit = pixel;
        double width = -1.0, height = -1.0;
        double resolution = 96.0;
        bool resample = true;
        bool valid = false;
        mutable juce::CriticalSection lock;

        JUCE_LEAK_DETECTOR (SizeSpec)
    };

    //==============================================================================
    /** The unit table; every lookup of an unknown code falls back to the pixel row. */
    juce::String getUnitName (int unit);
    double getUnitMatchTolerance (int unit);
    int getUnitDefaultResolution (int unit);
    int getUnitDecimals (int unit);
    /** The resolution unit written into image files for the unit (1 per inch, 2 per centimetre). */
    juce::int16 getResolutionUnitCode (int unit);

    /** The first unit whose file resolution unit equals the value (1: pixel, 2: cm); pixel when
        none matches. */
    int unitForFileResolutionUnit (int fileResolutionUnit);

    /** The row index of a unit code, -1 for an unknown code. */
    int indexOfUnit (int unit);

    /** One combo item per unit in table order (only the lengths when asked): the unit name as
        text, code + 1 as item id. */
    void fillUnitCombo (juce::ComboBox& combo, bool physicalOnly);

    /** A length from one unit and resolution into another (through pixels; NaN for percent and
        unknown units). */
    double convertLength (double value, int fromUnit, double fromResolution, int toUnit, double toResolution);

    /** Pixels per inch when `pixels` cover `length` in the unit; 96 for pixel, percent and unknown. */
    double resolutionFromLength (double length, double pixels, int unit);

    /** A length in the unit as whole pixels, truncated toward zero; 0 for percent and unknown. */
    int lengthToPixels (double value, int unit, double resolution);
}
