#pragma once

#include "base/ServiceSlot.h"
#include "ui/graphicselector/GraphicSelectorImageFactory.h"

namespace quill
{
    //==============================================================================
    /** One entry of the brush catalogue, as the selector's loaders read it. */
    struct BrushCatalogItemInfo
    {
        juce::String name, label, brushFileName, previewImageName;
    };

    /** What the selector needs of the brush catalogue (the brush library installs it). */
    class IBrushCatalog
    {
    public:
        virtual ~IBrushCatalog() = default;
        /** Appends, in catalogue order, the entries of that type in the catalogue category of that
            name; nothing when there is no such category. */
        virtual void collectEntries (int type, const juce::String& categoryName, juce::Array<BrushCatalogItemInfo>& out) = 0;
        /** The first brush of that family, or false. */
        virtual bool findFamily (const juce::String& familyName, BrushCatalogItemInfo& firstBrush) = 0;
    };

    struct BrushCatalogService : ServiceSlot<BrushCatalogService, IBrushCatalog>
    {
        static constexpr int familyType = 4;
    };

    /** Appends the names (without folder) of the folder's files that match the pattern and end in
        ".jpg" or ".png", when the folder exists. */
    void findImageFiles (const juce::File& folder, bool recursive, juce::StringArray& names, const juce::String& pattern);

    //==============================================================================
    /** Items of the embedded resources and the Brushes folder's pictures named prefix + category + "_". */
    class ResourceLoader : public IGraphicSelectorCategoryLoader
    {
    public:
        ResourceLoader (const juce::String& prefix, const juce::String& categoryName);
        void loadItems (GraphicSelectorCategory&, juce::ReferenceCountedArray<GraphicSelectorItem>& items) override;

        /** The item name of a resource name: from after its first '_' up to its last '.'. */
        static juce::String itemNameOf (const juce::String& resourceName);

    private:
        juce::String prefix, categoryName;
    };

    /** Items of the brush catalogue's entries of a type in one category; appends every time. */
    class CatalogLoader : public IGraphicSelectorCategoryLoader
    {
    public:
        CatalogLoader (int brushType, const juce::String& categoryName);
        void loadItems (GraphicSelectorCategory&, juce::ReferenceCountedArray<GraphicSelectorItem>& items) override;

    private:
        int brushType;
        juce::String categoryName;
    };

    /** Items of the brush families of a category; asked again it adds only new families. */
    class CatalogLoaderForFamilies : public IGraphicSelectorCategoryLoader
    {
    public:
        explicit CatalogLoaderForFamilies (const juce::String& categoryName);
        void loadItems (GraphicSelectorCategory&, juce::ReferenceCountedArray<GraphicSelectorItem>& items) override;

    private:
        juce::String categoryName;
    };

    //==============================================================================
    /** Thumbnails read from http or https addresses. A host that does not answer, answers slowly
        or sends too much gives no image, within the time-out. */
    class UrlBasedImageFactory : public GraphicSelectorImageFactory
    {
    public:
        UrlBasedImageFactory() = default;
        std::unique_ptr<XImage> createImage (const ImageRequest& request, int width, int height) override;

        static constexpr int defaultTimeoutMs = 10000;
        static constexpr juce::int64 defaultMaxBytes = 32 * 1024 * 1024;
        /** Connection and whole-read time-out, and the largest body accepted. */
        void setLimits (int timeoutMs, juce::int64 maxBytes) noexcept   { timeout = timeoutMs; byteCap = maxBytes; }

    private:
        std::atomic<int> timeout { defaultTimeoutMs };
        std::atomic<juce::int64> byteCap { defaultMaxBytes };
    };

    /** Thumbnails of files in the given folders (an installed brush set's previews), else in the
        Brushes folder or found by the file finder (embedded resources included), optionally
        cropped to the asked size and inverted. */
    class GraphicSelectorResourceBasedImageFactory : public GraphicSelectorImageFactory
    {
    public:
        GraphicSelectorResourceBasedImageFactory (bool crop, bool invert, const juce::StringArray& furtherFolders = {});
        std::unique_ptr<XImage> createImage (const ImageRequest& request, int width, int height) override;

    private:
        bool crop, invert;
        const juce::StringArray furtherFolders;
    };

    /** A copy of the shared placeholder of missing pictures, drawn at the first call's size. */
    std::unique_ptr<XImage> getMissingImage (int width, int height);
}
