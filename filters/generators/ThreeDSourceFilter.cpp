/*
 * Holds the data of a 3D object's source without rendering a picture: a mesh file path, a borrowed
 * mesh pointer and five borrowed input pins. The pins are kept by format number, which slotOf
 * turns into an array index for both the setter and the getter. A new path is taken only after the
 * file has been checked, and a new path, pin or mesh is followed by an invalidation or a property
 * change.
 */
#include "filters/generators/ThreeDSourceFilter.h"
#include "model/FileSourceProperty.h"
#include "model/FilterProperty.h"
#include "model/pins/ImageOutputPin.h"
#include "model/pins/MeshOutputPin.h"

namespace quill
{
    namespace
    {
        // Also the answer for a relative path and for a file that is too large.
        constexpr int doesNotExist = 5;
    }

    ThreeDSourceFilter::ThreeDSourceFilter (const juce::String& name, const juce::String& description)
        : PropertyDeclarer<SourceFilter> (name, description)
    {
        initialize();
        setTypeIndex (typeIndex);
    }

    ThreeDSourceFilter::~ThreeDSourceFilter() = default;

    void ThreeDSourceFilter::createPins()
    {
        // Same order as the slots in slotOf, with the mesh last as slot 4.
        const struct { const char* name; int format; } images[] =
        {
            { "Image", 1 }, { "ID Map", 6 }, { "Depth Map", 5 }, { "Normal Map", 7 },
        };
        for (const auto& image : images)
        {
            auto* pin = new ImageOutputPin (this, image.name);
            pin->setType (PinType::image, image.format);
            addOutputPin (pin);
        }
        auto* mesh = new MeshOutputPin (this, "Mesh");
        mesh->setType (PinType::mesh, 4);
        addOutputPin (mesh);
    }

    void ThreeDSourceFilter::declareProperties()
    {
        const FileSourceProperty none;
        objectPath = declareFile (std::make_unique<Property> (Property::fileType,
                                                              new FilterProperty<FileSourceProperty> (none, none, none, "Object Path", juce::String(),
                                                                                                      false, "Object Path"),
                                                              true));
        if (auto* property = objectPath.property())
            property->setListed (false);
    }

    // -1 marks a format without a slot; both callers test for it before indexing the array.
    int ThreeDSourceFilter::slotOf (int format) noexcept
    {
        switch (format)
        {
            case 1: return 0;
            case 6: return 1;
            case 5: return 2;
            case 7: return 3;
            case 4: return 4;
            default: return -1;
        }
    }

    // The pin replaces the one held for that format, and null empties the slot.
    // onPropertiesChanged runs even when the format has no slot.
    void ThreeDSourceFilter::setGeneratorInputPin (InputPin* pin, int format)
    {
        if (const int slot = slotOf (format); slot >= 0)
            exportedInputPins[slot] = pin;
        onPropertiesChanged (nullptr);
    }

    void ThreeDSourceFilter::setGeneratorInput (InputPin* pin)
    {
        // A null pin has no format, and 0 maps to no slot, so the pins held stay. To empty a slot,
        // call setGeneratorInputPin with null and the format.
        setGeneratorInputPin (pin, pin != nullptr ? pin->getType().format : 0);
    }

    InputPin* ThreeDSourceFilter::getExportedInputPin (int format) const noexcept
    {
        const int slot = slotOf (format);
        return slot >= 0 ? exportedInputPins[slot] : nullptr;
    }

    int ThreeDSourceFilter::setSourceFile (const juce::String& path, const juce::String&, const juce::String&,
                                           int flags, PropertyChangeContext* context)
    {
        // Stored before the check, so the flags change even when the path is refused; the former
        // path then stays.
        setSourceFlags (flags);

        // Only a regular file of bounded size is taken: a folder, a device or a pipe is no mesh.
        const juce::File file (juce::File::isAbsolutePath (path) ? path : juce::String());
        // A relative path was replaced by an empty one above, which matches no file; juce::File
        // asserts on relative paths in debug builds. A file of exactly maxObjectFileSize bytes
        // still passes.
        if (! file.existsAsFile() || file.getSize() > maxObjectFileSize)
            return doesNotExist;

        objectPath.setPath (path);

        // The new path is not compared with the former one, so naming the same file again also
        // invalidates.
        invalidateAll();
        onPropertiesChanged (context);

        if (! getAppliedPresetOrStyleId().isNull())
            setAppliedPresetOrStyleModified (true);
        return 0;
    }

    int ThreeDSourceFilter::setImageFile (const juce::String& path, const juce::String& itemName,
                                          const juce::String& itemDisplayName, int flags, PropertyChangeContext* context)
    {
        return setSourceFile (path, itemName, itemDisplayName, flags, context);
    }

    juce::String ThreeDSourceFilter::getSourceFileName()
    {
        return objectPath.value().getPath();
    }

    void ThreeDSourceFilter::setMeshObject (IMeshPayload* mesh)
    {
        // No test for an unchanged pointer: the call follows each load, so the same object may
        // hold a new mesh.
        meshObject = mesh;
        invalidateArea ({}, nullptr);
    }

    GenericFilter::Area ThreeDSourceFilter::getInputAreaForOutputArea (const Area&, Pin*)
    {
        return {};
    }

    int ThreeDSourceFilter::process (RenderContext*)
    {
        return nothingRendered;
    }

    bool ThreeDSourceFilter::canBeBypassed()
    {
        return false;
    }
}
