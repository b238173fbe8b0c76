#pragma once

#include "styledb/StyleDBItem.h"
#include "styledb/StyleDBVisitor.h"
#include "model/presets/Preset.h"

namespace quill
{
    class StyleDB;

    /** A preset of a style in the database: its node hangs below its style's node and its values
        live in a ".preset" file of the styles folder, read when first needed.

        The style binding and the record are changed on the message thread only.
    */
    class StyleDBPreset : public StyleDBItem
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<StyleDBPreset>;

        /** An empty preset (thumbnail name "page.png"), as the loader makes them. */
        StyleDBPreset();

        /** A preset of a record: the record gets the item's identifier as its preset id, the item
            the record's name and a copy of its thumbnail. */
        explicit StyleDBPreset (Preset* preset);

        ~StyleDBPreset() override;

        /** The bound style; when none is bound, the item of the parent of the preset's node in db
            (the singleton when null), which is then bound. Null when there is none. */
        StyleDBItem* getStyle (StyleDB* db = nullptr);

        /** Binds a style (null unbinds). */
        void setStyle (StyleDBItem* style);

        /** The style bound now, without looking for one. */
        StyleDBItem* getBoundStyle() const noexcept     { return style.get(); }

        /** The record, read from the preset file on first use; null while it cannot be read. */
        Preset* getPreset();

        void setFileName (const juce::String& name)     { fileName = name; }

        /** Writes the preset file; the writer's result code. */
        virtual int saveFile();

        std::unique_ptr<IThumbnailRequest> requestThumbnail (IThumbnailLoaderListener* listener) override;
        XImage* getThumbnail() override;
        void saveToXml (juce::XmlElement& element) const override;
        void loadFromXml (const juce::XmlElement& element) override;
        std::unique_ptr<StyleDBStyleFactory> createStyleFactory() override;
        int getPermittedOperations (bool shortcut) override;
        void accept (StyleDBVisitor& visitor) override   { visitor.visitPreset (this); }
        int getInputPinMask() override;
        int getOutputPinMask() override;
        juce::String getKindText() const override        { return "Preset from StyleDB"; }
        bool deleteFile() override;
        void updateFrom (StyleDBItem& other, MergeLog& log) override;
        juce::String getFileName() const override        { return fileName; }
        void setThumbnail (const XImage* image, bool notify) override;
        std::unique_ptr<XImage> loadFileThumbnail() override;
        void getItemInfo (StyleItemInfo& info) override;

    private:
        Preset::Ptr preset;
        StyleDBItem::Ptr style;
        juce::String fileName;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StyleDBPreset)
    };

    //==============================================================================
    /** Binds every preset met in a walk of the category tree to the style or built-in filter met
        last before it. */
    class PresetStyleSetTraverser : public StyleDBVisitor
    {
    public:
        void visitStyle (StyleDBGraphicsStyle* s) override;
        void visitBuiltInFilter (StyleDBBuiltInFilter* f) override;
        void visitPreset (StyleDBPreset* p) override;
        void visitNode (CategoryTreeItem* node) override;

    private:
        StyleDBItem* current = nullptr;
    };

    /** Collects the nodes of presets that have no style, and removes them from the database
        singleton. */
    class PresetCleanerTraverser : public StyleDBVisitor
    {
    public:
        void visitNode (CategoryTreeItem* node) override;
        void visitPreset (StyleDBPreset* p) override;

        /** Takes every collected node out of its parent or the roots and erases its item's entry. */
        void removeCollected();

        int getNumCollected() const noexcept    { return collected.size(); }

    private:
        juce::Array<CategoryTreeItem*> collected;
    };
}
