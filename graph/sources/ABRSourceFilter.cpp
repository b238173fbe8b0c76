/*
 * Produces a tinted picture from one tip of a brush file. loadImage has loadBrushList fill the tip
 * list through readABRFile when it is empty, then copies the chosen tip and works on the copy. A
 * change of the image path empties the list in propertyChanged, which is what makes the next load
 * read the new file. The list is shared between threads, so each of these steps takes the source
 * lock.
 */
#include "graph/sources/ABRSourceFilter.h"
#include "graph/sources/ABRFile.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/ColouringKernels.h"
#include "foundation/FolderHelpers.h"
#include "base/ResultCodes.h"

namespace quill
{
    ABRSourceFilter::ABRSourceFilter (const juce::String& name, const juce::String& description)
        : BaseImageSourceFilter (name, description)
    {
        initialize();
        setTypeIndex (96);
    }

    ABRSourceFilter::~ABRSourceFilter()
    {
        brushes.clear();
    }

    void ABRSourceFilter::declareProperties()
    {
        // The base's properties must come first and the four below must follow the order of
        // BrushPropertyIndex, because they are looked up by position.
        BaseImageSourceFilter::declareProperties();

        addProperty (new Property (Property::intType, new FilterProperty<int> (0, 0, 0, "Brush index", {}, false, "Brush index"), true));

        // loadImage takes item 0 as transparent, so the order of the items matters.
        EnumProperty type;
        type.addItem ("Transparent", {}, -1);
        type.addItem ("Opaque", {}, -1);
        type.setSelected (0);
        addProperty (new Property (Property::enumType, new FilterProperty<EnumProperty> (type, type, type, "Brush type", {}, false, "Brush type"), true));

        const juce::Colour black (0xFF000000);
        addProperty (new Property (Property::colourType, new FilterProperty<juce::Colour> (black, black, black, "Brush color", {}, false, "Brush color"), true));
        addProperty (new Property (Property::boolType, new FilterProperty<bool> (false, true, false, "Invert", {}, false, "Invert"), true));
    }

    juce::String ABRSourceFilter::getFileWildcard()
    {
        return makeFileFilterString ("Photoshop Brush Files(*.abr)", "*.abr");
    }

    int ABRSourceFilter::getNumBrushes()
    {
        const juce::ScopedLock sl (getSourceLock());
        return brushes.size();
    }

    bool ABRSourceFilter::loadBrushList (const juce::String& path)
    {
        const juce::ScopedLock sl (getSourceLock());

        // The path is not compared here: held tips count as the right ones. A failed read leaves
        // the list empty, so the next call tries again.
        if (! brushes.isEmpty())
            return true;

        const bool read = readABRFile (path, brushes, nullptr);
        const int count = brushes.size();

        if (auto* index = getProperty (brushIndexIndex)->asIntProperty())
        {
            // An index that fits the new file is kept. With 3 tips, a stored 7 becomes 0 and the
            // range 0 to 2.
            if (! juce::isPositiveAndBelow (index->getValue(), count))
                index->setValue (0);

            index->setRange (0, count - 1);
        }

        return read;
    }

    int ABRSourceFilter::loadImage (const juce::String& path, std::unique_ptr<XImage>& image, bool, bool)
    {
        image.reset();

        // A missing file passes this test, so tips already held can still be shown; with none
        // held, readABRFile refuses it.
        if (const juce::File file (juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File()); file.exists() && ! isRegularFile (file))
            return ResultCode::failed;   // a device or a pipe is never read

        if (! loadBrushList (path))
            return ResultCode::failed;

        const auto transparent = getProperty (brushTypeIndex)->asEnumProperty()->getValue().getSelectedIndex() == 0;
        const auto colour = getProperty (brushColorIndex)->asColourProperty()->getValue();
        const bool invert = getBoolValue (invertIndex);
        const int index = getIntValue (brushIndexIndex);

        std::unique_ptr<XImage> tip;

        {
            // The lock was released after loading, so the list may have changed and the index is
            // tested again. Only the copy is made under the lock; the slower colour work runs
            // outside it and leaves the held tip untouched.
            const juce::ScopedLock sl (getSourceLock());

            if (! juce::isPositiveAndBelow (index, brushes.size()))
                return ResultCode::failed;

            tip = XImage::copy (brushes[index], nullptr);
        }

        if (tip == nullptr)
            return ResultCode::failed;

        // Inverting comes before tinting, otherwise the chosen colour would be inverted too.
        if (invert)
            invertColours (tip.get(), nullptr);

        colorizeImage (tip.get(), colour, transparent ? 1 : 0, nullptr);

        limitImageSize (tip);
        setImageSize (tip->getWidth(), tip->getHeight());
        image = std::move (tip);
        return 0;
    }

    void ABRSourceFilter::propertyChanged (int index, PropertyChangeContext* context)
    {
        if (index == imagePathIndex)
        {
            // Emptied before the base class reacts, so a load started from there cannot find the
            // old file's tips.
            const juce::ScopedLock sl (getSourceLock());
            brushes.clear();
        }

        // Tips differ in size: the size measured for the previous tip is no longer the output's.
        if (index == brushIndexIndex)
            setDirty();

        BaseImageSourceFilter::propertyChanged (index, context);
    }
}
