#pragma once

#include "ui/publish/PublishStyleTab.h"
#include "ui/publish/MiniGraphWidget.h"
#include "shell/widgets/Frame.h"
#include "graph/GraphManager.h"
#include "styledb/StyleVendorInfo.h"

namespace quill
{
    class OutputPin;
    class GraphEditor;
    class HasProperties;
    class StyleDBGraphicsStyle;
    class StyleDBItem;
    class PublishingTab;
    class PropertiesTab;
    class SourcesAndGeneratorsTab;
    class PinsTab;

    /** Turns a filter graph into a style of the style database ("Save Style"), or edits the
        publishing data of a catalogued style ("Style Properties"): name, description, category,
        version and vendor texts, thumbnail, exported properties and pins, the export of sources and
        generators, and optionally a style file with its presets in a folder of the user's choice.
        Message thread only. */
    class PublishStyleDialog : public juce::Component,
                               private juce::Button::Listener,
                               public juce::KeyListener
    {
    public:
        PublishStyleDialog();
        ~PublishStyleDialog() override;

        /** Stores what the dialog works on, initialises the tabs and shows the preview. */
        void setUp (OutputPin* targetPin, GraphManager* graph, StyleDBGraphicsStyle* referencedStyle,
                    juce::Uuid* styleIdOut, bool updateMode);

        /** Marks the graph as a prepared copy of the caller's (its preview is rendered here). */
        void setGraphIsWorkingCopy (bool b) noexcept        { graphIsWorkingCopy = b; }

        /** Shows the mini graph, built from the graph (or the editor's nodes without one). */
        void showMiniGraph (GraphEditor* graphEditor);

        /** Checks the input; the errors in one box. */
        bool validateInput();
        /** Saves the style (and exports it when asked); false leaves the dialog open. */
        bool saveStyle();
        /** OK: validation, then the save; the window closes with 1 when both succeed. */
        void pressOk();

        bool hasSaved() const noexcept                      { return saved; }

        GraphManager* getGraph() const noexcept             { return graph.get(); }
        bool isUpdateMode() const noexcept                  { return updateMode; }
        StyleDBGraphicsStyle* getReferencedStyle() const noexcept  { return referencedStyle; }
        void highlightFilter (HasProperties* filter);
        void showExplanation (const juce::String& text)     { infoLabel.setText (text, juce::dontSendNotification); }

        PublishingTab& getPublishingTab() const noexcept     { return *publishingTab; }
        PropertiesTab& getPropertiesTab() const noexcept     { return *propertiesTab; }
        SourcesAndGeneratorsTab& getSourcesTab() const noexcept  { return *sourcesTab; }
        PinsTab& getPinsTab() const noexcept                 { return *pinsTab; }
        PublishStyleTabControl& getTabControl() noexcept     { return tabControl; }
        MiniGraphWidget& getMiniGraph() noexcept             { return miniGraph; }
        juce::Component& getMiniGraphFrame() noexcept        { return miniGraphFrame; }
        juce::Label& getInfoLabel() noexcept                 { return infoLabel; }
        juce::TextButton& getOkButton() noexcept             { return okButton; }
        juce::TextButton& getCancelButton() noexcept         { return cancelButton; }

        void resized() override;
        void paint (juce::Graphics& g) override;

        /** Escape cancels and Return presses OK from any child, but a multi-line field keeps
            its Return. */
        bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

        /** The dialog's size. */
        static constexpr int width = 850, height = 540;

    private:
        void buttonClicked (juce::Button*) override;
        std::unique_ptr<XImage> createPreview();
        std::unique_ptr<XImage> renderPreview();
        int exportStyle (StyleDBGraphicsStyle& item, const XImage* thumbnail);

        OutputPin* targetPin = nullptr;
        StyleDBGraphicsStyle* referencedStyle = nullptr;
        juce::Uuid* styleIdOut = nullptr;
        bool updateMode = false;

        juce::Label infoLabel { "infolabel" };
        PublishStyleTabControl tabControl { *this };
        PublishingTab* publishingTab = nullptr;
        PropertiesTab* propertiesTab = nullptr;
        SourcesAndGeneratorsTab* sourcesTab = nullptr;
        PinsTab* pinsTab = nullptr;
        juce::TextButton okButton { "OK" }, cancelButton { "Cancel" };
        MiniGraphWidget miniGraph;
        Frame<MiniGraphWidget> miniGraphInner { miniGraph, 1, false, true };
        Frame<Frame<MiniGraphWidget>> miniGraphFrame { miniGraphInner, 1, true, false };
        juce::Label miniGraphLabel { "minigraphlabel", "Filter Graph" };
        GraphManager::Ptr graph;
        bool graphIsWorkingCopy = false;
        bool saved = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PublishStyleDialog)
    };

    //==============================================================================
    /** "Save Style" for a graph, previewed from the target pin; true when a style was saved. */
    bool publishStyle (OutputPin* targetPin, GraphManager* graph, GraphEditor* graphEditor);

    /** "Save Style" updating an existing user style. */
    bool updateStyle (GraphManager* graph, StyleDBGraphicsStyle* style, GraphEditor* graphEditor);

    /** "Style Properties" of the style with the identifier. */
    bool showStyleProperties (OutputPin* targetPin, GraphManager* graph, const juce::Uuid& styleId,
                              juce::Uuid* styleIdOut, GraphEditor* graphEditor);

    /** A known user style opens "Save Style" in update mode; a null, unknown or system style
        "Style Properties". */
    bool editStyleProperties (OutputPin* targetPin, GraphManager* graph, const juce::Uuid& styleId,
                              juce::Uuid* styleIdOut, GraphEditor* graphEditor);

    /** The remembered vendor texts of this run (loaded from the settings on first use). */
    StyleVendorInfo& getRememberedVendorInfo();
}
