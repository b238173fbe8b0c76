#pragma once

#include "painting/MacroItems.h"
#include <memory>

namespace quill
{
    /** A recorded painting: its items in recording order and the canvas it starts on (mode 0 the
        starting picture, 1 a solid colour, 2 transparent).

        Stream form (little-endian; a string is UTF-8 and one zero byte): int32 item version (1),
        16 zero bytes, int32 item counter, int32 N, then N items each as its type name and its data.
        A canvas mode other than 0 travels as a leading CanvasModeMacroItem (index -1) counted in N.
        Streams of projects below version 3 start at the counter.

        Not locked: the owner keeps replays and edits apart. */
    class Macro : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<Macro>;

        Macro() = default;

        /** Numbers the item with the current count and appends it. */
        void appendItem (MacroItem* item);
        void clear();
        /** Appends the items in list order (numbers kept): redo. */
        void addItems (const MacroList& list);
        /** Removes the listed items that are in this macro (by identity): undo. */
        void removeItems (const MacroList& list);

        /** The items from the last stroke start on; null without one. */
        std::unique_ptr<MacroList> getItemsOfLastStroke() const;
        /** The items from the last session marker on; all of them without a marker. */
        std::unique_ptr<MacroList> getItemsOfLastSession() const;
        std::unique_ptr<MacroList> getAllItems() const;

        /** A new macro sharing these items and this canvas: what a replay walks while recording
            goes on in the original. */
        Ptr createSnapshot() const;

        /** Every item in order; with a replay context the walk stops after an item once its
            render context is cancelled. */
        void visitItems (MacroItemVisitor& visitor, MacroProcessingContext* context);

        /** True without a rectangle; else whether a sample, rounded to whole pixels (halves to
            even), lies in it. */
        bool hasItemsInRect (const juce::Rectangle<int>* rect);
        bool hasStrokesOfBrushType (int brushType);
        /** Samples whose position, scaled from their stroke's picture to the area's size, lies in
            the area. */
        int estimateUnits (juce::Rectangle<int> area, const juce::Rectangle<int>* unused = nullptr);
        juce::int64 getMemorySize() const;

        void setCanvasMode (int mode, juce::Colour colour) noexcept  { canvasMode = mode; canvasColour = colour; }
        int getCanvasMode() const noexcept                            { return canvasMode; }
        juce::Colour getCanvasColour() const noexcept                 { return canvasColour; }

        /** Puts the canvas mode in front as an item (index -1) when it is not 0; true when it did. */
        bool prependCanvasModeItem();
        /** Removes a leading canvas-mode item. */
        void removeLeadingCanvasModeItem();
        /** Takes mode and colour from a leading canvas-mode item and removes it. */
        void takeCanvasModeFromFirstItem();

        int size() const noexcept                         { return items.size(); }
        MacroItem* getItem (int index) const noexcept     { return items[index].get(); }
        const juce::ReferenceCountedArray<MacroItem>& getItems() const noexcept  { return items; }

        //==============================================================================
        /** Writes the stream: header with the counter, then every item (with a leading canvas item
            while one is prepended). */
        void writeToStream (juce::OutputStream& out, int itemCounter) const;

        /** Replaces the items with those of a stream. With `withHeader` the item version and the
            16 reserved bytes come first (the version goes into the context). The counter read goes
            into `itemCounter`. Reading stops early at the end of the stream; names of no item
            class are skipped. The canvas mode is taken from a leading canvas item. */
        void readFromStream (juce::InputStream& in, MacroStreamContext& context, bool withHeader, int& itemCounter);

    private:
        juce::ReferenceCountedArray<MacroItem> items;
        int canvasMode = 0;
        juce::Colour canvasColour { (juce::uint32) 0 };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Macro)
    };

    /** Puts the canvas-mode item in front for its lifetime (saving). Only the item it put there
        goes again: a recorded canvas change that leads the items stays. */
    class ScopedCanvasModeItem
    {
    public:
        explicit ScopedCanvasModeItem (Macro& m) : macro (m), prepended (macro.prependCanvasModeItem()) {}
        ~ScopedCanvasModeItem()                                 { if (prepended) macro.removeLeadingCanvasModeItem(); }
    private:
        Macro& macro;
        const bool prepended;
        JUCE_DECLARE_NON_COPYABLE (ScopedCanvasModeItem)
    };

    /** True once a sample lies in the rectangle (positions rounded, halves to even). */
    class CheckItemsInRectVisitor : public MacroItemVisitor
    {
    public:
        explicit CheckItemsInRectVisitor (juce::Rectangle<int> r) : rect (r) {}
        void visitStrokeSegment (MacroStrokeSegment& item, MacroProcessingContext*) override;
        bool result = false;
    private:
        juce::Rectangle<int> rect;
    };

    /** True once a stroke start has the brush type. */
    class CheckItemsOfTypeVisitor : public MacroItemVisitor
    {
    public:
        explicit CheckItemsOfTypeVisitor (int type) : brushType (type) {}
        void visitStrokeBegin (MacroStrokeBegin& item, MacroProcessingContext*) override;
        bool result = false;
    private:
        int brushType;
    };

    /** Counts the samples that land in the area once scaled to its size. */
    class EstimateUnitsVisitor : public MacroItemVisitor
    {
    public:
        explicit EstimateUnitsVisitor (juce::Rectangle<int> a) : area (a) {}
        void visitStrokeBegin (MacroStrokeBegin& item, MacroProcessingContext*) override;
        void visitStrokeSegment (MacroStrokeSegment& item, MacroProcessingContext*) override;
        int count = 0;
    private:
        juce::Rectangle<int> area;
        double scale = 1.0;
    };
}
