#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** One shipped compositing guide: the names its description gives and the embedded drawing
        that shows it. The guide list owns its records for the rest of the run. */
    class GuideRecord
    {
    public:
        GuideRecord (const juce::String& name, const juce::String& displayName, const juce::String& drawingFile);
        ~GuideRecord();

        /** The record a description resource gives: the name is the text of the root's first child
            element (empty when that has no text), the display name the text of a non-empty
            "displayName" child (else the name), the drawing the resource's name up to ".xml"
            followed by ".svg". Null, with a log line, when the bytes hold no XML document with a
            root element. */
        static std::unique_ptr<GuideRecord> fromDescription (const juce::String& resourceName, const void* data, size_t size);

        const juce::String& getName() const noexcept         { return name; }
        const juce::String& getDisplayName() const noexcept  { return displayName; }
        const juce::String& getDrawingFile() const noexcept  { return drawingFile; }

        /** The text a list shows: the display name, or the name when that is empty. */
        juce::String getCaption() const;

        /** The drawing, made on the first call from the embedded drawing file and kept; null (and
            tried again next time) when it cannot be made. The drawing stays the record's; it is
            meant for the user interface (the message thread). */
        juce::Drawable* getDrawing();

    private:
        const juce::String name, displayName, drawingFile;
        juce::CriticalSection drawingLock;
        std::unique_ptr<juce::Drawable> drawing;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuideRecord)
    };

    /** Builds the process-wide guide list from the embedded descriptions ("compguide*" names
        holding ".xml", in table order) unless it is built already. Filters are made on loader
        threads too, so the list is built exactly once whoever asks first; a description that
        gives no record is left out with a log line. */
    void buildGuideList();

    /** The guide list, built first if needed; it is only read afterwards, from any thread. */
    const juce::OwnedArray<GuideRecord>& getGuideList();

    /** The first record whose name equals the name exactly; null for an empty name or none. */
    GuideRecord* findGuide (const juce::String& name);

    /** A guide drawing from the bytes of an SVG text; null when they hold no drawing or one whose
        bounds have no area (nothing could be scaled to the canvas). */
    std::unique_ptr<juce::Drawable> createGuideDrawing (const void* data, size_t size);

    /** The drawing of an embedded drawing file, as createGuideDrawing makes it; null when the
        resource is missing. */
    std::unique_ptr<juce::Drawable> createGuideDrawing (const juce::String& drawingFile);
}
