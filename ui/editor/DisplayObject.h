#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    class DrawingSurface;
    class Editor;

    /** Something a drawing surface shows: the picture, the canvas under it, rectangles, cursors.
        Counted; belongs to one surface at a time; painted in list order with the editor's view
        transform followed by its own; interactive objects take part in hit tests and cursor choice. */
    class DisplayObject : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<DisplayObject>;

        DisplayObject() = default;
        ~DisplayObject() override = default;

        /** Paints the object. `repaintHint` is the surface's four floats (x, y, width, height). */
        virtual void paint (juce::Graphics& g, const juce::AffineTransform& viewTransform, const float* repaintHint) = 0;

        /** The bounds in canvas pixels (empty when the object has none). */
        virtual juce::Rectangle<float> getBounds() const = 0;

        /** Whether a canvas point hits the object. */
        virtual bool hitTest (juce::Point<float> canvasPoint)  { return false; }

        /** A cursor for the canvas point; false when the object does not choose one. */
        virtual bool getMouseCursor (juce::Point<float> canvasPoint, juce::MouseCursor& cursor)  { return false; }

        /** The object's transform changed. */
        virtual void transformChanged (const juce::AffineTransform& newTransform)  {}

        /** Stores the transform, then calls transformChanged. */
        void setTransform (const juce::AffineTransform& newTransform);
        const juce::AffineTransform& getTransform() const noexcept  { return transform; }

        const juce::String& getName() const noexcept     { return name; }
        void setName (const juce::String& newName)       { name = newName; }
        bool isVisible() const noexcept                  { return visible; }
        void setVisible (bool shouldBeVisible) noexcept  { visible = shouldBeVisible; }
        bool isInteractive() const noexcept              { return interactive; }
        void setInteractive (bool isInteractive) noexcept { interactive = isInteractive; }

        /** The surface that holds the object, or null (set and cleared by the surface). */
        DrawingSurface* getSurface() const noexcept      { return surface; }
        void setSurface (DrawingSurface* newSurface) noexcept { surface = newSurface; }

        /** The editor of the holding surface, or null. */
        Editor* getEditor() const noexcept;

    protected:
        juce::String name;
        bool visible = true;
        DrawingSurface* surface = nullptr;
        juce::AffineTransform transform;
        bool interactive = false;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisplayObject)
    };
}
