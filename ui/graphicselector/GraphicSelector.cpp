/*
 * Keeps a grid of pictures, its category tabs, group buttons and command buttons in step with a
 * selector model. User actions are written to the model, mostly inside quietly, and the views are
 * then refreshed from it; the model's own change callbacks update the views while notifying is
 * set. The mode flags decide which controls appear, and resized places those that are visible.
 * setModel connects everything and may restore a stored state, which the destructor saves again.
 * Without a model most operations do nothing.
 */
#include "ui/graphicselector/GraphicSelector.h"
#include "core/AppProperties.h"
#include "foundation/DialogService.h"
#include "foundation/InterfaceImages.h"
#include "shell/widgets/ImageButtons.h"

namespace quill
{
    namespace
    {
        // Loads three pictures by naming pattern: the stem "settings" needs settings.png,
        // settings_hover.png and settings_on.png.
        std::unique_ptr<juce::DrawableButton> makeImageButton (const juce::String& stem, const juce::String& name,
                                                              const juce::String& tooltip, bool toggles,
                                                              juce::Button::Listener* listener)
        {
            auto b = createImageButton3 (loadInterfaceImage (stem + ".png"), loadInterfaceImage (stem + "_hover.png"),
                                         loadInterfaceImage (stem + "_on.png"), listener, name, tooltip, toggles,
                                         juce::DrawableButton::ImageFitted, 1.0f);
            return b;
        }
    }

    GraphicSelector::GraphicSelector (const juce::String& name) : juce::Component (name)
    {
        addAndMakeVisible (tabs);
        addAndMakeVisible (grid);
        addAndMakeVisible (groupBar);
        // The buttons are added hidden; applyMode shows those the mode asks for. The label is
        // translated but the component name stays in English, so lookups by name do not depend on
        // the language.
        for (auto [button, text] : { std::pair<juce::TextButton*, const char*> { &selectAllButton, "Select all" },
                                     { &deselectAllButton, "Deselect all" }, { &okButton, "OK" }, { &cancelButton, "Cancel" } })
        {
            button->setButtonText (TRANS (text));
            button->setName (text);
            button->addListener (this);
            addChildComponent (button);
        }
        categoryButton = makeImageButton ("settings", "Change category", TRANS ("Change category"), false, this);
        smallIconsButton = makeImageButton ("list_browser", "Small icons", TRANS ("Small icons"), true, this);
        largeIconsButton = makeImageButton ("thumb_browse", "Large icons", TRANS ("Large icons"), true, this);
        for (auto* b : { categoryButton.get(), smallIconsButton.get(), largeIconsButton.get() })
            addChildComponent (b);
    }

    // The listener goes first so that nothing the later steps do to the model calls back into a
    // half-destroyed selector. The state is saved while the model and buttons still exist, and
    // loading stops before the grid member is destroyed.
    GraphicSelector::~GraphicSelector()
    {
        if (model != nullptr)
        {
            model->removeListener (this);
            // The decorator of each group is told, not just the attached one, since others may
            // have met this selector earlier.
            for (int i = 0; i < model->getNumGroups(); ++i)
                if (auto* d = model->getGroup (i)->getDecorator())
                    d->selectorDestroyed (this);
            saveState();
        }
        grid.stopAsyncLoading();
    }

    // An explicit id takes precedence over the model's name. Because setModel restores the state,
    // an id has to be set before it to be used for reading. With neither, the prefix is empty and
    // nothing is restored or saved.
    juce::String GraphicSelector::settingsPrefix() const
    {
        if (id.isNotEmpty())
            return id;
        return model != nullptr ? model->getName() : juce::String();
    }

    // The mode is stored first because restoreState reads its keepState flag. applyMode follows
    // the restore, so startLarge prevails over a stored small size for the current category. The
    // selector registers as a listener last, after its views have been built from the model.
    void GraphicSelector::setModel (int newMode, int newTabWidth, GraphicSelectorModel* newModel)
    {
        if (model != nullptr)
            model->removeListener (this);
        mode = newMode;
        tabWidth = newTabWidth;
        model = newModel;
        if (model == nullptr)
            return;
        restoreState();
        applyMode();
        tabs.rebuildTabs();
        refreshCategory();
        model->addListener (this);
    }

    void GraphicSelector::setContainer (IGraphicSelectorContainer* c)
    {
        container = c;
        // The container's title is written by refreshCategory, so a container that arrives after
        // the model gets its title here.
        refreshCategory();
    }

    bool GraphicSelector::isLargeIcons() const { return largeIconsButton->getToggleState(); }

    // Works on the stored mode itself. Flags that imply or cancel others are settled before those
    // others are tested: compact turns on noTabs, and noBottomBar removes the select, deselect, OK
    // and Cancel flags.
    void GraphicSelector::applyMode()
    {
        if ((mode & compact) != 0)
        {
            mode |= noTabs;
            categoryButton->setVisible (true);
        }
        if ((mode & noBottomBar) != 0)
            mode &= ~(selectAll | deselectAll | okCancel);
        // The select and deselect flags count only together with toggles; without it both buttons
        // keep their present visibility.
        if ((mode & toggles) != 0)
        {
            selectAllButton.setVisible ((mode & selectAll) != 0);
            deselectAllButton.setVisible ((mode & deselectAll) != 0);
        }
        if ((mode & noTabs) != 0)
        {
            tabs.setVisible (false);
            groupBar.setVisible (false);
        }
        if ((mode & okCancel) != 0)
        {
            okButton.setVisible (true);
            cancelButton.setVisible (true);
        }
        if ((mode & noGroupButtons) != 0)
            groupBar.setVisible (false);
        if ((mode & startLarge) != 0)
        {
            smallIconsButton->setToggleState (false, juce::dontSendNotification);
            largeIconsButton->setToggleState (true, juce::dontSendNotification);
            useLargeIcons();
        }
        resized();
    }

    void GraphicSelector::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xFFD3D3D3)); }

    // Hidden controls take no room, so any change of visibility has to be followed by this layout.
    // The bottom bar is 32 pixels high, or 0 with noBottomBar, which also flattens the group bar.
    void GraphicSelector::resized()
    {
        const int W = getWidth(), H = getHeight();
        const bool bar = (mode & noBottomBar) == 0;
        const int bottom = bar ? 32 : 0;
        int left = 0;
        if (tabs.isVisible())
        {
            left = tabWidth;
            tabs.setBounds (0, 0, left, H - bottom);
            if (groupBar.isVisible())
                groupBar.setBounds (0, H - bottom, left, bottom);
        }
        grid.setBounds (left, 0, W - left, H - bottom);

        const int yText = bar ? H - 27 : H - 32;
        const int yIcon = bar ? H - 29 : H - 13;
        int x;
        // The right-hand buttons are placed from right to left. At width 600 with the bar, the
        // menu button stands at 552, Cancel at 447 and OK at 342; without the menu button Cancel
        // is at 495 and OK at 390.
        if (categoryButton->isVisible())
        {
            categoryButton->setBounds (bar ? W - 48 : W - 58, yIcon, 32, 32);
            // With OK and Cancel as well, they stand left of the menu button.
            x = categoryButton->getX() - 105;
        }
        else
        {
            x = W - 105;
        }
        if (cancelButton.isVisible()) { cancelButton.setBounds (x, yText, 100, 21); x -= 105; }
        if (okButton.isVisible())     okButton.setBounds (x, yText, 100, 21);

        // The left-hand controls start 8 pixels after the tabs and each visible one moves x on.
        // With tabs 100 wide and all four shown, they stand at 108, 145, 182 and 287, and x ends
        // at 392.
        x = left + 8;
        if (smallIconsButton->isVisible()) { smallIconsButton->setBounds (x, yIcon, 32, 32); x += 37; }
        if (largeIconsButton->isVisible()) { largeIconsButton->setBounds (x, yIcon, 32, 32); x += 37; }
        if (selectAllButton.isVisible())   { selectAllButton.setBounds (x, yText, 100, 21); x += 105; }
        if (deselectAllButton.isVisible()) { deselectAllButton.setBounds (x, yText, 100, 21); x += 105; }

        if (model != nullptr)
            if (auto* g = model->getCurrentGroup())
                if (auto* d = g->getDecorator())
                    d->layoutInSelector (g, this, { x, yText, W - x - 5, 21 });
    }

    void GraphicSelector::refreshGrid()           { grid.rebuildGrid(); }
    void GraphicSelector::refreshGridAndLayout()  { grid.rebuildGrid(); grid.resized(); }
    void GraphicSelector::rebuildTabs()           { tabs.rebuildTabs(); }

    // Brings title, grid and icon buttons in line with the model's current category. It reads the
    // model and does not change the selection there, so callers set the category first.
    void GraphicSelector::refreshCategory()
    {
        if (model == nullptr)
            return;
        auto* category = model->getCurrentCategory();
        if (container != nullptr && category != nullptr)
        {
            auto* g = model->getCurrentGroup();
            // A group with id 0 is left out of the title. Group "Shapes" with id 3 and category
            // "Arrows" give "Shapes: Arrows"; with id 0 the title is "Arrows".
            container->setContainerTitle (g != nullptr && g->getId() != 0 ? g->getName() + ": " + category->getLabel()
                                                                           : category->getLabel());
        }
        grid.rebuildGrid();
        // The selection is kept by the category, and is shown again after the rebuild so that it
        // lands on the new cells.
        if (category != nullptr)
            if (auto* item = category->getSelectedItem())
                grid.selectItem (item);
        updateIconSizeButtons();
    }

    void GraphicSelector::updateIconSizeButtons()
    {
        auto* c = model != nullptr ? model->getCurrentCategory() : nullptr;
        // The choice of size is offered when the category allows switching and has both a large
        // width and a large height; a zero in either hides the two buttons.
        const bool offer = c != nullptr && c->hasFlag (GraphicSelectorCategory::switchableIconSize)
                           && c->getLargeWidth() != 0 && c->getLargeHeight() != 0;
        smallIconsButton->setVisible (offer);
        largeIconsButton->setVisible (offer);
        if (offer)
        {
            const bool large = c->hasFlag (GraphicSelectorCategory::largeIcons);
            smallIconsButton->setToggleState (! large, juce::dontSendNotification);
            largeIconsButton->setToggleState (large, juce::dontSendNotification);
        }
        // Showing or hiding the two buttons shifts what stands to their right.
        resized();
    }

    // The size lives in the category's flags, and the two toggle buttons only mirror it. Other
    // flags are kept. The grid is rebuilt afterwards, as the flags alone do not change the cells.
    void GraphicSelector::setIconSize (bool large)
    {
        if (model == nullptr)
            return;
        auto apply = [large] (GraphicSelectorCategory* c)
        {
            c->setFlags (large ? (c->getFlags() | GraphicSelectorCategory::largeIcons)
                               : (c->getFlags() & ~GraphicSelectorCategory::largeIcons));
        };
        // With iconSizeForAll the choice is written to each category of the model, so it holds
        // after switching tabs; otherwise just the current category changes.
        if ((mode & iconSizeForAll) != 0)
            for (int i = 0; i < model->getNumCategories(); ++i)
                apply (model->getCategory (i));
        else if (auto* c = model->getCurrentCategory())
            apply (c);
        largeIconsButton->setToggleState (large, juce::dontSendNotification);
        smallIconsButton->setToggleState (! large, juce::dontSendNotification);
        grid.rebuildGrid();
    }

    void GraphicSelector::useSmallIcons() { setIconSize (false); }
    void GraphicSelector::useLargeIcons() { setIconSize (true); }

    void GraphicSelector::selectCategory (GraphicSelectorCategory* category)
    {
        if (model == nullptr)
            return;
        // Without a current group the category is not set, but the refresh below still runs.
        quietly ([&] { if (auto* g = model->getCurrentGroup()) g->setCurrentCategory (category, true); });
        refreshCategory();
    }

    // The order matters: the old decorator is detached with the group it was attached for, then
    // the model changes and the views are rebuilt, and the new group's decorator is attached last.
    void GraphicSelector::selectGroup (GraphicSelectorCategoryGroup* group)
    {
        if (model == nullptr)
            return;
        quietly ([&]
        {
            if (decorator != nullptr)
                decorator->detachFromSelector (decoratedGroup.get(), this);
            model->setCurrentGroup (group, true);
            tabs.rebuildTabs();
            refreshCategory();
            if (group != nullptr)
            {
                attachGroupDecorator (group);
                // refreshCategory has already laid out the selector, but before the decorator was
                // attached; this second pass places what the decorator has added.
                resized();
            }
        });
    }

    // decoratedGroup remembers which group to name when detaching, and matters only while
    // decorator is not null. A group without a decorator therefore needs no change to it. The
    // decorator may receive a null parent component when no container is set.
    void GraphicSelector::attachGroupDecorator (GraphicSelectorCategoryGroup* group)
    {
        if (group == nullptr)
        {
            decorator = nullptr;
            decoratedGroup = nullptr;
            return;
        }
        decorator = group->getDecorator();
        if (decorator != nullptr)
        {
            decoratedGroup = group;
            decorator->attachToSelector (container != nullptr ? container->getContainerComponent() : nullptr, group, this, this);
        }
    }

    void GraphicSelector::itemClicked (GraphicSelectorItem* item, const XImage* image, bool notify)
    {
        if (model != nullptr)
            quietly ([&] { model->selectItem (item, image, notify); });
    }

    // Takes the same path as the OK button, including validation, but only with
    // doubleClickAccepts.
    void GraphicSelector::itemDoubleClicked()
    {
        if ((mode & doubleClickAccepts) != 0)
            acceptSelection();
    }

    // An item is shown unless a listener objects, and the first objection ends the search. Without
    // a model everything is accepted.
    bool GraphicSelector::filterItem (GraphicSelectorItem* item)
    {
        if (model == nullptr)
            return true;
        // Loops over a copy of the list, so a listener that adds or removes listeners during the
        // call does not disturb the iteration.
        for (auto* l : juce::Array<IGraphicSelectorListener*> (model->getListeners()))
        {
            // Reset for each listener, so one that leaves the value alone agrees.
            bool accept = true;
            l->acceptItem (model.get(), item, accept);
            if (! accept)
                return false;
        }
        return true;
    }

    // The first listener that returns true consumes the key, and later ones are not asked. False
    // tells the caller that nobody used it.
    bool GraphicSelector::selectorKeyPressed (const juce::KeyPress& key)
    {
        if (model != nullptr)
            for (auto* l : juce::Array<IGraphicSelectorListener*> (model->getListeners()))
                if (l->selectorKeyPressed (model.get(), key))
                    return true;
        return false;
    }

    bool GraphicSelector::selectorKeyStateChanged (bool isDown)
    {
        if (model != nullptr)
            for (auto* l : juce::Array<IGraphicSelectorListener*> (model->getListeners()))
                if (l->selectorKeyStateChanged (model.get(), isDown))
                    return true;
        return false;
    }

    void GraphicSelector::customCommand (int commandId, void* data)
    {
        if (model != nullptr)
            quietly ([&]
            {
                // Fetched once before the loop, so every listener gets the same item even if one
                // of them changes the selection. It can be null when nothing is selected.
                auto* item = model->getCurrentItem();
                for (auto* l : juce::Array<IGraphicSelectorListener*> (model->getListeners()))
                    l->customCommand (model.get(), item, commandId, data);
            });
    }

    void GraphicSelector::customCommandState (bool flag)
    {
        if (model != nullptr)
            quietly ([&]
            {
                for (auto* l : juce::Array<IGraphicSelectorListener*> (model->getListeners()))
                    l->customCommandState (model.get(), flag);
            });
    }

    void GraphicSelector::groupChanged (GraphicSelectorModel*, GraphicSelectorCategoryGroup* g)  { if (notifying) groupBar.selectGroupButton (g); }
    void GraphicSelector::categoryChanged (GraphicSelectorModel*, GraphicSelectorCategory* c)    { if (notifying) tabs.selectCategoryTab (c); }
    void GraphicSelector::itemSelected (GraphicSelectorModel*, GraphicSelectorItem* i, const XImage*) { if (notifying) grid.selectItem (i); }
    // Unlike the three callbacks above, this one does not look at notifying: an emptied category
    // has to leave the grid whoever emptied it. Categories not on show need no work.
    void GraphicSelector::categoryCleared (GraphicSelectorModel*, GraphicSelectorCategory* c)
    {
        if (model != nullptr && c == model->getCurrentCategory())
            grid.rebuildGrid();
    }

    void GraphicSelector::buttonClicked (juce::Button* b)
    {
        if (b == &selectAllButton || b == &deselectAllButton)
        {
            // The comparison with selectAllButton supplies the new state: true for select, false
            // for deselect. It covers all items of the current category, including those the
            // listeners filter out of the grid.
            if (auto* c = model != nullptr ? model->getCurrentCategory() : nullptr)
                for (int i = 0; i < c->getNumItems(); ++i)
                    c->getItem (i)->setState (b == &selectAllButton, true);
        }
        else if (b == &okButton)
        {
            acceptSelection();
        }
        else if (b == &cancelButton)
        {
            // A frame handler takes over closing when there is one. Otherwise the parent dialog
            // ends with 0, as against 1 for an accepted selection.
            if (modalFrameHandler != nullptr)
                modalFrameHandler->cancelPressed (this);
            else
                exitParentDialog (*this, 0);
        }
        else if (b == categoryButton.get())    showCategoryMenu();
        else if (b == smallIconsButton.get())  useSmallIcons();
        else if (b == largeIconsButton.get())  useLargeIcons();
    }

    // With a frame handler the decision is passed on and no validation happens here. Otherwise the
    // model checks the selection; if it refuses, its message is shown and the dialog stays open.
    void GraphicSelector::acceptSelection()
    {
        if (modalFrameHandler != nullptr)
        {
            modalFrameHandler->okPressed (this);
            return;
        }
        if (model == nullptr)
            return;
        juce::String message;
        if (model->validateSelection (message))
            exitParentDialog (*this, 1);
        else
            getDialogService().showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont", message, {}, this);
    }

    juce::PopupMenu GraphicSelector::buildCategoryMenu()
    {
        juce::PopupMenu menu;
        if (model == nullptr)
            return menu;
        const int groups = model->getNumGroups();
        for (int g = 0; g < groups; ++g)
        {
            auto* group = model->getGroup (g);
            juce::Array<GraphicSelectorCategory*> categories;
            model->getCategoriesOfGroup (group, categories);
            for (int k = 0; k < categories.size(); ++k)
            {
                auto* c = categories[k];
                const bool ticked = group == model->getCurrentGroup() && c == group->getCurrentCategory();
                juce::PopupMenu::Item item (c->getLabel());
                // The id packs group and position: the third category of the second group gets
                // 1000 * 2 + 2 = 2002. Starting at 1000 keeps ids clear of 0, which the menu
                // returns when dismissed. The scheme holds for up to 1000 categories in a group.
                item.itemID = 1000 * (g + 1) + k;
                item.isTicked = ticked;
                if (auto* icon = group->getIcon())
                {
                    // JUCE images share their pixels when copied by value, so without createCopy
                    // the tick would be painted into the group's own icon and remain there.
                    juce::Image picture = icon->getImage().createCopy();
                    if (ticked)
                    {
                        juce::Graphics gr (picture);
                        // The tick box grows with the icon up to a limit. A 16 pixel icon gives 12
                        // * 1.1 = 13.2 and a top offset of 1.4; from a height of 20 the size stays
                        // at 16.5.
                        const float s = juce::jmin (0.75f * (float) picture.getHeight(), 15.0f) * 1.1f;
                        getLookAndFeel().drawTickBox (gr, *this, 4.0f, ((float) picture.getHeight() - s) / 2.0f, s, s,
                                                      true, true, false, false);
                    }
                    auto drawable = std::make_unique<juce::DrawableImage>();
                    drawable->setImage (picture);
                    item.image = std::move (drawable);
                }
                menu.addItem (std::move (item));
            }
            if (g < groups - 1)
                menu.addSeparator();
        }
        return menu;
    }

    void GraphicSelector::showCategoryMenu()
    {
        auto menu = buildCategoryMenu();
        // Separators are not counted, so groups without any categories also open no menu.
        if (menu.getNumItems() == 0)
            return;
        categoryMenuChosen (menu.showMenu (juce::PopupMenu::Options().withTargetComponent (categoryButton.get())));
    }

    void GraphicSelector::categoryMenuChosen (int chosen)
    {
        // A dismissed menu yields 0 and ends here.
        if (model == nullptr || chosen < 1000)
            return;
        // Undoes the packing of buildCategoryMenu: 2002 gives group index 1 and position 2. The
        // category list is fetched again in the same way, so positions match as long as the model
        // has not changed meanwhile.
        auto* group = model->getGroup ((chosen - 1000) / 1000);
        if (group == nullptr)
            return;
        juce::Array<GraphicSelectorCategory*> categories;
        model->getCategoriesOfGroup (group, categories);
        // Array access outside the range gives null for pointers, which the next test catches.
        auto* category = categories[(chosen - 1000) % 1000];
        if (category == nullptr)
            return;
        model->setCurrentGroup (group, false);
        quietly ([&] { group->setCurrentCategory (category, true); });
        refreshCategory();
    }

    void GraphicSelector::applyState (bool large, int groupId, const juce::String& categoryName, const juce::String& itemName)
    {
        if (model == nullptr)
            return;
        auto* current = model->getCurrentCategory();
        // A selection already present in the model wins over the stored group, category and item.
        // The icon size is applied in both cases.
        if (current == nullptr || current->getSelectedItem() == nullptr)
        {
            if (groupId != 0)
                if (auto* g = model->findGroupById (groupId))
                    groupBar.selectGroupButton (g);
            // Restored before the tabs and cells exist (setModel), the model is set directly.
            if (categoryName.isNotEmpty())
                if (auto* c = model->findCategoryByName (categoryName))
                {
                    bool tabbed = false;
                    for (int t = 0; t < tabs.getNumTabs(); ++t)
                        tabbed = tabbed || tabs.getTab (t)->getCategory() == c;
                    if (tabbed)
                        tabs.selectCategoryTab (c);
                    else if (auto* g = model->getCurrentGroup())
                        quietly ([&] { g->setCurrentCategory (c, false); });
                }
            // The item is looked up in the category that is current by now, so group and category
            // have to be restored first. A name that no longer exists leaves the selection empty.
            if (itemName.isNotEmpty())
                if (auto* c = model->getCurrentCategory())
                    if (auto* i = c->findItemByName (itemName))
                    {
                        // The category holds the selection, so refreshCategory can show it later
                        // if the cells are not built yet.
                        c->setSelectedItem (i, false);
                        grid.selectItem (i);
                    }
        }
        smallIconsButton->setToggleState (! large, juce::dontSendNotification);
        largeIconsButton->setToggleState (large, juce::dontSendNotification);
        // Comes last because the size is written to the current category, which the steps above
        // may have changed.
        if (large) useLargeIcons(); else useSmallIcons();
    }

    void GraphicSelector::restoreState()
    {
        const auto prefix = settingsPrefix();
        if ((mode & keepState) == 0 || prefix.isEmpty())
            return;
        // An icon size of 1 means large. Missing numbers read as 0, so a first start uses small
        // icons and leaves the group as it is.
        applyState (AppSettings::getInt (prefix + ".selector.iconsize", 0) == 1,
                    AppSettings::getInt (prefix + ".selector.groupid", 0),
                    AppSettings::getString (prefix + ".selector.category"),
                    AppSettings::getString (prefix + ".selector.selection"));
    }

    void GraphicSelector::saveState()
    {
        const auto prefix = settingsPrefix();
        if ((mode & keepState) == 0 || prefix.isEmpty() || model == nullptr)
            return;
        auto* c = model->getCurrentCategory();
        auto* item = c != nullptr ? c->getSelectedItem() : nullptr;
        auto* g = model->getCurrentGroup();
        // Names are stored rather than labels, because applyState searches by name. What is absent
        // is stored as an empty text or 0, which applyState skips.
        AppSettings::set (prefix + ".selector.category", c != nullptr ? c->getName() : juce::String());
        AppSettings::set (prefix + ".selector.selection", item != nullptr ? item->getName() : juce::String());
        // Stores 1 unless the small icons button is on, matching the test in restoreState.
        AppSettings::set (prefix + ".selector.iconsize", smallIconsButton->getToggleState() ? 0 : 1);
        AppSettings::set (prefix + ".selector.groupid", g != nullptr ? g->getId() : 0);
    }
}
