/*
 * Holds the visitors that search the style database by name, item or identifier, check style files
 * and release thumbnails. Each search keeps its result in members and reports through isDone,
 * which the walk asks before its next step, so the result of the last visit stands.
 */
#include "styledb/StyleDBVisitors.h"
#include "styledb/CategoryTreeItem.h"
#include "styledb/StyleDBBuiltInFilter.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBPreset.h"
#include "foundation/FileFinder.h"

namespace quill
{
    void StyleNameCheckVisitor::check (StyleDBItem* item)
    {
        // Overwrites the result of the previous visit. A match survives only because the walk
        // stops once isDone is true.
        found = item->getNameCopy().equalsIgnoreCase (name);
        last = item;
    }

    void StyleNameCheckVisitor::visitStyle (StyleDBGraphicsStyle* style)  { check (style); }

    void StyleNameCheckVisitor2::visitStyle (StyleDBGraphicsStyle* style)
    {
        if ((kinds & 1) != 0)
            check (style);
    }

    void StyleNameCheckVisitor2::visitBuiltInFilter (StyleDBBuiltInFilter* filter)
    {
        if ((kinds & 2) != 0)
            check (filter);
    }

    void StyleNameCheckVisitor2::visitPreset (StyleDBPreset* preset)
    {
        if ((kinds & 4) != 0)
            check (preset);
    }

    void PresetNameCheckVisitor::visitPreset (StyleDBPreset* preset)  { check (preset); }

    void PathBuilder::visitNode (CategoryTreeItem* node)
    {
        // Nodes without an item are ruled out first, so a null target does not match a plain
        // category.
        found = node->getItem() != nullptr && node->getItem() == target;
    }

    void PathBuilder::leaveNode (CategoryTreeItem*)
    {
        // Not reached once the target is found, which leaves the path on the stack: for root,
        // style, preset it ends with the preset's node.
        stack.removeLast();
    }

    void NodeByIDFinder::visitNode (CategoryTreeItem* node)
    {
        if (node->getUuid() == id)
            foundNode = node;
    }

    void CheckStyleExistanceVisitor::visitStyle (StyleDBGraphicsStyle* style)
    {
        // Reset on each visit, so an earlier missing file does not affect the answer for this
        // style.
        exists = true;
        bool dontAsk = true;

        if (FileFinder::getInstance()->findFileIn (style->getFileName(), stylesFolder, &dontAsk).isMissing())
            exists = false;
    }

    void StyleWalker::release (StyleDBItem* item)
    {
        // The kept set is held by reference and must outlive the walk; count tells how many items
        // were released.
        if (kept.count (item) == 0)
        {
            item->releaseThumbnail();
            ++count;
        }
    }

    void StyleWalker::visitStyle (StyleDBGraphicsStyle* style)  { release (style); }
    void StyleWalker::visitPreset (StyleDBPreset* preset)       { release (preset); }
}
