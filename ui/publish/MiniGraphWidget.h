#pragma once

#include "ui/editor/DisplayObject.h"
#include "ui/editor/EditorControl.h"
#include "model/filter/GenericFilter.h"

namespace quill
{
    class GraphManager;
    class GraphEditor;
    class HasProperties;

    /** One filter of the mini graph: a grey rounded box drawn scaled about its centre. */
    class RectangleObject : public DisplayObject
    {
    public:
        struct PinEntry
        {
            Pin* pin = nullptr;
            juce::String name;
        };

        explicit RectangleObject (GenericFilter* filter);
        RectangleObject (GenericFilter* filter, float x, float y, float width, float height, juce::Colour colour);

        void paint (juce::Graphics& g, const juce::AffineTransform& viewTransform, const float* repaintHint) override;
        juce::Rectangle<float> getBounds() const override;

        /** The box as drawn: scaled about the centre of the unscaled box. */
        juce::Rectangle<float> getScaledBox() const;
        void setCentre (float cx, float cy)  { x = cx - width / 2; y = cy - height / 2; }
        juce::Point<float> getCentre() const { return { x + width / 2, y + height / 2 }; }
        GenericFilter* getFilter() const noexcept   { return filter; }
        int getFilterKind() const;

        float x = 0, y = 0, width = 0, height = 0, scale = 1.0f;
        int column = 0;
        float orderKey = 0;
        juce::Colour colour { juce::Colours::black };
        juce::Uuid filterId { juce::Uuid::null() };
        bool hiddenBySelection = false;
        juce::Array<PinEntry> inputPins, outputPins;

    private:
        GenericFilter* filter;
        void collectPins();
    };

    /** Redraws the selected filter's box with an orange outline: inside for sources (they touch
        the picture's edge), outside for all others. */
    class SelectionMarker : public DisplayObject
    {
    public:
        explicit SelectionMarker (juce::Colour colour);

        void setTarget (RectangleObject* newTarget);
        RectangleObject* getTarget() const noexcept  { return target; }

        void paint (juce::Graphics& g, const juce::AffineTransform& viewTransform, const float* repaintHint) override;
        juce::Rectangle<float> getBounds() const override   { return {}; }

        juce::Colour colour;

    private:
        RectangleObject* target = nullptr;
    };

    /** One link of the layout: a consumer's input fed by a producer's output. */
    struct MiniGraphConnection
    {
        RectangleObject* consumer = nullptr;
        RectangleObject* producer = nullptr;
        Pin* consumerPin = nullptr;
        Pin* producerPin = nullptr;
        int consumerPinIndex = 0, producerPinIndex = 0;
    };

    /** A small picture of a filter graph for the publish dialog: one box per filter, no lines, the
        selected filter outlined, the pan tool active. */
    class MiniGraphWidget : public EditorControl
    {
    public:
        static constexpr int layerId = 3;

        MiniGraphWidget();
        ~MiniGraphWidget() override;

        void resized() override;

        /** Outlines the box of the filter; none clears the outline; a filter without a box (the
            result) leaves the outline where it was. */
        void selectFilter (HasProperties* filter);

        DrawingSurface* getSurface() const;
        SelectionMarker* getMarker() const;
        /** The box of the filter, or null. */
        RectangleObject* findBox (GenericFilter* filter) const;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MiniGraphWidget)
    };

    /** Fills a fresh widget from the graph's connections (column layout). */
    void buildMiniGraphFromGraph (MiniGraphWidget* widget, GraphManager* graph);

    /** Fills a fresh widget from the node places of the graph editor. */
    void buildMiniGraphFromEditor (MiniGraphWidget* widget, GraphEditor* graphEditor);

    void collectMiniGraphConnections (const juce::Array<RectangleObject*>& boxes, juce::OwnedArray<MiniGraphConnection>& connections);
    void addMiniGraphConnection (RectangleObject* producer, Pin* producerPin, int j, RectangleObject* consumer, Pin* consumerPin,
                                 int k, juce::OwnedArray<MiniGraphConnection>& connections);
    void resolveResultPinIndexes (juce::OwnedArray<MiniGraphConnection>& connections);

    /** The column layout: places and scales the middle boxes inside W x H, c pixels reserved at
        each side that holds sources or the result; `scale` receives the boxes' scale. */
    void layoutMiniGraph (const juce::Array<RectangleObject*>& boxes, const juce::OwnedArray<MiniGraphConnection>& connections,
                          int width, int height, int reservedWidth, float* scale);

    /** Makes dragging pan the control's view. */
    void selectPanTool (EditorControl* control);
}
