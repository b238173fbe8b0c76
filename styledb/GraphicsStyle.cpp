/*
 * Keeps a style's members and the attributes of its optional XML element in agreement. Each setter
 * writes the member first and then the element if there is one, so a style without an element
 * works from its members alone.
 */
#include "styledb/GraphicsStyle.h"

namespace quill
{
    GraphicsStyle::GraphicsStyle (const juce::String& n, const juce::String& d, std::unique_ptr<XImage> t,
                                  std::unique_ptr<juce::XmlElement> g, const juce::Uuid& i,
                                  int w, int h, bool system)
        : description (d), thumbnail (std::move (t)), name (n), id (i), graphElement (std::move (g)),
          creationWidth (w), creationHeight (h), systemStyle (system)
    {
        // The test reads the member, because the parameter g was moved from in the initializer
        // list and is null by now.
        if (graphElement != nullptr && system && ! graphElement->getBoolAttribute ("systemstyle", false))
            graphElement->setAttribute ("systemstyle", 1);
    }

    juce::String GraphicsStyle::getFilterName() const
    {
        // The attribute wins over the member even when its text is empty; name stands in only when
        // the attribute is absent.
        return graphElement != nullptr ? graphElement->getStringAttribute ("filterName", name) : name;
    }

    void GraphicsStyle::setFilterName (const juce::String& text)
    {
        name = text;

        if (graphElement != nullptr)
            graphElement->setAttribute ("filterName", text);
    }

    void GraphicsStyle::setId (const juce::Uuid& newId)
    {
        id = newId;

        if (graphElement != nullptr)
            graphElement->setAttribute ("id", newId.toString());
    }

    void GraphicsStyle::setSystemStyle (bool flag)
    {
        systemStyle = flag;

        if (graphElement != nullptr)
            graphElement->setAttribute ("systemstyle", flag ? 1 : 0);
    }

    int GraphicsStyle::getPublishMode() const
    {
        return graphElement != nullptr ? graphElement->getIntAttribute ("publishmode", 0) : 0;
    }

    std::optional<juce::Rectangle<int>> GraphicsStyle::createCreationBounds() const
    {
        // One zero is enough: 800 by 0 gives no rectangle, not an empty one.
        if (creationWidth == 0 || creationHeight == 0)
            return std::nullopt;

        return juce::Rectangle<int> (0, 0, creationWidth, creationHeight);
    }
}
