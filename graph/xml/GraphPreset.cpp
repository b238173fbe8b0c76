/*
 * Saves the property values of a graph's filters as a preset element and applies such an element
 * to a graph that already has its filters. Saving lets the filters write themselves and adds a
 * thumbnail of the free output. Applying finds each target by name, loads it, and compares its
 * properties before and after to decide what to invalidate; it makes no filters or connections
 * itself. Source filters are notified last, once all stored values are in.
 */
#include "graph/xml/GraphPreset.h"
#include "graph/xml/GraphXmlReading.h"
#include "core/Log.h"
#include "foundation/MessageFormat.h"
#include "foundation/XmlHelpers.h"
#include "model/presets/FilterPropertyPreset.h"
#include "model/PropertyTypeNotExpectedException.h"

namespace quill
{
    int createGraphPreset (GraphManager& graph, std::unique_ptr<juce::XmlElement>& out,
                           const juce::String& presetName, int thumbnailSize)
    {
        if (out != nullptr)
            return ResultCode::nullArgument;

        // Any exception becomes `failed`. Since `out` is set only at the end, a half-built element
        // is freed and never handed out.
        try
        {
            auto preset = std::make_unique<juce::XmlElement> ("filterPropertyPreset");
            auto filters = std::make_unique<juce::XmlElement> ("filters");
            preset->setAttribute ("presetName", presetName);
            preset->setAttribute ("type", GenericFilter::complexKind);

            juce::String thumbnail;

            // Each missing step, be it no free output, no area or no preview, leaves the thumbnail
            // empty without failing the preset.
            if (auto* free = graph.findFilterWithFreeOutput())
                if (auto* output = free->getOutputPin (0); output != nullptr && output->hasArea())
                    if (auto preview = output->getPreviewImage())
                        thumbnail = encodePresetThumbnail (preview.get(), thumbnailSize);

            preset->setAttribute ("thumbnail", thumbnail);

            // The preset owns the list after release(), so this plain pointer serves to fill it.
            auto* list = filters.get();
            preset->addChildElement (filters.release());

            for (int i = 0; i < graph.getNumFilters(); ++i)
            {
                std::unique_ptr<juce::XmlElement> element;

                if (auto* f = graph.getFilter (i))
                    f->saveToXml (element);

                if (element != nullptr)
                    list->addChildElement (element.release());
            }

            out = std::move (preset);
            return 0;
        }
        catch (...)
        {
            return ResultCode::failed;
        }
    }

    namespace
    {
        // A missing value on the left or a mismatch of types counts as different, so in doubt the
        // filter is invalidated.
        bool sameValue (const Property& a, const Property& b)
        {
            try
            {
                return a.getValue() != nullptr && a.getValue()->sameValue (b.getValue());
            }
            catch (const PropertyTypeNotExpectedException&)
            {
                return false;
            }
        }
    }

    int applyGraphPreset (GraphManager& graph, const juce::XmlElement* element)
    {
        if (element == nullptr)
            return ResultCode::nullArgument;

        // Checked separately because getListChildren returns an empty array for a missing list as
        // well as for an empty one; an empty list is accepted.
        if (getChildByNameIgnoringCase (element, "filters") == nullptr)
            return ResultCode::failed;

        for (auto* stored : GraphXml::getListChildren (*element, "filters", "filter"))
        {
            const auto name = getAttributeIgnoringCase (stored, "name");
            GenericFilter::Ptr target;

            for (int i = 0; i < graph.getNumFilters() && target == nullptr; ++i)
                if (auto* f = graph.getFilter (i); f != nullptr && f->getName() == name)
                    target = f;

            if (target == nullptr)
            {
                writeToLog (formatString ("GraphManager::applyPreset: {0} filtername is not found", name));
                continue;
            }

            // Taken before loading, which overwrites the values needed for the comparison.
            juce::OwnedArray<Property> before, after;
            target->getPropertiesLocked (&before, false);

            // Leaving here also skips the notification of the source filters at the end.
            if (auto code = target->loadFromXml (stored); code != 0)
                return code;

            target->getPropertiesLocked (&after, false);

            // Loading may change the number of properties; only the shared positions are compared.
            // With 5 before and 7 after, that is 0 to 4.
            for (int l = 0; l < juce::jmin (before.size(), after.size()); ++l)
                if (! sameValue (*before.getUnchecked (l), *after.getUnchecked (l)))
                    target->invalidateAll();
        }

        for (int i = 0; i < graph.getNumFilters(); ++i)
            if (auto* f = graph.getFilter (i); f != nullptr && f->getKind() == GenericFilter::sourceKind)
                f->onPropertiesChanged (nullptr);

        return 0;
    }
}
