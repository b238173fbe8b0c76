/*
 * Holds a size in pixels with a resolution and a unit, and converts lengths between units by way
 * of pixels and inches. The pixel size is what is stored; the size in the unit is computed on
 * request, so setResolution alters it without touching the pixels. Reading, setting, comparing and
 * describing a whole record happen under its lock, while the XML functions work on the fields
 * directly. The unit lookups at the end answer from one constant table.
 */
#include "model/SizeSpec.h"
#include "model/NumberFormatting.h"
#include "base/ResultCodes.h"

#include "foundation/XmlHelpers.h"
#include "model/PropertyText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace quill
{
    namespace
    {
        struct UnitRow
        {
            int code;
            const char* name;
            double matchTolerance;
            juce::int16 fileResolutionUnit;
            bool physical;
            int defaultResolution;
            int decimals;
        };

        // Row order matters: rowFor falls back to the first row, unitForFileResolutionUnit returns
        // the first match, and the combo lists the rows as they stand. The codes must stay equal
        // to SizeSpec::Unit, because documentSize and the conversions switch on that enum.
        constexpr UnitRow unitTable[] =
        {
            { 0, "pixel",   1.0, 1, false,  1, 0 },
            { 1, "cm",      0.5, 2, true,  96, 2 },
            { 2, "mm",      0.5, 2, true,  96, 1 },
            { 3, "inch",    0.5, 1, true,  96, 3 },
            { 4, "percent", 0.5, 1, false,  1, 2 },
        };

        const UnitRow& rowFor (int unit) noexcept
        {
            for (auto& row : unitTable)
                if (row.code == unit)
                    return row;

            return unitTable[0];
        }

        constexpr double quietNaN = std::numeric_limits<double>::quiet_NaN();

        /** The shortest text that reads back as the same double, in the C locale. (The class
            library's own conversion for attributes follows the process's C++ locale.) */
        juce::String formatExact (double value)
        {
            // The shortest form of a double needs at most 24 characters, so the buffer is long
            // enough. to_chars writes no terminating zero, which is why the length is passed on.
            char buffer[40];
            auto result = std::to_chars (buffer, buffer + sizeof (buffer), value);
            return juce::String (buffer, (size_t) (result.ptr - buffer));
        }

        // An absent attribute gives nullopt rather than an empty string, so readXml can keep the
        // old field in the first case and parse the text in the second.
        std::optional<juce::String> attribute (const juce::XmlElement* element, const char* name)
        {
            auto index = findAttributeIgnoringCase (element, name);
            if (index < 0)
                return std::nullopt;
            return element->getAttributeValue (index);
        }
    }

    //==============================================================================
    SizeSpec::SizeSpec() = default;

    SizeSpec::SizeSpec (double w, double h, double r, int u, bool rs)
        : unit (u), width (w), height (h), resolution (r), resample (rs)
    {
    }

    SizeSpec::SizeSpec (const SizeSpec& other)
    {
        // Locking the source is enough, since no other thread can reach a record that is still
        // being constructed.
        const juce::ScopedLock sl (other.lock);
        unit = other.unit; width = other.width; height = other.height;
        resolution = other.resolution; resample = other.resample; valid = other.valid;
    }

    SizeSpec& SizeSpec::operator= (const SizeSpec& other)
    {
        if (&other == this)
            return *this;

        // The other record is read under its own lock, then written under this one; the two locks
        // are never held together, so two records assigned to each other cannot deadlock.
        SizeSpec copy (other);

        const juce::ScopedLock sl (lock);
        unit = copy.unit; width = copy.width; height = copy.height;
        resolution = copy.resolution; resample = copy.resample; valid = copy.valid;
        return *this;
    }

    SizeSpec::~SizeSpec() = default;

    void SizeSpec::get (double& w, double& h, double& r, int& u, bool& rs) const
    {
        const juce::ScopedLock sl (lock);
        w = width; h = height; r = resolution; u = unit; rs = resample;
    }

    SizeSpec::Snapshot SizeSpec::snapshot() const
    {
        const juce::ScopedLock sl (lock);
        return { width, height, resolution, unit, resample, valid };
    }

    void SizeSpec::set (double w, double h, double r, int u, bool rs)
    {
        const juce::ScopedLock sl (lock);
        width = w; height = h; resolution = r; unit = u; resample = rs;
        valid = true;
    }

    bool SizeSpec::equals (const SizeSpec& other) const
    {
        if (&other == this)
            return true;

        // Copied first for the same reason as in the assignment. The doubles are compared exactly,
        // so a NaN field makes a record differ even from its own copy, although comparing it with
        // itself returns true above.
        SizeSpec copy (other);

        const juce::ScopedLock sl (lock);
        return width == copy.width && height == copy.height && unit == copy.unit
                && resolution == copy.resolution && valid == copy.valid;
    }

    //==============================================================================
    double SizeSpec::documentSize (double pixels) const
    {
        // 1200 pixels at 300 per inch are 4 inches, 10.16 cm or 101.6 mm. For the pixel unit the
        // quotient goes unused, so the resolution has no influence there.
        const double inches = pixels / resolution;

        switch (unit)
        {
            case pixel:      return pixels;
            case centimetre: return inches * 2.54;
            case millimetre: return inches * 25.4;
            case inch:       return inches;
            default:         return quietNaN;
        }
    }

    double SizeSpec::getDocumentWidth() const    { return documentSize (width); }
    double SizeSpec::getDocumentHeight() const   { return documentSize (height); }

    void SizeSpec::setResolution (double newResolution, int recompute)
    {
        // Either value gives the same result: 1200 pixels at 300 are 4 inches, and after a change
        // to 150 they are still 1200 pixels but 8 inches.
        juce::ignoreUnused (recompute);

        // Only the pixel unit stops here; a record in percent does take the new resolution.
        if (unit == pixel)
            return;

        // Computing the pixels back from the document size at the old resolution only reproduces
        // them (with rounding noise), so the pixel size is kept exactly either way.
        resolution = newResolution;
    }

    //==============================================================================
    int SizeSpec::writeXml (juce::XmlElement* parent) const
    {
        if (parent == nullptr)
            return ResultCode::nullArgument;

        // The parent owns the new element. A second call on the same parent appends another one
        // instead of replacing the first.
        auto* child = parent->createNewChildElement ("sizespec");
        child->setAttribute ("widthinpixel", formatExact (width));
        child->setAttribute ("heightinpixel", formatExact (height));
        child->setAttribute ("unit", unit);
        child->setAttribute ("dpi", formatExact (resolution));
        child->setAttribute ("resample", resample ? 1 : 0);
        child->setAttribute ("valid", valid ? 1 : 0);
        return 0;
    }

    int SizeSpec::readXml (const juce::XmlElement* parent)
    {
        if (parent == nullptr)
            return ResultCode::nullArgument;

        auto* child = getChildByNameIgnoringCase (parent, "sizespec");
        if (child == nullptr)
            return 0;

        // Each field is taken over on its own, so an element with only "dpi" changes the
        // resolution and nothing else. The unit is stored as parsed: a code such as 9 gets the
        // pixel row's name from the table, but NaN from documentSize.
        if (auto t = attribute (child, "widthinpixel"))   width = PropertyText::parseDouble (*t);
        if (auto t = attribute (child, "heightinpixel"))  height = PropertyText::parseDouble (*t);
        if (auto t = attribute (child, "unit"))           unit = parseLeadingInt (*t);
        if (auto t = attribute (child, "dpi"))            resolution = PropertyText::parseDouble (*t);
        if (auto t = attribute (child, "resample"))       resample = PropertyText::parseBool (*t);
        if (auto t = attribute (child, "valid"))          valid = PropertyText::parseBool (*t);
        return 0;
    }

    //==============================================================================
    juce::String SizeSpec::toDescription() const
    {
        // Held until the text is complete, so that pixels, unit and resolution belong to the same
        // moment; the size getters called below take no lock themselves.
        const juce::ScopedLock sl (lock);

        if (unit == pixel)
            return juce::translate ("Size") + ": " + juce::String (width) + "x" + juce::String (height);

        return juce::translate ("Size") + ": " + juce::String (juce::roundToInt (width)) + "x"
                 + juce::String (juce::roundToInt (height)) + " pixels "
                 + juce::translate ("Physical dimensions") + ": "
                 + formatNumber (getDocumentWidth(), 2) + "x" + formatNumber (getDocumentHeight(), 2)
                 + " " + getUnitName (unit) + " "
                 + juce::translate ("Resolution") + ": " + juce::String (juce::roundToInt (resolution));
    }

    juce::String SizeSpec::toShortDescription() const
    {
        const juce::ScopedLock sl (lock);

        if (unit == pixel)
            return juce::String (width) + "x" + juce::String (height) + " pixels";

        return formatNumber (getDocumentWidth(), 2) + "x" + formatNumber (getDocumentHeight(), 2)
                 + " " + getUnitName (unit) + " "
                 + juce::translate ("Resolution") + ": " + juce::String (juce::roundToInt (resolution));
    }

    //==============================================================================
    juce::String getUnitName (int unit)               { return rowFor (unit).name; }
    double getUnitMatchTolerance (int unit)           { return rowFor (unit).matchTolerance; }
    int getUnitDefaultResolution (int unit)           { return rowFor (unit).defaultResolution; }
    int getUnitDecimals (int unit)                    { return rowFor (unit).decimals; }
    juce::int16 getResolutionUnitCode (int unit)      { return rowFor (unit).fileResolutionUnit; }

    int unitForFileResolutionUnit (int fileResolutionUnit)
    {
        // Several rows share a value, so the way back is not exact: mm is written as 2 and returns
        // as cm, while inch and percent are written as 1 and return as pixel.
        for (auto& row : unitTable)
            if (row.fileResolutionUnit == fileResolutionUnit)
                return row.code;

        return unitTable[0].code;
    }

    int indexOfUnit (int unit)
    {
        // Unlike rowFor, this lets the caller recognise an unknown code, so the result has to be
        // tested before it serves as an index.
        for (int i = 0; i < (int) std::size (unitTable); ++i)
            if (unitTable[i].code == unit)
                return i;

        return -1;
    }

    void fillUnitCombo (juce::ComboBox& combo, bool physicalOnly)
    {
        // Ids are shifted by one because a ComboBox reserves id 0 for "nothing selected"; the unit
        // code is the selected id minus 1. With physicalOnly the ids are 2, 3 and 4, so they do
        // not match the positions in the list.
        for (auto& row : unitTable)
            if (row.physical || ! physicalOnly)
                combo.addItem (row.name, row.code + 1);
    }

    double convertLength (double value, int fromUnit, double fromResolution, int toUnit, double toResolution)
    {
        // 10.16 cm at 300 become 1200 pixels, which at 150 make 8 inches. Each resolution matters
        // only if the unit on its side is a physical one. Percent to percent gives NaN as well,
        // not the value itself.
        double pixels;

        switch (fromUnit)
        {
            case SizeSpec::pixel:      pixels = value; break;
            case SizeSpec::centimetre: pixels = value / 2.54 * fromResolution; break;
            case SizeSpec::millimetre: pixels = value / 25.4 * fromResolution; break;
            case SizeSpec::inch:       pixels = value * fromResolution; break;
            default:                   return quietNaN;
        }

        switch (toUnit)
        {
            case SizeSpec::pixel:      return pixels;
            case SizeSpec::centimetre: return pixels / toResolution * 2.54;
            case SizeSpec::millimetre: return pixels / toResolution * 25.4;
            case SizeSpec::inch:       return pixels / toResolution;
            default:                   return quietNaN;
        }
    }

    double resolutionFromLength (double length, double pixels, int unit)
    {
        // The length is brought to inches and the pixels are divided by it: 1200 pixels over 10.16
        // cm, which is 4 inches, give 300. A length of 0 with a positive pixel count gives
        // infinity.
        switch (unit)
        {
            case SizeSpec::centimetre: return pixels / (length / 2.54);
            case SizeSpec::millimetre: return pixels / (length / 25.4);
            case SizeSpec::inch:       return pixels / length;
            default:                   return 96.0;
        }
    }

    int lengthToPixels (double value, int unit, double resolution)
    {
        double pixels;

        switch (unit)
        {
            case SizeSpec::pixel:      pixels = value; break;
            case SizeSpec::centimetre: pixels = value / 2.54 * resolution; break;
            case SizeSpec::millimetre: pixels = value / 25.4 * resolution; break;
            case SizeSpec::inch:       pixels = value * resolution; break;
            // An int has no NaN, so 0 stands here for what convertLength reports as NaN.
            default:                   return 0;
        }

        // Out-of-range or NaN lengths give 0 rather than an undefined conversion.
        if (! std::isfinite (pixels) || std::abs (pixels) >= 2147483647.0)
            return 0;

        // The cast drops the fraction: 1 cm at 96 is about 37.8 pixels and returns 37.
        return (int) pixels;
    }
}
