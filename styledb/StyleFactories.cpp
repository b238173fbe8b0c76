/*
 * Turns database items into working filters and supplies the makers of empty items for the loader.
 * A graph calls create, which runs the createFilter of the item's kind and then fills in the name,
 * description and id. A preset has no graph of its own: its factory asks the style's factory for
 * the filter and applies the preset's values to it. Result codes are passed up unchanged, with 0
 * for success.
 */
#include "styledb/StyleFactories.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBBuiltInFilter.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBPreset.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/complex/ComplexFilter.h"
#include "graph/xml/ComplexFilterXml.h"

namespace quill
{
    juce::Uuid StyleDBStyleFactory::getItemIdentity() const
    {
        return item != nullptr ? item->getUuid() : juce::Uuid::null();
    }

    int StyleDBStyleFactory::create (GenericFilter::Ptr& filter, FilterInfo* info, const juce::var&)
    {
        GraphicsStyle::Ptr record;

        // Passing a record pointer matters even though the record is dropped here: the
        // createFilter methods adapt the filter to the canvas only when they get one. On failure
        // the information stays untouched.
        if (auto code = createFilter (filter, &record))
            return code;

        if (info != nullptr && item != nullptr)
        {
            info->name = item->getNameCopy();
            info->description = item->getDescription();
            info->appliedPresetOrStyleId = item->getUuid();
        }

        return 0;
    }

    //==============================================================================
    StyleFactoryForBuiltInFilter::StyleFactoryForBuiltInFilter (StyleDBBuiltInFilter* i) : StyleDBStyleFactory (i) {}

    int StyleFactoryForBuiltInFilter::createFilter (GenericFilter::Ptr& outFilter, GraphicsStyle::Ptr* outGraphicsStyle)
    {
        // The constructor accepts only this item class, so the unchecked cast holds.
        auto* filter = static_cast<StyleDBBuiltInFilter*> (item);

        if (auto code = quill::createFilter (filter->getFilterType(), &outFilter))
            return code;

        // A built-in filter has no record, so the caller's pointer is cleared. A caller that
        // passes null gets the filter in its unadapted size.
        if (outGraphicsStyle != nullptr)
        {
            *outGraphicsStyle = nullptr;
            outFilter->adaptToReferenceCanvasSize();
        }

        return 0;
    }

    //==============================================================================
    StyleFactoryForGraphicsStyle::StyleFactoryForGraphicsStyle (StyleDBGraphicsStyle* i) : StyleDBStyleFactory (i) {}

    juce::XmlElement* StyleFactoryForGraphicsStyle::getXml()
    {
        auto* record = item->getGraphicsStyle();
        return record != nullptr ? record->getGraphElement() : nullptr;
    }

    bool StyleFactoryForGraphicsStyle::isSystem()        { return item->isSystem(); }
    bool StyleFactoryForGraphicsStyle::isHistoryStyle()  { return item->isHistoryItem(); }

    int StyleFactoryForGraphicsStyle::createFilter (GenericFilter::Ptr& outFilter, GraphicsStyle::Ptr* outGraphicsStyle)
    {
        // This reference keeps the record, and with it the graph element, alive while the filter
        // is built.
        GraphicsStyle::Ptr record (item->getGraphicsStyle());

        if (record == nullptr || record->getGraphElement() == nullptr)
            return ResultCode::failed;

        GenericFilter::Ptr filter;

        if (auto code = createComplexFilterFromXml (record->getGraphElement(), -1, &filter, getRenderTargetContext()))
            return code;

        if (filter == nullptr)
            return ResultCode::failed;

        if (outGraphicsStyle != nullptr)
        {
            *outGraphicsStyle = record;

            if (auto bounds = record->createCreationBounds())
            {
                // Filters that remember an original canvas size get the creation size before the
                // adaptation below, which is given the same width and height.
                if (auto* sized = dynamic_cast<IHasOriginalCanvasSize*> (filter.get()); sized != nullptr && sized->hasOriginalCanvasSize())
                    sized->setOriginalCanvasSize (bounds->getWidth(), bounds->getHeight());

                filter->adaptToCanvasSize (bounds->getWidth(), bounds->getHeight());
            }
        }

        // Assigned only at the end, so each failure above leaves the caller's filter as it was.
        outFilter = filter;
        return 0;
    }

    //==============================================================================
    StyleFactoryForPreset::StyleFactoryForPreset (StyleDBPreset* i) : StyleDBStyleFactory (i) {}

    StyleDBPreset* StyleFactoryForPreset::preset() const noexcept  { return static_cast<StyleDBPreset*> (item); }

    juce::XmlElement* StyleFactoryForPreset::getXml()
    {
        auto* record = preset()->getPreset();
        return record != nullptr ? record->getXml() : nullptr;
    }

    bool StyleFactoryForPreset::isStyle()
    {
        // The lookup may bind the style. With no style at all, both this and isBuiltInFilter are
        // false.
        return dynamic_cast<StyleDBGraphicsStyle*> (preset()->getStyle (StyleDB::getInstance())) != nullptr;
    }

    bool StyleFactoryForPreset::isBuiltInFilter()
    {
        return dynamic_cast<StyleDBBuiltInFilter*> (preset()->getStyle (StyleDB::getInstance())) != nullptr;
    }

    bool StyleFactoryForPreset::isSystem()  { return item->isSystem(); }

    int StyleFactoryForPreset::createFilter (GenericFilter::Ptr& outFilter, GraphicsStyle::Ptr* outGraphicsStyle)
    {
        auto* style = preset()->getStyle (StyleDB::getInstance());

        if (style == nullptr)
            return ResultCode::failed;

        auto factory = style->createStyleFactory();

        if (factory == nullptr)
            return ResultCode::failed;

        // The style's factory is new and knows nothing of the target this one was given, so the
        // context has to be handed on before the filter is made.
        factory->setRenderTargetContext (getRenderTargetContext());

        // The record handed out is that of the style, since a preset contributes values only. A
        // null outGraphicsStyle goes through as well and skips the adaptation.
        if (auto code = factory->createFilter (outFilter, outGraphicsStyle))
            return code;

        // From here on outFilter already holds the style's filter. If the record cannot be read or
        // its values do not apply, the code is nonzero but the filter remains set, so callers must
        // go by the code.
        auto* record = preset()->getPreset();

        if (record == nullptr || outFilter == nullptr)
            return ResultCode::failed;

        return outFilter->applyPresetXml (record->getXml());
    }

    //==============================================================================
    const std::map<juce::String, std::unique_ptr<StyleDBItemFactory>>& getStyleDBItemFactories()
    {
        // Built once, on the first call, and shared from then on. Keys are case sensitive, and a
        // new item class needs an entry here as well as a matching "class" attribute in its
        // saveToXml.
        static const auto factories = []
        {
            std::map<juce::String, std::unique_ptr<StyleDBItemFactory>> m;
            m["style"] = std::make_unique<StyleDBItemFactory_T<StyleDBGraphicsStyle>>();
            m["builtinfilter"] = std::make_unique<StyleDBItemFactory_T<StyleDBBuiltInFilter>>();
            m["preset"] = std::make_unique<StyleDBItemFactory_T<StyleDBPreset>>();
            return m;
        }();

        return factories;
    }
}
