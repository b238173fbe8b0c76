/*
 * Takes what a file's information says about a picture into the size specification, colour mode
 * and input profile, and turns the result into the read-only label texts. The labels prefer a
 * valid specification and fall back to the image size, so they have to be refreshed after new
 * information is applied.
 */
#include "graph/sources/BaseImageSourceFilter.h"
#include "model/PropertyChangeContext.h"
#include "core/AppProperties.h"

namespace quill
{
    //==============================================================================
    void BaseImageSourceFilter::applyImageFileInfo (const ImageFileInfo* info)
    {
        if (info == nullptr)
            return;

        // Without flags only the metadata state is taken over; size, colour mode and profile stay
        // as they are.
        if (info->flags == 0)
        {
            noMetadata = info->metadataUnavailable != 0;
            return;
        }

        // A specification that is already valid wins: nothing from the file replaces it, nor the
        // colour mode, info text or profile.
        if (getSizeSpec().isValid())
            return;

        noMetadata = false;
        const int w = getImageWidth(), h = getImageHeight();

        const bool widthFromFile = info->hasFlag (ImageFileInfo::widthSet) && info->width > 0;
        const bool heightFromFile = info->hasFlag (ImageFileInfo::heightSet) && info->height >= 1;
        int cw = widthFromFile ? info->width : w;
        int ch = heightFromFile ? info->height : h;

        // The file's sides are swapped when their orientation contradicts the known size: 4000 x
        // 3000 for a picture known as 3000 x 4000 becomes 3000 x 4000. A square on either side
        // swaps nothing.
        if (widthFromFile && heightFromFile && ((cw < ch && h < w) || (cw > ch && h > w)))
            std::swap (cw, ch);

        double resolution = 96.0;

        // Both axes must be given, else 96 stays; the larger one counts, so 72 and 300 give 300.
        if (info->hasFlag (ImageFileInfo::xResolutionSet) && info->hasFlag (ImageFileInfo::yResolutionSet))
            resolution = (int) juce::jmax (info->xResolution, info->yResolution);

        const int unit = info->hasFlag (ImageFileInfo::resolutionUnitSet) ? unitForFileResolutionUnit (info->resolutionUnit) : 0;

        // One side alone does not set the specification, but the colour mode, text and profile
        // below are still taken.
        if (widthFromFile && heightFromFile)
            getSizeSpec().set (cw, ch, resolution, unit, true);

        if (info->hasFlag (ImageFileInfo::colourModeSet))
            setColourMode (info->colourMode);

        infoText = info->formatText;

        if (info->hasFlag (ImageFileInfo::profileNameSet))
            if (auto* services = ImageSourceServices::get())
                if (auto profile = services->createProfileByName (info->profileName))
                    setInputProfile (profile.get(), info->profileName);
    }

    //==============================================================================
    void BaseImageSourceFilter::updateInfoLabels()
    {
        auto setLabel = [this] (int index, const juce::String& text)
        {
            if (auto* label = dynamic_cast<LabelProperty*> (getProperty (index)))
                label->setText (text);
        };

        // One snapshot supplies size and resolution, so the labels agree with each other even if
        // the specification changes meanwhile.
        const auto spec = getSizeSpec().snapshot();
        const bool valid = spec.valid;
        const int w = valid ? (int) spec.width : getImageWidth();
        const int h = valid ? (int) spec.height : getImageHeight();
        setLabel (actualSizeIndex, juce::String (w) + " x " + juce::String (h) + " pixel");

        const int unit = AppSettings::getInt ("generalsettings.defaultunit", 3);
        const double resolution = valid ? spec.resolution : (double) getUnitDefaultResolution (unit);

        // Goes from pixels through inches to the unit: 3000 pixels at 300 DPI are 10 inches, shown
        // as 25.40 in centimetres.
        auto convert = [&] (double pixels) -> double
        {
            const double inches = pixels / resolution;

            switch (unit)
            {
                case SizeSpec::centimetre: return inches * 2.54;
                case SizeSpec::millimetre: return inches * 25.4;
                case SizeSpec::inch:       return inches;
                default:                   return pixels;   // pixels, and percent, which has no length
            }
        };

        // For percent the numbers remain pixels, so the pixel name goes with them.
        const auto unitName = unit == SizeSpec::percent ? getUnitName (SizeSpec::pixel) : getUnitName (unit);
        setLabel (physicalDimensionsIndex, juce::String (convert (w), 2) + " x " + juce::String (convert (h), 2) + " " + unitName);
        setLabel (resolutionIndex, valid ? juce::String ((int) spec.resolution) + " DPI" : juce::String ("96 DPI"));
        setLabel (colorProfileIndex, getInputProfileName());
    }

    void BaseImageSourceFilter::refreshInfoLabels()
    {
        // The texts are set before anyone is notified, so listeners read the new ones; the
        // properties must already be declared.
        updateInfoLabels();

        auto* resolution = getProperty (resolutionIndex);
        PropertyChangeContext context;
        notifyPropertyChanged (this, resolution->getAltName(), &context);
        notifyListenersPropertyChanged (resolution, nullptr);
    }
}
