/*
 * Gives the objects of a 3-D scene their id, their saved attributes and their part in rendering.
 * Saving and loading run the Object base first and go on to the 3-D attributes only when it
 * answers 0. Rendering here only triggers the style's computation through the result filter's
 * first output pin.
 */
#include "document/threed/Object3D.h"
#include "document/threed/ThreeDAttributes.h"
#include "graph/result/ResultFilter.h"
#include "model/FilterInfo.h"
#include "model/pins/OutputPin.h"
#include <atomic>

namespace quill
{
    namespace
    {
        // Shared by every Object3D in the process; atomic, so objects built on different threads
        // draw different ids.
        std::atomic<int> idCounter { 1 };
    }

    Object3D::Object3D (Scene* owningScene)
        : Object (nullptr)
    {
        // fetch_add answers the value before the addition: the first object gets 1 + 10 = 11 and
        // leaves 11 in the counter, so the next one gets 21.
        id = idCounter.fetch_add (10) + 10;
        setCategory (4);
        setScene (owningScene);
    }

    Object3D::~Object3D() = default;

    int Object3D::getDescriptor (FilterInfo* descriptor)
    {
        if (descriptor == nullptr)
            return ResultCode::nullArgument;

        descriptor->name = getName();
        descriptor->description = "3D object";
        return 0;
    }

    int Object3D::saveToXml (juce::XmlElement& e)
    {
        if (auto code = Object::saveToXml (e); code != 0)
            return code;

        using namespace ThreeDAttributes;
        e.setAttribute ("fileObjectOrderNr", fileObjectOrderNr);
        e.setAttribute ("type", type);
        e.setAttribute ("id", id);
        e.setAttribute ("drawPriority", drawPriority);
        writeFloat (e, "maxNormalBreak", maxNormalBreak);
        e.setAttribute ("state", state);
        writeFloats (e, "Position", position.m, 16);
        writeFloats (e, "originalPos", originalPos.m, 16);
        writeVector (e, "colourOverlay", colourOverlay);
        return 0;
    }

    int Object3D::loadFromXml (const juce::XmlElement& e)
    {
        if (auto code = Object::loadFromXml (e); code != 0)
            return code;

        using namespace ThreeDAttributes;
        // Falls back to -1, whereas the fields below fall back to the value they already hold.
        fileObjectOrderNr = readInt (e, "fileObjectOrderNr", -1);
        // A saved number replaces the whole bit set, including the bits a subclass constructor
        // added.
        type = readInt (e, "type", type);
        id = readInt (e, "id", id);
        drawPriority = readInt (e, "drawPriority", drawPriority);
        maxNormalBreak = readFloat (e, "maxNormalBreak", maxNormalBreak);
        state = readInt (e, "state", state);
        readFloats (e, "Position", position.m, 16);
        readFloats (e, "originalPos", originalPos.m, 16);
        readVector (e, "colourOverlay", colourOverlay);
        return 0;
    }

    int Object3D::renderSelf (const XImage*& out, const juce::Rectangle<int>*)
    {
        // Cleared first, so the caller gets null whether or not there is a style to run.
        out = nullptr;

        if (auto* result = getResultFilter())
            if (auto* pin = result->getOutputPin (0))
                pin->getPreviewImage();   // makes the style compute; the picture itself is not used

        return 0;
    }
}
