#pragma once

#include "shell/services/IGlobalEventListener.h"
#include "shell/widgets/SplitContainer.h"
#include "ui/stylebrowser/SimpleContentPane.h"
#include "ui/stylebrowser/SimpleStyleBrowser.h"
#include <functional>

namespace quill
{
    class RecentlyOpenedImageList;
    class Object;
    class HasProperties;

    /** The simple layout of the main window: the style folders on top, the compositing view and
        the property editor below, and the layout's menu bar. */
    class SimpleGUI : public juce::Component,
                      public juce::MenuBarModel,
                      public IGlobalEventListener
    {
    public:
        /** Menu command identifiers the layout uses beyond the command table's. */
        enum { recentImagesBase = 8280, languageBase = 8291, quitCommand = 4097 };

        /** What the layout needs of the shell's property page: where its target goes. */
        struct PropertyPageAccess
        {
            juce::Component* page = nullptr;
            std::function<void (HasProperties*)> setTargetFilter;
            std::function<void()> clearPropertyPane;
        };

        /** What the File menu lists of recently opened images (no list: none). */
        struct RecentImages
        {
            const RecentlyOpenedImageList* list = nullptr;
            std::function<void (int)> open;
        };

        /** The shell's listener applies the styles that the folders choose. */
        explicit SimpleGUI (StyleFolderContentListener* shellListener);
        ~SimpleGUI() override;

        SimpleStyleBrowser& getStyleBrowser() noexcept      { return *styleBrowser; }
        SimpleCompositing& getCompositing() noexcept        { return compositing; }
        SimplePropertyEditor& getPropertyEditor() noexcept  { return propertyEditor; }

        void setRecentImages (RecentImages r)               { recentImages = std::move (r); }

        void resized() override;
        void setVisible (bool shouldBeVisible) override;

        /** The split between the compositing view and the property editor (items 0, 1, 2), whose
            geometry the shell keeps in the settings. */
        SplitContainer& getSplitContainer() noexcept                { return *splitContainer; }

        /** The split's geometry and collapsed state under the settings prefix. */
        void saveSplitterState (const juce::String& prefix)         { splitContainer->saveLayout (prefix); }
        void restoreSplitterState (const juce::String& prefix)      { splitContainer->loadLayout (prefix); }

        /** Shows the view frame and the page; the page's target becomes the active object's filter
            after its first result filter that is no generator (null when none follows), else the
            object itself. */
        void setViewAndPage (juce::Component* viewFrame, PropertyPageAccess page);

        /** The target setViewAndPage chooses for an object. */
        static HasProperties* findPropertyTarget (Object* object);

        void clearViewAndPage();
        void activate();
        void onActiveObjectChanged();

        void refreshCurrentFolder()                         { styleBrowser->refreshCurrent(); }
        void stopAllThumbnailThreads()                      { styleBrowser->stopAllThumbnailThreads(); }
        void destroyPopup();

        /** The standard layout's state kept here while the simple one is shown. */
        struct Placement { juce::Uuid objectId; float first = 0, second = 0; };
        void setSavedLayout (juce::Rectangle<int> rectangle, float scale, juce::OwnedArray<Placement>& placements);
        juce::Rectangle<int> getSavedLayout (float& scale, juce::Array<Placement*>& out) const;
        void resetSavedLayout();

        static bool isAutoApplyEnabled()                    { return StyleFolderContentComponent::isAutoApplyEnabled(); }
        static void setAutoApplyEnabled (bool on)           { StyleFolderContentComponent::setAutoApplyEnabled (on); }

        // MenuBarModel
        juce::StringArray getMenuBarNames() override;
        juce::PopupMenu getMenuForIndex (int index, const juce::String& name) override;
        void menuItemSelected (int id, int topLevelMenuIndex) override;

        // IGlobalEventListener
        void objectLoaded (const GlobalEvent& event) override;
        void fullScreenEnd() override                       { styleBrowser->refreshCurrent(); }
        void keyStateChanged (bool isKeyDown, bool& handled) override;
        void keyPressed (const juce::KeyPress& key, bool& handled) override;
        void renderingResumed() override                    { styleBrowser->refreshCurrent(); }

    private:
        void activeObjectChanged (bool forced, bool fromObjectFlag);

        juce::Component* viewFrame = nullptr;
        PropertyPageAccess propertyPage;
        // The thumbnails' favourite buttons work through the style commands while the layout
        // lives; its strips go first.
        SimpleGUIThumbnailModel::InstalledFavouritesCommands::Scoped favouritesCommands;
        std::unique_ptr<SimpleStyleBrowser> styleBrowser;
        SimplePropertyEditor propertyEditor;
        SimpleCompositing compositing;
        std::unique_ptr<SplitContainer> splitContainer;
        juce::Rectangle<int> savedLayoutRect;
        float savedLayoutScale = 1.0f;
        juce::OwnedArray<Placement> savedPlacements;
        juce::Uuid lastActiveObjectId { juce::Uuid::null() };
        RecentImages recentImages;
        bool registered = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleGUI)
    };
}
