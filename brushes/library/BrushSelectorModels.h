#pragma once

#include "brushes/library/BrushCatalog.h"
#include "model/SelectorModelBuilder.h"
#include "ui/graphicselector/GraphicSelector.h"

namespace quill
{
    /** The painting editor's brush picker: a group of categories for algorithmic brushes (1),
        bitmap brushes (2) and brush families (4), each from the brush catalogue. */
    class MyPaintBrushesSelectorModelBuilder : public SelectorModelBuilder
    {
    public:
        /** The groups wanted (bits 1, 2, 4) and the picker's own mode bits. */
        explicit MyPaintBrushesSelectorModelBuilder (int brushTypes = 7, int modeFlags = 0);

        int getMode() override                 { return modeFlags | 0x1920; }
        int getThumbnailSize() override        { return 150; }
        juce::String getSelectorId() override  { return {}; }
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> buildModel() override;

        /** The picker model itself. */
        GraphicSelectorModel::Ptr build();

        /** Categories in picker order: the translated "basic" first, "Uncategorized" last, the
            others by display name, all ignoring case. */
        static void sortCategories (juce::ReferenceCountedArray<BrushCatalog::Category>& categories);

    private:
        void addCategories (GraphicSelectorModel& model, int type, bool invert);

        int modeFlags;
        int smallWidth = 54, smallHeight = 54, largeWidth = 90, largeHeight = 90;
        int brushTypes;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyPaintBrushesSelectorModelBuilder)
    };

    //==============================================================================
    /** The brush families' model: one group "Brush families" with one category per catalogue
        category that holds a family, each loading its families from the catalogue. The brush
        selector shows it, and the painting editor's picker takes its family categories from it. */
    class BrushSelectorFamilyModelBuilder : public SelectorModelBuilder
    {
    public:
        explicit BrushSelectorFamilyModelBuilder (int flags = 0) : modeFlags (flags | 0x3920) {}

        int getMode() override                 { return modeFlags; }
        int getThumbnailSize() override        { return 150; }
        juce::String getSelectorId() override  { return {}; }
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> buildModel() override;

        /** The model itself. */
        GraphicSelectorModel::Ptr build();

        /** Adds the catalogue's family categories that the model lacks and marks the ones it has
            for reloading. */
        static void addFamilyCategories (GraphicSelectorModel& model);

    private:
        int modeFlags;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrushSelectorFamilyModelBuilder)
    };

    //==============================================================================
    /** The families group's header button "Select active brushes": a picker over the tips of the
        selected family whose toggles are the tips' active flags. */
    class BrushFamilyEditorAsGroupDecorator : public CategoryGroupDecorator,
                                              private juce::Button::Listener,
                                              public IGraphicSelectorListener
    {
    public:
        BrushFamilyEditorAsGroupDecorator() = default;
        ~BrushFamilyEditorAsGroupDecorator() override;

        void detachFromSelector (GraphicSelectorCategoryGroup* group, GraphicSelector* selector) override;
        void attachToSelector (juce::Component* parent, GraphicSelectorCategoryGroup* group,
                               GraphicSelector* selector, ICustomCommandExecuted* commandTarget) override;
        void layoutInSelector (GraphicSelectorCategoryGroup* group, GraphicSelector* selector, juce::Rectangle<int> area) override;
        void selectorDestroyed (GraphicSelector* selector) override;

        /** Refuses while every tip of the editor's current category is inactive. */
        bool validateSelection (GraphicSelectorModel* model, juce::String& message) override;

        /** What the button does: edits the active tips of the group's selected family. */
        void editActiveTips();

        /** The editor's model over a family's tips (embedded ones, then the Brushes folder's). */
        static GraphicSelectorModel::Ptr buildTipsModel (const juce::String& familyName);

        juce::Button* getButton() const noexcept  { return button.get(); }

    private:
        void buttonClicked (juce::Button*) override  { editActiveTips(); }

        std::unique_ptr<juce::TextButton> button;
        GraphicSelector* selector = nullptr;
        ICustomCommandExecuted* commandTarget = nullptr;
        GraphicSelectorCategoryGroup* group = nullptr;
    };
}
