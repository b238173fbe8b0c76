/*
 * Arranges the simple layout, a style browser strip above a split pair of panes, and keeps it in
 * step with the active object. The view frame and property page are borrowed: setViewAndPage puts
 * them into the panes, and clearViewAndPage or the destructor takes them out again. activate
 * registers for application events, which lead to activeObjectChanged, where the highlighted style
 * is updated and the thumbnails are refreshed when needed. It also builds the menu bar's menus and
 * handles the entries that are not application commands.
 */
#include "ui/stylebrowser/SimpleGUI.h"
#include "ui/thumbnails/RecentlyOpenedImageList.h"
#include "ui/stylebrowser/PopupViewer.h"
#include "ui/stylebrowser/StyleCommands.h"
#include "core/AppFlags.h"
#include "shell/services/AppEnvironment.h"
#include "shell/services/LanguageMgr.h"
#include "shell/widgets/AppCommandManager.h"
#include "document/Object.h"
#include "graph/GraphManager.h"
#include "shell/services/ActiveObjectStyle.h"

namespace quill
{
    namespace
    {
        constexpr int browserHeight = 195;

        // Adds nothing when there is no command manager, so the menu then simply lacks the entry.
        void addCommand (juce::PopupMenu& menu, int id)
        {
            if (auto* manager = AppCommandManager::get())
                menu.addCommandItem (manager, id);
        }

        void addCommands (juce::PopupMenu& menu, std::initializer_list<int> ids)
        {
            // An id of 0 stands for a separator: { 8222, 0, 8224 } would give two entries with a
            // line between them.
            for (int id : ids)
            {
                if (id == 0)
                    menu.addSeparator();
                else
                    addCommand (menu, id);
            }
        }
    }

    // The two favourites actions capture nothing, so they do not depend on this object's lifetime.
    SimpleGUI::SimpleGUI (StyleFolderContentListener* shellListener)
        : favouritesCommands (SimpleGUIThumbnailModel::FavouritesCommands {
              [] (CategoryTreeItem* node) { StyleCommands::addToFavorites (node); },
              [] (CategoryTreeItem* entry) { StyleCommands::deleteCategoryOrStyle (entry, true); } }),
          styleBrowser (std::make_unique<SimpleStyleBrowser> (shellListener))
    {
        addAndMakeVisible (*styleBrowser);
        // The compositing view takes most of the width, the property editor the rest, with a
        // 5-pixel splitter between them that the user may drag between a quarter and three
        // quarters of the width.
        splitContainer = std::make_unique<SplitContainer> (0, &compositing, -0.25f, -0.8f, &propertyEditor, -0.15f, -0.2f,
                                                           5, -0.75f, -0.75f);
        addAndMakeVisible (*splitContainer);
    }

    SimpleGUI::~SimpleGUI()
    {
        // Unregistering comes first so that no event reaches a half-destroyed object. The borrowed
        // components then leave the panes, and the split container lets go of the panes, which are
        // members here and not its own.
        if (registered)
            AppEnvironment::getInstance()->removeListener (this);

        compositing.setContent (nullptr);
        propertyEditor.setContent (nullptr);
        splitContainer->releaseComponents();
    }

    void SimpleGUI::resized()
    {
        styleBrowser->setBounds (0, 0, getWidth(), browserHeight);
        // A height of 800 leaves 605 pixels for the panes; below 195 the height is held at 0
        // instead of going negative.
        splitContainer->setBounds (0, browserHeight, getWidth(), juce::jmax (0, getHeight() - browserHeight));
    }

    void SimpleGUI::setVisible (bool shouldBeVisible)
    {
        juce::Component::setVisible (shouldBeVisible);

        // The popup is a desktop window of its own, so hiding this component would not take it
        // along.
        if (! shouldBeVisible)
            PopupViewer::destroyPopup();
    }

    void SimpleGUI::destroyPopup()
    {
        PopupViewer::destroyPopup();
    }

    // Chooses what the property page edits. Without a graph it is the object itself, which may be
    // null. Otherwise it is the entry right after the first result filter that is not an image
    // generator: a match at index 2 gives entry 3. A match at the end gives null, as JUCE's array
    // does for an index out of range. With no match it is the object again.
    HasProperties* SimpleGUI::findPropertyTarget (Object* object)
    {
        if (object == nullptr || object->getGraphManager() == nullptr)
            return object;

        // The array holds its references only until the function returns, so the raw pointer
        // handed back relies on another owner to keep the filter alive.
        juce::ReferenceCountedArray<GenericFilter> filters;
        object->getGraphManager()->getAllFilters (filters);

        for (int i = 0; i < filters.size(); ++i)
            if (filters[i]->getKind() == GenericFilter::resultKind && ! filters[i]->isImageGenerator())
                return filters[i + 1].get();

        return object;
    }

    void SimpleGUI::setViewAndPage (juce::Component* frame, PropertyPageAccess page)
    {
        viewFrame = frame;
        propertyPage = std::move (page);

        // The page is cleared before the panes change hands and gets its new target last, once it
        // is in place. Both callbacks are optional, and without an active object no target is set.
        if (propertyPage.clearPropertyPane)
            propertyPage.clearPropertyPane();

        compositing.setContent (viewFrame);
        propertyEditor.setContent (propertyPage.page);
        compositing.resized();
        propertyEditor.resized();

        auto* active = ActiveObjectStyle::get();
        if (auto* object = active != nullptr ? active->getActiveObject() : nullptr)
            if (propertyPage.setTargetFilter)
                propertyPage.setTargetFilter (findPropertyTarget (object));
    }

    void SimpleGUI::clearViewAndPage()
    {
        // Renders are cancelled before the view and page are taken out of the panes.
        styleBrowser->cancelCurrentRenders();
        compositing.setContent (nullptr);
        propertyEditor.setContent (nullptr);

        if (registered)
            AppEnvironment::getInstance()->removeListener (this);

        registered = false;
    }

    void SimpleGUI::activate()
    {
        // While the layout was hidden nothing told it of new projects and pictures: the
        // thumbnails take the picture of the active object now.
        styleBrowser->clearSourceImage();
        styleBrowser->rebuildOrRefresh();

        // The flag lets activate run repeatedly while registering once, and tells clearViewAndPage
        // and the destructor whether there is anything to undo.
        if (! registered)
            AppEnvironment::getInstance()->addListener (this);

        registered = true;
    }

    // Highlights the active object's style on each call, but refreshes the thumbnails only for a
    // different object or on request. The request comes from the object's own flag bit 1 when
    // fromObjectFlag is set, and forced is then ignored; otherwise forced decides. For the same
    // object with the bit set, the bit is cleared and the thumbnails refresh; with it unset, the
    // call ends after the highlight.
    void SimpleGUI::activeObjectChanged (bool forced, bool fromObjectFlag)
    {
        auto* active = ActiveObjectStyle::get();
        auto* object = active != nullptr ? active->getActiveObject() : nullptr;

        if (object == nullptr)
        {
            // The last object id is kept, so the same object coming back without a request does
            // not trigger a refresh.
            styleBrowser->showAppliedStyle ({});
            return;
        }

        const bool flagged = fromObjectFlag ? (object->getFlags() & 1) != 0 : forced;

        // The card of the object's look is the highlighted one, also when the object stayed and
        // its look changed (an undo step put the earlier look back).
        styleBrowser->showAppliedStyle (object->getAppliedPresetOrStyleId());

        if (object->getGlobalId() == lastActiveObjectId && ! flagged)
            return;

        // The request is used up here; left set, it would refresh the thumbnails again on each
        // later call.
        if (fromObjectFlag)
            object->setFlag (1, false);

        lastActiveObjectId = object->getGlobalId();
        // The old picture is dropped before the refresh, so the thumbnails do not start from the
        // previous object's image.
        styleBrowser->clearSourceImage();
        styleBrowser->refreshAll();
    }

    void SimpleGUI::onActiveObjectChanged()                     { activeObjectChanged (false, true); }
    // The lowest bit of the event's kind forces a refresh: kind 3 does so even for the same
    // object, kind 2 only for a new one.
    void SimpleGUI::objectLoaded (const GlobalEvent& event)     { activeObjectChanged ((event.kind & 1) != 0, false); }

    void SimpleGUI::keyStateChanged (bool isKeyDown, bool& handled)
    {
        // The browser's answer replaces whatever the caller had in handled.
        handled = styleBrowser->keyStateChanged (isKeyDown);
    }

    void SimpleGUI::keyPressed (const juce::KeyPress& key, bool& handled)
    {
        handled = styleBrowser->keyPressed (key);
    }

    //==============================================================================
    void SimpleGUI::setSavedLayout (juce::Rectangle<int> rectangle, float scale, juce::OwnedArray<Placement>& placements)
    {
        savedLayoutRect = rectangle;
        savedLayoutScale = scale;
        savedPlacements.clear();

        // Ownership moves over one by one from the front, which keeps the order and leaves the
        // caller's array empty.
        while (! placements.isEmpty())
            savedPlacements.add (placements.removeAndReturn (0));
    }

    juce::Rectangle<int> SimpleGUI::getSavedLayout (float& scale, juce::Array<Placement*>& out) const
    {
        scale = savedLayoutScale;

        // The pointers are appended to out but stay owned here; they are valid until the next
        // setSavedLayout or resetSavedLayout.
        for (auto* p : savedPlacements)
            out.add (p);

        return savedLayoutRect;
    }

    void SimpleGUI::resetSavedLayout()
    {
        savedPlacements.clear();
        savedLayoutRect = {};
        savedLayoutScale = 1.0f;
    }

    //==============================================================================
    juce::StringArray SimpleGUI::getMenuBarNames()
    {
        // The position of a name is the index that getMenuForIndex switches on, so the two must be
        // changed together.
        return { "File", "Edit", "Objects", "Styles", "Render", "Options", "Help" };
    }

    juce::PopupMenu SimpleGUI::getMenuForIndex (int index, const juce::String&)
    {
        juce::PopupMenu menu;
        const bool plugin = isPluginMode();

        switch (index)
        {
            case 0:
            {
                addCommand (menu, 8214);

                // The resize dialog does not exist yet, so it is never closing.
                if (! plugin && recentImages.list != nullptr && recentImages.list->getNumFiles() > 0)
                {
                    juce::PopupMenu recent;
                    // The limit of ten matches the id range that menuItemSelected accepts,
                    // recentImagesBase up to recentImagesBase + 9.
                    for (int i = 0; i < recentImages.list->getNumFiles() && i < 10; ++i)
                        recentImages.list->addMenuItem (recent, recentImagesBase, i, false);
                    menu.addSubMenu (TRANS ("Recent Images"), recent);
                }

                addCommands (menu, { 8195, 0, 8192, 8193, 0, 8204, 0 });

                if (plugin)
                    addCommands (menu, { 8201, 8203, 8202, 0 });

                addCommands (menu, { 8245, 8246, quitCommand });
                break;
            }
            case 1: addCommands (menu, { 8209, 8210, 8207, 0, 8205, 8208 }); break;
            case 2:
                addCommands (menu, { 8222, 8214 });
                if (! plugin)
                    addCommands (menu, { 0, 8224 });
                break;
            case 3: addCommands (menu, { 8235, 8236, 8237, 0, 8241 }); break;
            case 4: addCommands (menu, { 8243, 8244 }); break;
            case 5:
            {
                addCommands (menu, { 8279, 8251, 8252, 0, 8253, 0, 8254, 0 });
                auto* languages = LanguageMgr::getInstance();
                const auto current = languages->getCurrentCode();

                // The current language is left out. An entry with id 7 gets languageBase + 7,
                // which menuItemSelected turns back into 7; it accepts ids from 0 to 100.
                for (auto& entry : languages->getEntries())
                    if (entry.code != current)
                        menu.addItem (languageBase + entry.id, entry.englishName + " / " + entry.nativeName);

                break;
            }
            case 6: addCommands (menu, { 8261, 8260, 8263, 0, 8270, 8271, 0, 8264, 8268, 8269, 0 }); break;
            default: break;
        }

        return menu;
    }

    // Command entries are invoked through their command manager, so just the two id ranges made by
    // getMenuForIndex are handled and other ids are ignored.
    void SimpleGUI::menuItemSelected (int id, int)
    {
        if (id >= recentImagesBase && id < recentImagesBase + 10)
        {
            if (recentImages.open)
                recentImages.open (id - recentImagesBase);
        }
        else if (id >= languageBase && id <= languageBase + 100)
        {
            LanguageMgr::getInstance()->changeLanguage (id - languageBase);
        }
    }
}
