/*
 * Puts a text on the canvas by way of a text source at the head of the object's graph. loadContent
 * gives the object a blank picture of canvas size and its layers, while loadImageFile hands the
 * text to the source and returns what it draws. Here setText merely stores the text; it reaches
 * the source in loadImageFile.
 */
#include "document/TextObject.h"
#include "document/CanvasSetup.h"
#include "document/DocumentState.h"
#include "graph/sources/TextSourceFilter.h"
#include "model/FilterInfo.h"
#include "model/FilterProperty.h"

namespace quill
{
    TextObject::TextObject (IRenderTargetContext* context)
        : Object2D (false, context)
    {
        setCategory (65);
        createSource (TextSourceFilter::typeIndex, "Text Object");
        clearPropertyGroups();
    }

    TextObject::Ptr TextObject::create()
    {
        Ptr o (new TextObject());
        o->declarePropertiesNow();
        return o;
    }

    int TextObject::loadContent()
    {
        auto* canvas = getCurrentCanvasSetup();
        const int w = canvas != nullptr ? (int) canvas->getScaledWidth() : 0;
        const int h = canvas != nullptr ? (int) canvas->getScaledHeight() : 0;

        // The casts cut off fractions, so a scaled width of 0.8 fails like a missing canvas.
        if (w < 1 || h < 1)
            return ResultCode::failed;

        auto image = std::make_unique<XImage> (w, h, true);

        if (auto* source = getImageSource())
        {
            source->setSourceImage (XImage::copy (image.get(), nullptr), false);
            source->invalidate();
            // Comes last, once the source holds the canvas-sized picture.
            getGraphManager()->updateSizeDependents();
        }

        ensureLayers();
        return 0;
    }

    // The path is ignored; the picture is made from the text member.
    std::unique_ptr<XImage> TextObject::loadImageFile (const juce::String&)
    {
        auto* source = dynamic_cast<TextSourceFilter*> (getSourceFilter());

        if (source == nullptr)
            return nullptr;

        if (auto* property = source->getProperty (TextSourceFilter::textIndex))
            if (auto* value = property->asStringProperty())
            {
                // The value is set before the source is told, so that it finds the new text.
                value->setValue (text);
                source->propertyChanged (TextSourceFilter::textIndex, nullptr);
            }

        std::unique_ptr<XImage> image;

        if (source->createTextImage (image) != 0 || image == nullptr || source->drawText (image.get()) != 0)
            return nullptr;

        return image;
    }

    int TextObject::getDescriptor (FilterInfo* descriptor)
    {
        if (descriptor == nullptr)
            return ResultCode::nullArgument;

        descriptor->name = descriptor->description = "Text properties";
        return 0;
    }
}
