/*
 * Declares the picker component and the small interfaces through which decorators, a modal frame
 * and a hosting window talk to it. The selector sits between a reference-counted model and three
 * child widgets: tabs, thumbnail grid and group bar. Clicks reach it from the grid through
 * IGraphicSelectorGridHost, changes of the model reach it through IGraphicSelectorListener, and
 * the notifying flag tells the two directions apart. Until setModel supplies a model, getModel
 * returns null, a case the grid answers by showing its empty label.
 */
#pragma once

#include "ui/graphicselector/GraphicSelectorGrid.h"
#include "ui/graphicselector/GraphicSelectorTabs.h"

namespace quill
{
    class GraphicSelector;

    /** What a group decorator calls back through the selector. */
    class ICustomCommandExecuted
    {
    public:
        // data is untyped, so whoever sends a commandId and whoever receives it must agree on what
        // it points to.
        virtual void customCommand (int commandId, void* data) = 0;
        virtual void customCommandState (bool flag) = 0;
    protected:
        // Protected and non-virtual: an implementer cannot be deleted through this interface, so
        // its lifetime stays with the holder of the concrete type. The other small interfaces here
        // do the same.
        ~ICustomCommandExecuted() = default;
    };

    /** A frame that takes the selector's OK and Cancel. */
    class IGraphicSelectorModalFrame
    {
    public:
        virtual void okPressed (GraphicSelector* selector) = 0;
        virtual void cancelPressed (GraphicSelector* selector) = 0;
    protected:
        ~IGraphicSelectorModalFrame() = default;
    };

    /** The window that hosts a selector. */
    class IGraphicSelectorContainer
    {
    public:
        virtual void setContainerTitle (const juce::String& title) = 0;
        virtual juce::Component* getContainerComponent() = 0;
    protected:
        ~IGraphicSelectorContainer() = default;
    };

    class IContainsGraphicsSelector
    {
    public:
        virtual GraphicSelector* getGraphicSelector() = 0;
    protected:
        ~IContainsGraphicsSelector() = default;
    };

    /** The picker: category tabs with the group bar, the thumbnail grid and a bottom bar, as the
        mode word asks. Keeps the view and the model in step both ways. Message thread only. */
    class GraphicSelector : public juce::Component,
                            private juce::Button::Listener,
                            public IGraphicSelectorListener,
                            public ICustomCommandExecuted,
                            public IGraphicSelectorGridHost
    {
    public:
        // Each value is a single bit, so modes are joined with | and tested with &. For example
        // okCancel, keepState and doubleClickAccepts give 0x10 + 0x200 + 0x400 = 0x610. The grid
        // tests 0x1, 0x800 and 0x4000 as plain numbers and the property editor passes 0x610, so
        // renumbering a value here means changing those places too.
        enum Mode
        {
            toggles = 0x1, selectAll = 0x2, deselectAll = 0x4, noTabs = 0x8, okCancel = 0x10, rightAlignedTabs = 0x20,
            compact = 0x40, noBottomBar = 0x80, iconSizeForAll = 0x100, keepState = 0x200, doubleClickAccepts = 0x400,
            columnsFollowWidth = 0x800, noGroupButtons = 0x1000, startLarge = 0x2000, stretchOnResize = 0x4000
        };

        explicit GraphicSelector (const juce::String& name = {});
        ~GraphicSelector() override;

        void setId (const juce::String& newId)             { id = newId; }
        const juce::String& getId() const noexcept         { return id; }
        // Only stores the number. The grid reads it when it next places its cells, so cells
        // already on screen don't move.
        void setGridSpacing (int s) noexcept               { gridSpacing = s; }
        /** Style bits its owner gives it (the brush selector's family browser sets them twice). */
        void setStyleFlags (int flags) noexcept            { styleFlags = flags; }
        int getStyleFlags() const noexcept                 { return styleFlags; }
        int getGridSpacing() const override                { return gridSpacing; }
        // Only stores the number. Cells read it while painting, so a new width shows at the next
        // repaint.
        void setSelectionFrameWidth (int w) noexcept       { selectionFrameWidth = w; }
        int getSelectionFrameWidth() const override        { return selectionFrameWidth; }
        int getMode() const override                       { return mode; }
        int getTabWidth() const noexcept                   { return tabWidth; }

        void setModel (int mode, int tabWidth, GraphicSelectorModel* model);
        // The pointer is borrowed and is null while no model is set; callers test for that.
        GraphicSelectorModel* getModel() const override    { return model.get(); }
        void setContainer (IGraphicSelectorContainer* c);
        bool isLargeIcons() const;

        void refreshGrid();
        void refreshGridAndLayout();
        void rebuildTabs();
        void refreshCategory();
        void selectCategory (GraphicSelectorCategory* category);
        void selectGroup (GraphicSelectorCategoryGroup* group);
        // The grid calls this after it has moved the selection mark to the clicked cell. The image
        // is borrowed from that cell and is null while its thumbnail has not arrived.
        void itemClicked (GraphicSelectorItem* item, const XImage* image, bool notify) override;
        void itemDoubleClicked() override;
        // Returning false keeps the item out of the grid. The grid asks only while it rebuilds its
        // cells, so a changed filter needs a rebuild to show.
        bool filterItem (GraphicSelectorItem* item) override;
        bool selectorKeyPressed (const juce::KeyPress& key) override;
        bool selectorKeyStateChanged (bool isDown) override;
        void acceptSelection();
        void showCategoryMenu();
        /** The menu's answer, as showCategoryMenu acts on it (tests call it directly). */
        void categoryMenuChosen (int id);
        juce::PopupMenu buildCategoryMenu();
        void useSmallIcons();
        void useLargeIcons();
        // The state is given as an id and names, not as pointers, so it stays meaningful after the
        // model's objects have been rebuilt.
        void applyState (bool large, int groupId, const juce::String& categoryName, const juce::String& itemName);
        void restoreState();
        void saveState();

        void customCommand (int commandId, void* data) override;
        void customCommandState (bool flag) override;

        // The model's notifications.
        void groupChanged (GraphicSelectorModel*, GraphicSelectorCategoryGroup*) override;
        void categoryChanged (GraphicSelectorModel*, GraphicSelectorCategory*) override;
        void itemSelected (GraphicSelectorModel*, GraphicSelectorItem*, const XImage*) override;
        void categoryCleared (GraphicSelectorModel*, GraphicSelectorCategory*) override;

        GraphicSelectorTabWidget& getTabs() noexcept          { return tabs; }
        GraphicSelectorImageGridWidget& getGrid() noexcept    { return grid; }
        GroupSelectorWidget& getGroupBar() noexcept           { return groupBar; }
        juce::Button& getSelectAllButton() noexcept           { return selectAllButton; }
        juce::Button& getDeselectAllButton() noexcept         { return deselectAllButton; }
        juce::Button& getOkButton() noexcept                  { return okButton; }
        juce::Button& getCancelButton() noexcept              { return cancelButton; }
        // This and the next two accessors dereference their pointers without a test, so they may
        // be called only once the buttons exist.
        juce::Button& getCategoryButton() noexcept            { return *categoryButton; }
        juce::Button& getSmallIconsButton() noexcept          { return *smallIconsButton; }
        juce::Button& getLargeIconsButton() noexcept          { return *largeIconsButton; }

        void resized() override;
        void paint (juce::Graphics&) override;

        /** Set by a frame that takes OK and Cancel itself. */
        IGraphicSelectorModalFrame* modalFrameHandler = nullptr;

    private:
        void buttonClicked (juce::Button*) override;
        void applyMode();
        void updateIconSizeButtons();
        void attachGroupDecorator (GraphicSelectorCategoryGroup* group);
        juce::String settingsPrefix() const;
        void setIconSize (bool large);
        // Runs f with notifying off and then puts back the earlier value instead of plain true.
        // That makes nesting work: an inner call saves false and restores false, and only the
        // outermost call turns notifications on again.
        template <typename F> void quietly (F&& f) { const bool was = notifying; notifying = false; f(); notifying = was; }

        GraphicSelectorTabWidget tabs { *this };
        GraphicSelectorImageGridWidget grid { *this };
        GroupSelectorWidget groupBar { *this };
        juce::TextButton selectAllButton, deselectAllButton, okButton, cancelButton;
        std::unique_ptr<juce::DrawableButton> categoryButton, smallIconsButton, largeIconsButton;

        // A counted reference, so the model lives at least as long as the selector shows it.
        GraphicSelectorModel::Ptr model;
        CategoryGroupDecorator::Ptr decorator;
        GraphicSelectorCategoryGroup::Ptr decoratedGroup;
        int styleFlags = 0;
        int gridSpacing = 2, selectionFrameWidth = 2, mode = 0, tabWidth = 200;
        // Not owned, so it must outlive its use here or be replaced through setContainer.
        IGraphicSelectorContainer* container = nullptr;
        bool notifying = true;
        juce::String id;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphicSelector)
    };
}
