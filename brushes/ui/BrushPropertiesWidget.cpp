/*
 * Shows a tool model's property groups on a page under the preset selector, and wraps that widget
 * in a floating window that deletes itself. A new model or a change in its groups leads to a
 * rebuild, which asks the listeners what to show, marks the rows and then fills the page. Saving a
 * preset gathers values from the model first and the listeners after it, while applying one is
 * left wholly to the listeners. Listeners are kept as raw pointers, so each must be removed before
 * it dies or outlive the object it listens to.
 */
#include "shell/widgets/WorkArea.h"
#include "brushes/ui/BrushPropertiesWidget.h"
#include "brushes/library/BrushPresets.h"
#include "foundation/DialogService.h"
#include "ui/editor/ProperySetItf.h"
#include "ui/properties/PropertyContainer.h"

namespace quill
{
    BrushPropertiesWidget::BrushPropertiesWidget()
    {
        emptySet = new EmptySetProperties();
        emptySet->declarePropertiesNow();
        page.addListener (this);
        presetSelector.addListener (this);
        addAndMakeVisible (presetSelector);
        addAndMakeVisible (page);
        setSize (250, BrushPresetSelector::preferredHeight);
    }

    BrushPropertiesWidget::~BrushPropertiesWidget()
    {
        // A group change only queues a rebuild, so one may still be waiting; it must not run on a
        // half-destroyed widget.
        cancelPendingUpdate();

        if (model != nullptr)
        {
            model->removeListener (this);
            model->detachView();
        }
    }

    // Keeps attachView and detachView paired: the old model is released before the pointer is
    // replaced. Setting the same model again skips the swap but still rebuilds the page.
    void BrushPropertiesWidget::setModel (ToolPropertiesModel* newModel)
    {
        if (newModel != model.get())
        {
            if (model != nullptr)
            {
                model->removeListener (this);
                model->detachView();
            }

            model = newModel;

            if (model != nullptr)
            {
                model->addListener (this);
                model->attachView();
            }
        }

        presetSelector.setPresetsEnabled (model != nullptr && model->hasBrushGroups());
        rebuild();
    }

    // Listeners are asked again on each call, so a change in their answers appears only after
    // another rebuild.
    void BrushPropertiesWidget::rebuild (bool withJitterGroups)
    {
        juce::Array<HasProperties*> sets;

        if (model != nullptr)
            model->getVisiblePropertySets (sets);

        shownGroups.clearQuick();

        for (auto* set : sets)
        {
            bool show = true;

            // The listener is called before `&& show`, so one refusal hides the group but the
            // remaining listeners are still asked.
            for (auto* l : listeners)
                show = l->isGroupToBeShown (*this, set) && show;

            if (auto* titled = dynamic_cast<IHasTitle*> (set))
                titled->setShown (show);

            if (show)
            {
                // Must come before buildContainers, because a flag changed later would not reach
                // rows already built.
                markShownProperties (*set);
                shownGroups.add (set);
            }
        }

        if (shownGroups.isEmpty())
            shownGroups.add (emptySet.get());

        page.buildContainers (shownGroups, nullptr, nullptr);

        // The second list: the jitter groups once more, after every shown group.
        if (withJitterGroups && model != nullptr && model->getMode() == 1)
        {
            // These groups bypass the listeners' filter and are not entered in shownGroups.
            juce::Array<HasProperties*> jitter;
            model->getJitterGroups (jitter);
            for (auto* group : jitter)
                page.addContainer (group, 0);
        }
        resized();
    }

    void BrushPropertiesWidget::markShownProperties (HasProperties& group)
    {
        // The rows follow each value's shown flag; the page copies it when it builds the group.
        juce::Array<Property*> properties;
        group.getProperties (&properties, false);

        for (auto* property : properties)
        {
            auto* value = property->getValue();
            if (value == nullptr)
                continue;

            bool show = true;
            for (auto* l : listeners)
                show = l->isPropertyToBeShown (*this, &group, property->getName()) && show;

            value->setShown (show);
        }
    }

    // Heights are measured for the page's current width, so the result holds only for the width
    // last laid out.
    int BrushPropertiesWidget::getPreferredHeight() const
    {
        int pageHeight = 0;

        for (int i = 0; i < page.getNumContainers(); ++i)
            pageHeight += page.getContainer (i)->getHeightForWidth (page.getWidth());

        return (presetSelector.isVisible() ? presetSelector.getPreferredHeight() : 0) + pageHeight;
    }

    void BrushPropertiesWidget::resized()
    {
        const int top = presetSelector.isVisible() ? presetSelector.getPreferredHeight() : 0;
        presetSelector.setBounds (0, 0, getWidth(), top);
        // The page is 18 wider and 7 taller than the space left for it. At 250 x 400 with a 30
        // high selector it gets 268 x 377, and the widget clips the excess.
        page.setBounds (0, top, getWidth() + 18, getHeight() - top + 7);
    }

    void BrushPropertiesWidget::fillPreset (BrushPresetSelector&, BrushPreset& preset, bool& cancel, juce::StringPairArray& keyNames)
    {
        // Without a model there are no settings to save, so the selector is told to give up the
        // preset.
        if (model == nullptr)
        {
            cancel = true;
            return;
        }

        ProperySetItf settings (preset.getProperties());
        model->saveSettings (settings, 0, &keyNames);

        juce::String category, item;

        // All listeners share the two strings, so the last one that writes them decides; both stay
        // empty when none does.
        for (auto* l : listeners)
            l->getBrushSelection (*this, category, item);

        preset.getProperties().setValue ("brushselection.category", category);
        preset.getProperties().setValue ("brushselection.item", item);
        keyNames.set ("brushselection.category", TRANS ("Brush Category"));
        keyNames.set ("brushselection.item", TRANS ("Brush"));

        // Runs last, so a listener can add to or replace what was stored above.
        for (auto* l : listeners)
            l->addPresetValues (*this, preset, keyNames);
    }

    void BrushPropertiesWidget::applyPreset (BrushPresetSelector&, BrushPreset& preset)
    {
        for (auto* l : listeners)
            l->applyPreset (*this, preset);
    }

    //==============================================================================
    BrushPropertiesPalette::BrushPropertiesPalette (const juce::String& title, juce::Component* beside)
        : juce::DocumentWindow (title, juce::Colours::lightgrey, juce::DocumentWindow::closeButton),
          besideComponent (beside)
    {
        widget = std::make_unique<BrushPropertiesWidget>();
        widget->addListener (this);
        setUsingNativeTitleBar (true);
        setResizable (true, false);
    }

    BrushPropertiesPalette* BrushPropertiesPalette::create (juce::Component* beside, int width, int height, const juce::String& title,
                                                            ToolPropertiesModel* model, IBrushPropertiesWidgetListener* extraListener)
    {
        // The window's height comes from the page's content, not from the caller.
        juce::ignoreUnused (height);
        auto* palette = new BrushPropertiesPalette (title, beside);
        auto& widget = *palette->widget;

        // Added before setModel, whose rebuild already asks the listeners which groups to show.
        if (extraListener != nullptr)
            widget.addListener (extraListener);

        widget.setModel (model);
        widget.setSize (width, widget.getPreferredHeight() + 34);
        palette->setContentNonOwned (&widget, true);

        if (beside != nullptr && beside->isShowing())
        {
            // Beside the window, but on the screen: beside a window that fills its screen the
            // palette goes over the window's right edge.
            const auto area = beside->getScreenBounds();
            // A window spanning x 100 to 900 puts the palette's left edge at 904, unless the work
            // area forces it back.
            palette->setTopLeftPosition (keepInsideWorkArea ({ area.getRight() + 4, area.getY() }, palette->getWidth(), palette->getHeight()));
        }
        else
        {
            palette->centreWithSize (palette->getWidth(), palette->getHeight());
        }

        if (getMainWindow() == nullptr && beside != nullptr)
            palette->setAlwaysOnTop (true);   // no main window to float over: stay beside the tool's window

        palette->setVisible (true);
        return palette;
    }

    BrushPropertiesPalette::~BrushPropertiesPalette()
    {
        // The window does not own its content, so it lets go of the widget before the unique_ptr
        // destroys it.
        clearContentComponent();
    }

    void BrushPropertiesPalette::setModel (ToolPropertiesModel* model)
    {
        // Unlike the widget's own setModel, the same model causes no rebuild here.
        if (model != widget->getModel())
            widget->setModel (model);
    }

    void BrushPropertiesPalette::closeButtonPressed()
    {
        for (auto* l : paletteListeners)
            l->paletteClosing (*this);

        setVisible (false);
        // The palette must have been made with `new`, as create does, and no member may be touched
        // after this. A listener must not delete it during the loop above.
        delete this;
    }

    bool BrushPropertiesPalette::keyPressed (const juce::KeyPress& key)
    {
        // The first listener that handles the key ends the search; later ones do not hear of it.
        for (auto* l : paletteListeners)
            if (l->paletteKeyPressed (*this, key))
                return true;

        return false;
    }

    bool BrushPropertiesPalette::keyStateChanged (bool isKeyDown)
    {
        for (auto* l : paletteListeners)
            if (l->paletteKeyStateChanged (*this, isKeyDown))
                return true;

        return false;
    }
}
