/*
 * Passes a payload from the generator input to a single output pin without computing anything
 * itself. The pin type given at construction decides both which pin createPins makes and which
 * branch process takes, so the two switches must cover the same kinds. Images and vector fields
 * are fetched for an area; the other kinds are handed over whole.
 */
#include "model/generators/VirtualSourceFilter.h"
#include "model/pins/CurveOutputPin.h"
#include "model/pins/PaletteOutputPin.h"
#include "model/pins/StrokesOutputPin.h"
#include "model/pins/MeshOutputPin.h"
#include "model/pins/VectorFieldOutputPin.h"

namespace quill
{
    VirtualSourceFilter::VirtualSourceFilter (PinType type, const juce::String& name, const juce::String& description)
        : GeneratorFilter (name, description), pinType (type)
    {
        // pinType is set by now, and virtual calls made from here reach this class's overrides,
        // which they would not do from the base constructor. Overrides of a further subclass would
        // not be reached.
        initialize();
    }

    VirtualSourceFilter::~VirtualSourceFilter() = default;

    void VirtualSourceFilter::createPins()
    {
        OutputPin::Ptr pin;

        switch (pinType.kind)
        {
            case PinType::image:        pin = new ImageOutputPin (this, "Output"); break;
            case PinType::curve:        pin = new CurveOutputPin (this, "Curve"); break;
            case PinType::palette:      pin = new PaletteOutputPin (this, "Palette"); break;
            case PinType::strokes:      pin = new StrokesOutputPin (this, "Strokes"); break;
            case PinType::vectorField:  pin = new VectorFieldOutputPin (this, "VectorField"); break;
            case PinType::mesh:         pin = new MeshOutputPin (this, "Mesh"); break;
            // Leaves before the null pin is used below; process then finds no output pin and
            // answers missingInput.
            default:                    return;
        }

        // The kind and format are set first, so the pin already has its final type when it joins
        // the filter.
        pin->setType (pinType.kind, pinType.format);
        addOutputPin (pin.get());
    }

    // With no property 0 the size mode is -1, so a bypassed image filter without a connected input
    // stores an empty 320 x 320 image.
    void VirtualSourceFilter::declareProperties() {}

    // The output element is left untouched, and loading accepts null because it never looks at its
    // argument.
    int VirtualSourceFilter::saveToXml (std::unique_ptr<juce::XmlElement>&)
    {
        return ok;
    }

    int VirtualSourceFilter::loadFromXml (const juce::XmlElement*)
    {
        return ok;
    }

    // Replaces the base's count, which is 0 while the input is connected. It matches the one unit
    // process reports; change both together.
    int VirtualSourceFilter::getWorkPixelCount (const Area&)
    {
        return 1;
    }

    int VirtualSourceFilter::process (RenderContext* context)
    {
        auto* output = getOutputPin (0);
        auto* input = getGeneratorInput();

        if (output == nullptr || input == nullptr)
            return missingInput;

        switch (pinType.kind)
        {
            // In each branch, an output pin of another class than the kind expects is skipped and
            // the answer is still ok.
            case PinType::image:
                if (auto* imagePin = dynamic_cast<ImageOutputPin*> (output))
                {
                    auto fetch = getFetchArea (context);

                    // Without an image neither the store nor the hand-over runs, unlike the curve,
                    // palette, strokes and mesh branches, which pass on whatever they get.
                    if (auto image = input->getResult (fetch))
                    {
                        // What an image pin answers is its cache item's pixels: this pin reads
                        // them from there rather than keep a second copy.
                        if (auto source = input->getSource(); auto* from = dynamic_cast<ImageOutputPin*> (source.get()))
                            imagePin->storeImagePassedOn (image.get(), fetch, *from);
                        else
                            imagePin->storeImage (image.get(), fetch);

                        // Comes after either way of storing, since it concerns the image the pin
                        // has just stored.
                        imagePin->handOverStoredImage (image);
                    }
                }
                break;

            case PinType::curve:
                if (auto* curvePin = dynamic_cast<CurveOutputPin*> (output))
                    curvePin->setCurve (getInputCurve (input), context);
                break;

            case PinType::palette:
                if (auto* palettePin = dynamic_cast<PaletteOutputPin*> (output))
                    palettePin->setPalette (getInputPalette (input));
                break;

            case PinType::strokes:
                if (auto* strokesPin = dynamic_cast<StrokesOutputPin*> (output))
                    strokesPin->setStrokes (getInputStrokes (input));
                break;

            case PinType::vectorField:
                if (auto* fieldPin = dynamic_cast<VectorFieldOutputPin*> (output))
                {
                    // One area serves both the fetch and the store, so the field is stored for the
                    // region it was requested for.
                    auto fetch = getFetchArea (context);

                    if (auto field = getInputVectorField (input, fetch))
                        fieldPin->setVectorField (field.get(), fetch, context);
                }
                break;

            case PinType::mesh:
                if (auto* meshPin = dynamic_cast<MeshOutputPin*> (output))
                    meshPin->setMesh (getInputMesh (input));
                break;

            default:
                break;
        }

        if (! RenderContext::isCancelled (context))
            RenderContext::reportProgress (context, 1);

        return ok;
    }
}
