/*
 * Keeps the selector's groups, categories and items and works out what is currently selected.
 * Groups and categories sit in two flat lists of the model, and a category names its group by id.
 * The current group, category and item are resolved when somebody asks: first the one set, then
 * the stored name, then the first available, and the answer for category and item is remembered.
 * Items are loaded just as late, by the first count or search of a category, so even a harmless
 * looking getter can run a loader. Setters tell the listeners through the model if asked to
 * notify.
 */
#include "ui/graphicselector/GraphicSelectorModel.h"
#include "ui/graphicselector/GraphicSelectorImageFactory.h"

namespace quill
{
    namespace
    {
        // The name lookups of groups, categories and items go through this, so names that differ
        // only in case count as the same and the first in list order is found.
        bool sameName (const juce::String& a, const juce::String& b) { return a.equalsIgnoreCase (b); }
    }

    //==============================================================================
    GraphicSelectorCategoryGroup::GraphicSelectorCategoryGroup (const juce::String& n, int i, const XImage* iconImage)
        : name (n), id (i), icon (XImage::copy (iconImage, nullptr)) {}

    GraphicSelectorCategoryGroup::Ptr GraphicSelectorCategoryGroup::create (const juce::String& n, int i, const XImage* iconImage)
    {
        return new GraphicSelectorCategoryGroup (n, i, iconImage);
    }

    // Searches this group's categories alone, so another group may use the same category name.
    // Without a model, as after the model's destruction, there is nothing to search and the result
    // is null.
    GraphicSelectorCategory* GraphicSelectorCategoryGroup::findCategoryByName (const juce::String& n) const
    {
        if (model == nullptr)
            return nullptr;
        juce::Array<GraphicSelectorCategory*> mine;
        model->getCategoriesOfGroup (this, mine);
        for (auto* c : mine)
            if (sameName (c->getName(), n))
                return c;
        return nullptr;
    }

    // Tries the category already set, then the stored name, then the group's first category. The
    // result sticks: if the stored category has not been added yet, the first one is taken and the
    // stored name is not looked at again while that one stays current. So add the categories
    // before asking.
    GraphicSelectorCategory* GraphicSelectorCategoryGroup::getCurrentCategory()
    {
        if (currentCategory == nullptr && storedCategoryName.isNotEmpty())
            if (auto* c = findCategoryByName (storedCategoryName))
            {
                currentCategory = c;
                // Handed on with the category, which looks up its item by this name when its own
                // selection is first asked for.
                c->setStoredItemName (storedItemName);
            }
        if (currentCategory == nullptr && model != nullptr)
            currentCategory = model->findFirstCategoryOfGroup (id);
        return currentCategory;
    }

    void GraphicSelectorCategoryGroup::setCurrentCategory (GraphicSelectorCategory* category, bool notify)
    {
        // A category of another group is ignored without notice to anybody. Null is accepted and
        // makes the next getCurrentCategory() resolve afresh.
        if (category != nullptr && category->getGroupId() != id)
            return;
        currentCategory = category;
        if (notify && model != nullptr)
            model->notifyCategoryChanged (category);
    }

    // Just records the names. They take effect when getCurrentCategory() finds no current
    // category, so set them before the first query.
    void GraphicSelectorCategoryGroup::setStoredSelection (const juce::String& categoryName, const juce::String& itemName)
    {
        storedCategoryName = categoryName;
        storedItemName = itemName;
    }

    //==============================================================================
    GraphicSelectorCategory::GraphicSelectorCategory (const juce::String& n, const juce::String& l, int g, int f)
        : emptyText (TRANS ("Category is empty.")), name (n), label (l), groupId (g), flags (f) {}

    // Defined here because the factory and loader classes are complete in this file, which
    // releasing the counted pointers requires.
    GraphicSelectorCategory::~GraphicSelectorCategory() = default;

    GraphicSelectorCategory::Ptr GraphicSelectorCategory::create (const juce::String& n, const juce::String& l, int g, int f,
                                                                  GraphicSelectorImageFactory::Ptr factory)
    {
        // An empty label falls back to the name.
        Ptr c = new GraphicSelectorCategory (n, l.isEmpty() ? n : l, g, f);
        c->imageFactory = std::move (factory);
        return c;
    }

    GraphicSelectorImageFactory* GraphicSelectorCategory::getImageFactory() const noexcept { return imageFactory.get(); }
    void GraphicSelectorCategory::setImageFactory (GraphicSelectorImageFactory::Ptr f)    { imageFactory = std::move (f); }
    IGraphicSelectorCategoryLoader* GraphicSelectorCategory::getLoader() const noexcept   { return loader.get(); }
    void GraphicSelectorCategory::setLoader (IGraphicSelectorCategoryLoader::Ptr l)       { loader = std::move (l); }

    // An empty category asks its loader at each query until something arrives, while a filled one
    // is left alone unless reloadAlways is set. With that flag the loader gets an array that
    // already holds items, so it must skip those present, as CatalogLoaderForFamilies does.
    void GraphicSelectorCategory::loadIfNeeded()
    {
        if ((items.isEmpty() || hasFlag (reloadAlways)) && loader != nullptr)
            loader->loadItems (*this, items);
    }

    // Not const, since counting may load. With reloadAlways each call runs the loader, so take the
    // count once before a loop.
    int GraphicSelectorCategory::getNumItems()
    {
        loadIfNeeded();
        return items.size();
    }

    GraphicSelectorItem* GraphicSelectorCategory::getFirstItem()
    {
        loadIfNeeded();
        return items.getFirst().get();
    }

    GraphicSelectorItem* GraphicSelectorCategory::findItemByName (const juce::String& n)
    {
        loadIfNeeded();
        for (auto* i : items)
            if (sameName (i->getName(), n))
                return i;
        return nullptr;
    }

    // The choice is remembered, including the fallback to the first item when the stored name
    // matches none. Null comes back only for a category that stays empty after loading.
    GraphicSelectorItem* GraphicSelectorCategory::getSelectedItem()
    {
        if (selectedItem == nullptr && storedItemName.isNotEmpty())
            selectedItem = findItemByName (storedItemName);
        if (selectedItem == nullptr)
            selectedItem = getFirstItem();
        return selectedItem;
    }

    // The item is not checked against this category; the caller has to pass one of its own or
    // null. Listeners get no picture on this path, unlike with GraphicSelectorModel::selectItem().
    void GraphicSelectorCategory::setSelectedItem (GraphicSelectorItem* item, bool notify)
    {
        selectedItem = item;
        if (notify && model != nullptr)
            model->notifyItemSelected (item, nullptr);
    }

    void GraphicSelectorCategory::clearItems()
    {
        clearing = true;
        // Listeners hear of it while the items still exist, so they can let go of them first.
        if (model != nullptr)
            model->notifyCategoryCleared (this);
        // Forgotten before the items go, so that it does not name a removed one. The stored item
        // name remains, and after a reload getSelectedItem() can find the same item by it.
        selectedItem = nullptr;
        // From the back, so no remaining item has to move and the indices still to come stay
        // valid.
        for (int i = items.size(); --i >= 0;)
            items.remove (i);
        items.clear();
        clearing = false;
    }

    //==============================================================================
    GraphicSelectorSelection::GraphicSelectorSelection (const GraphicSelectorSelection& o)
        : group (o.group), category (o.category), item (o.item), image (XImage::copy (o.image.get(), nullptr)) {}

    // The picture is duplicated, so each selection owns its own. Group, category and item are
    // taken over as they are.
    GraphicSelectorSelection& GraphicSelectorSelection::operator= (const GraphicSelectorSelection& o)
    {
        if (this != &o)
        {
            group = o.group; category = o.category; item = o.item;
            image = XImage::copy (o.image.get(), nullptr);
        }
        return *this;
    }

    //==============================================================================
    GraphicSelectorModel::GraphicSelectorModel (const juce::String& n) : name (n)
    {
        defaultGroup = GraphicSelectorCategoryGroup::create ("Default", 0);
        defaultGroup->model = this;
        groups.add (defaultGroup);
        // Its group id 0 is the id of the default group above, so the two belong together and a
        // new model can take items without any further setup.
        defaultCategory = new GraphicSelectorCategory ("Default", TRANS ("Default"), 0, 0);
        defaultCategory->model = this;
        categories.add (defaultCategory);
    }

    GraphicSelectorModel::~GraphicSelectorModel()
    {
        // Groups and categories may outlive the model through other references: cut their way back.
        for (auto* g : groups) g->model = nullptr;
        for (auto* c : categories) c->model = nullptr;
        // The default pair may have left the lists when a real group or category was added, so the
        // loops above can miss them.
        defaultGroup->model = nullptr;
        defaultCategory->model = nullptr;
    }

    // The first group added displaces the default one; on later calls the removal finds nothing. A
    // current group that was the default is reset, so getCurrentGroup() falls back to the first of
    // the list.
    GraphicSelectorCategoryGroup* GraphicSelectorModel::addGroup (GraphicSelectorCategoryGroup::Ptr group)
    {
        groups.removeObject (defaultGroup.get());
        if (currentGroup == defaultGroup.get())
            currentGroup = nullptr;
        group->model = this;
        groups.add (group);
        return group.get();
    }

    GraphicSelectorCategory* GraphicSelectorModel::addCategory (GraphicSelectorCategory::Ptr category)
    {
        categories.removeObject (defaultCategory.get());
        category->model = this;
        categories.add (category);
        return category.get();
    }

    // Meant for a model without categories of its own. After addCategory() the default category is
    // no longer in the list that the searches walk through.
    void GraphicSelectorModel::addItem (GraphicSelectorItem::Ptr item) { defaultCategory->addItem (std::move (item)); }

    GraphicSelectorCategoryGroup* GraphicSelectorModel::getCurrentGroup() const
    {
        return currentGroup != nullptr ? currentGroup : groups.getFirst().get();
    }

    // Null means the first group again, though listeners then receive the null and not the group
    // it resolves to. They are told even when the group does not change.
    void GraphicSelectorModel::setCurrentGroup (GraphicSelectorCategoryGroup* group, bool notify)
    {
        currentGroup = group;
        if (notify)
            callListeners ([&] (auto& l) { l.groupChanged (this, group); });
    }

    GraphicSelectorCategory* GraphicSelectorModel::getCurrentCategory() const
    {
        auto* g = getCurrentGroup();
        return g != nullptr ? g->getCurrentCategory() : nullptr;
    }

    // Const for the model, yet the group and category asked may remember their choice and load
    // items on the way.
    GraphicSelectorItem* GraphicSelectorModel::getCurrentItem() const
    {
        auto* c = getCurrentCategory();
        return c != nullptr ? c->getSelectedItem() : nullptr;
    }

    void GraphicSelectorModel::selectItem (GraphicSelectorItem* item, const XImage* image, bool notify)
    {
        // Set directly and not through setSelectedItem(), whose notification carries no picture.
        if (auto* c = getCurrentCategory())
            c->selectedItem = item;
        // Copied before the listeners are called, so one that asks getSelection() already sees the
        // new picture, and the caller may drop its own.
        selectedImage = XImage::copy (image, nullptr);
        if (notify)
            notifyItemSelected (item, image);
    }

    GraphicSelectorSelection GraphicSelectorModel::getSelection() const
    {
        GraphicSelectorSelection s;
        auto* g = getCurrentGroup();
        // The built-in default group is reported as null, so callers can tell that no real group
        // is in use.
        s.group = g == defaultGroup.get() ? nullptr : g;
        s.category = getCurrentCategory();
        s.item = s.category != nullptr ? s.category->getSelectedItem() : nullptr;
        s.image = XImage::copy (selectedImage.get(), nullptr);
        return s;
    }

    // Appends to out without clearing it. Membership goes by id, so the result follows the order
    // in which the categories were added.
    void GraphicSelectorModel::getCategoriesOfGroup (const GraphicSelectorCategoryGroup* group,
                                                     juce::Array<GraphicSelectorCategory*>& out) const
    {
        if (group != nullptr)
            for (auto* c : categories)
                if (c->getGroupId() == group->getId())
                    out.add (c);
    }

    void GraphicSelectorModel::getCategoriesOfCurrentGroup (juce::Array<GraphicSelectorCategory*>& out) const
    {
        getCategoriesOfGroup (getCurrentGroup(), out);
    }

    GraphicSelectorCategoryGroup* GraphicSelectorModel::findGroupById (int id) const
    {
        for (auto* g : groups) if (g->getId() == id) return g;
        return nullptr;
    }

    GraphicSelectorCategoryGroup* GraphicSelectorModel::findGroupByName (const juce::String& n) const
    {
        for (auto* g : groups) if (sameName (g->getName(), n)) return g;
        return nullptr;
    }

    GraphicSelectorCategory* GraphicSelectorModel::findCategoryByName (const juce::String& n) const
    {
        for (auto* c : categories) if (sameName (c->getName(), n)) return c;
        return nullptr;
    }

    GraphicSelectorCategory* GraphicSelectorModel::findFirstCategoryOfGroup (int id) const
    {
        for (auto* c : categories) if (c->getGroupId() == id) return c;
        return nullptr;
    }

    GraphicSelectorCategory* GraphicSelectorModel::findCategoryOfItem (const GraphicSelectorItem* item) const
    {
        for (auto* c : categories) if (c->containsItem (item)) return c;
        return nullptr;
    }

    // On failure category is null and group is left untouched. On success group can still be null,
    // when no listed group has the category's id.
    bool GraphicSelectorModel::findCategoryAndGroup (const juce::String& n, GraphicSelectorCategoryGroup*& group,
                                                     GraphicSelectorCategory*& category) const
    {
        category = findCategoryByName (n);
        if (category == nullptr)
            return false;
        group = findGroupById (category->getGroupId());
        return true;
    }

    // Walks the categories in order and may run the loader of each one up to the hit, or of all
    // when the name is unknown. The three results are written on success only.
    bool GraphicSelectorModel::findItemByName (const juce::String& n, GraphicSelectorCategoryGroup*& group,
                                               GraphicSelectorCategory*& category, GraphicSelectorItem*& item)
    {
        for (auto* c : categories)
            if (auto* i = c->findItemByName (n))
            {
                item = i;
                category = c;
                group = findGroupById (c->getGroupId());
                return true;
            }
        return false;
    }

    // Narrows by group and category first, so equal item names elsewhere do not get in the way. A
    // miss at any step gives null.
    GraphicSelectorItem* GraphicSelectorModel::findItem (int groupId, const juce::String& categoryName, const juce::String& itemName)
    {
        auto* g = findGroupById (groupId);
        auto* c = g != nullptr ? g->findCategoryByName (categoryName) : nullptr;
        return c != nullptr ? c->findItemByName (itemName) : nullptr;
    }

    // Runs the factory on the calling thread, so a web picture holds the caller until it arrives
    // or times out. Null when no listed category holds the item, when its category has no factory,
    // or when the factory fails.
    std::unique_ptr<XImage> GraphicSelectorModel::createItemImage (GraphicSelectorItem* item, int width, int height)
    {
        auto* c = findCategoryOfItem (item);
        if (c == nullptr || c->getImageFactory() == nullptr)
            return nullptr;
        ImageRequest request { findGroupById (c->getGroupId()), c, item };
        return c->getImageFactory()->createImage (request, width, height);
    }

    bool GraphicSelectorModel::validateSelection (juce::String& message)
    {
        // Loops over a copy, so a listener may add or remove listeners during the call. The first
        // refusal ends the loop, and message holds what that listener left in it.
        for (auto* l : juce::Array<IGraphicSelectorListener*> (listeners))
            if (! l->validateSelection (this, message))
                return false;
        return true;
    }
}
