#pragma once

#include "base/QuillJuce.h"
#include "ui/properties/PresetViewer.h"

namespace quill
{
    class PropertyContainer;

    /** The title strip of a property container: the set's name, the triangle that expands and
        collapses the container, the eye that shows and switches a filter's bypass (or a layer's
        visibility), and the lock and unlock buttons of lockable groups. Its colours show which
        container of the page is active. Message thread only. */
    class PropertiesHeader : public juce::Component,
                             private juce::Button::Listener
    {
    public:
        /** Height of the title line. */
        static constexpr int titleHeight = 21;

        PropertiesHeader (const juce::String& name, PropertyContainer* container);
        ~PropertiesHeader() override;

        void setTitle (const juce::String& text, bool active);
        void setActiveLook (bool active);
        /** False when the set refuses. */
        bool setExpanded (bool expanded);
        void toggleExpanded();
        void setToggleVisible (bool visible);
        /** 0 no eye, 1 closed (bypassed or hidden), 2 open. */
        void setBypassState (int state);
        int getBypassState() const noexcept             { return bypassState; }
        void toggleBypass();
        /** Re-reads the lock state from the set; true when a preset viewer changed. */
        bool refresh();
        int getHeightForWidth (int width);
        int getStoredHeight() const noexcept            { return height; }
        int getPresetViewerRows() const;
        /** The style's preset viewer below the title, or null. */
        PropertyContainerPresetViewer* getPresetViewer() const noexcept { return presetViewer.get(); }

        juce::Label& getTitleLabel() noexcept           { return title; }
        juce::Button& getToggleButton() noexcept        { return *toggle; }
        juce::Button& getLockButton() noexcept          { return *lockButton; }
        juce::Button& getUnlockButton() noexcept        { return *unlockButton; }
        juce::ImageComponent& getEye() noexcept         { return eye; }

        /** The colours in use now. */
        juce::Colour getBackgroundColour() const;
        juce::Colour getTitleColour (bool flag) const;

        void paint (juce::Graphics& g) override;
        void resized() override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDoubleClick (const juce::MouseEvent& e) override;

    private:
        void buttonClicked (juce::Button*) override;
        bool highlighting() const;

        PropertyContainer* container;
        juce::Label title { "titlelabel", {} };
        std::unique_ptr<juce::DrawableButton> toggle, lockButton, unlockButton;
        bool active = false;
        juce::ImageComponent eye;
        int bypassState = 0;
        int height = titleHeight;
        PropertyContainerPresetModel::Ptr presetModel;
        std::unique_ptr<PropertyContainerPresetViewer> presetViewer;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PropertiesHeader)
    };
}
