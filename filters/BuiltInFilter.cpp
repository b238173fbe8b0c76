#include "filters/BuiltInFilter.h"
#include "filters/BuiltInImageGenerator.h"
#include "filters/PropertyDeclarations.h"
#include "foundation/DialogService.h"
#include "foundation/MessageBoxes.h"
#include <cstdio>

namespace quill
{
    BuiltInFilter::BuiltInFilter (const juce::String& name, const juce::String& description, int index)
        : GenericFilter (name, description)
    {
        setTypeIndex (index);
    }

    void BuiltInFilter::createPins()
    {
        addImageInput ("Input");
        addImageOutput ("Output");
    }

    void BuiltInFilter::addImageInput (const juce::String& name)
    {
        InputPin::Ptr in (new InputPin (this, name));
        in->setType (PinType::image, 1);
        addInputPin (in.get());
    }

    void BuiltInFilter::addImageOutput (const juce::String& name)
    {
        ImageOutputPin::Ptr out (new ImageOutputPin (this, name));
        out->setType (PinType::image, 1);
        addOutputPin (out.get());
    }

    float BuiltInFilter::getRenderCost (const Area& area)
    {
        return GenericFilter::getRenderCost (area) * costConstant;
    }

    int BuiltInFilter::runOnTestImage (XImage&)   { return 1; }

    int BuiltInFilter::runOnTestImage()
    {
        auto image = createCalibrationImage();
        return runOnTestImage (*image);
    }

    std::unique_ptr<XImage> BuiltInFilter::createCalibrationImage()
    {
        auto image = std::make_unique<XImage> (1000, 1000, false);
        fillImage (*image, juce::Colours::white, nullptr);

        for (int y = 0; y < image->getHeight(); ++y)
        {
            auto* row = image->getLine (y);
            for (int x = 0; x < image->getWidth(); ++x)
                if (x % 5 == 0 || y % 5 == 0)
                    row[x] = 0xff000000u;
        }
        return image;
    }

    double BuiltInFilter::measureCostConstant()
    {
        return measureCostConstantOf ([this] (XImage& image) { return runOnTestImage (image); });
    }

    double BuiltInFilter::measureCostConstantOf (const std::function<int (XImage&)>& runOnTestImage)
    {
        auto image = createCalibrationImage();

        const auto start = juce::Time::getHighResolutionTicks();
        const int runs = juce::jmax (1, runOnTestImage (*image));
        const auto ms = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) * 1000.0;

        const double reference = measureRenderSpeed();
        return reference > 0.0 ? (ms / runs) / reference : 0.0;
    }

    juce::String BuiltInFilter::formatCostConstantMessage (double ratio)
    {
        char text[64];
        std::snprintf (text, sizeof (text), "%lf", ratio);
        return juce::String ("Calculated time multiplier constant is: ") + juce::String (text);
    }

    namespace
    {
        double showCostConstant (double ratio)
        {
            getDialogService().showMessageBox (juce::MessageBoxIconType::InfoIcon, productName,
                                               BuiltInFilter::formatCostConstantMessage (ratio), "OK", nullptr);
            return ratio;
        }
    }

    double showCostConstantCalibration (BuiltInFilter& filter)
    {
        return showCostConstant (filter.measureCostConstant());
    }

    double showCostConstantCalibration (BuiltInImageGenerator& generator)
    {
        return showCostConstant (generator.measureCostConstant());
    }

    //==============================================================================
    std::unique_ptr<XImage> BuiltInFilter::pullInput (int inputIndex, juce::Rectangle<int> rectangle)
    {
        auto* pin = getInputPin (inputIndex);
        if (pin == nullptr || rectangle.isEmpty())
            return nullptr;
        return pin->getResult (rectangle);
    }

    void BuiltInFilter::storeResult (const XImage& image, juce::Rectangle<int> rectangle)
    {
        if (auto* out = dynamic_cast<ImageOutputPin*> (getOutputPin (0)))
            out->storeImage (&image, rectangle);
    }

    void BuiltInFilter::storeResult (std::unique_ptr<XImage>& image, juce::Rectangle<int> rectangle)
    {
        if (image == nullptr)
            return;

        if (auto* out = dynamic_cast<ImageOutputPin*> (getOutputPin (0)))
        {
            out->storeImage (image.get(), rectangle);
            out->handOverStoredImage (image);
        }
    }

    int BuiltInFilter::reportFailure (int code)
    {
        notifyFilterMessage (0, code, failureText);
        return code;
    }

    Property* BuiltInFilter::declareInt (const juce::String& name, int value, int minimum, int maximum,
                                         const juce::String& description, bool sizeDependent)
    {
        return addProperty (declared::intProperty (name, value, minimum, maximum, description, sizeDependent));
    }

    Property* BuiltInFilter::declareBool (const juce::String& name, bool value, const juce::String& description)
    {
        return addProperty (declared::boolProperty (name, value, description));
    }

    Property* BuiltInFilter::declareDouble (const juce::String& name, double value, double minimum, double maximum,
                                            const juce::String& description, bool sizeDependent)
    {
        return addProperty (new Property (Property::doubleType,
                                          new FilterProperty<double> (minimum, maximum, value, name, description, sizeDependent, name),
                                          true));
    }

    Property* BuiltInFilter::declareEnum (const juce::String& name, const juce::StringArray& items,
                                          const juce::String& description, const juce::String& key)
    {
        return addProperty (declared::enumProperty (name, items, description, key));
    }

    Property* BuiltInFilter::declareColour (const juce::String& name, juce::Colour value, const juce::String& description)
    {
        return addProperty (declared::colourProperty (name, value, description));
    }

    int BuiltInFilter::enumIndex (int index) const                                 { return declared::enumIndex (*this, index); }
    juce::Colour BuiltInFilter::colourValue (int index, juce::Colour fallback) const { return declared::colourValue (*this, index, fallback); }

    void BuiltInFilter::setVisible (int index, bool visible)
    {
        if (auto* p = getProperty (index))
            p->setListed (visible);
    }

    bool BuiltInFilter::isInputConnected (int inputIndex)
    {
        auto* pin = getInputPin (inputIndex);
        return pin != nullptr && pin->isConnected();
    }

    GenericFilter::Area BuiltInFilter::inputSourceArea (int inputIndex)
    {
        auto* pin = getInputPin (inputIndex);
        auto source = pin != nullptr ? pin->getSource() : nullptr;
        return source != nullptr ? source->getOutputArea() : Area();
    }

    GenericFilter::Area BuiltInFilter::objectArea()
    {
        auto* g = getGraphManager();
        auto* source = g != nullptr ? g->getSourceFilter() : nullptr;
        auto* output = source != nullptr ? source->getOutputPin (0) : nullptr;
        return output != nullptr ? output->getOutputArea() : Area();
    }

    int BuiltInFilter::intValue (int index, int fallback) const       { return declared::intValue (*this, index, fallback); }
    bool BuiltInFilter::boolValue (int index, bool fallback) const    { return declared::boolValue (*this, index, fallback); }
    double BuiltInFilter::doubleValue (int index, double fallback) const { return declared::doubleValue (*this, index, fallback); }
}
