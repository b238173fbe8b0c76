#pragma once

#include "ui/properties/PresetThumbnails.h"

namespace quill
{
    class PropertyContainer;
    class PropertyPage;
    class ToggleTriangleButton;

    class ToggleTriangleButtonListener
    {
    public:
        virtual ~ToggleTriangleButtonListener() = default;
        virtual void triangleToggled (ToggleTriangleButton* button) = 0;
    };

    /** A small triangle, pointing right when closed and down when open; a click toggles it. */
    class ToggleTriangleButton : public juce::ShapeButton,
                                 private juce::Button::Listener
    {
    public:
        ToggleTriangleButton();

        void setOpen (bool shouldBeOpen);
        bool isOpen() const noexcept                        { return open; }
        void addListener (ToggleTriangleButtonListener* l)  { listeners.add (l); }

        static constexpr int size = 8;

    private:
        void buttonClicked (juce::Button*) override;
        void rebuildShape();

        bool open = false;
        juce::Array<ToggleTriangleButtonListener*> listeners;
    };

    //==============================================================================
    /** The "Presets:" strip of a property container's header: a triangle that opens a grid of
        the style's preset thumbnails. A click applies a preset, a right click offers to delete
        it. The thumbnails are rendered one second after the grid was built, from the active
        object's picture. Message thread only. */
    class PropertyContainerPresetViewer : public PresetThumbnailReceiver,
                                          public ToggleTriangleButtonListener,
                                          private juce::Timer
    {
    public:
        static constexpr int pitch = 84;
        static constexpr int closedHeight = 20;
        static constexpr int renderDelayMs = 1000;
        static constexpr int sourcePictureSize = 300;

        /** Where the picture to render the presets over comes from; by default the active
            object's source, at most 300 pixels (tests install their own). */
        struct SourcePicture : ServiceSlot<SourcePicture, std::function<std::unique_ptr<XImage>()>> {};

        PropertyContainerPresetViewer (PropertyContainerPresetModel& model, PropertyContainer* container);
        ~PropertyContainerPresetViewer() override;

        int getHeightForWidth (int width);
        void rebuildThumbnails();
        void layoutThumbnails (int width);

        void setThumbnailImage (StyleDBPreset* preset, const XImage* image) override;
        void setInfoText (const juce::String& text);
        void triangleToggled (ToggleTriangleButton* button) override;

        int getRows() const noexcept                        { return rows; }
        int getNumThumbnails() const noexcept               { return thumbnails.size(); }
        PropertyContainerPresetThumbnail* getThumbnail (int i) const { return thumbnails[i]; }
        juce::Label& getInfoLabel() noexcept                { return infoLabel; }
        juce::Label& getTitleLabel() noexcept               { return title; }
        ToggleTriangleButton& getTriangle() noexcept        { return triangle; }
        PropertyContainerPresetModel& getModel() noexcept   { return model; }
        bool isRenderTimerRunning() const noexcept          { return isTimerRunning(); }

        /** Selects and applies (left press) or offers to delete (right press) the preset. */
        void thumbnailPressed (PropertyContainerPresetThumbnail* thumbnail, bool rightButton);

        /** The deletion after "Yes": see the class comment of the model for the rest. */
        void deletePreset (StyleDBPreset* preset);

        void paint (juce::Graphics& g) override;
        void resized() override;
        void mouseDown (const juce::MouseEvent& e) override;
        /** Runs the timer's work now. */
        void timerCallback() override;

    private:
        int rows = 0;
        juce::OwnedArray<PropertyContainerPresetThumbnail> thumbnails;
        PropertyContainerPresetModel& model;
        PropertyContainerPresetModel::Ptr modelRef;
        juce::Label title { "title", TRANS ("Presets:") };
        juce::Label infoLabel { "info", {} };
        PropertyContainer* container;
        ToggleTriangleButton triangle;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PropertyContainerPresetViewer)
    };

    //==============================================================================
    /** A table of presets that applies the clicked one through its page. The standard layout
        makes one, hidden; nothing gives it a source or shows it. */
    class PresetPanel : public juce::Component,
                        public juce::TableListBoxModel
    {
    public:
        PresetPanel();
        ~PresetPanel() override;

        void setSource (StyleDBItem* item);
        void setPage (PropertyPage* p)                      { page = p; resized(); }
        juce::TableListBox& getTable() noexcept             { return table; }

        int getNumRows() override;
        void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
        void paintCell (juce::Graphics& g, int row, int column, int width, int height, bool selected) override;
        void cellClicked (int row, int column, const juce::MouseEvent& e) override;

        void paint (juce::Graphics& g) override;
        void resized() override;

        static constexpr int rowHeight = 40;

    private:
        juce::Font font { 14.0f };
        StyleDBItem::Ptr source;
        juce::Array<StyleDBPreset*> presets;
        juce::TableListBox table { "Preset Browser", this };
        juce::Label titleLabel { "Title", TRANS ("Presets") };
        int titleWidth = 0;
        PropertyPage* page = nullptr;
        StyleDBPreset::Ptr lastClicked;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPanel)
    };
}
