#pragma once

#include "model/HasProperties.h"
#include "model/IPropertyContainer.h"
#include "model/PropertyChangeContext.h"
#include "ui/properties/FileNamePropertyEditor.h"
#include "ui/properties/ImageListPropertyEditor.h"
#include "ui/graphicselector/GraphicSelectorBasedPropertyEditor.h"
#include "ui/properties/PropertyRowFactories.h"
#include "ui/properties/PropertyRowWidgets.h"
#include <map>
#include <vector>

namespace quill
{
    class ColorBoxTextEditor;
    class DraggingSlider;
    class ModalDialogContext;
    class ProjectStateSaver;
    class PropertiesHeader;
    class IPropertyContainerPage;
    class StyleDBItem;

    /** The panel that shows one property set (a filter, a scene object, a property group, a
        result-filter layer) as its header and a column of editor rows, one per shown property.

        Every edit of a row is committed back to the set as one undoable step named after the
        property ("Change {0} of {1}"); realtime sliders apply every step of a drag without undo and
        leave one step at release that restores the value from before the drag. Changes made
        elsewhere rebuild the rows through one pending 100 ms timer. The container also carries the
        preset commands of the page's bottom bar and the reset of the properties.

        Row components are named after their properties: the main editor with the alternative name,
        its label with that name and "lbl", a toggle with "#Bool", a colour's button with "#Color".
        Names need not be unique (two filters of a style may offer a property of one name), so each
        row component also carries the listing position of the property it was built for, and a
        commit reads every property from its own rows only, and only where the user changed them.
        Message thread only.
    */
    class PropertyContainer : public juce::Component,
                              public IPropertyContainer,
                              public IAnchorTarget,
                              public IPropertyChangeListener,
                              public BrushSelectorPropertyEditor::Listener,
                              public GraphicSelectorBasedPropertyEditor::Listener,
                              public PaletteEditor::Listener,
                              public ImageListPropertyEditorListener,
                              public IFilePropertyEditorListener,
                              private juce::Button::Listener,
                              private juce::Slider::Listener,
                              private juce::ComboBox::Listener,
                              private juce::TextEditor::Listener,
                              private juce::Label::Listener
    {
    public:
        /** Height of a collapsed container. */
        static constexpr int collapsedHeight = 26;
        /** Label width and the editors' x. */
        static constexpr int labelWidth = 150;

        explicit PropertyContainer (IPropertyContainerPage* page);
        ~PropertyContainer() override;

        //==============================================================================
        /** Shows the set (or, with a layer index, only that result-filter layer's four rows); the
            rows appear with the next build. */
        void setTarget (HasProperties* group, int layerIndex = -1);
        void clearTarget();
        HasProperties* getTarget() const noexcept           { return target; }
        int getLayerIndex() const noexcept                  { return layerIndex; }

        void setTag (int newTag) noexcept                   { tag = newTag; }
        int getTag() const noexcept                         { return tag; }

        void setChangeContextFactory (IPropertyChangeContextFactory* f) noexcept  { changeContextFactory = f; }

        /** Builds header (unless kept) and rows; 0, or the code of a failed property listing. */
        int build (bool keepHeader);

        /** Rebuilds the rows below the header and relayouts the page. */
        void rebuildRows();

        /** Schedules a rebuild in 100 ms; one pending rebuild covers every request meanwhile. */
        void scheduleRebuild();
        bool isRebuildPending() const;

        int getHeightForWidth (int width);

        void setActive (bool shouldBeActive);
        bool isActive() const noexcept                      { return active; }

        void setExpanded (bool shouldBeExpanded);
        bool isExpanded() const noexcept                    { return expanded; }
        void toggleExpanded();
        void expand();

        void setRowsEnabled (bool enabled);
        void refreshBypassState();
        /** Sets the named toggle row and commits it as a click would. */
        void clickToggleRow (const juce::String& name, bool state);
        void scrollBy (int dy);
        void refreshHeader();
        void headerResized();

        /** Adds a note row. */
        void showText (const juce::String& text);

        /** The first rows child with exactly that name, or null. */
        juce::Component* findRowComponent (const juce::String& name) const;

        /** The listing position of the property whose row the component belongs to, or -1 for
            rows of no property (action rows, notes, the header). */
        static int getRowOwner (const juce::Component& rowComponent);

        /** How one edit is committed. */
        struct CommitOptions
        {
            /** A step of a realtime drag: applied without an undo step, as a realtime change. */
            bool transient = false;
            /** The rows are rebuilt even when nothing they show has changed. */
            bool forceRebuild = false;
            /** The editor's code of where the change came from, for the change context. */
            int editorCode = 0;
            /** At the end of a drag: the state from before it, which the undo step restores. */
            ProjectStateSaver* dragSaver = nullptr;
            /** Whether the change may resize the canvas. */
            bool mayResizeCanvas = true;
        };

        /** Applies the rows' values to the set (see the class comment). */
        void commitChange (const CommitOptions& options);
        /** The same with the usual options: an undoable step that may resize the canvas. */
        void commitChange();

        //==============================================================================
        void saveAsNewPreset();
        void updateAppliedPreset();
        void showPresetMenu (juce::Component* anchor);
        bool applyPreset (StyleDBItem* presetItem);
        void resetProperties();

        //==============================================================================
        IPropertyContainerPage* getPage() const noexcept    { return page; }
        PropertiesHeader* getHeader() const noexcept        { return header; }
        juce::Component& getRows() noexcept                 { return rows; }
        bool isAllSlidersRealtime() const noexcept          { return allSlidersRealtime; }

        /** Opens and closes the modal-dialog notifications of the page around a chooser. */
        void notifyModalDialog (bool opening, ModalDialogContext* context);

        /** Reports an action button's click: see ActionButton. */
        void performAction (const juce::String& actionName, IFilterActionHandler* handler, int flags);

        /** A row's colour chooser picked a new colour: commit it. */
        void colourChosen (ColorBoxTextEditor& box);

        //==============================================================================
        int getAnchorWidth() override;
        void resized() override;
        void mouseDown (const juce::MouseEvent& e) override;

        void propertyChanged (HasProperties* source, const juce::String& propertyName, PropertyChangeContext* context) override;

        void brushSelectorChanged (BrushSelectorPropertyEditor* editor, bool activeStateOnly) override;
        void graphicSelectionChanged (GraphicSelectorBasedPropertyEditor* editor) override;
        void getBrushPreview (BrushSelectorPropertyEditor* editor, const juce::String& candidate,
                              std::unique_ptr<XImage>& image) override;
        void paletteEditorResized (PaletteEditor* editor) override;
        void paletteChanged (PaletteEditor* editor) override;
        void imageListSelectionChanged (ImageListPropertyEditor*) override  { commitChange(); }
        void filePropertyChanged (FileNamePropertyEditor* editor, bool resizeCanvas) override;

        //==============================================================================
        // IPropertyContainer: the builders and readers of the rows
        void createBoolRow (Property& property) override;
        void applyBoolRow (Property& property) override;
        void createIntRow (Property& property, int currentValue) override;
        void applyIntRow (Property& property) override;
        void createFloatRow (Property& property) override;
        void applyFloatRow (Property& property) override;
        void createDoubleRow (Property& property, double currentValue) override;
        void applyDoubleRow (Property& property) override;
        void createColourRow (Property& property) override;
        void applyColourRow (Property& property) override;
        void createTextRow (Property& property, const juce::String& currentValue) override;
        void applyTextRow (Property& property) override;
        void createBrushFamilyRow (Property& property, const juce::String& currentValue) override;
        void applyBrushFamilyRow (Property& property) override;
        void createEnumRow (Property& property) override;
        void applyEnumRow (Property& property) override;
        void createFileRow (Property& property) override;
        void applyFileRow (Property& property) override;
        void createPaletteRow (Property& property) override;
        void applyPaletteRow (Property& property) override;
        void createObjectRow (Property& property) override;
        void applyObjectRow (Property& property) override;
        void createLabelRow (Property& property) override;

    private:
        class RebuildTimer;

        void buttonClicked (juce::Button*) override;
        void sliderValueChanged (juce::Slider*) override;
        void sliderDragStarted (juce::Slider*) override;
        void sliderDragEnded (juce::Slider*) override;
        void comboBoxChanged (juce::ComboBox*) override;
        void textEditorReturnKeyPressed (juce::TextEditor&) override;
        void labelTextChanged (juce::Label*) override;

        void deleteRowChildren (bool keepHeader);
        /** True while a row is being dragged or holds the pressed mouse. */
        bool rowsHandleTheMouse() const;
        void runCommit (const CommitOptions& options);
        /** Reads the rows of the property at that listing position into its copy, when the user
            changed them since they were built or last read; true when it did. */
        bool readRowsOf (int index, Property& copy);
        /** The rows child of that name built for the property being built or read (rowOwner). */
        juce::Component* findRowOf (const Property& property, const juce::String& suffix = {}) const;
        /** The rows child of that name built for the same property as `beside`. */
        juce::Component* findRowBeside (const juce::Component& beside, const juce::String& name) const;
        void markRowsFrom (int firstChild, int index);

        // Row building helpers
        int nextRowTop() const;
        int editorWidth() const;
        juce::Label* addLabel (const juce::String& name, const juce::String& text, int top, int height = 20,
                               juce::Justification just = juce::Justification::centredLeft);
        void addRow (juce::Component* c, int flags = 3, int margin = 2, juce::Label* label = nullptr);
        void fitRowsHeight (int bottom);
        void widenRows (int right);
        void addSliderRow (Property& property, double value, double minimum, double maximum, double originalMin,
                           double originalMax, bool integer);
        void setupSlider (DraggingSlider& slider, const Property& property);
        void addActionRow (const juce::String& actionName, const juce::String& text, int width, int flags,
                           IFilterActionHandler* handler);
        void addActionBeside (const Property& property, const juce::String& text, int width, int flags,
                              IFilterActionHandler* handler);
        void addNote (const juce::String& text);
        juce::String displayName (const Property& property) const;
        bool wasDragEnded (juce::Slider* slider) const;
        void readExportAndLabel (Property& property);
        template <typename T> void readNumber (Property& property);
        void logMissingOwner (const juce::String& what);

        RowAnchor* findAnchor (juce::Component* c);
        void listenToMice (juce::Component& c);
        bool inLayerWindow (int index, int perLayer) const;
        int listProperties (juce::OwnedArray<Property>& copies);

        IPropertyContainerPage* page;
        HasProperties* target = nullptr;
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> owner;
        int layerIndex = -1;
        PropertiesHeader* header = nullptr;
        juce::Component rows;
        bool active = false, expanded = true, building = false, allSlidersRealtime = false;
        juce::OwnedArray<RowAnchor> anchors;
        std::map<juce::Slider*, bool> dragEndedSliders;
        int tag = 0;
        IPropertyChangeContextFactory* changeContextFactory = nullptr;
        juce::Font rowFont { 13.0f, juce::Font::plain };
        std::unique_ptr<RebuildTimer> rebuildTimer;
        std::vector<CommitOptions> pendingCommits;   // each without a drag's saver
        /** What each property's rows showed when they were built or last read, by listing
            position (null where the property has no rows). */
        juce::OwnedArray<Property> shownValues;
        /** The listing position of the property whose rows are being built or read, else -1. */
        int rowOwner = -1;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PropertyContainer)
    };
}
