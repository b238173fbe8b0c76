#pragma once

#include "foundation/XImage.h"

namespace quill
{
    class StyleDBItem;

    /** The in-memory record of one saved style: name, description, thumbnail, identifier, canvas
        information and a private copy of its "complexFilter" graph element.

        "filterName", "id" and "systemstyle" live on the graph element as well as in members; the
        setters keep both in step, so a later save writes the current values.
    */
    class GraphicsStyle : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<GraphicsStyle>;

        /** Takes the thumbnail and the graph element. When there is an element that does not say
            "systemstyle" true already, a true systemStyle writes "systemstyle" = 1 onto it. */
        GraphicsStyle (const juce::String& name, const juce::String& description, std::unique_ptr<XImage> thumbnail,
                       std::unique_ptr<juce::XmlElement> graphElement, const juce::Uuid& id,
                       int creationWidth, int creationHeight, bool systemStyle);

        /** The element's "filterName", defaulting to the name; the name without an element. */
        juce::String getFilterName() const;

        /** Sets the name and, with an element, its "filterName". */
        void setFilterName (const juce::String& text);

        const juce::String& getName() const noexcept            { return name; }
        const juce::String& getDescription() const noexcept     { return description; }
        XImage* getThumbnail() const noexcept                   { return thumbnail.get(); }
        juce::XmlElement* getGraphElement() const noexcept      { return graphElement.get(); }

        const juce::Uuid& getId() const noexcept                { return id; }

        /** Sets the id and, with an element, its "id" text. */
        void setId (const juce::Uuid& newId);

        bool isSystemStyle() const noexcept                     { return systemStyle; }

        /** Sets the flag and, with an element, its "systemstyle". */
        void setSystemStyle (bool flag);

        /** The element's "publishmode", 0 when absent or without an element. */
        int getPublishMode() const;

        void setOwner (StyleDBItem* item) noexcept              { owner = item; }
        StyleDBItem* getOwner() const noexcept                  { return owner; }

        int getCreationWidth() const noexcept                   { return creationWidth; }
        int getCreationHeight() const noexcept                  { return creationHeight; }

        void setCanvasType (int type) noexcept                  { canvasType = type; }
        int getCanvasType() const noexcept                      { return canvasType; }
        void setVersion (const juce::String& text)              { version = text; }
        const juce::String& getVersion() const noexcept         { return version; }

        /** True once a reader copied the canvas information of a style file. */
        void setCanvasInfoSet (bool flag) noexcept              { canvasInfoSet = flag; }
        bool isCanvasInfoSet() const noexcept                   { return canvasInfoSet; }

        /** The rectangle (0, 0, creation width, creation height), or none when either size is 0. */
        std::optional<juce::Rectangle<int>> createCreationBounds() const;

    private:
        juce::String description;
        std::unique_ptr<XImage> thumbnail;
        juce::String name;
        juce::Uuid id;
        std::unique_ptr<juce::XmlElement> graphElement;
        StyleDBItem* owner = nullptr;
        int creationWidth = 0, creationHeight = 0;
        bool systemStyle = false;
        int canvasType = 0;
        juce::String version;
        bool canvasInfoSet = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphicsStyle)
    };
}
