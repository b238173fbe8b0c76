/*
 * Turns the texture chosen in a property into the filter's output: the value becomes a resource
 * name, the resource is decoded and kept, and a render takes a copy resized to the target scale.
 * The area query and both render paths get their size from scaledSize, which loads on demand, so
 * the announced area and the stored picture agree. With the generator input connected, process
 * hands on that input's result instead. The decoded picture and its resource name change together
 * under textureLock; loading from XML and invalidateAll clear both, which forces a new decode at
 * the next size query.
 */
#include "filters/generators/BuiltInTextureSourceGenerator.h"
#include "foundation/EmbeddedResources.h"
#include "model/FilterProperty.h"
#include "model/PropertyRegistry.h"
#include "model/ResourceBasedModel.h"
#include "model/filter/FilterRenderEnvironment.h"
#include <cstring>

namespace quill
{
    namespace
    {
        // The property's default value; resourceNameFor treats it like an empty one, so it is
        // never looked up as a resource.
        const juce::String noTextureChosen ("New Texture");
        // Used both to build resource names and to set up the picker, so the two stay in step.
        const juce::String texturePrefix ("texture_");

        std::unique_ptr<Property> textProperty (const juce::String& name)
        {
            return std::make_unique<Property> (Property::stringType,
                                               new FilterProperty<juce::String> (juce::String(), name, juce::String(), false, name), true);
        }

        // Null and non-string properties both give an empty string, so callers need only test for
        // emptiness.
        juce::String textOf (const Property* property)
        {
            if (property != nullptr)
                if (auto* text = property->asStringProperty())
                    return text->getValue();
            return {};
        }

        // A missing environment counts as no open project.
        bool projectIsOpen()
        {
            auto* env = FilterRenderEnvironment::get();
            return env != nullptr && env->hasCurrentProject();
        }
    }

    BuiltInTextureSourceGenerator::BuiltInTextureSourceGenerator (const juce::String& name, const juce::String& description)
        : BuiltInImageGenerator (name, description)
    {
        // Called here and not left to the base constructor: virtual calls made while the base is
        // being built would not reach this class's overrides.
        initialize();
    }

    BuiltInTextureSourceGenerator::~BuiltInTextureSourceGenerator() = default;

    void BuiltInTextureSourceGenerator::declareProperties()
    {
        texture = declareText (std::make_unique<Property> (Property::stringType,
            new FilterProperty<juce::String> (juce::String(), juce::String(), noTextureChosen, "Texture", juce::String(), false, "Texture"), true),
            juce::String());

        // The row finds its picker through the registry entry of this type.
        if (auto* property = texture.property())
            property->setRegistryId (typeIndex);

        // The picker is bound once per run; later filters of this type find it in place.
        if (auto* registry = PropertyRegistry::getInstance())
            if (auto* item = registry->getOrCreateItem (typeIndex, "Texture", PropertyRegistryItem::graphicSelector))
                if (item->getModelBuilder() == nullptr)
                    item->setModelBuilder (std::make_unique<ResourceBasedModel> ("Select Texture", texturePrefix, true, 6432,
                                                                                 juce::Point<int> (48, 48), juce::Point<int> (90, 90)));
    }

    // "Old Paper" gives "texture_Old_Paper.jpg". The case of the letters is kept, which matters
    // for the exact match in loadTexture.
    juce::String BuiltInTextureSourceGenerator::resourceNameFor (const juce::String& texture)
    {
        if (texture.isEmpty() || texture == noTextureChosen)
            return {};
        return texturePrefix + texture.replaceCharacter (' ', '_') + ".jpg";
    }

    // Every failing path leaves the image null and the name empty, so a failure is not remembered
    // and the next call tries again.
    bool BuiltInTextureSourceGenerator::loadTexture()
    {
        const auto resource = resourceNameFor (texture.value());
        const juce::ScopedLock sl (textureLock);

        if (textureImage != nullptr && resource == textureName)
            return true;

        // Dropped before the new name is checked; otherwise a failed load would leave the previous
        // texture in place for a name it does not belong to.
        textureImage.reset();
        textureName.clear();

        if (resource.isEmpty())
            return false;

        // The table's lookup ignores case; texture names are matched exactly.
        const auto* entry = findEmbeddedEntry (resource);
        if (entry == nullptr || std::strcmp (entry->name, resource.toRawUTF8()) != 0)
            return false;

        // The count goes up before the result is checked, so it includes data that could not be
        // decoded.
        const auto decoded = juce::ImageFileFormat::loadFrom (entry->data, (size_t) entry->size);
        ++decodeCount;
        if (! decoded.isValid())
            return false;

        textureImage = convertToXImage (decoded);
        if (textureImage == nullptr)
            return false;
        // Set last, so a non-empty name means that textureImage holds that resource.
        textureName = resource;
        return true;
    }

    // Sizes are cut to whole pixels: 500 x 300 at scale 0.25 gives 125 x 75, and 100 x 100 at
    // 0.005 gives 0.5, cut to 0 and raised to 1. The image is tested again after loadTexture
    // because the lock is free in between and another thread may drop the texture.
    GenericFilter::Area BuiltInTextureSourceGenerator::scaledSize()
    {
        if (! loadTexture())
            return {};

        const auto s = (float) getTargetScale();
        const juce::ScopedLock sl (textureLock);
        if (textureImage == nullptr)
            return {};
        // A tiny scale still leaves one pixel, so the copy below always has a size.
        return juce::Rectangle<int> (juce::jmax (1, (int) ((float) textureImage->getWidth() * s)),
                                     juce::jmax (1, (int) ((float) textureImage->getHeight() * s)));
    }

    // Without a generator input the requested area and the pin are not looked at; invalidateAll
    // relies on this when it passes an empty area and a null pin to ask whether there is any
    // output.
    GenericFilter::Area BuiltInTextureSourceGenerator::getInputAreaForOutputArea (const Area& area, Pin*)
    {
        if (isGeneratorInputConnected())
            return area;
        if (! projectIsOpen())
            return {};
        return scaledSize();
    }

    int BuiltInTextureSourceGenerator::process (RenderContext* context)
    {
        if (isGeneratorInputConnected())
        {
            // A context without an area, or an input without a result, stores nothing and still
            // counts as success.
            if (const auto area = RenderContext::getArea (context); area.has_value() && ! area->isEmpty())
                if (auto image = getGeneratorInput()->getResult (*area))
                    storeResult (*image, *area);
            return 0;
        }

        if (! projectIsOpen())
            return noTexture;
        const auto size = scaledSize();
        if (! size.has_value())
            return noTexture;

        // The copy is made under the lock, since invalidateAll may reset textureImage meanwhile.
        // It belongs to this call alone, so it can be stored after the lock is released.
        std::unique_ptr<XImage> scaled;
        {
            const juce::ScopedLock sl (textureLock);
            if (textureImage == nullptr)
                return noTexture;
            scaled = textureImage->createCopy (size->getWidth(), size->getHeight(), juce::Graphics::mediumResamplingQuality, nullptr);
        }
        if (scaled == nullptr)
            return noTexture;

        storeResult (*scaled, *size);
        return 0;
    }

    int BuiltInTextureSourceGenerator::processBypassed (RenderContext* context)
    {
        if (isGeneratorInputConnected())
            return BuiltInImageGenerator::processBypassed (context);

        const auto size = scaledSize();
        if (! size.has_value())
            return missingInput;

        XImage blank (size->getWidth(), size->getHeight(), true);
        storeResult (blank, *size);
        return 0;
    }

    int BuiltInTextureSourceGenerator::runKernelOnTestImage (XImage&)
    {
        return 10;
    }

    // The extra "Text" property has to exist before the base loads, so that an old value has
    // somewhere to go. Its index is the property count taken before it was added. A non-empty old
    // value replaces whatever was loaded into "Texture".
    int BuiltInTextureSourceGenerator::loadFromXml (const juce::XmlElement* element)
    {
        // Older files kept the texture's name in "Text".
        const int legacy = getNumProperties();
        auto* text = addProperty (textProperty ("Text"));

        const int result = BuiltInImageGenerator::loadFromXml (element);
        if (result == 0)
        {
            const auto name = textOf (text);
            if (name.isNotEmpty())
                if (auto* value = texture.property() != nullptr ? texture.property()->asStringProperty() : nullptr)
                    value->setValue (name);
        }

        // Runs after a failed load too, so the extra property does not outlive this call; its text
        // has been read by then.
        removeProperties (legacy, 1);
        {
            const juce::ScopedLock sl (textureLock);
            textureImage.reset();
            textureName.clear();
        }
        return result;
    }

    // The lock is held just for the reset and is free again when the base runs. With a texture
    // chosen, a project open and no generator input, the area check at the end decodes the texture
    // again at once.
    void BuiltInTextureSourceGenerator::invalidateAll()
    {
        {
            const juce::ScopedLock sl (textureLock);
            textureImage.reset();
            textureName.clear();
        }
        BuiltInImageGenerator::invalidateAll();

        // An invalidation without a new area keeps the pin's old one: a texture that has none any
        // more (the project closed, the name names no texture) forgets it.
        if (! isGeneratorInputConnected() && ! getInputAreaForOutputArea ({}, nullptr).has_value())
            if (auto* output = getOutputPin (0); output != nullptr && output->getOutputArea().has_value())
                output->reset();
    }
}
