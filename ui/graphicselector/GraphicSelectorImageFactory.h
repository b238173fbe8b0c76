#pragma once

#include "ui/graphicselector/GraphicSelectorModel.h"

namespace quill
{
    /** Fills a category's item array (called when the category is first counted or searched). */
    class IGraphicSelectorCategoryLoader : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<IGraphicSelectorCategoryLoader>;
        ~IGraphicSelectorCategoryLoader() override = default;
        virtual void loadItems (GraphicSelectorCategory& category, juce::ReferenceCountedArray<GraphicSelectorItem>& items) = 0;
    };

    /** Makes the thumbnails of a category's items. Called on the image threads as well as on the
        message thread: an implementation reads only the request and may mark the item missing. */
    class GraphicSelectorImageFactory : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<GraphicSelectorImageFactory>;
        ~GraphicSelectorImageFactory() override = default;

        /** A new image of the request's item, or null. */
        virtual std::unique_ptr<XImage> createImage (const ImageRequest& request, int width, int height) = 0;
        virtual int getLastErrorCode()                 { return 0; }
        virtual juce::String getLastErrorMessage()     { return {}; }
    };
}
