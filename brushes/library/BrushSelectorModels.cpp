/*
 * Turns the brush catalogue into picker models and lets the user choose which tips of a brush
 * family are active. Each builder asks the catalogue for its categories, sorts them, wraps them
 * with an image factory and a loader, and then adds the groups, which match their categories by
 * brush type number. In the full picker the families group also carries a decorator with a button.
 * A click there builds a temporary model of the selected family's tips, runs it as a modal picker
 * and, once confirmed, copies the toggles to the shared BrushStateMgr.
 */
#include "brushes/library/BrushSelectorModels.h"
#include "brushes/library/BitmapBrushes.h"
#include "foundation/EmbeddedResources.h"
#include "foundation/FolderHelpers.h"
#include "foundation/XImage.h"
#include "ui/graphicselector/GraphicSelectorLoaders.h"
#include "ui/graphicselector/GraphicSelectorWindows.h"

namespace quill
{
    namespace
    {
        // Null comes back both when no resource has this name and when its bytes don't decode as
        // an image. The builders pass the pointer on untested, so a group is then created with a
        // null icon instead of the build failing.
        std::unique_ptr<XImage> embeddedIcon (const char* name)
        {
            const void* data = nullptr;
            int size = 0;
            if (! findEmbeddedResource (name, data, size))
                return nullptr;
            auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
            return image.isValid() ? convertToXImage (image) : nullptr;
        }

        constexpr int categoryFlags = GraphicSelectorCategory::noText | GraphicSelectorCategory::noHorizontalScroll;   // 3
    }

    //==============================================================================
    MyPaintBrushesSelectorModelBuilder::MyPaintBrushesSelectorModelBuilder (int types, int mode)
        : modeFlags (mode), brushTypes (types) {}

    // Ranks first, names second: in English, "Zebra", "Uncategorized", "basic", "airbrush" get
    // ranks 1, 2, 0, 1 and come out as basic, airbrush, Zebra, Uncategorized. Both model builders
    // call it, so a change here reorders both pickers.
    void MyPaintBrushesSelectorModelBuilder::sortCategories (juce::ReferenceCountedArray<BrushCatalog::Category>& categories)
    {
        // These are compared with displayName, not with the internal name, so the special places
        // depend on displayName carrying the same translation.
        const auto basic = TRANS ("basic"), uncategorized = TRANS ("Uncategorized");
        auto rank = [&] (const BrushCatalog::Category* c)
        {
            if (c->displayName.equalsIgnoreCase (basic))           return 0;
            if (c->displayName.equalsIgnoreCase (uncategorized))   return 2;
            return 1;
        };
        // Stable, so categories whose display names differ only in case keep the catalogue's
        // order. The sort permutes the array's own pointers, which leaves the reference counts as
        // they were.
        std::stable_sort (categories.begin(), categories.end(), [&] (BrushCatalog::Category* a, BrushCatalog::Category* b)
        {
            const int ra = rank (a), rb = rank (b);
            if (ra != rb)
                return ra < rb;
            return a->displayName.compareIgnoreCase (b->displayName) < 0;
        });
    }

    // The type serves three ends: it filters the catalogue, becomes the category's group number
    // and tells the loader what to fetch. Without a catalogue nothing is added, yet build() still
    // creates the group.
    void MyPaintBrushesSelectorModelBuilder::addCategories (GraphicSelectorModel& model, int type, bool invert)
    {
        auto* catalog = BrushCatalog::getInstance();
        if (catalog == nullptr)
            return;
        juce::ReferenceCountedArray<BrushCatalog::Category> categories;
        catalog->getCategoriesContaining (type, categories);
        sortCategories (categories);

        for (auto* c : categories)
        {
            // An installed set's previews lie beside its brushes.
            juce::StringArray folders;
            // Items with a default File as folder add nothing, and a folder shared by several
            // brushes is listed once.
            for (auto* item : c->items)
                if (item->folder != juce::File())
                    folders.addIfNotAlreadyThere (item->folder.getFullPathName());

            auto category = GraphicSelectorCategory::create (c->name, c->displayName, type, categoryFlags,
                                                             new GraphicSelectorResourceBasedImageFactory (false, invert, folders));
            category->setSmallIconSize (smallWidth, smallHeight);
            category->setLargeIconSize (largeWidth, largeHeight);
            // No items are added here. The loader gets the type and the internal name, enough to
            // find the category in the catalogue again later.
            category->setLoader (new CatalogLoader (type, c->name));
            model.addCategory (category);
        }
    }

    // The bits are tested independently: brushTypes 5 gives the algorithmic and family groups and
    // skips the bitmap one. Each bit is tested twice, once for the categories and once for the
    // group, and both tests must stay in step or a group and its categories part ways.
    GraphicSelectorModel::Ptr MyPaintBrushesSelectorModelBuilder::build()
    {
        GraphicSelectorModel::Ptr model = new GraphicSelectorModel();

        if ((brushTypes & 1) != 0)
            addCategories (*model, BrushCatalogEntry::algorithmic, false);
        if ((brushTypes & 2) != 0)
            addCategories (*model, BrushCatalogEntry::scanned, true);
        if ((brushTypes & 4) != 0)
            BrushSelectorFamilyModelBuilder::addFamilyCategories (*model);

        const auto algorithmicIcon = embeddedIcon ("Brush-algorithmic.png");
        const auto bitmapIcon = embeddedIcon ("Brush-scanned.png");

        if ((brushTypes & 1) != 0)
        {
            auto* g = model->addGroup (GraphicSelectorCategoryGroup::create (TRANS ("Algorithmic brushes"), 1, algorithmicIcon.get()));
            g->setStoredSelection ("basic", "qlm_basic_01");
        }
        if ((brushTypes & 2) != 0)
        {
            auto* g = model->addGroup (GraphicSelectorCategoryGroup::create (TRANS ("Bitmap brushes"), 2, bitmapIcon.get()));
            g->setStoredSelection ("paint", "paint_brush_01-01");
        }
        if ((brushTypes & 4) != 0)
        {
            auto* g = model->addGroup (GraphicSelectorCategoryGroup::create (TRANS ("Brush families"), 4, bitmapIcon.get()));
            // The button belongs to this picker's families group;
            // BrushSelectorFamilyModelBuilder::build() makes its group without a decorator.
            g->setDecorator (new BrushFamilyEditorAsGroupDecorator());
            g->setStoredSelection ("paint", "brush_01");
        }
        return model;
    }

    juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> MyPaintBrushesSelectorModelBuilder::buildModel()
    {
        // The temporary from build() lives until the end of the full expression, so the new
        // pointer takes its reference before the temporary drops its own and the model survives
        // the change of pointer type.
        return juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> (build().get());
    }

    //==============================================================================
    void BrushSelectorFamilyModelBuilder::addFamilyCategories (GraphicSelectorModel& model)
    {
        auto* catalog = BrushCatalog::getInstance();
        if (catalog == nullptr)
            return;
        juce::ReferenceCountedArray<BrushCatalog::Category> categories;
        catalog->getCategoriesContaining (BrushCatalogEntry::family, categories);
        MyPaintBrushesSelectorModelBuilder::sortCategories (categories);
        for (auto* c : categories)
        {
            // The name alone doesn't decide, because one model can hold categories for several
            // brush types, and "paint" appears in the stored selection of both the bitmap and the
            // families group. A match from another group is not reused. A match among the families
            // keeps its object and loses just its items.
            if (auto* existing = model.findCategoryByName (c->name); existing != nullptr && existing->getGroupId() == BrushCatalogEntry::family)
            {
                existing->clearItems();   // loaded again from the catalogue when next shown
                continue;
            }
            auto category = GraphicSelectorCategory::create (c->name, c->displayName, BrushCatalogEntry::family, categoryFlags,
                                                             new GraphicSelectorResourceBasedImageFactory (false, true));
            category->setSmallIconSize (54, 54);
            category->setLargeIconSize (90, 90);
            category->setLoader (new CatalogLoaderForFamilies (c->name));
            model.addCategory (category);
        }
    }

    GraphicSelectorModel::Ptr BrushSelectorFamilyModelBuilder::build()
    {
        // A fresh model holds no family categories from an earlier call, so reuse in
        // addFamilyCategories matters to callers that pass a model already filled.
        GraphicSelectorModel::Ptr model = new GraphicSelectorModel();
        addFamilyCategories (*model);
        const auto icon = embeddedIcon ("Brush-scanned.png");
        auto* g = model->addGroup (GraphicSelectorCategoryGroup::create (TRANS ("Brush families"), BrushCatalogEntry::family, icon.get()));
        g->setStoredSelection ("paint", "brush_01");
        return model;
    }

    juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> BrushSelectorFamilyModelBuilder::buildModel()
    {
        return juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> (build().get());
    }

    //==============================================================================
    BrushFamilyEditorAsGroupDecorator::~BrushFamilyEditorAsGroupDecorator()
    {
        // detachFromSelector() leaves the button null, so this applies when the decorator dies
        // while still attached.
        if (button != nullptr)
            button->removeListener (this);
    }

    // Keeps plain pointers to the group, selector and command target without owning them;
    // detachFromSelector() must clear them before they go stale. The button is made once, and
    // attaching to another selector moves it there, since a JUCE component has one parent at a
    // time.
    void BrushFamilyEditorAsGroupDecorator::attachToSelector (juce::Component*, GraphicSelectorCategoryGroup* g,
                                                              GraphicSelector* s, ICustomCommandExecuted* target)
    {
        group = g;
        selector = s;
        commandTarget = target;
        if (button == nullptr)
        {
            button = std::make_unique<juce::TextButton> (TRANS ("Select active brushes"));
            button->setTooltip (TRANS ("Select active brushes"));
            button->addListener (this);
        }
        if (selector != nullptr)
            selector->addAndMakeVisible (*button);
    }

    void BrushFamilyEditorAsGroupDecorator::layoutInSelector (GraphicSelectorCategoryGroup*, GraphicSelector*, juce::Rectangle<int> area)
    {
        // Fixed width at the right edge: an area from x = 0 to 400 puts the button at 300 to 400,
        // over the full height.
        if (button != nullptr)
            button->setBounds (area.getRight() - 100, area.getY(), 100, area.getHeight());
    }

    // Ignores its arguments and drops whatever is attached at present. The button leaves its
    // parent before it is deleted, and a second call finds nothing left to do. With group null,
    // editActiveTips() returns at once.
    void BrushFamilyEditorAsGroupDecorator::detachFromSelector (GraphicSelectorCategoryGroup*, GraphicSelector*)
    {
        if (button != nullptr)
        {
            button->removeListener (this);
            if (auto* parent = button->getParentComponent())
                parent->removeChildComponent (button.get());
            button = nullptr;
        }
        selector = nullptr;
        commandTarget = nullptr;
        group = nullptr;
    }

    void BrushFamilyEditorAsGroupDecorator::selectorDestroyed (GraphicSelector* s)
    {
        // Another selector's end must not take the button away from the current one.
        if (s == selector)
            detachFromSelector (group, s);
    }

    // One active item is enough: states off, off, on pass at the third. No category, or one
    // without items, passes too, as there is nothing to switch on. The message is written just on
    // refusal.
    bool BrushFamilyEditorAsGroupDecorator::validateSelection (GraphicSelectorModel* model, juce::String& message)
    {
        auto* category = model != nullptr ? model->getCurrentCategory() : nullptr;
        if (category == nullptr || category->getNumItems() == 0)
            return true;
        for (int i = 0; i < category->getNumItems(); ++i)
            if (category->getItem (i)->getState())
                return true;
        message = TRANS ("Brush families should have at least one active member.");
        return false;
    }

    // For the family "round" the prefix is "brush_round-". Embedded names come first, then those
    // from the folder, and the filter tests each name without its extension, "brush_round-01.png"
    // as "brush_round-01". It removes from the end so that the indexes still to be visited stay
    // valid.
    GraphicSelectorModel::Ptr BrushFamilyEditorAsGroupDecorator::buildTipsModel (const juce::String& familyName)
    {
        GraphicSelectorModel::Ptr model = new GraphicSelectorModel();
        if (auto* c = model->getDefaultCategory())
        {
            c->setImageFactory (new GraphicSelectorResourceBasedImageFactory (false, true));
            c->setFlags (categoryFlags);
        }

        const auto prefix = "brush_" + familyName + "-";
        juce::StringArray names;
        listEmbeddedResources (prefix, names);
        juce::StringArray files;
        findImageFiles (getBrushesFolder(), false, files, prefix + "*.*");
        // Natural order puts tip 2 before tip 10. It covers the folder's files alone; embedded
        // names keep the order in which they were listed.
        files.sortNatural();
        // Case is ignored, so a file named like an embedded tip gets no second entry and the
        // embedded one keeps its place.
        for (const auto& f : files)
            names.addIfNotAlreadyThere (f, true);
        // Only numbered tips: not the family's demonstration picture nor a preview beside a tip.
        for (int i = names.size(); --i >= 0;)
            if (! isBrushFileName (names[i].upToLastOccurrenceOf (".", false, false)))
                names.remove (i);

        auto& states = BrushStateMgr::getInstance();
        for (const auto& n : names)
        {
            // The full name with its extension is the key of the active flag, here and when
            // editActiveTips() writes it back, so both must use the same form.
            auto item = GraphicSelectorItem::create (n, n, {}, n);
            item->setState (states.isActive (n), false);
            model->addItem (item);
        }
        return model;
    }

    void BrushFamilyEditorAsGroupDecorator::editActiveTips()
    {
        auto* category = group != nullptr ? group->getCurrentCategory() : nullptr;
        auto* family = category != nullptr ? category->getSelectedItem() : nullptr;
        if (family == nullptr)
            return;

        auto model = buildTipsModel (family->getName());
        // Holds a reference until the method returns, so the family item outlives the modal run
        // even if its category is cleared meanwhile.
        GraphicSelectorItem::Ptr held (family);
        if (commandTarget != nullptr)
            commandTarget->customCommandState (true);    // suspend

        GraphicSelectorSelection selection;
        const bool confirmed = runGraphicSelectorModal ("brushfamily.graphicselector", model.get(), 23, 100, this, &selection,
                                                        TRANS ("Select active brushes from ") + held->getLabel(),
                                                        selector, 570, 400);
        // Until now the toggles lived in the temporary model alone, so cancelling drops them with
        // it. On confirmation each tip's state is written, changed or not, then saved once, and
        // the command goes out after the save, while the target is still suspended.
        if (confirmed)
        {
            auto& states = BrushStateMgr::getInstance();
            if (auto* tips = model->getDefaultCategory())
                for (auto* item : tips->getItems())
                    states.setActive (item->getName(), item->getState());
            states.save();
            if (commandTarget != nullptr)
                commandTarget->customCommand (1001, nullptr);
        }
        // Reached after a cancel as well, which keeps suspend and resume paired; an early return
        // above would leave the target suspended. The pointer is tested anew because
        // detachFromSelector() may have cleared it during the modal run.
        if (commandTarget != nullptr)
            commandTarget->customCommandState (false);   // resume
    }
}
