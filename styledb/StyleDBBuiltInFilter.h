#pragma once

#include "styledb/StyleDBItem.h"

namespace quill
{
    /** One of the program's built-in filter types, offered like a style.

        Its thumbnail is the catalogue's icon of the type, which the catalogue keeps; after
        updateFrom it is a copy of the shipped item's, kept by the item.
    */
    class StyleDBBuiltInFilter : public StyleDBItem
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<StyleDBBuiltInFilter>;

        StyleDBBuiltInFilter();
        explicit StyleDBBuiltInFilter (const juce::String& name);

        std::unique_ptr<IThumbnailRequest> requestThumbnail (IThumbnailLoaderListener* listener) override;
        XImage* getThumbnail() override;
        void saveToXml (juce::XmlElement& element) const override;
        void loadFromXml (const juce::XmlElement& element) override;
        std::unique_ptr<StyleDBStyleFactory> createStyleFactory() override;
        int getPermittedOperations (bool shortcut) override;
        void accept (StyleDBVisitor& visitor) override;
        int getInputPinMask() override;
        int getOutputPinMask() override;
        juce::String getNoPresetsText() const override;
        juce::String getKindText() const override;
        void updateFrom (StyleDBItem& other, MergeLog& log) override;
        bool isHiddenFromBrowser() const override;
        void getItemInfo (StyleItemInfo& info) override;

        int getFilterType() const noexcept              { return filterType; }
        void setFilterType (int type) noexcept          { filterType = type; }
        int getMajorVersion() const noexcept            { return majorVersion; }
        int getMinorVersion() const noexcept            { return minorVersion; }
        void setVersion (int major, int minor) noexcept { majorVersion = major; minorVersion = minor; }

        /** The maker's web address, shown as the vendor contact of every built-in filter. */
        static constexpr const char* vendorContact = "https://www.quillmont.example";

    private:
        int filterType = 0;
        std::atomic<int> inputPinMask { 0 }, outputPinMask { 0 };
        int majorVersion = 0, minorVersion = 0;
        XImage* icon = nullptr;   // the catalogue's, or the item's own copy in `thumbnail`

        void fetchMasks();

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StyleDBBuiltInFilter)
    };
}
