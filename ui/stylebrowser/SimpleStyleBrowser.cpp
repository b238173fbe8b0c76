/*
 * Shows the style database as a row of tabs, one strip of style cards per root category, and keeps
 * the visible strip supplied with the active object's picture. buildTabs() creates the strips
 * empty; tabChanged() fills one when it is first opened and later only hands it a new picture. Two
 * flags guard the rebuild: ready silences tab notifications while tabs come and go, and rebuilding
 * silences refreshCurrent(). Selections and removed favourites are mirrored between the strips
 * here, while applying a style is passed on to the shell's listener.
 */
#include "ui/stylebrowser/SimpleStyleBrowser.h"
#include "document/Object.h"
#include "graph/GraphManager.h"
#include "styledb/StyleDB.h"
#include "shell/services/ActiveObjectStyle.h"

namespace quill
{
    SimpleStyleBrowser::SimpleStyleBrowser (StyleFolderContentListener* shell) : shellListener (shell)
    {
        addAndMakeVisible (tabs);
        tabs.addTabListener (this);
    }

    SimpleStyleBrowser::~SimpleStyleBrowser()
    {
        // Threads stop while the strips still exist. With ready false, a tab notification sent by
        // clearTabs() returns before it reaches a strip.
        stopAllThumbnailThreads();
        ready = false;
        tabs.clearTabs();
    }

    void SimpleStyleBrowser::resized()
    {
        tabs.setBounds (getLocalBounds());
    }

    bool SimpleStyleBrowser::keyPressed (const juce::KeyPress& key)
    {
        auto* strip = strips[currentIndex];
        return strip != nullptr && strip->keyPressed (key);
    }

    bool SimpleStyleBrowser::keyStateChanged (bool isKeyDown)
    {
        auto* strip = strips[currentIndex];
        return strip != nullptr && strip->keyStateChanged (isKeyDown);
    }

    void SimpleStyleBrowser::buildTabs()
    {
        // Reset on every way out of the function. Until then refreshCurrent() returns at once, so
        // a strip calling back through its owner interface cannot start a refresh on half-built
        // tabs.
        const juce::ScopedValueSetter<bool> building (rebuilding, true);
        stopAllThumbnailThreads();
        strips.clear();
        folderNodes.clear();

        juce::Array<CategoryTreeItem*> roots;
        StyleDB::getInstance()->getRootCategories (roots);
        CategoryTreeItem* favourites = nullptr;

        for (auto* root : roots)
        {
            const auto name = root->getCaption();

            if (name.equalsIgnoreCase ("building blocks") || name.equalsIgnoreCase ("history"))
                continue;

            if (name.equalsIgnoreCase ("user"))
                for (int i = 0; i < root->getNumChildren(); ++i)
                    if (root->getChild (i)->getCaption().equalsIgnoreCase ("favorites"))
                        favourites = root->getChild (i);

            folderNodes.add (root);
        }

        // Appended after the loop, so the favourites come last even though their parent "user"
        // gets a tab of its own as well.
        if (favourites != nullptr)
            folderNodes.add (favourites);

        ready = false;
        tabs.clearTabs();
        // An index of -1 makes strips[currentIndex] null, because juce::Array returns a default
        // value when out of range. The key, refresh and cancel methods rely on this to do nothing.
        currentIndex = -1;

        for (auto* node : folderNodes)
        {
            auto* strip = new StyleFolderContentComponent (node, this, favourites, node == favourites, this);
            strips.add (strip);
            const auto caption = node->getCaption();
            const auto title = node->getParent() == nullptr && caption.equalsIgnoreCase ("user")
                                 ? juce::String ("     {0}     ").replace ("{0}", TRANS ("My styles"))
                                 : "    " + caption + "    ";
            tabs.addTab (title, juce::Colour (0xffd3d3d3), strip, true);
        }

        // Stays 0, the first tab, when no category is called "photo".
        int photo = 0;

        for (int i = 0; i < folderNodes.size(); ++i)
            if (folderNodes[i]->getCaption().equalsIgnoreCase ("photo"))
            {
                photo = i;
                break;
            }

        ready = true;

        if (! strips.isEmpty())
        {
            // A tab that became current while ready was false had its notification ignored, so its
            // strip is still empty. Calling tabChanged() directly fills it.
            if (tabs.getCurrentTabIndex() == photo)
                tabChanged (photo, {});
            else
                tabs.setCurrentTabIndex (photo, true);
        }
    }

    void SimpleStyleBrowser::rebuildOrRefresh()
    {
        if (strips.isEmpty())
            buildTabs();
        else if (auto* strip = strips[currentIndex])
            strip->setSourceImage (getSourceImage().get());
    }

    // Keeps the picture until clearSourceImage() and gives out copies, so callers can drop theirs
    // freely. A null result is not remembered: the next call asks for the active object again.
    std::unique_ptr<XImage> SimpleStyleBrowser::getSourceImage()
    {
        if (sourceImage == nullptr)
        {
            sourceImage = getActiveObjectSourcePicture (300);
        }

        return XImage::copy (sourceImage.get(), nullptr);
    }

    void SimpleStyleBrowser::stopAllThumbnailThreads()
    {
        for (auto* s : strips)
            s->stopThreadsQuietly();
    }

    void SimpleStyleBrowser::refreshAll()
    {
        // Every strip drops its models' state, but only the open one gets a picture now; the
        // others receive theirs in tabChanged().
        for (auto* s : strips)
            s->stopThreadsAndResetModels();

        if (auto* strip = strips[currentIndex])
            strip->setSourceImage (getSourceImage().get());
    }

    void SimpleStyleBrowser::showAppliedStyle (const juce::Uuid& styleId)
    {
        for (auto* s : strips)
            for (int i = 0; i < s->getModelCount(); ++i)
                if (auto* m = s->getModel (i))
                {
                    auto* item = m->getNode() != nullptr ? m->getNode()->getItem() : nullptr;
                    // A null id matches no card, so applied is false throughout and any selected
                    // card is deselected.
                    const bool applied = ! styleId.isNull() && item != nullptr && item->getUuid() == styleId;
                    if (m->isSelected() != applied)
                        m->setSelected (applied);
                }
    }

    void SimpleStyleBrowser::refreshCurrent()
    {
        if (rebuilding)
            return;

        if (auto* strip = strips[currentIndex])
            strip->setSourceImage (getSourceImage().get());
    }

    void SimpleStyleBrowser::cancelCurrentRenders()
    {
        if (auto* strip = strips[currentIndex])
            strip->cancelThumbnailRenders();
    }

    void SimpleStyleBrowser::tabChanged (int index, const juce::String&)
    {
        if (! ready)
            return;

        // currentIndex still names the tab being left, which is why it is updated only at the end.
        if (auto* previous = strips[currentIndex])
            previous->cancelThumbnailRenders();

        if (auto* strip = strips[index])
        {
            auto image = getSourceImage();

            if (strip->isEmpty())
                strip->fill (image.get(), false);
            else
                strip->setSourceImage (image.get());
        }

        currentIndex = index;
    }

    void SimpleStyleBrowser::folderSelectionChanged (StyleFolderContentComponent* folder, SimpleGUIThumbnailModel*)
    {
        for (auto* s : strips)
            if (s != folder)
                s->deselectAll();
    }

    void SimpleStyleBrowser::applyStyle (StyleDBStyleFactory* factory)
    {
        if (shellListener != nullptr)
            shellListener->applyStyle (factory);
    }

    void SimpleStyleBrowser::folderFavouriteRemoved (StyleFolderContentComponent* folder, SimpleGUIThumbnailModel* model)
    {
        auto* item = model->getNode() != nullptr ? model->getNode()->getItem() : nullptr;

        if (item == nullptr)
            return;

        // Clears the favourite mark on the first card elsewhere that shows the same item, then
        // stops.
        for (auto* s : strips)
        {
            if (s == folder)
                continue;

            for (int i = 0; i < s->getModelCount(); ++i)
            {
                auto* other = s->getModel (i);

                if (other->getNode() != nullptr && other->getNode()->getItem() == item)
                {
                    other->setInFavourites (false);
                    return;
                }
            }
        }
    }
}
