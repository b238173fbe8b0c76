#pragma once

#include "filters/PropertyHandles.h"
#include "model/sources/SourceFilter.h"
#include "model/sources/FilterAction.h"
#include <atomic>

namespace quill
{
    /** The source of a compositing guide object: built-in type 81. It renders the chosen guide
        drawing (one of the shipped guides, see GuideList.h) into its output, turned to the
        "Layout", mirrored and flipped by its state, fitted to the canvas or drawn at a size of its
        own, and inverted on request.

        The drawing is read from the embedded resources on first use (the first render or size
        query) and replaced only when the chosen guide changes; tile workers and the message thread
        reach it under its own lock. The state, the position and the size it is drawn at when not
        fitted are saved as attributes of the "filter" element.

        It offers the property panel the buttons "Mirror" and "Flip" and a "..." button beside the
        guide property that runs the guide selector (GuideSelectorService).
    */
    class CompGuideSourceFilter : public PropertyDeclarer<SourceFilter>,
                                  public IFilterAction,
                                  public IFilterActionHandler
    {
    public:
        static constexpr int typeIndex = 81;

        /** Property positions, for callers that reach a property by its place; the filter itself
            reads them through its handles. */
        enum PropertyIndex { guideIndex = 0, layoutIndex, invertIndex, keepAspectIndex, fitToCanvasIndex, resizeIndex };

        /** Bits of the state. */
        enum StateBits { mirrorBit = 1, flipBit = 2 };

        /** The quarter turn of a turned guide, in radians. */
        static constexpr float quarterTurn = 1.5707964f;

        CompGuideSourceFilter (const juce::String& name, const juce::String& description);
        ~CompGuideSourceFilter() override;

        //==============================================================================
        void createPins() override;
        /** "Compositing Guide" (one item per guide, nothing chosen), "Layout" ("Portrait",
            "Landscape"), "Invert", "Keep Aspect Ratio", "Fit to Canvas" and the hidden
            "Resize (%)" (100, 1 to 500). */
        void declareProperties() override;
        void propertyChanged (int index, PropertyChangeContext* context) override;

        /** The source's form, then "state", "transX", "transY", "originalWidth", "originalHeight". */
        int saveToXml (std::unique_ptr<juce::XmlElement>& out) override;
        /** Reads them back (missing ones as 0); "Resize (%)" is listed exactly when "Fit to
            Canvas" is off. The drawing is read again on next use. */
        int loadFromXml (const juce::XmlElement* element) override;

        /** (0, 0, w, h) of the guide image when there is a drawing; otherwise the area given, or an
            empty rectangle without one. */
        Area getInputAreaForOutputArea (const Area& area, Pin* pin) override;
        /** Renders the guide and stores it over its whole rectangle; without a guide image nothing
            is stored. 0. */
        int process (RenderContext* context) override;

        //==============================================================================
        // SourceFilter
        int setImageFile (const juce::String&, const juce::String&, const juce::String&, int, PropertyChangeContext*) override { return 0; }
        juce::String getImagePath() override                            { return {}; }
        /** The size drawn at when not fitted, truncated. */
        int getSourceWidth() override                                   { return (int) originalWidth.load(); }
        int getSourceHeight() override                                  { return (int) originalHeight.load(); }
        void setTransX (float x) override                               { transX = x; }
        float getTransX() override                                      { return transX; }
        void setTransY (float y) override                               { transY = y; }
        float getTransY() override                                      { return transY; }
        /** Invalidates everything and tells the listeners (no property). */
        void refreshGeometry() override;
        void setSourceSize (int, int) override                          {}

        //==============================================================================
        // Actions
        /** "Mirror" and "Flip" (no caption, width 100) and "Compositing Guide" ("...", width 25). */
        bool getActionButton (const juce::String& name, juce::String& caption, int& width,
                              int& first, int& second, IFilterActionHandler*& handler) override;
        /** "Mirror", "Flip". */
        bool listActions (juce::StringArray& names) override;
        /** "Mirror" and "Flip" toggle their state bit (false: no property changed); "Compositing
            Guide" runs the selector and answers true when a guide was chosen. */
        bool performAction (const juce::String& name, int argument, IFilterActionObserver* observer) override;
        IFilterAction* asFilterAction() override                        { return this; }

        //==============================================================================
        /** Chooses the guide of that name (none when no guide has it), reads its drawing and turns
            the layout to it. Used when a guide object is made. */
        void setGuide (const juce::String& name);

        /** The chosen guide's name, empty for none. */
        juce::String getGuideName() const;

        bool isFitToCanvas() const;

        /** "Resize (%)" back to 100 (counted when it was not). */
        void resetResize();

        /** The guide's transform into its image and the image's size for the current drawing and
            canvas; false (outputs untouched) without a drawing. */
        bool computeGuideTransform (juce::AffineTransform& transform, float& width, float& height);

        /** The guide image, or null when there is no drawing or the image would have no pixel. */
        std::unique_ptr<XImage> renderGuide (RenderContext* context);

        /** Reads the chosen guide's drawing unless one is held; true when one is held afterwards. */
        bool loadGuideDrawing();

        /** After a new drawing: "Layout" follows its shape and "Keep Aspect Ratio" is set, neither
            counted as a change. */
        void applyGuideOrientation();

        /** True when the drawing is to be turned by a quarter turn for the layout. */
        bool needsRotation();

        bool hasDrawing() const;

        int getState() const noexcept                       { return state.load(); }
        void setState (int newState) noexcept               { state = newState; }
        float getOriginalWidth() const noexcept             { return originalWidth.load(); }
        float getOriginalHeight() const noexcept            { return originalHeight.load(); }

        /** The transform for a drawing's bounds (see computeGuideTransform), with the canvas's
            scaled size and preview scale given; false when no image could be made of it. */
        static bool computeTransform (juce::Rectangle<float> bounds, bool turned, int guideState, bool fitToCanvas,
                                      bool keepAspect, float originalW, float originalH,
                                      float scaledCanvasW, float scaledCanvasH, float previewScale,
                                      juce::AffineTransform& transform, float& width, float& height);

    private:
        void recalculateForRenderArea (PropertyChangeContext* context);
        void toggleState (int bit, IFilterActionObserver* observer);
        void dropDrawing();
        void setListedResize (bool listed);
        /** The transform and size with "Fit to Canvas" taken as given. */
        bool computeGuideTransform (bool fitToCanvas, juce::AffineTransform& transform, float& width, float& height);
        bool computeGuideSize (bool fitToCanvas, float& width, float& height);

        EnumHandle guide, layout;
        BoolHandle invert, keepAspect, fitToCanvas;
        IntHandle resize;

        mutable juce::CriticalSection drawingLock;
        std::unique_ptr<juce::Drawable> drawing;
        std::atomic<int> state { 0 };
        std::atomic<float> transX { 0.0f }, transY { 0.0f };
        std::atomic<float> originalWidth { 0.0f }, originalHeight { 0.0f };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompGuideSourceFilter)
    };
}
