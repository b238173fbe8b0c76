#pragma once

#include "graph/editing/IStyleFactory.h"
#include <map>
#include "styledb/GraphicsStyle.h"

namespace quill
{
    class StyleDBItem;
    class StyleDBGraphicsStyle;
    class StyleDBBuiltInFilter;
    class StyleDBPreset;

    /** The factory of one style database item: it turns the item into a working filter. The item
        outlives its factories; the caller owns the factory.

        It is the graph's style factory too, so a graph installs a database item through it.
    */
    class StyleDBStyleFactory : public IStyleFactory
    {
    public:
        explicit StyleDBStyleFactory (StyleDBItem* item) : item (item) {}

        /** Makes the filter; the record it was built from goes to outGraphicsStyle (null for none).
            0; 1 when there is nothing to build from; other codes from the factory, the graph
            reader or the preset values. */
        virtual int createFilter (GenericFilter::Ptr& outFilter, GraphicsStyle::Ptr* outGraphicsStyle) = 0;

        /** The element describing the item's content (kept by the item), or null. */
        virtual juce::XmlElement* getXml() = 0;

        StyleDBItem* getItem() const noexcept      { return item; }

        virtual bool isStyle() = 0;
        virtual bool isBuiltInFilter() = 0;
        virtual bool isSystem() = 0;
        virtual bool isHistoryStyle() = 0;

        //==============================================================================
        /** The graph's form: createFilter with the record's name, description and id in the
            information. */
        int create (GenericFilter::Ptr& filter, FilterInfo* styleInformation, const juce::var& argument) override;

        /** Styles stay one complex filter in the graph they are installed in. */
        bool needsPostProcessing() override        { return false; }

        /** The item's id. */
        juce::Uuid getItemIdentity() const override;

    protected:
        StyleDBItem* item;
    };

    /** A built-in filter of the item's type, adapted from 800 x 600 to the current canvas. */
    class StyleFactoryForBuiltInFilter : public StyleDBStyleFactory
    {
    public:
        explicit StyleFactoryForBuiltInFilter (StyleDBBuiltInFilter* item);

        int createFilter (GenericFilter::Ptr& outFilter, GraphicsStyle::Ptr* outGraphicsStyle) override;
        juce::XmlElement* getXml() override        { return nullptr; }
        bool isStyle() override                    { return false; }
        bool isBuiltInFilter() override            { return true; }
        bool isSystem() override                   { return true; }
        bool isHistoryStyle() override             { return false; }
    };

    /** The complex filter of a style's graph, adapted from the style's creation size. */
    class StyleFactoryForGraphicsStyle : public StyleDBStyleFactory
    {
    public:
        explicit StyleFactoryForGraphicsStyle (StyleDBGraphicsStyle* item);

        int createFilter (GenericFilter::Ptr& outFilter, GraphicsStyle::Ptr* outGraphicsStyle) override;
        juce::XmlElement* getXml() override;
        bool isStyle() override                    { return true; }
        bool isBuiltInFilter() override            { return false; }
        bool isSystem() override;
        bool isHistoryStyle() override;
    };

    /** The filter of a preset's style with the preset's values applied. */
    class StyleFactoryForPreset : public StyleDBStyleFactory
    {
    public:
        explicit StyleFactoryForPreset (StyleDBPreset* item);

        int createFilter (GenericFilter::Ptr& outFilter, GraphicsStyle::Ptr* outGraphicsStyle) override;
        juce::XmlElement* getXml() override;
        bool isStyle() override;
        bool isBuiltInFilter() override;
        bool isSystem() override;
        bool isHistoryStyle() override             { return false; }

    private:
        StyleDBPreset* preset() const noexcept;
    };

    //==============================================================================
    /** Makes an empty item of one class while the loader reads a database file. */
    class StyleDBItemFactory
    {
    public:
        virtual ~StyleDBItemFactory() = default;
        virtual StyleDBItem* create() const = 0;
    };

    template <typename ItemClass>
    class StyleDBItemFactory_T : public StyleDBItemFactory
    {
    public:
        StyleDBItem* create() const override       { return new ItemClass(); }
    };

    /** The item factories by class name ("style", "builtinfilter", "preset"), compared exactly. */
    const std::map<juce::String, std::unique_ptr<StyleDBItemFactory>>& getStyleDBItemFactories();
}
