// The painting editor's floating palettes (brushes, brush properties, colour chooser), their
// places and stacking, and the editor's own settings.

#include "shell/widgets/WorkArea.h"
#include "painting/BitmapEditorControl.h"
#include "brushes/engine/properties/TabletProperties.h"
#include "colour/widgets/ChooseColorPalette.h"
#include "core/AppProperties.h"
#include "brushes/library/BrushCatalog.h"
#include "brushes/library/BrushPresets.h"
#include "brushes/library/BrushSelectorModels.h"
#include "painting/BrushPropertiesPaletteWindow.h"
#include "ui/editor/IQueryCanvasInfo.h"
#include <cmath>
#include "foundation/FunctionScheduler.h"
#include "foundation/DialogService.h"
#include "ui/editor/DrawingSurface.h"
#include "ui/editor/ProperySetItf.h"
#include "ui/graphicselector/GraphicSelectorWindows.h"
#include "ui/properties/PropertyPageListener.h"

namespace quill
{
    namespace
    {
        // Prefix for the brush palette's stored values. writeBrushPaletteState and
        // showBrushPalette append the same suffixes (.x, .w, .largicons and so on), so a changed
        // spelling on one side loses the user's stored value.
        const char* const brushPaletteKey = "bitmapeditor.brushpalette";
        const char* const colourChooserKey = "bitmapeditor.colorchooser";
        // Marks a coordinate that was never stored. Zero would not do, because it is a valid
        // position at the edge of the screen.
        constexpr int unsetPosition = -1000;

        juce::Component* mainWindow()
        {
            // Both the registered pointer and the callable behind it may be empty. In either case
            // the result is null and the palettes are created with a null main window.
            auto* lookup = MainWindowLookup::get();
            return lookup != nullptr && *lookup ? (*lookup)() : nullptr;
        }

        void bringToFront (juce::Component* window)
        {
            if (window != nullptr)
            {
                // Visibility comes first because toFront (true) also asks for the keyboard focus,
                // which a component that isn't showing can't take.
                window->setVisible (true);
                window->toFront (true);
            }
        }

        // Takes a window out of whatever holds it, a parent component or the desktop, without
        // deleting it. A window that is in neither is left alone.
        void detach (juce::Component& window)
        {
            if (auto* parent = window.getParentComponent())
                parent->removeChildComponent (&window);
            else if (window.isOnDesktop())
                window.removeFromDesktop();
        }
    }

    //==============================================================================
    int WindowPosInfo::stackingIndexOf (juce::Component* window)
    {
        // Gives the place in the z-order, where 0 is the backmost and larger numbers lie further
        // forward. The number counts desktop windows for a desktop window and siblings for a child
        // component. -1 means the window has no place at all, and callers use that to leave it
        // out.
        if (window == nullptr)
            return -1;
        if (window->isOnDesktop())
        {
            auto& desktop = juce::Desktop::getInstance();
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (desktop.getComponent (i) == window)
                    return i;
            return -1;
        }
        if (auto* parent = window->getParentComponent())
            return parent->getIndexOfChildComponent (window);
        return -1;
    }

    // Keeps the entries sorted from back to front by inserting each one in place. With indices 0
    // and 2 already stored, a window at index 1 passes the 0, stops at the 2 and lands between
    // them. Equal indices keep the order in which they were added. Both the saved layout and
    // restoreWindowState depend on this order.
    void WindowPosInfo::add (juce::Component* window, int kind)
    {
        Entry entry { window, stackingIndexOf (window), kind };
        int at = 0;
        while (at < entries.size() && entries.getReference (at).desktopIndex <= entry.desktopIndex)
            ++at;
        entries.insert (at, entry);
    }

    //==============================================================================
    juce::Point<int> BitmapEditorControl::clampIntoWorkArea (juce::Point<int> position, int width, int height)
    {
        return keepInsideWorkArea (position, width, height);
    }

    // Null when there is no palette or when the stored component is of another type, so callers
    // need just one test.
    GraphicSelectorPalette* BitmapEditorControl::getBrushPaletteWindow() const noexcept
    {
        return dynamic_cast<GraphicSelectorPalette*> (brushPaletteWindow.getComponent());
    }

    ChooseColorPalette* BitmapEditorControl::getColourChooserWindow() const noexcept
    {
        return dynamic_cast<ChooseColorPalette*> (colourChooserWindow.getComponent());
    }

    //==============================================================================
    void BitmapEditorControl::readSettings()
    {
        // The model is built once and the listener is added in the same block, so calling
        // readSettings again re-reads the canvas and tablet values without registering the
        // listener twice.
        if (brushSelectorModel == nullptr)
        {
            if (auto* builder = BrushSelectorModelBuilder::get(); builder != nullptr && *builder)
                brushSelectorModel = (*builder) (brushSelectorMode, brushSelectorTabWidth);
            // Reached when no builder is registered and also when the registered one returned
            // nothing. The mode and tab width are replaced along with the model, as
            // showBrushPalette passes all three on together.
            if (brushSelectorModel == nullptr)
            {
                MyPaintBrushesSelectorModelBuilder builder;
                brushSelectorModel = builder.build();
                brushSelectorMode = builder.getMode();
                brushSelectorTabWidth = 100;
            }
            brushSelectorModel->addListener (this);
        }

        // Lasts until the end of the method, so property handling stays off while the canvas
        // colour, the canvas visibility and the tablet values are loaded.
        const juce::ScopedValueSetter<bool> quiet (propertyHandlingEnabled, false);
        const auto colourText = AppSettings::getString ("bitmapeditor.canvas.canvascolor");
        // Text that is no hexadecimal colour leaves the canvas colour alone.
        if (colourText.isNotEmpty() && colourText.containsOnly ("0123456789abcdefABCDEF#x") && ! colourText.startsWith ("#"))
            canvasModel->setColour (juce::Colour::fromString (colourText));
        canvasModel->setShowCanvas (AppSettings::getBool ("bitmapeditor.canvas.showprojectcanvas", true));
        if (auto* tablet = dynamic_cast<TabletPropertiesModel*> (getToolModel ("Tablet Properties")))
            tablet->loadFromApplicationSettings();
    }

    // Stores bounds, icon size and the current choice while the window and its selector still
    // exist. Each level of the choice may be missing: no group is written as id 0, no category or
    // item as empty text. showBrushPalette reads these same keys back.
    void BitmapEditorControl::writeBrushPaletteState (GraphicSelectorPalette& window)
    {
        const juce::String key (brushPaletteKey);
        const auto b = window.getBounds();
        AppSettings::set (key + ".x", b.getX());
        AppSettings::set (key + ".y", b.getY());
        AppSettings::set (key + ".w", b.getWidth());
        AppSettings::set (key + ".h", b.getHeight());
        auto* selector = window.getGraphicSelector();
        AppSettings::set (key + ".largicons", selector == nullptr || selector->isLargeIcons());
        auto* group = brushSelectorModel != nullptr ? brushSelectorModel->getCurrentGroup() : nullptr;
        auto* category = brushSelectorModel != nullptr ? brushSelectorModel->getCurrentCategory() : nullptr;
        auto* item = category != nullptr ? category->getSelectedItem() : nullptr;
        AppSettings::set (key + ".groupid", group != nullptr ? group->getId() : 0);
        AppSettings::set (key + ".category", category != nullptr ? category->getName() : juce::String());
        AppSettings::set (key + ".item", item != nullptr ? item->getName() : juce::String());
    }

    // Writes out the state of the palettes, the canvas and the tablet. It isn't a pure save: the
    // colour chooser is also taken down and deleted here, while the brush palette and the brush
    // properties stay open.
    void BitmapEditorControl::saveSettings()
    {
        if (auto* window = getBrushPaletteWindow())
            writeBrushPaletteState (*window);
        if (brushPropertiesPalette != nullptr)
        {
            AppSettings::set ("brushproperties.x", brushPropertiesPalette->getWindow().getX());
            AppSettings::set ("brushproperties.y", brushPropertiesPalette->getWindow().getY());
        }
        if (auto* chooser = getColourChooserWindow())
        {
            chooser->saveBounds (colourChooserKey);
            chooser->setVisible (false);
            // Everything that refers to the chooser is undone before the delete: the listener
            // registration, its parent or desktop entry, and its place among the hidden palettes,
            // which showHiddenPalettes would otherwise try to show.
            chooser->removeChooseColorListener (this);
            detach (*chooser);
            hiddenPalettes.removeAllInstancesOf (chooser);
            delete chooser;
        }
        // toString writes plain hexadecimal ARGB without a leading #, for example ffffffff for
        // opaque white, which is the form that the check in readSettings lets through.
        AppSettings::set ("bitmapeditor.canvas.canvascolor", canvasModel->getCanvasColour().toString());
        AppSettings::set ("bitmapeditor.canvas.showprojectcanvas", canvasModel->isShowingCanvas());
        if (auto* tablet = dynamic_cast<TabletPropertiesModel*> (getToolModel ("Tablet Properties")))
            tablet->saveToApplicationSettings();
        savePaletteLayout();
    }

    //==============================================================================
    void BitmapEditorControl::showBrushPalette (bool show)
    {
        // Hiding keeps the window and its state, so the next show takes the short way through
        // bringToFront. The stored settings are read only when a new window has to be built.
        if (! show)
        {
            if (brushPaletteWindow != nullptr)
                brushPaletteWindow->setVisible (false);
            return;
        }
        if (brushPaletteWindow != nullptr)
        {
            bringToFront (brushPaletteWindow);
            return;
        }
        // The palette can be asked for before the settings were read. The code below uses the
        // model without further null checks, so it has to exist from here on.
        if (brushSelectorModel == nullptr)
            readSettings();

        const juce::String key (brushPaletteKey);
        const bool large = AppSettings::getBool (key + ".largicons", true);
        const int groupId = AppSettings::getInt (key + ".groupid", 0);
        auto categoryName = AppSettings::getString (key + ".category");
        const auto itemName = AppSettings::getString (key + ".item");

        GraphicSelectorCategoryGroup* group = nullptr;
        GraphicSelectorCategory* category = nullptr;
        GraphicSelectorItem* item = nullptr;
        // A stored item name decides by itself: the lookup fills in group, category and item, and
        // the category name is taken from where the item was found, even if that differs from the
        // stored one. The stored category name is looked up only when no item name was stored.
        if (itemName.isNotEmpty())
        {
            if (brushSelectorModel->findItemByName (itemName, group, category, item) && category != nullptr)
                categoryName = category->getName();
        }
        else if (categoryName.isNotEmpty())
        {
            category = brushSelectorModel->findCategoryByName (categoryName);
            if (category != nullptr)
                group = brushSelectorModel->findGroupById (category->getGroupId());
        }
        {
            // The stored choice comes back without telling anybody.
            const juce::ScopedValueSetter<bool> quiet (reactToSelection, false);
            // The choice is set from the inside out, item, then category, then group. The false
            // arguments ask for no notification, and reactToSelection covers the whole block as
            // well, so reopening the palette doesn't count as the user picking a brush.
            if (category != nullptr && item != nullptr)
                category->setSelectedItem (item, false);
            if (group != nullptr && category != nullptr)
                group->setCurrentCategory (category, false);
            if (group != nullptr)
                brushSelectorModel->setCurrentGroup (group, false);
        }

        // Switched-off families show so from the brush states.
        if (auto* families = brushSelectorModel->findGroupById (brushFamilies))
        {
            juce::Array<GraphicSelectorCategory*> categories;
            brushSelectorModel->getCategoriesOfGroup (families, categories);
            for (auto* c : categories)
                for (int i = 0; i < c->getNumItems(); ++i)
                    if (auto* family = c->getItem (i))
                        family->setState (isFamilySwitchedOn (family->getName()), false);
        }

        auto* window = createGraphicSelectorPalette (mainWindow(), 434, 600, TRANS ("Brushes"), brushSelectorModel.get(),
                                                     nullptr, brushSelectorMode, brushSelectorTabWidth);
        brushPaletteWindow = window;

        const int x = AppSettings::getInt (key + ".x"), y = AppSettings::getInt (key + ".y");
        const int w = AppSettings::getInt (key + ".w"), h = AppSettings::getInt (key + ".h");
        // Without a stored positive size the window keeps the 434 by 600 it was created with, and
        // the stored position, icon size and names aren't passed to it either.
        if (w > 0 && h > 0)
        {
            // The stored place may come from another screen arrangement, so it is fitted to the
            // present work area using the stored size, not the size the window has at this moment.
            const auto at = clampIntoWorkArea ({ x, y }, w, h);
            window->setBoundsAndState (at.x, at.y, w, h, large, groupId, categoryName, itemName);
        }
        bringToFront (window);
    }

    // Opens the palette on a given group and tries to carry the current brush over. Going from
    // scanned brushes to families selects the family of the brush; going the other way selects the
    // first brush of the family. For other pairs of groups, or when the catalogue doesn't know the
    // brush, just the group changes.
    void BitmapEditorControl::showBrushPaletteGroup (int groupType)
    {
        GraphicSelectorItem::Ptr previous (currentBrushItem);   // the switch below may replace it
        // Read before showBrushPalette and setCurrentGroup, since both can change the current
        // group and the direction of the translation depends on the old one.
        const int previousType = getCurrentGroupType();
        showBrushPalette (true);
        auto* group = brushSelectorModel != nullptr ? brushSelectorModel->findGroupById (groupType) : nullptr;
        if (group == nullptr)
            return;
        // Unlike the restore in showBrushPalette, this switch is announced to the listeners, as
        // are the category and item set at the end, so the editor follows as if the user had
        // chosen them.
        brushSelectorModel->setCurrentGroup (group, true);
        bringToFront (brushPaletteWindow);
        if (previous == nullptr)
            return;

        auto* catalog = BrushCatalog::getInstance();
        juce::String categoryName, itemName;
        bool known = false;
        if (catalog != nullptr && previousType == scannedBrushes && groupType == brushFamilies)
            known = catalog->findFamilyAndCategoryOfBrush (getItemBrushName (previous.get()), itemName, categoryName);
        else if (catalog != nullptr && previousType == brushFamilies && groupType == scannedBrushes)
            known = catalog->getFamilyFirstBrushAndCategory (previous->getName(), itemName, categoryName);
        if (! known)
            return;

        // The catalogue names the category the brush is filed under; the family group files
        // families under categories of their own, so the item is also looked for group-wide.
        auto* category = group->findCategoryByName (categoryName);
        auto* item = category != nullptr ? category->findItemByName (itemName) : nullptr;
        if (item == nullptr)
        {
            juce::Array<GraphicSelectorCategory*> categories;
            brushSelectorModel->getCategoriesOfGroup (group, categories);
            // The first category that holds the name wins. The category is replaced together with
            // the item, because the item must be selected in the category that contains it.
            for (auto* c : categories)
                if ((item = c->findItemByName (itemName)) != nullptr)
                {
                    category = c;
                    break;
                }
        }
        if (item == nullptr)
            return;
        group->setCurrentCategory (category, true);
        category->setSelectedItem (item, true);
    }

    // Hides or shows the existing palette, or builds one for the current tool's model. A palette
    // closed by its own window is gone, since paletteClosing gives it up, so the next show builds
    // a new one and brings its saved values back.
    void BitmapEditorControl::showBrushPropertiesPalette (bool show)
    {
        if (! show)
        {
            if (brushPropertiesPalette != nullptr)
                brushPropertiesPalette->getWindow().setVisible (false);
            return;
        }
        if (brushPropertiesPalette != nullptr)
        {
            brushPropertiesPalette->getWindow().setVisible (true);
            return;
        }

        auto* model = getToolModel (currentPaletteModelName());
        // A registered maker takes precedence over the standard window. It may return nothing,
        // which is why the pointer is tested afterwards; the method then ends without a palette.
        if (auto* maker = BrushPropertiesPaletteMaker::get(); maker != nullptr && *maker)
            brushPropertiesPalette = (*maker) (mainWindow(), 300, 600, TRANS ("Settings"), model, *this);
        else
            brushPropertiesPalette = std::make_unique<BrushPropertiesPaletteWindow> (mainWindow(), 300, 600, TRANS ("Settings"), model, *this);
        if (brushPropertiesPalette == nullptr)
            return;

        auto& window = brushPropertiesPalette->getWindow();
        const int x = AppSettings::getInt ("brushproperties.x", unsetPosition);
        const int y = AppSettings::getInt ("brushproperties.y", unsetPosition);
        // Both coordinates must be stored; otherwise the window stays where its constructor put
        // it. Only the corner is restored, so the window's own size is used for the clamping.
        if (x != unsetPosition && y != unsetPosition)
            window.setTopLeftPosition (clampIntoWorkArea ({ x, y }, window.getWidth(), window.getHeight()));
        window.setVisible (true);

        // Set only after an earlier palette was closed through paletteClosing. The values are put
        // back half a second later, not during the construction.
        if (savedPaletteSettings != nullptr)
        {
            // The control may be destroyed during the delay. The weak pointer expires along with
            // the control's own alive flag, so the callback can tell before it touches this.
            std::weak_ptr<bool> living = alive;
            FunctionScheduler::callAfterDelay (500, [this, living]
            {
                if (! living.expired())
                    restoreSavedPaletteSettings();
            });
        }
    }

    juce::String BitmapEditorControl::currentPaletteModelName() const
    {
        auto* tools = editor.getDrawingSurface (toolLayer);
        return modelNameForTool (tools != nullptr ? tools->getTool() : nullptr);
    }

    // Chooses the model whose values the properties palette shows. A model registered under the
    // tool's own name wins, then the paint tool values for tools that belong to the brush button.
    // Everything else, including no tool at all, gets the visual guides.
    juce::String BitmapEditorControl::modelNameForTool (Tool* tool) const
    {
        if (tool != nullptr && tool->getName().isNotEmpty() && getToolModel (tool->getName()) != nullptr)
            return tool->getName();
        // The brush painters go by their own names; they all paint with the paint tool values.
        if (tool != nullptr && tool->getClassData() != nullptr && tool->getClassData()->component == paintBrushButton.get())
            return "Paint Tools";
        return "Visual Guides";
    }

    void BitmapEditorControl::restoreSavedPaletteSettings()
    {
        if (savedPaletteSettings == nullptr)
            return;
        // Moving the settings out empties the member, so they are applied once. If the palette was
        // opened and closed quickly and two delayed calls are pending, the second returns at the
        // test above.
        auto settings = std::move (savedPaletteSettings);
        const auto category = settings->getValue ("brushpreset.category");
        const auto preset = settings->getValue ("brushpreset.preset");
        // The preset goes first because it loads a whole set of values and would overwrite the
        // user's changes. If the preset set a value to 20 and the user had moved it to 35, loading
        // in this order ends at 35. A preset that can no longer be found is skipped and the saved
        // values still load.
        if (category.isNotEmpty() && preset.isNotEmpty() && applyPresetNamed (category, preset))
        {
            presetCategory = category;
            presetName = preset;
            showPresetInPalette (category, preset);
        }
        // Then the values as the palette closed with them (the user's changes after the preset).
        ProperySetItf wrapped (*settings);
        getPaintToolsModel().loadSettings (wrapped, nullptr, nullptr);
    }

    void BitmapEditorControl::showColourChooser (bool show)
    {
        if (! show)
        {
            if (colourChooserWindow != nullptr)
                colourChooserWindow->setVisible (false);
            return;
        }
        if (colourChooserWindow == nullptr)
        {
            auto* chooser = createFloatingColorChooser (TRANS ("Color chooser"), mainWindow(), this);
            // colourChooserWindow isn't set yet, so colourChosen would reject a callback from this
            // chooser. Setting the starting colour therefore can't write back to the colour
            // button.
            chooser->setColour (colourButton.getColour());
            chooser->restoreBounds (colourChooserKey);
            colourChooserWindow = chooser;
        }
        colourChooserWindow->setVisible (true);
    }

    // Affects just the palettes that exist and creates none. It also shows palettes that were
    // hidden, and gives all of them the same always-on-top state.
    void BitmapEditorControl::showPalettes (bool alwaysOnTop)
    {
        for (auto* window : { brushPaletteWindow.getComponent(), brushPropertiesPalette != nullptr ? &brushPropertiesPalette->getWindow() : nullptr,
                              colourChooserWindow.getComponent() })
            if (window != nullptr)
            {
                window->setVisible (true);
                window->setAlwaysOnTop (alwaysOnTop);
            }
    }

    // Brings existing palettes forward, or, when there are none, opens those recorded by
    // savePaletteLayout. With nothing recorded it opens the brush properties as the default.
    void BitmapEditorControl::restorePalettes()
    {
        enteredFromSimpleLayout = false;
        auto* properties = brushPropertiesPalette != nullptr ? &brushPropertiesPalette->getWindow() : nullptr;
        if (colourChooserWindow != nullptr || brushPaletteWindow != nullptr || properties != nullptr)
        {
            // Each window is raised above the one before it, so the properties palette ends on top
            // when it exists. bringToFront skips the missing ones.
            for (auto* window : { colourChooserWindow.getComponent(), brushPaletteWindow.getComponent(), properties })
                bringToFront (window);
        }
        else
        {
            const int count = AppSettings::getInt ("bitmapeditor.numpalettes", 0);
            // The list was written from back to front, so opening in this order creates the
            // backmost palette first.
            for (int n = 0; n < count; ++n)
            {
                switch (AppSettings::getInt ("bitmapeditor.palette_[" + juce::String (n) + "]", 0))
                {
                    case brushPropertiesKind: invokeCommand (brushProperties); break;
                    case brushPaletteKind:    showBrushPalette (true); break;
                    case colourChooserKind:   invokeCommand (selectColourCommand); break;
                    default:                  break;   // not a palette of ours
                }
            }
            if (count == 0)
                invokeCommand (brushProperties);
        }
        referenceGreyImage.reset();
        cloneGreyImage.reset();
    }

    void BitmapEditorControl::savePaletteLayout()
    {
        WindowPosInfo layout;
        if (brushPropertiesPalette != nullptr)
            layout.add (&brushPropertiesPalette->getWindow(), brushPropertiesKind);
        if (brushPaletteWindow != nullptr)
            layout.add (brushPaletteWindow, brushPaletteKind);
        if (colourChooserWindow != nullptr)
            layout.add (colourChooserWindow, colourChooserKind);

        // The numbers run without gaps because n advances only for windows that have a place in
        // the z-order. With the properties at index 3 and the brushes at index 5, entry 0 is the
        // properties, entry 1 the brushes and the count 2. Higher entries left from a longer
        // layout do no harm, because restorePalettes stops at the count.
        int n = 0;
        for (auto& entry : layout.getEntries())
            if (entry.desktopIndex >= 0)
                AppSettings::set ("bitmapeditor.palette_[" + juce::String (n++) + "]", entry.kind);
        AppSettings::set ("bitmapeditor.numpalettes", n);
    }

    // Hides the palettes that are on screen and remembers exactly those, so that
    // showHiddenPalettes doesn't open one the user had hidden. The list starts afresh on each
    // call, so every hide should be followed by its show before the next hide.
    void BitmapEditorControl::hidePalettes()
    {
        hiddenPalettes.clear();
        for (auto* window : { brushPropertiesPalette != nullptr ? &brushPropertiesPalette->getWindow() : nullptr,
                              brushPaletteWindow.getComponent(), colourChooserWindow.getComponent() })
            if (window != nullptr && window->isShowing())
            {
                window->setVisible (false);
                hiddenPalettes.add (window);
            }
    }

    void BitmapEditorControl::showHiddenPalettes()
    {
        for (auto& window : hiddenPalettes)
            if (window != nullptr)
                window->setVisible (true);
        hiddenPalettes.clear();
    }

    // Destroys all three palettes. It writes no settings itself, so whatever should be kept has to
    // be saved beforehand. The list of hidden palettes is emptied first because its entries may be
    // the windows deleted below.
    void BitmapEditorControl::closePalettes()
    {
        hiddenPalettes.clear();
        if (auto* window = getBrushPaletteWindow())
        {
            window->setVisible (false);
            window->detachFromParent();
            // The member is cleared before the delete, so anything that runs during the window's
            // destruction and asks for the palette gets null.
            brushPaletteWindow = nullptr;
            delete window;
        }
        if (brushPropertiesPalette != nullptr)
        {
            brushPropertiesPalette->getWindow().setVisible (false);
            brushPropertiesPalette->detachFromParent();
            brushPropertiesPalette.reset();
        }
        if (auto* chooser = getColourChooserWindow())
        {
            chooser->setVisible (false);
            chooser->removeChooseColorListener (this);
            chooser->detach();
            colourChooserWindow = nullptr;
            delete chooser;
        }
    }

    // Records the stacking order and then hides the palettes, for as long as a modal dialog is up.
    // restoreWindowState is the counterpart and finds the layout under the same name.
    void BitmapEditorControl::saveWindowState (ModalDialogContext& store)
    {
        WindowPosInfo::Ptr layout (new WindowPosInfo());
        for (auto* window : { brushPropertiesPalette != nullptr ? &brushPropertiesPalette->getWindow() : nullptr,
                              brushPaletteWindow.getComponent(), colourChooserWindow.getComponent() })
            if (window != nullptr && WindowPosInfo::stackingIndexOf (window) >= 0)
                layout->add (window, 0);
        store.set ("bitmapeditor", layout.get());
        hidePalettes();
    }

    void BitmapEditorControl::restoreWindowState (ModalDialogContext& store)
    {
        auto* layout = dynamic_cast<WindowPosInfo*> (store.find ("bitmapeditor"));
        if (layout == nullptr)
            return;
        showHiddenPalettes();
        // The entries run from back to front, so raising them one after another rebuilds the old
        // order. The false argument leaves the keyboard focus where it is.
        for (auto& entry : layout->getEntries())
            if (entry.window != nullptr)
                entry.window->toFront (false);
    }

    //==============================================================================
    bool BitmapEditorControl::forwardPaletteKey (const juce::KeyPress& key, bool shortcutsOnly)
    {
        if (handleShortcutKey (key))
            return true;
        if (shortcutsOnly)
            return false;
        auto* tools = editor.getDrawingSurface (toolLayer);
        return tools != nullptr && tools->keyPressed (key);
    }

    bool BitmapEditorControl::forwardPaletteKeyState (bool isKeyDown)
    {
        auto* tools = editor.getDrawingSurface (toolLayer);
        return tools != nullptr && tools->keyStateChanged (isKeyDown);
    }

    bool BitmapEditorControl::selectorKeyPressed (GraphicSelectorModel* model, const juce::KeyPress& key)
    {
        return model == brushSelectorModel.get() && forwardPaletteKey (key, false);
    }

    bool BitmapEditorControl::selectorKeyStateChanged (GraphicSelectorModel* model, bool isDown)
    {
        return model == brushSelectorModel.get() && forwardPaletteKeyState (isDown);
    }

    // Compares with the control's own chooser, so keys from any other chooser are left alone. Only
    // shortcuts are tried here; other keys come back unhandled, whereas the brush palette passes
    // them on to the drawing surface.
    bool BitmapEditorControl::chooserKeyPressed (ChooseColorPalette& chooser, const juce::KeyPress& key)
    {
        return &chooser == getColourChooserWindow() && forwardPaletteKey (key, true);
    }

    bool BitmapEditorControl::chooserKeyStateChanged (ChooseColorPalette& chooser, bool isKeyDown)
    {
        return &chooser == getColourChooserWindow() && forwardPaletteKeyState (isKeyDown);
    }

    //==============================================================================
    void BitmapEditorControl::containerClosed (GraphicSelectorModel* model, IGraphicSelectorContainer*, GraphicSelector*)
    {
        auto* window = getBrushPaletteWindow();
        if (model != brushSelectorModel.get() || window == nullptr)
            return;
        writeBrushPaletteState (*window);
        hiddenPalettes.removeAllInstancesOf (window);
        brushPaletteWindow = nullptr;   // the window deletes itself
    }

    void BitmapEditorControl::customCommandState (GraphicSelectorModel*, bool show)
    {
        if (show)
            showHiddenPalettes();
        else
            hidePalettes();
    }

    // Stores the bounds and forgets the chooser without deleting it. With the pointer cleared,
    // later callbacks from this chooser fail the identity test and the next showColourChooser
    // builds a new one.
    void BitmapEditorControl::chooserClosing (ChooseColorPalette& chooser)
    {
        if (&chooser != getColourChooserWindow())
            return;
        hiddenPalettes.removeAllInstancesOf (&chooser);
        chooser.saveBounds (colourChooserKey);
        colourChooserWindow = nullptr;
    }

    void BitmapEditorControl::colourChosen (ChooseColorPalette& chooser, juce::Colour colour)
    {
        if (&chooser != getColourChooserWindow())
            return;
        // The brush colour is kept opaque: a half-transparent red 80ff0000 becomes ffff0000.
        colourButton.setColour (colour.withAlpha (1.0f));
        refreshTool();
    }

    // Keeps what the closing palette shows, so that the next one can continue from it. The model's
    // values and the preset names go into savedPaletteSettings for restoreSavedPaletteSettings,
    // and the position goes into the application settings.
    void BitmapEditorControl::paletteClosing (IBrushPropertiesPaletteWindow& palette)
    {
        if (&palette != brushPropertiesPalette.get())
            return;
        savedPaletteSettings = std::make_unique<juce::PropertySet> (false);
        if (auto* model = palette.getCurrentModel())
        {
            ProperySetItf wrapped (*savedPaletteSettings);
            model->saveSettings (wrapped, 0, nullptr);
        }
        savedPaletteSettings->setValue ("brushpreset.category", presetCategory);
        savedPaletteSettings->setValue ("brushpreset.preset", presetName);
        AppSettings::set ("brushproperties.x", palette.getWindow().getX());
        AppSettings::set ("brushproperties.y", palette.getWindow().getY());
        // The tool models outlive the palette, so all of them let go of their attached views
        // before the window is destroyed.
        for (auto& entry : toolModels)
            entry.second->resetAttachedViews();
        hiddenPalettes.removeAllInstancesOf (&palette.getWindow());

        // Deleted once the closing call has returned.
        std::shared_ptr<IBrushPropertiesPaletteWindow> going (std::move (brushPropertiesPalette));
        juce::MessageManager::callAsync ([going] {});
    }
}

namespace quill
{
    void BitmapEditorControl::showPresetInPalette (const juce::String& category, const juce::String& preset)
    {
        if (brushPropertiesPalette == nullptr)
            return;
        // Only the echo of this selection is ignored, never the user's next choice.
        const juce::ScopedValueSetter<bool> own (selectingPresetItself, true);
        brushPropertiesPalette->selectPreset (category, preset, false);
    }

    // Remembers the names as well as applying the preset, because paletteClosing stores them for
    // the next palette. A preset without a category gets an empty name, and
    // restoreSavedPaletteSettings then doesn't look the preset up again.
    void BitmapEditorControl::presetChosen (BrushPreset& preset)
    {
        if (selectingPresetItself)
            return;
        presetName = preset.getName();
        presetCategory = preset.getCategory() != nullptr ? preset.getCategory()->getName() : juce::String();
        applyBrushPreset (preset);
    }

    bool BitmapEditorControl::applyPresetNamed (const juce::String& category, const juce::String& preset)
    {
        auto* found = BrushPresetMgr::getInstance()->findPreset (category, preset);
        if (found == nullptr)
            return false;
        applyBrushPreset (*found);
        return true;
    }

    // Loads the preset's values into the paint tools, with a converter that relates the canvas
    // size to the size the preset was created for. Without a canvas picture the converter gets a
    // width and height of 0.
    void BitmapEditorControl::applyBrushPreset (const BrushPreset& preset)
    {
        int width = 0, height = 0;
        if (auto* picture = getCanvasImage())
        {
            width = picture->getWidth();
            height = picture->getHeight();
        }
        double scale = 1.0;
        if (auto* info = getCanvasInfo())
            scale = info->getPreviewScale();
        // The scale is a divisor below. The first test catches zero, negative numbers and NaN, the
        // second infinity; in those cases the picture's size is used as it is.
        if (! (scale > 0.0) || ! std::isfinite (scale))
            scale = 1.0;
        // Dividing by the preview scale gives the full size from a reduced picture: 1000 by 800 at
        // a scale of 0.5 becomes 2000 by 1600.
        BrushSizeConverter converter (juce::roundToInt (width / scale), juce::roundToInt (height / scale),
                                      preset.getCreationWidth(), preset.getCreationHeight());

        // Works on a copy, so the override for mask editing stays out of the preset itself.
        juce::PropertySet values (false);
        values.addAllPropertiesFrom (preset.getProperties());
        if (maskEditing == 1)
            values.setValue ("cloningMode", 9);   // a mask takes no colour from a cloning source
        ProperySetItf wrapped (values);
        getPaintToolsModel().loadSettings (wrapped, nullptr, &converter);
    }

    // Returns false as long as there is no palette or its presets are still loading, so the caller
    // can try again. Unlike showPresetInPalette it leaves selectingPresetItself alone, so the
    // choice goes through presetChosen and is applied and remembered like the user's own.
    bool BitmapEditorControl::selectPendingPreset (const juce::String& category, const juce::String& preset)
    {
        if (brushPropertiesPalette == nullptr || ! brushPropertiesPalette->arePresetsLoaded())
            return false;   // again in a second
        brushPropertiesPalette->selectPreset (category, preset, true);   // reaches presetChosen
        return true;
    }
}

namespace quill
{
    void BitmapEditorControl::toolChanged (Editor* e, Tool* tool)
    {
        EditorControl::toolChanged (e, tool);
        // Uses the tool that was passed in rather than asking the tool layer for its current one.
        // A null tool is fine here, as modelNameForTool answers with the visual guides.
        if (brushPropertiesPalette != nullptr)
            brushPropertiesPalette->showModel (getToolModel (modelNameForTool (tool)));
    }
}
