/*
 * Fills, copies, compares and stores the brush state of one stroke sample. The stream form carries
 * no field names, so writer and reader must keep the same order, and the reader is told the
 * version so that it can skip what older data lacks. The XML form finds each value by name and has
 * a fallback for each. An invalid state is stored as its flag alone, and reading it back changes
 * nothing but that flag. The brush name pointer is left out of both forms and of the comparison.
 */
#include "model/macro/StrokeState.h"
#include "foundation/XmlHelpers.h"

namespace quill
{
    void StrokeState::set (float width, float height, float newTransparency, float newRotation,
                           int newPixelSource, int newBrushIndex, int newBlendingMode) noexcept
    {
        brushWidth = width;
        brushHeight = height;
        transparency = newTransparency;
        rotation = newRotation;
        pixelSource = newPixelSource;
        brushIndex = newBrushIndex;
        blendingMode = newBlendingMode;
        isValid = true;
        // A reused state must not carry the previous sample's pen into this one, so setPenState
        // has to be called after set, not before it.
        pressure = 0.5f;
        tiltX = tiltY = 0.0f;
        eraser = false;
        activeBrushes = nullptr;
    }

    StrokeState StrokeState::copyWithoutPen() const noexcept
    {
        auto copy = *this;
        copy.tiltX = copy.tiltY = 0.0f;
        copy.pressure = 0.5f;
        // The pointer does not own its list, so a copy kept beyond the replay could otherwise
        // dangle.
        copy.activeBrushes = nullptr;
        return copy;
    }

    // Takes no version: the full layout is written, which a reader must read as state version 7.
    void StrokeState::writeToStream (juce::OutputStream& out) const
    {
        out.writeBool (isValid);
        if (! isValid)
            return;

        out.writeFloat (brushWidth);
        out.writeFloat (brushHeight);
        out.writeFloat (transparency);
        out.writeFloat (rotation);
        out.writeInt (pixelSource);
        out.writeInt (brushIndex);
        // The bits travel as a signed int and come back through the uint32 cast: opaque black,
        // 0xff000000, is written as -16777216 and read as the same colour.
        out.writeInt ((int) colour.getARGB());
        out.writeFloat (tiltX);
        out.writeFloat (tiltY);
        out.writeFloat (pressure);
        out.writeBool (eraser);
        out.writeFloat (scatter);
        out.writeInt (blendingMode);
    }

    void StrokeState::readFromStream (juce::InputStream& in, int stateVersion)
    {
        isValid = in.readBool();
        if (! isValid)
            return;

        brushWidth = in.readFloat();
        brushHeight = in.readFloat();
        transparency = in.readFloat();
        rotation = in.readFloat();
        pixelSource = in.readInt();
        brushIndex = in.readInt();
        colour = juce::Colour ((juce::uint32) in.readInt());

        // In a stream of version 3 or older these bytes belong to whatever follows, so reading
        // them would shift everything after. The pen values then stay as the object held them.
        if (stateVersion > 3)
        {
            tiltX = in.readFloat();
            tiltY = in.readFloat();
            pressure = in.readFloat();
        }

        // Fields a stream lacks get fixed values from here on: version 5 yields its own eraser,
        // scatter 0 and blending mode 25.
        eraser = stateVersion >= 5 ? in.readBool() : false;
        scatter = stateVersion >= 6 ? in.readFloat() : 0.0f;
        blendingMode = stateVersion >= 7 ? in.readInt() : 25;
    }

    void StrokeState::saveToXml (juce::XmlElement& parent) const
    {
        auto* e = parent.createNewChildElement ("strokestate");
        e->setAttribute ("isvalid", isValid ? 1 : 0);
        if (! isValid)
            return;

        e->setAttribute ("brushWidth", (double) brushWidth);
        e->setAttribute ("brushHeight", (double) brushHeight);
        e->setAttribute ("transparency", (double) transparency);
        e->setAttribute ("rotation", (double) rotation);
        e->setAttribute ("pixelSource", pixelSource);
        e->setAttribute ("brushIndex", brushIndex);
        e->setAttribute ("color", juce::String::toHexString ((int) colour.getARGB()));
        e->setAttribute ("tiltx", (double) tiltX);
        e->setAttribute ("tilty", (double) tiltY);
        e->setAttribute ("pressure", (double) pressure);
        e->setAttribute ("eraser", eraser ? 1 : 0);
        e->setAttribute ("scatter", (double) scatter);
        e->setAttribute ("blendingmode", blendingMode);
    }

    void StrokeState::loadFromXml (const juce::XmlElement& parent)
    {
        const auto* e = getChildByNameIgnoringCase (&parent, "strokestate");
        if (e == nullptr)
            return;

        isValid = getIntAttributeIgnoringCase (e, "isvalid", 0) != 0;
        if (! isValid)
            return;

        // Attributes missing from this group keep the state's current value, as does the eraser;
        // tilt, pressure, scatter and blending mode fall back to constants instead.
        brushWidth = (float) getDoubleAttributeIgnoringCase (e, "brushWidth", brushWidth);
        brushHeight = (float) getDoubleAttributeIgnoringCase (e, "brushHeight", brushHeight);
        transparency = (float) getDoubleAttributeIgnoringCase (e, "transparency", transparency);
        rotation = (float) getDoubleAttributeIgnoringCase (e, "rotation", rotation);
        pixelSource = getIntAttributeIgnoringCase (e, "pixelSource", pixelSource);
        brushIndex = getIntAttributeIgnoringCase (e, "brushIndex", brushIndex);
        // A missing colour becomes opaque black, not the current colour.
        colour = juce::Colour ((juce::uint32) getAttributeIgnoringCase (e, "color", "ff000000").getHexValue32());
        tiltX = (float) getDoubleAttributeIgnoringCase (e, "tiltx", 0.0);
        tiltY = (float) getDoubleAttributeIgnoringCase (e, "tilty", 0.0);
        pressure = (float) getDoubleAttributeIgnoringCase (e, "pressure", 0.5);
        eraser = getIntAttributeIgnoringCase (e, "eraser", eraser ? 1 : 0) != 0;
        scatter = (float) getDoubleAttributeIgnoringCase (e, "scatter", 0.0);
        blendingMode = getIntAttributeIgnoringCase (e, "blendingmode", 25);
    }

    bool StrokeState::operator== (const StrokeState& o) const noexcept
    {
        // Floats are compared exactly, so a NaN in one of them makes a state differ even from
        // itself.
        return brushWidth == o.brushWidth && brushHeight == o.brushHeight && transparency == o.transparency
            && rotation == o.rotation && pixelSource == o.pixelSource && brushIndex == o.brushIndex
            && isValid == o.isValid && colour == o.colour && tiltX == o.tiltX && tiltY == o.tiltY
            && pressure == o.pressure && eraser == o.eraser && scatter == o.scatter && blendingMode == o.blendingMode;
    }
}
