#pragma once

#include "ui/stylebrowser/FolderTabs.h"
#include "ui/stylebrowser/StyleFolderContentComponent.h"

namespace quill
{
    /** The simple interface's row of style folders: one tab per root category of the style
        database (building blocks and history left out), the user's favourites last. */
    class SimpleStyleBrowser : public juce::Component,
                               public ITabListener,
                               public StyleFolderContentListener,
                               public StyleFolderContentOwner
    {
    public:
        /** The shell's listener applies the styles. */
        explicit SimpleStyleBrowser (StyleFolderContentListener* shellListener);
        ~SimpleStyleBrowser() override;

        FolderTabs& getTabs() noexcept                              { return tabs; }
        int getNumStrips() const noexcept                           { return strips.size(); }
        StyleFolderContentComponent* getStrip (int index) const     { return strips[index]; }
        int getCurrentIndex() const noexcept                        { return currentIndex; }

        void buildTabs();
        void rebuildOrRefresh();

        /** A copy (the caller's) of the active object's picture scaled into 300 x 300, or null. */
        std::unique_ptr<XImage> getSourceImage();
        void clearSourceImage()                                     { sourceImage.reset(); }

        void stopAllThumbnailThreads();
        void refreshAll();
        /** Selects the cards of that style in every strip and deselects the others (every card
            when the id is null): the strip shows which look the active object wears. */
        void showAppliedStyle (const juce::Uuid& styleId);
        void refreshCurrent();
        void cancelCurrentRenders();

        void resized() override;
        bool keyPressed (const juce::KeyPress& key) override;
        bool keyStateChanged (bool isKeyDown) override;

        // ITabListener
        void tabChanged (int index, const juce::String& name) override;

        // StyleFolderContentListener
        void folderSelectionChanged (StyleFolderContentComponent* folder, SimpleGUIThumbnailModel* model) override;
        void applyStyle (StyleDBStyleFactory* factory) override;
        void folderFavouriteRemoved (StyleFolderContentComponent* folder, SimpleGUIThumbnailModel* model) override;

        // StyleFolderContentOwner
        void refreshCurrentFolder() override                        { refreshCurrent(); }

    private:
        FolderTabs tabs;
        juce::ReferenceCountedArray<CategoryTreeItem> folderNodes;
        juce::Array<StyleFolderContentComponent*> strips;
        int currentIndex = -1;
        StyleFolderContentListener* shellListener;
        std::unique_ptr<XImage> sourceImage;
        bool ready = true, rebuilding = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleStyleBrowser)
    };
}
