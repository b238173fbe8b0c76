#pragma once

#include "ui/properties/IPropertiesPage.h"
#include "ui/properties/IPropertyContainerPage.h"
#include "document/undo/IUndoAppContext.h"
#include "shell/StateSaverFactories.h"
#include "shell/widgets/ContainerComponent.h"
#include "ui/viewports/ObjectBrowserListener.h"
#include "ui/properties/PropertyContainer.h"
#include "ui/properties/PropertyPageListener.h"
#include "ui/viewports/IGrapheditorCallbacks.h"
#include <map>

namespace quill
{
    class IPreviewRendering;
    class PropertyPageBottomBar;
    class Viewport2D;

    /** The remembered looks of a page's containers: per property set id whether its container
        was active (high byte) and expanded (low byte), and the page's options. */
    class PropertyPageState
    {
    public:
        PropertyPageState();

        enum Which { expandedFlag = 1, activeFlag = 2 };

        /** Records the container's flags (a new entry takes both). */
        void record (PropertyContainer& container, int which);

        std::map<juce::Uuid, juce::uint16> views;
        bool recordingSuspended = false;
        ITransactionFactory::Ptr transactionFactory;
        bool showSliderTextBoxes = true;
        int lastLayoutHeight = 0;
        bool highlightActiveContainer = true;
        bool labelledBoolRows = false;
        bool busy = false;
    };

    /** The scrolling page on which the properties of whatever the user works on are edited: one
        PropertyContainer per property set, stacked from the top, their expanded and active looks
        remembered per set, and an optional bottom bar with the preset commands, the removal of the
        active filter from its layer and the reset of the properties.

        It is the layouts' properties page (IPropertiesPage) and installs itself in
        PropertiesPageSlot while it lives, when asked. Message thread only.
    */
    class PropertyPage : public juce::Component,
                         public IPropertiesPage,
                         public IPropertyContainerPage,
                         public ObjectBrowserListener,
                         public IGrapheditorCallbacks,
                         private juce::Button::Listener
    {
    public:
        PropertyPage (juce::Component* ignored, bool showBottomBar, IPropertyDecoratorBuilder* decoratorBuilder);
        ~PropertyPage() override;

        /** Makes this page the layouts' properties page until it is destroyed. */
        void installAsPropertiesPage();

        //==============================================================================
        void addListener (PropertyPageListener* listener);
        void removeListener (PropertyPageListener* listener)            { listeners.removeAllInstancesOf (listener); }
        void setChangeContextFactory (std::unique_ptr<IPropertyChangeContextFactory> factory);
        IPropertyChangeContextFactory* getChangeContextFactory() const noexcept override  { return changeContextFactory.get(); }
        void setTransactionFactory (ITransactionFactory::Ptr factory)   { state->transactionFactory = factory; }
        ITransactionFactory* getTransactionFactory() const noexcept override  { return state->transactionFactory.get(); }
        void setPreviewViewport (Viewport2D* viewport) noexcept         { previewViewport = viewport; }
        IPropertyDecoratorBuilder* getDecoratorBuilder() const noexcept override { return decoratorBuilder; }

        void setRowWidth (int width) noexcept                           { rowWidth = width; }
        int getRowWidth() const noexcept override                       { return rowWidth; }
        /** Fixed-width editors (180 pixels), as the publish-style dialog's tabs want them. */
        void setFixedWidthEditors (bool fixed) noexcept                 { fixedWidthEditors = fixed; }
        bool hasFixedWidthEditors() const noexcept override             { return fixedWidthEditors; }
        void setShowSliderTextBoxes (bool show) noexcept                { state->showSliderTextBoxes = show; }
        bool getShowSliderTextBoxes() const noexcept override           { return state->showSliderTextBoxes; }
        void setHighlightActiveContainer (bool b) noexcept              { state->highlightActiveContainer = b; }
        bool isHighlightActiveContainer() const noexcept override       { return state->highlightActiveContainer; }
        void setLabelledBoolRows (bool b) noexcept                      { state->labelledBoolRows = b; }
        bool getLabelledBoolRows() const noexcept override              { return state->labelledBoolRows; }
        int getLastLayoutHeight() const noexcept                        { return state->lastLayoutHeight; }
        PropertyPageState& getState() noexcept                          { return *state; }

        //==============================================================================
        int setTarget (HasProperties* set, int layerIndex, int tag);
        int setTargetFilter (HasProperties* set, int tag)               { return setTarget (set, -1, tag); }
        /** expandFlags and tags may be empty. */
        int buildContainers (const juce::Array<HasProperties*>& targets, const juce::Array<juce::uint8>* expandFlags,
                             const juce::Array<int>* tags);
        int addContainer (HasProperties* set, int tag);
        void showMessage (const juce::String& text);
        void releaseTarget (HasProperties* object);
        HasProperties* getTarget() const noexcept                       { return target; }

        void rebuildContainers (const juce::Array<PropertyHolderEntry>& holders) override;
        void selectionChanged (juce::Component* sender, const juce::Array<HasProperties*>& objects) override;
        void objectSelected (juce::Component* sender, HasProperties* object);
        void filterRemoving (GraphEditor* editor, GenericFilter* filter) override;

        //==============================================================================
        int getNumContainers() const noexcept                           { return containers.size(); }
        PropertyContainer* getContainer (int index) const noexcept      { return containers[index]; }
        PropertyContainer* getActiveContainer() const;
        HasProperties* getActiveTarget() const;
        PropertyContainer* getContainerForTarget (HasProperties* set) const;
        int indexOfContainerWithId (const juce::Uuid& id) const;
        void activateContainer (int index, bool collapseOthers);
        void forgetViewStates()                                         { state->views.clear(); }
        /** Each (set id, expanded, active) of the list: the container of that set takes them. */
        void restoreContainerStates (const juce::Array<PropertyContainerState>& states);
        /** Appends (set id, expanded, active) of every container that shows a set. */
        void collectContainerStates (juce::Array<PropertyContainerState>& states) const;
        /** Appends every container's set, nulls included. */
        void collectTargets (juce::Array<HasProperties*>& targets) const;
        void expandAllExcept (const juce::StringArray* names);
        bool setContainerExpanded (HasProperties* set, bool shouldBeExpanded);
        void refreshBypassState (HasProperties* set);
        int getTotalContainerHeight() const;
        int relayoutFrom (PropertyContainer* container);
        void layoutContainers() override;

        void containerHeightChanged (PropertyContainer* container) override;
        void containerActivated (PropertyContainer* container) override;
        void notifyContainerClicked (PropertyContainer* container) override;
        void notifyModalDialogOpening (ModalDialogContext* context) override;
        void notifyModalDialogClosed (ModalDialogContext* context) override;

        void dropActiveFilter();
        void resetProperties();

        void setPresetButtonsVisible (bool visible);
        void enableBottomBarButtons() override;
        PropertyPageBottomBar* getBottomBar() const noexcept            { return bottomBar.get(); }
        juce::Viewport& getViewport() noexcept                          { return viewport; }

        void refreshPreviews (bool restartPane) override;
        void setPreviewBusy (bool busy) override;

        bool isCommitBusy() const noexcept override                     { return state->busy; }
        void setCommitBusy (bool busy) noexcept override                { state->busy = busy; }

        //==============================================================================
        void paint (juce::Graphics& g) override;
        void resized() override;
        bool keyPressed (const juce::KeyPress& key) override;
        bool keyStateChanged (bool isKeyDown) override;

    private:
        friend class PropertyPageBottomBar;
        class ViewStateScope;

        void buttonClicked (juce::Button*) override {}
        void deleteContainers();
        PropertyContainer* createContainer();
        void nameContainer (PropertyContainer& c, int number);
        void updateScrollBars (int total);
        void setBottomBarButtons (bool save, bool update, bool apply, bool remove, bool reset);
        bool acceptsPresets (HasProperties* set) const;
        bool hasExistingAppliedPreset (HasProperties* set) const;
        void showSetInViewport (HasProperties* set, int index);
        /** The current project's previews, for the layouts' page (the one installed as the
            properties page) only: a dialog's page (publishing, a brush's properties) leaves them
            alone. Null without a preview rendering. */
        IPreviewRendering* projectPreviews() const;

        HasProperties* target = nullptr;
        juce::Array<PropertyContainer*> containers;
        IPropertyDecoratorBuilder* decoratorBuilder;
        PropertyContainer* lastContainer = nullptr;
        std::unique_ptr<PropertyPageBottomBar> bottomBar;
        ContainerComponent containersParent;
        juce::Viewport viewport { "viewport" };
        Viewport2D* previewViewport = nullptr;
        bool showBottomBar;
        juce::Array<PropertyPageListener*> listeners;
        int rowWidth = -1;
        bool fixedWidthEditors = false;
        std::unique_ptr<IPropertyChangeContextFactory> changeContextFactory;
        std::unique_ptr<PropertyPageState> state;
        std::unique_ptr<PropertiesPageSlot::Scoped> installation;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PropertyPage)
    };
}
