#pragma once

#include "ui/graphicselector/GraphicSelectorModel.h"
#include "model/PropertyRegistry.h"
#include "model/ResourceBasedModel.h"
#include "model/ThumbnailProvider.h"
#include "shell/widgets/ThumbnailImage.h"

namespace quill
{
    /** The picker model of a resource-based builder: one category per word after the prefix,
        each filled by a ResourceLoader. */
    GraphicSelectorModel::Ptr buildResourceSelectorModel (const ResourceBasedModel& builder);

    /** Installs buildResourceSelectorModel for the scope (the program keeps one for its run). */
    struct ScopedResourceSelectorModels
    {
        ScopedResourceSelectorModels();
        ResourceSelectorModels::Scoped scope;
    };

    /** The property row of a value that names an item of a picker model (a texture, say): its
        thumbnail, "Browse" for the picker dialog and the list of recent picks. */
    class GraphicSelectorBasedPropertyEditor : public juce::Component,
                                               private juce::Button::Listener,
                                               private juce::ComboBox::Listener
    {
    public:
        class Listener
        {
        public:
            virtual ~Listener() = default;
            virtual void graphicSelectionChanged (GraphicSelectorBasedPropertyEditor* editor) = 0;
        };

        /** The registry entry holds the model builder and the recent list; key and property name
            make the picker's settings id. */
        GraphicSelectorBasedPropertyEditor (PropertyRegistryItem& entry, int key, const juce::String& propertyName,
                                            const juce::String& componentName);
        ~GraphicSelectorBasedPropertyEditor() override;

        void setValue (const juce::String& text);
        juce::String getValue() const                      { return value.replaceCharacter ('_', ' '); }
        const juce::String& getStoredValue() const noexcept { return value; }
        void addListener (Listener* l)                     { listeners.addIfNotAlreadyThere (l); }
        void removeListener (Listener* l)                  { listeners.removeFirstMatchingValue (l); }

        void browse();
        juce::String getSelectorId() const                 { return juce::String (key) + propertyName; }

        juce::ComboBox& getQuickListBox() noexcept         { return quickListBox; }
        ThumbnailImage& getThumbnail() noexcept            { return thumbnail; }
        juce::TextButton& getBrowseButton() noexcept       { return browseButton; }

        static constexpr int preferredHeight = 50;

        void resized() override;
        void mouseDoubleClick (const juce::MouseEvent&) override;

    private:
        void buttonClicked (juce::Button*) override;
        void comboBoxChanged (juce::ComboBox*) override;
        void updateThumbnail();
        void tellListeners();
        GraphicSelectorModel* getModel();
        void appendToQuickList (GraphicSelectorItem& item);

        PropertyRegistryItem& entry;
        int key;
        juce::String propertyName;
        juce::ComboBox quickListBox { "quicklist" };
        ThumbnailImage thumbnail { 50, 50, true };
        juce::TextButton browseButton;
        juce::Array<Listener*> listeners;
        juce::String value;
        bool notifying = true;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphicSelectorBasedPropertyEditor)
    };
}
