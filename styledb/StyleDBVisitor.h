#pragma once

namespace quill
{
    class StyleDBGraphicsStyle;
    class StyleDBBuiltInFilter;
    class StyleDBPreset;
    class CategoryTreeItem;

    /** A search or walk over the style database: the item map dispatches each item by its kind,
        the category tree enters, visits and leaves every node. Every walk asks isDone before each
        step. */
    class StyleDBVisitor
    {
    public:
        virtual ~StyleDBVisitor() = default;

        /** Styles, history entries included. */
        virtual void visitStyle (StyleDBGraphicsStyle*) {}
        virtual void visitBuiltInFilter (StyleDBBuiltInFilter*) {}
        virtual void visitPreset (StyleDBPreset*) {}
        virtual bool isDone() { return false; }
        /** Each category node, after enterNode. */
        virtual void visitNode (CategoryTreeItem*) {}
        virtual void enterNode (CategoryTreeItem*) {}
        /** After a node's children, unless the visitor is done. */
        virtual void leaveNode (CategoryTreeItem*) {}
    };
}
