/*
 * Applies a style to a picture off screen and returns the result as a new picture.
 * renderStyleXmlOnImage builds a private object around a copy of the picture, loads and rescales
 * the style, optionally applies a preset, and passes the result filter's first output pin to
 * renderPinPicture. The steps depend on each other: the source must be set before the style loads,
 * and the preset applied before rendering.
 */
#include "ui/publish/StyleRendering.h"
#include "document/DocumentState.h"
#include "document/Object2D.h"
#include "document/CanvasSetup.h"
#include "graph/RenderManager.h"
#include "graph/RenderTargetContext.h"
#include "graph/RenderTargetRegistry.h"
#include "graph/result/ResultFilter.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "model/pins/ImageOutputPin.h"
#include "styledb/StyleDBPreset.h"

namespace quill
{
    std::unique_ptr<XImage> renderPinPicture (OutputPin* pin, IRenderTargetContext* target)
    {
        auto* imagePin = dynamic_cast<ImageOutputPin*> (pin);
        if (imagePin == nullptr)
            return nullptr;
        // Rendering comes first; the area and the result are read from the pin afterwards.
        renderPinSynchronously (imagePin, target);
        auto area = imagePin->getOutputArea();
        // A pin that knows no area of its own (no canvas) is taken at the target's size.
        if ((! area.has_value() || area->isEmpty()) && target != nullptr)
        {
            int w = 0, h = 0;
            target->getTargetSize (w, h);
            area = juce::Rectangle<int> (w, h);
        }
        if (! area.has_value() || area->isEmpty())
            return nullptr;
        return imagePin->getResult (area);
    }

    std::unique_ptr<XImage> renderStyleXmlOnImage (const juce::XmlElement* style, const XImage& image, StyleDBItem* preset)
    {
        const int w = image.getWidth();
        if (style == nullptr || w <= 0 || image.getHeight() <= 0)
            return nullptr;

        double longerSide = 0;
        if (auto* canvas = getCurrentCanvasSetup())
            longerSide = juce::jmax (canvas->getWidth(), canvas->getHeight());
        // Without a canvas the style keeps its own size.
        const double factor = longerSide > 0 ? (double) w / longerSide : 1.0;

        // Target, registration and object are destroyed in reverse order, so the target outlives
        // everything that refers to it.
        RenderTargetContextFixedImpl target (w, w, 1.0f);
        const ThreadRenderTargetRegistry::Scope registration (&target);
        Object2D::Ptr object (new Object2D (true, &target));
        object->declarePropertiesNow();
        auto* source = object->getImageSource();
        if (source == nullptr)
            return nullptr;
        source->setSourceImage (XImage::copy (&image, nullptr), true);

        const juce::Rectangle<int> area (0, 0, w, image.getHeight());
        if (object->loadStyleFromXml (style, &area) != 0)
            return nullptr;
        object->rescaleStyle (factor);
        object->rebuildLayers();

        // The preset goes to the first filter of complexKind only. An entry of another type, or
        // one without XML, is skipped and the style renders unchanged.
        if (auto* p = dynamic_cast<StyleDBPreset*> (preset))
            if (auto* record = p->getPreset(); record != nullptr && record->getXml() != nullptr)
                if (auto* graph = object->getGraphManager())
                    for (int i = 0; i < graph->getNumFilters(); ++i)
                        if (auto* f = graph->getFilter (i); f != nullptr && f->getKind() == GenericFilter::complexKind)
                        {
                            f->applyPresetXml (record->getXml());
                            break;
                        }

        if (auto* graph = object->getGraphManager())
            graph->setRenderTargetContext (&target);
        object->setPosX (0);
        object->setPosY (0);
        object->invalidateSource();
        auto* result = object->getResultFilter();
        return result != nullptr ? renderPinPicture (result->getOutputPin (0), &target) : nullptr;
    }
}
