/*
 * Holds what a graphic picker offers and what is currently chosen in it. A model owns its groups
 * and categories by reference count, and a category owns its items in the same way. A category is
 * tied to its group only by an id, so going from a group to its categories is a search through the
 * model. The choice is kept in steps, as the model's current group, that group's current category
 * and that category's selected item, which are plain pointers that keep nothing alive. Changes
 * reach listeners registered on the model through its notify methods, which use a list that may
 * change during a call.
 */
#pragma once

#include "foundation/GraphicSelectorItem.h"
#include "foundation/XImage.h"
#include "base/QuillJuce.h"

namespace quill
{
    class GraphicSelectorModel;
    class GraphicSelectorCategory;
    class GraphicSelectorCategoryGroup;
    class GraphicSelector;
    class GraphicSelectorImageFactory;
    class IGraphicSelectorCategoryLoader;
    class ICustomCommandExecuted;
    class IGraphicSelectorContainer;
    class GraphicSelectorImageGridWidget;

    //==============================================================================
    /** Extra controls a group places in the selector's bottom bar while it is current. */
    class CategoryGroupDecorator : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<CategoryGroupDecorator>;
        ~CategoryGroupDecorator() override = default;
        // The group and the selector arrive with each call, so a decorator can serve more than one
        // group without remembering which one it is working for.
        virtual void detachFromSelector (GraphicSelectorCategoryGroup* group, GraphicSelector* selector) = 0;
        virtual void attachToSelector (juce::Component* parent, GraphicSelectorCategoryGroup* group,
                                       GraphicSelector* selector, ICustomCommandExecuted* commandTarget) = 0;
        virtual void layoutInSelector (GraphicSelectorCategoryGroup* group, GraphicSelector* selector,
                                       juce::Rectangle<int> area) = 0;
        // Has an empty body, unlike the three pure methods above. Only a decorator that has stored
        // the raw selector pointer needs to override it, to forget that pointer.
        virtual void selectorDestroyed (GraphicSelector*) {}
    };

    /** Text rows under each thumbnail. */
    class IGraphicSelectorTitleRowProvider : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<IGraphicSelectorTitleRowProvider>;
        ~IGraphicSelectorTitleRowProvider() override = default;
        virtual juce::String getRowText (GraphicSelectorItem* item, int row) = 0;
        virtual int getRowHeight (int row) = 0;
        virtual int getNumRows() = 0;
        virtual juce::Justification getRowJustification (int row) = 0;
        virtual float getRowMinimumScale (int row) = 0;
    };

    /** Grid events of a category (the stock client's browser handles them). */
    class IGraphicSelectorEventHandler : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<IGraphicSelectorEventHandler>;
        ~IGraphicSelectorEventHandler() override = default;
        // The empty bodies let a handler override just the events it needs. The grid and item
        // pointers are plain and not counted, so a handler that keeps the item for later should
        // hold it in a counted pointer.
        virtual void cellMouseMove (const juce::MouseEvent&, juce::Component*, GraphicSelectorImageGridWidget*, GraphicSelectorItem*) {}
        virtual void cellMouseEnter (const juce::MouseEvent&, juce::Component*, GraphicSelectorImageGridWidget*, GraphicSelectorItem*) {}
        virtual void cellMouseExit (const juce::MouseEvent&, juce::Component*, GraphicSelectorImageGridWidget*, GraphicSelectorItem*) {}
        virtual void cellMouseDown (const juce::MouseEvent&, juce::Component*, GraphicSelectorImageGridWidget*, GraphicSelectorItem*) {}
        virtual void searchStarted() {}
        virtual void visibleAreaChanged() {}
    };

    //==============================================================================
    /** What a model tells the views and users of a selector. */
    class IGraphicSelectorListener
    {
    public:
        virtual ~IGraphicSelectorListener() = default;
        // The default bodies are neutral answers, so a listener overrides only what concerns it:
        // notifications do nothing, items are accepted, keys are reported as not handled and a
        // selection is valid.
        virtual void groupChanged (GraphicSelectorModel*, GraphicSelectorCategoryGroup*) {}
        virtual void categoryChanged (GraphicSelectorModel*, GraphicSelectorCategory*) {}
        virtual void itemSelected (GraphicSelectorModel*, GraphicSelectorItem*, const XImage*) {}
        virtual void itemStateChanged (GraphicSelectorModel*, GraphicSelectorItem*) {}
        virtual void containerClosed (GraphicSelectorModel*, IGraphicSelectorContainer*, GraphicSelector*) {}
        virtual void customCommand (GraphicSelectorModel*, GraphicSelectorItem*, int /*commandId*/, void* /*data*/) {}
        virtual void customCommandState (GraphicSelectorModel*, bool /*flag*/) {}
        // The answer travels through the reference and not through a return value. The default
        // writes true whatever accept held before, so a listener that refuses an item must
        // override this and write false.
        virtual void acceptItem (GraphicSelectorModel*, GraphicSelectorItem*, bool& accept) { accept = true; }
        virtual bool selectorKeyPressed (GraphicSelectorModel*, const juce::KeyPress&) { return false; }
        virtual bool selectorKeyStateChanged (GraphicSelectorModel*, bool /*isDown*/) { return false; }
        virtual void categoryCleared (GraphicSelectorModel*, GraphicSelectorCategory*) {}
        virtual bool validateSelection (GraphicSelectorModel*, juce::String& /*message*/) { return true; }
    };

    /** The model's listener list: not owned, no duplicates, called in registration order. */
    class GraphicSelectorListenerSource
    {
    public:
        virtual ~GraphicSelectorListenerSource() = default;
        // Null is dropped here, which is what lets callListeners dereference its entries without a
        // test.
        void addListener (IGraphicSelectorListener* l)    { if (l != nullptr) listeners.addIfNotAlreadyThere (l); }
        // Removing a listener that is not in the list does nothing. The list holds bare pointers,
        // so a listener has to be removed before it is destroyed.
        void removeListener (IGraphicSelectorListener* l) { listeners.removeFirstMatchingValue (l); }
        // This is the live array. A loop over it must not run code that adds or removes listeners;
        // callListeners works on a copy for that case.
        const juce::Array<IGraphicSelectorListener*>& getListeners() const noexcept { return listeners; }

    protected:
        /** Calls f for each listener; a listener removed meanwhile is not called. */
        template <typename F> void callListeners (F&& f)
        {
            // The copy fixes who can be called in this round, and the contains test drops those
            // removed since. With A, B and C registered, if A removes B in its callback, B is
            // skipped and C is still called. A listener added by A is first called in the next
            // round.
            auto copy = listeners;
            for (auto* l : copy)
                if (listeners.contains (l))
                    f (*l);
        }
        juce::Array<IGraphicSelectorListener*> listeners;
    };

    //==============================================================================
    /** A group of categories (shown as one button of the group bar). Categories belong to the
        group whose id they carry; the group does not list them. */
    class GraphicSelectorCategoryGroup : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<GraphicSelectorCategoryGroup>;

        GraphicSelectorCategoryGroup (const juce::String& name, int id, const XImage* icon);
        static Ptr create (const juce::String& name, int id, const XImage* icon = nullptr);

        const juce::String& getName() const noexcept         { return name; }
        int getId() const noexcept                            { return id; }
        // The group keeps ownership of the icon, so the caller must not delete it. Null means the
        // group has no icon.
        const XImage* getIcon() const noexcept                { return icon.get(); }
        GraphicSelectorModel* getModel() const noexcept       { return model; }

        GraphicSelectorCategory* getCurrentCategory();
        void setCurrentCategory (GraphicSelectorCategory* category, bool notify);
        void setStoredSelection (const juce::String& categoryName, const juce::String& itemName);
        GraphicSelectorCategory* findCategoryByName (const juce::String& name) const;

        CategoryGroupDecorator* getDecorator() const noexcept { return decorator.get(); }
        // Only swaps the counted pointer: neither detachFromSelector on the old decorator nor
        // attachToSelector on the new one is called here. Replacing a decorator that is attached
        // therefore needs a detach first.
        void setDecorator (CategoryGroupDecorator::Ptr d)     { decorator = std::move (d); }

    private:
        friend class GraphicSelectorModel;
        // A plain pointer on purpose of lifetime: the model counts references to its groups, so a
        // counted pointer back would form a cycle and neither would be freed. Null until the group
        // belongs to a model.
        GraphicSelectorModel* model = nullptr;
        juce::String name;
        int id;
        // Does not keep the category alive. The model's categories array holds the reference, so
        // this must be reset or changed before that category goes away.
        GraphicSelectorCategory* currentCategory = nullptr;
        std::unique_ptr<XImage> icon;
        CategoryGroupDecorator::Ptr decorator;
        // Kept as names and not as pointers, so they stay meaningful while no such category or
        // item object exists.
        juce::String storedCategoryName, storedItemName;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphicSelectorCategoryGroup)
    };

    //==============================================================================
    /** A tab of the selector: its items (loaded lazily through its loader), their sizes, flags
        and image factory. */
    class GraphicSelectorCategory : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<GraphicSelectorCategory>;

        // Bit masks to be joined with |, which is why flags are passed and stored as int. For
        // example largeIcons | asyncImages is 0x10 | 0x200 = 0x210. A new flag needs a bit of its
        // own.
        enum Flags
        {
            noText             = 0x1,
            noHorizontalScroll = 0x2,
            noVerticalScroll   = 0x4,
            switchableIconSize = 0x8,
            largeIcons         = 0x10,
            textRows           = 0x40,
            toggles            = 0x80,
            reloadAlways       = 0x100,
            asyncImages        = 0x200,
            alignBottom        = 0x400
        };

        GraphicSelectorCategory (const juce::String& name, const juce::String& label, int groupId, int flags);
        // Destroying imageFactory and loader releases a reference on each, which needs their
        // complete types. This header only forward-declares both, so the destructor and the two
        // setters must be defined where the full classes are known.
        ~GraphicSelectorCategory() override;
        static Ptr create (const juce::String& name, const juce::String& label, int groupId, int flags,
                           juce::ReferenceCountedObjectPtr<GraphicSelectorImageFactory> imageFactory);

        const juce::String& getName() const noexcept          { return name; }
        const juce::String& getLabel() const noexcept         { return label; }
        int getGroupId() const noexcept                        { return groupId; }
        GraphicSelectorModel* getModel() const noexcept        { return model; }

        int getNumItems();
        // Reads the list as it stands and does not call loadIfNeeded, so a category whose loader
        // has not run yet gives null here. An index outside the list gives null too.
        GraphicSelectorItem* getItem (int index) const         { return items[index].get(); }
        GraphicSelectorItem* getFirstItem();
        GraphicSelectorItem* findItemByName (const juce::String& name);
        // Compares addresses, so a different item with the same name does not count as contained.
        // Like getItem, it does not start loading.
        bool containsItem (const GraphicSelectorItem* item) const { return items.contains (item); }
        /** Appends an item (loaders and builders). */
        void addItem (GraphicSelectorItem::Ptr item)           { items.add (std::move (item)); }
        // A reference to the live list, again without loading. Code that loops over it must not
        // add or clear items on the way.
        const juce::ReferenceCountedArray<GraphicSelectorItem>& getItems() const noexcept { return items; }

        GraphicSelectorItem* getSelectedItem();
        void setSelectedItem (GraphicSelectorItem* item, bool notify);
        void clearItems();
        bool isClearing() const noexcept                       { return clearing; }

        GraphicSelectorImageFactory* getImageFactory() const noexcept;
        void setImageFactory (juce::ReferenceCountedObjectPtr<GraphicSelectorImageFactory> f);
        IGraphicSelectorCategoryLoader* getLoader() const noexcept;
        void setLoader (juce::ReferenceCountedObjectPtr<IGraphicSelectorCategoryLoader> l);
        // This type and the event handler are fully defined above, so their accessors can be
        // inline here. Null means that none has been set.
        IGraphicSelectorTitleRowProvider* getTitleRowProvider() const noexcept { return titleRowProvider.get(); }
        void setTitleRowProvider (IGraphicSelectorTitleRowProvider::Ptr p)     { titleRowProvider = std::move (p); }
        IGraphicSelectorEventHandler* getEventHandler() const noexcept         { return eventHandler.get(); }
        void setEventHandler (IGraphicSelectorEventHandler::Ptr h)             { eventHandler = std::move (h); }

        void setSmallIconSize (int w, int h)   { smallWidth = w; smallHeight = h; }
        void setLargeIconSize (int w, int h)   { largeWidth = w; largeHeight = h; }
        int getSmallWidth() const noexcept     { return smallWidth; }
        int getSmallHeight() const noexcept    { return smallHeight; }
        int getLargeWidth() const noexcept     { return largeWidth; }
        int getLargeHeight() const noexcept    { return largeHeight; }
        int getColumns() const noexcept        { return columns; }
        void setColumns (int c) noexcept       { columns = c; }
        int getFlags() const noexcept          { return flags; }
        // Replaces the whole set. To add one flag and keep the rest, pass getFlags() | flag.
        void setFlags (int f) noexcept         { flags = f; }
        // True as soon as one bit of f is set, not only when they all are. With flags 0x48,
        // hasFlag (0x41) is true because of 0x40 although 0x1 is missing.
        bool hasFlag (int f) const noexcept    { return (flags & f) != 0; }
        const juce::String& getEmptyText() const noexcept { return emptyText; }
        void setEmptyText (const juce::String& t)          { emptyText = t; }
        const juce::String& getStoredItemName() const noexcept { return storedItemName; }
        void setStoredItemName (const juce::String& n)     { storedItemName = n; }

    private:
        friend class GraphicSelectorModel;
        void loadIfNeeded();

        juce::String emptyText, name, label;
        int groupId;
        // A new category has five columns and small icons of 100 by 100. The large size stays 0 by
        // 0 until setLargeIconSize is called, and the setters store any value unchecked.
        int columns = 5, smallWidth = 100, smallHeight = 100, largeWidth = 0, largeHeight = 0;
        juce::ReferenceCountedArray<GraphicSelectorItem> items;
        // Points at an item that the items array keeps alive. If the item leaves the array while
        // still selected, this pointer may dangle, so the selection has to be dropped along with
        // it.
        GraphicSelectorItem* selectedItem = nullptr;
        int flags;
        juce::ReferenceCountedObjectPtr<GraphicSelectorImageFactory> imageFactory;
        juce::ReferenceCountedObjectPtr<IGraphicSelectorCategoryLoader> loader;
        // Uncounted for the same reason as in the group: the model already holds a reference to
        // the category, and one back would keep both alive forever.
        GraphicSelectorModel* model = nullptr;
        juce::String storedItemName;
        bool clearing = false;
        IGraphicSelectorTitleRowProvider::Ptr titleRowProvider;
        IGraphicSelectorEventHandler::Ptr eventHandler;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphicSelectorCategory)
    };

    //==============================================================================
    /** What a selection came to. The group is null when the current group is the default one. */
    struct GraphicSelectorSelection
    {
        // Has to be spelled out, because declaring the copy constructor below removes the implicit
        // default one.
        GraphicSelectorSelection() = default;
        // The unique_ptr member rules out an implicit copy, so copying is written by hand.
        // Declaring it also suppresses the implicit move operations, so returning or assigning a
        // temporary may go through the copy.
        GraphicSelectorSelection (const GraphicSelectorSelection& other);
        GraphicSelectorSelection& operator= (const GraphicSelectorSelection& other);

        // The three pointers are borrowed from the model and are valid only while their objects
        // live; the image alone belongs to this struct. Keep a counted pointer if the item must
        // outlast the model.
        GraphicSelectorCategoryGroup* group = nullptr;
        GraphicSelectorCategory* category = nullptr;
        GraphicSelectorItem* item = nullptr;
        std::unique_ptr<XImage> image;
    };

    /** What an image factory is asked to make a picture of. */
    struct ImageRequest
    {
        // Borrowed pointers for the length of the request; a field that the caller does not fill
        // stays null.
        GraphicSelectorCategoryGroup* group = nullptr;
        GraphicSelectorCategory* category = nullptr;
        GraphicSelectorItem* item = nullptr;
    };

    //==============================================================================
    /** Groups, categories and items of a selector, with the current group, category and item;
        all on the message thread. */
    class GraphicSelectorModel : public juce::ReferenceCountedObject,
                                 public GraphicSelectorListenerSource
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<GraphicSelectorModel>;

        explicit GraphicSelectorModel (const juce::String& name = {});
        ~GraphicSelectorModel() override;

        const juce::String& getName() const noexcept { return name; }

        // Takes a counted pointer but returns a plain one. A caller that needs the group beyond
        // the life of the model must keep its own counted pointer, and the same goes for
        // addCategory.
        GraphicSelectorCategoryGroup* addGroup (GraphicSelectorCategoryGroup::Ptr group);
        GraphicSelectorCategory* addCategory (GraphicSelectorCategory::Ptr category);
        /** Appends to the default category. */
        void addItem (GraphicSelectorItem::Ptr item);

        int getNumCategories() const noexcept                  { return categories.size(); }
        GraphicSelectorCategory* getCategory (int index) const { return categories[index].get(); }
        /** The number of groups, but 0 when there is exactly one. */
        int getNumGroups() const noexcept                      { return groups.size() == 1 ? 0 : groups.size(); }
        // Indexes the real list, unlike getNumGroups: with a single group the count reads 0, yet
        // getGroup (0) still returns that group. An index out of range gives null.
        GraphicSelectorCategoryGroup* getGroup (int index) const { return groups[index].get(); }
        GraphicSelectorCategory* getDefaultCategory() const noexcept { return defaultCategory.get(); }

        GraphicSelectorCategoryGroup* getCurrentGroup() const;
        void setCurrentGroup (GraphicSelectorCategoryGroup* group, bool notify);
        GraphicSelectorCategory* getCurrentCategory() const;
        GraphicSelectorItem* getCurrentItem() const;

        void selectItem (GraphicSelectorItem* item, const XImage* image, bool notify);
        // Takes over the image and destroys the previous one, so a pointer obtained earlier from
        // getSelectedImage is no longer valid afterwards. Listeners are not told.
        void setSelectedImage (std::unique_ptr<XImage> image) { selectedImage = std::move (image); }
        const XImage* getSelectedImage() const noexcept        { return selectedImage.get(); }
        GraphicSelectorSelection getSelection() const;

        void getCategoriesOfGroup (const GraphicSelectorCategoryGroup* group, juce::Array<GraphicSelectorCategory*>& out) const;
        void getCategoriesOfCurrentGroup (juce::Array<GraphicSelectorCategory*>& out) const;

        GraphicSelectorCategoryGroup* findGroupById (int id) const;
        GraphicSelectorCategoryGroup* findGroupByName (const juce::String& name) const;
        GraphicSelectorCategory* findCategoryByName (const juce::String& name) const;
        GraphicSelectorCategory* findFirstCategoryOfGroup (int id) const;
        GraphicSelectorCategory* findCategoryOfItem (const GraphicSelectorItem* item) const;
        bool findCategoryAndGroup (const juce::String& name, GraphicSelectorCategoryGroup*& group,
                                   GraphicSelectorCategory*& category) const;
        bool findItemByName (const juce::String& name, GraphicSelectorCategoryGroup*& group,
                             GraphicSelectorCategory*& category, GraphicSelectorItem*& item);
        GraphicSelectorItem* findItem (int groupId, const juce::String& categoryName, const juce::String& itemName);

        // The caller owns the resulting image; it is not tied to the one held in selectedImage.
        std::unique_ptr<XImage> createItemImage (GraphicSelectorItem* item, int width, int height);
        bool validateSelection (juce::String& message);

        //==============================================================================
        // Raised by the groups and categories of this model.
        void notifyCategoryChanged (GraphicSelectorCategory* c) { callListeners ([&] (auto& l) { l.categoryChanged (this, c); }); }
        // The image pointer is handed on as received, without a copy, so a null or short-lived
        // image reaches the listeners as just that.
        void notifyItemSelected (GraphicSelectorItem* i, const XImage* im) { callListeners ([&] (auto& l) { l.itemSelected (this, i, im); }); }
        void notifyCategoryCleared (GraphicSelectorCategory* c) { callListeners ([&] (auto& l) { l.categoryCleared (this, c); }); }
        void notifyItemStateChanged (GraphicSelectorItem* i)    { callListeners ([&] (auto& l) { l.itemStateChanged (this, i); }); }

    private:
        juce::String name;
        juce::ReferenceCountedArray<GraphicSelectorCategory> categories;
        juce::ReferenceCountedArray<GraphicSelectorCategoryGroup> groups;
        // Uncounted, so it relies on the groups array or defaultGroup to keep the group alive.
        GraphicSelectorCategoryGroup* currentGroup = nullptr;
        // The default group and category have counted pointers of their own, so they stay alive
        // even when the two lists above do not hold them.
        GraphicSelectorCategoryGroup::Ptr defaultGroup;
        GraphicSelectorCategory::Ptr defaultCategory;
        std::unique_ptr<XImage> selectedImage;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphicSelectorModel)
    };
}
