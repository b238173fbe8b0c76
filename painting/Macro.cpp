/*
 * Holds the recorded painting steps in order and lets visitors replay or examine them. Strokes and
 * sessions are not nested: a begin item or a marker opens a run that is found by scanning back
 * from the end. Lists and snapshots share the counted items instead of cloning them. The canvas
 * mode lives beside the items and becomes a leading item only for as long as
 * prependCanvasModeItem() puts it there, for example around writeToStream(), which writes nothing
 * but items.
 */
#include "painting/Macro.h"
#include "painting/MacroProcessingContext.h"
#include "foundation/RenderContext.h"
#include <cmath>

namespace quill
{
    void Macro::appendItem (MacroItem* item)
    {
        if (item == nullptr)
            return;
        // Taken before the add, so the index equals the item's position.
        item->index = items.size();
        items.add (item);
    }

    void Macro::clear()
    {
        items.clear();
    }

    void Macro::addItems (const MacroList& list)
    {
        for (auto* item : list)
            items.add (item);
    }

    void Macro::removeItems (const MacroList& list)
    {
        for (auto* item : list)
            items.removeObject (item);
    }

    std::unique_ptr<MacroList> Macro::getItemsOfLastStroke() const
    {
        for (int i = items.size(); --i >= 0;)
            if (dynamic_cast<MacroStrokeBegin*> (items.getUnchecked (i).get()) != nullptr)
            {
                auto list = std::make_unique<MacroList>();
                // Everything after the last stroke's start belongs to the list, whatever its type.
                // For begin, segment, begin, segment the result is the last two items; without a
                // begin the result is null.
                for (int j = i; j < items.size(); ++j)
                    list->add (items.getUnchecked (j));
                return list;
            }
        return {};
    }

    std::unique_ptr<MacroList> Macro::getItemsOfLastSession() const
    {
        // Without a marker the whole macro counts as the last session, so the result is never
        // null, though it may be empty.
        int start = 0;
        for (int i = items.size(); --i >= 0;)
            if (dynamic_cast<BitmapEditorSessionMarker*> (items.getUnchecked (i).get()) != nullptr)
            {
                start = i;
                break;
            }

        auto list = std::make_unique<MacroList>();
        for (int j = start; j < items.size(); ++j)
            list->add (items.getUnchecked (j));
        return list;
    }

    std::unique_ptr<MacroList> Macro::getAllItems() const
    {
        auto list = std::make_unique<MacroList>();
        list->addArray (items);
        return list;
    }

    Macro::Ptr Macro::createSnapshot() const
    {
        Ptr copy (new Macro());
        // The copy has its own list, so items added or removed later on one side do not appear on
        // the other; a change inside an item shows in both.
        copy->items.addArray (items);
        copy->setCanvasMode (canvasMode, canvasColour);
        return copy;
    }

    void Macro::visitItems (MacroItemVisitor& visitor, MacroProcessingContext* context)
    {
        for (int i = 0; i < items.size(); ++i)
        {
            items.getUnchecked (i)->accept (visitor, context);
            // Checked after each item, so the item being visited is always finished. Without a
            // context the visit cannot be cancelled.
            if (context != nullptr && RenderContext::isCancelled (context->renderContext))
                break;
        }
    }

    bool Macro::hasItemsInRect (const juce::Rectangle<int>* rect)
    {
        // No rectangle means no restriction, so the answer is true even for an empty macro.
        if (rect == nullptr)
            return true;
        CheckItemsInRectVisitor v (*rect);
        visitItems (v, nullptr);
        return v.result;
    }

    bool Macro::hasStrokesOfBrushType (int brushType)
    {
        CheckItemsOfTypeVisitor v (brushType);
        visitItems (v, nullptr);
        return v.result;
    }

    int Macro::estimateUnits (juce::Rectangle<int> area, const juce::Rectangle<int>*)
    {
        EstimateUnitsVisitor v (area);
        visitItems (v, nullptr);
        return v.count;
    }

    juce::int64 Macro::getMemorySize() const
    {
        juce::int64 total = 0;
        for (auto* item : items)
            total += item->getMemorySize();
        return total;
    }

    bool Macro::prependCanvasModeItem()
    {
        if (canvasMode == 0)
            return false;
        // The other items move up one position but keep their indices, which match again after
        // removeLeadingCanvasModeItem(). The result tells whether an item was inserted.
        items.insert (0, new CanvasModeMacroItem (canvasMode, canvasColour));
        return true;
    }

    void Macro::removeLeadingCanvasModeItem()
    {
        // On an empty array getFirst() gives null and the cast fails, so nothing is removed.
        if (dynamic_cast<CanvasModeMacroItem*> (items.getFirst().get()) != nullptr)
            items.remove (0);
    }

    void Macro::takeCanvasModeFromFirstItem()
    {
        if (auto* first = dynamic_cast<CanvasModeMacroItem*> (items.getFirst().get()))
        {
            // The values must be read before the removal, which may release the last reference to
            // the item.
            setCanvasMode (first->canvasMode, first->canvasColour);
            items.remove (0);
        }
    }

    //==============================================================================
    void Macro::writeToStream (juce::OutputStream& out, int itemCounter) const
    {
        const MacroStreamContext context;
        out.writeInt (context.itemVersion);
        // These four ints are the 16 bytes that readFromStream() skips after the version when it
        // is told to expect a header.
        for (int i = 0; i < 4; ++i)
            out.writeInt (0);
        out.writeInt (itemCounter);
        out.writeInt (items.size());

        for (auto* item : items)
        {
            // The type name goes first because the reader needs it to create the right item before
            // that item can read its own data.
            out.writeString (item->getTypeName());
            item->writeToStream (out, context);
        }
    }

    void Macro::readFromStream (juce::InputStream& in, MacroStreamContext& context, bool withHeader, int& itemCounter)
    {
        items.clear();
        setCanvasMode (0, juce::Colour ((juce::uint32) 0));

        // Without a header the items are read by the version the caller has already put in the
        // context.
        if (withHeader)
        {
            context.itemVersion = in.readInt();
            in.skipNextBytes (16);
        }

        itemCounter = in.readInt();
        const int count = in.readInt();

        // The count is only a bound on the loop: every item takes bytes of the stream, so a
        // damaged count ends with the stream instead of sizing anything.
        for (int i = 0; i < count && ! in.isExhausted(); ++i)
        {
            MacroItem::Ptr item;
            // A name that creates no item is passed over and the next string is tried, until one
            // is known or the stream ends.
            while (item == nullptr && ! in.isExhausted())
                item = createMacroItem (readStreamString (in));

            // The stream ended without a known name; the items read so far are kept.
            if (item == nullptr)
                break;

            item->readFromStream (in, context);

            // A leading canvas item gives the canvas and takes no place, so that the items' numbers
            // stay their positions.
            if (auto* canvas = dynamic_cast<CanvasModeMacroItem*> (item.get()); canvas != nullptr && i == 0)
                setCanvasMode (canvas->canvasMode, canvas->canvasColour);
            else
                appendItem (item.get());
        }
    }

    //==============================================================================
    void CheckItemsInRectVisitor::visitStrokeSegment (MacroStrokeSegment& item, MacroProcessingContext*)
    {
        if (result)
            return;
        // Rounded as the C library rounds by default: halves to even.
        const int x = truncateToInt (std::nearbyint ((double) item.x));
        const int y = truncateToInt (std::nearbyint ((double) item.y));
        // Only the segment's point is tested, not the width of the brush. The right and bottom
        // edges lie outside: a rectangle from 0 with width 10 contains x = 9 but not 10.
        result = rect.contains (x, y);
    }

    void CheckItemsOfTypeVisitor::visitStrokeBegin (MacroStrokeBegin& item, MacroProcessingContext*)
    {
        result = result || item.brushType == brushType;
    }

    void EstimateUnitsVisitor::visitStrokeBegin (MacroStrokeBegin& item, MacroProcessingContext*)
    {
        // The smaller ratio fits the whole picture into the area: a 400 x 400 picture in 100 x 50
        // gives min (0.25, 0.125) = 0.125. The scale holds for the segments that follow, until the
        // next stroke begins.
        scale = std::min ((double) area.getWidth() / item.imageWidth, (double) area.getHeight() / item.imageHeight);
        // A stroke start read from a file may claim no picture size at all.
        if (! std::isfinite (scale) || scale <= 0.0)
            scale = 1.0;
    }

    void EstimateUnitsVisitor::visitStrokeSegment (MacroStrokeSegment& item, MacroProcessingContext*)
    {
        // At scale 0.125 the point (400, 200) becomes (50, 25); it counts as one unit if the area
        // contains it.
        const int x = truncateToInt (scale * item.x);
        const int y = truncateToInt (scale * item.y);
        if (area.contains (x, y))
            ++count;
    }
}
