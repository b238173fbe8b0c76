#pragma once

#include "styledb/StyleDBVisitor.h"
#include "base/QuillJuce.h"
#include <set>

namespace quill
{
    class StyleDBItem;

    /** Finds the first style whose name equals the sought one ignoring case. */
    class StyleNameCheckVisitor : public StyleDBVisitor
    {
    public:
        explicit StyleNameCheckVisitor (const juce::String& name) : name (name) {}

        void visitStyle (StyleDBGraphicsStyle* style) override;
        bool isDone() override                          { return found; }

        /** The match; only meaningful when found. */
        StyleDBItem* getFound() const noexcept          { return found ? last : nullptr; }

    protected:
        void check (StyleDBItem* item);

        juce::String name;
        bool found = false;
        StyleDBItem* last = nullptr;
    };

    /** The same over the kinds whose bits are set: 1 styles, 2 built-in filters, 4 presets. */
    class StyleNameCheckVisitor2 : public StyleNameCheckVisitor
    {
    public:
        StyleNameCheckVisitor2 (const juce::String& name, int kinds) : StyleNameCheckVisitor (name), kinds (kinds) {}

        void visitStyle (StyleDBGraphicsStyle* style) override;
        void visitBuiltInFilter (StyleDBBuiltInFilter* filter) override;
        void visitPreset (StyleDBPreset* preset) override;

    private:
        int kinds;
    };

    /** The same for presets. */
    class PresetNameCheckVisitor : public StyleNameCheckVisitor
    {
    public:
        using StyleNameCheckVisitor::StyleNameCheckVisitor;

        void visitStyle (StyleDBGraphicsStyle*) override {}
        void visitPreset (StyleDBPreset* preset) override;
    };

    /** Stops at the first node of the target item, with the nodes from a root down to it on its
        stack. */
    class PathBuilder : public StyleDBVisitor
    {
    public:
        explicit PathBuilder (const StyleDBItem* target) : target (target) {}

        void enterNode (CategoryTreeItem* node) override   { stack.add (node); }
        void visitNode (CategoryTreeItem* node) override;
        void leaveNode (CategoryTreeItem* node) override;
        bool isDone() override                             { return found; }

        const juce::Array<CategoryTreeItem*>& getStack() const noexcept  { return stack; }

    private:
        bool found = false;
        const StyleDBItem* target;
        juce::Array<CategoryTreeItem*> stack;
    };

    /** Finds the node with an identifier. */
    class NodeByIDFinder : public StyleDBVisitor
    {
    public:
        explicit NodeByIDFinder (const juce::Uuid& id) : id (id) {}

        void visitNode (CategoryTreeItem* node) override;
        bool isDone() override                             { return foundNode != nullptr; }

        CategoryTreeItem* getFoundNode() const noexcept    { return foundNode; }

    private:
        CategoryTreeItem* foundNode = nullptr;
        juce::Uuid id;
    };

    /** Tells whether the style file of the last visited style can be found, on disk or among
        the embedded resources. Other kinds leave the answer true. */
    class CheckStyleExistanceVisitor : public StyleDBVisitor
    {
    public:
        explicit CheckStyleExistanceVisitor (const juce::String& stylesFolder) : stylesFolder (stylesFolder) {}

        void visitStyle (StyleDBGraphicsStyle* style) override;

        bool exists = true;

    private:
        juce::String stylesFolder;
    };

    /** Releases the thumbnails of the styles and presets that are not among the kept items. */
    class StyleWalker : public StyleDBVisitor
    {
    public:
        explicit StyleWalker (const std::set<const StyleDBItem*>& kept) : kept (kept) {}

        void visitStyle (StyleDBGraphicsStyle* style) override;
        void visitPreset (StyleDBPreset* preset) override;

        int count = 0;

    private:
        void release (StyleDBItem* item);

        const std::set<const StyleDBItem*>& kept;
    };
}
