/*
 * Builds picker models out of embedded resources and runs the property row that edits a value
 * naming one of their items. The row keeps the value with underscores in place of spaces, and its
 * recent picks live in the registry entry's quick list, which the combo box mirrors entry for
 * entry. A value comes in through setValue, the combo box or the picker dialog; each route updates
 * the thumbnail, but only the last two tell the listeners. The combo box id of a pick is its list
 * index plus one, and the list and the box must grow together to keep that true.
 */
#include "ui/graphicselector/GraphicSelectorBasedPropertyEditor.h"
#include "ui/graphicselector/GraphicSelectorLoaders.h"
#include "ui/graphicselector/GraphicSelectorWindows.h"
#include "foundation/EmbeddedResources.h"

namespace quill
{
    GraphicSelectorModel::Ptr buildResourceSelectorModel (const ResourceBasedModel& builder)
    {
        // Categories appear in the order in which their words first turn up: names with the words
        // Wood, Stone, Wood give two categories, Wood then Stone. The loader receives only the
        // prefix and the word, so no items are added here.
        GraphicSelectorModel::Ptr model = new GraphicSelectorModel (builder.getId());
        const auto prefix = builder.getPrefix();
        juce::StringArray names, words;
        listEmbeddedResources (prefix, names);
        for (const auto& n : names)
        {
            // A name without a "_" after the prefix belongs to the category of the empty word.
            const auto word = ResourceBasedModel::categoryWordOf (n, prefix);
            if (words.contains (word))
                continue;
            words.add (word);
            auto category = GraphicSelectorCategory::create (word, {}, 0, GraphicSelectorCategory::noVerticalScroll,
                                                             new GraphicSelectorResourceBasedImageFactory (builder.showsNames(), false));
            category->setSmallIconSize (builder.getSmallSize().x, builder.getSmallSize().y);
            category->setLargeIconSize (builder.getLargeSize().x, builder.getLargeSize().y);
            category->setLoader (new ResourceLoader (prefix, word));
            model->addCategory (category);
        }
        return model;
    }

    ScopedResourceSelectorModels::ScopedResourceSelectorModels()
        : scope (ResourceSelectorModels::ServiceType ([] (const ResourceBasedModel& b)
                 {
                     // The new reference is taken while the temporary Ptr still holds the model,
                     // so the count never drops to zero in between. The service deals in the base
                     // type, and getModel casts back.
                     return juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> (buildResourceSelectorModel (b).get());
                 })) {}

    //==============================================================================
    GraphicSelectorBasedPropertyEditor::GraphicSelectorBasedPropertyEditor (PropertyRegistryItem& e, int k,
                                                                            const juce::String& p, const juce::String& n)
        : juce::Component (n), entry (e), key (k), propertyName (p), browseButton (TRANS ("Browse"))
    {
        quickListBox.setTooltip (TRANS ("Recent selection"));
        quickListBox.addListener (this);
        addAndMakeVisible (quickListBox);
        thumbnail.setBackgroundColour (juce::Colours::white);
        // The thumbnail's mouse events are delivered to this component too, which is how a double
        // click on the picture reaches mouseDoubleClick.
        thumbnail.addMouseListener (this, false);
        addAndMakeVisible (thumbnail);
        browseButton.setTooltip (TRANS ("Invoke the graphic selector"));
        browseButton.addListener (this);
        addAndMakeVisible (browseButton);

        auto& list = entry.getQuickList();
        // Ids start at 1 because a JUCE combo box uses 0 for "nothing selected".
        for (int i = 0; i < list.size(); ++i)
            quickListBox.addItem (list[i]->texts[1], i + 1);
    }

    GraphicSelectorBasedPropertyEditor::~GraphicSelectorBasedPropertyEditor()
    {
        thumbnail.removeMouseListener (this);
    }

    void GraphicSelectorBasedPropertyEditor::resized()
    {
        thumbnail.setBounds (0, 0, 50, 50);
        const int x = 55;
        browseButton.setBounds (x, 0, getWidth() - x, 21);
        quickListBox.setBounds (x, 26, getWidth() - x, 21);
    }

    GraphicSelectorModel* GraphicSelectorBasedPropertyEditor::getModel()
    {
        // The entry stores its model under a general type, so the cast gives null both when there
        // is no model and when it is of another kind.
        return dynamic_cast<GraphicSelectorModel*> (entry.getSelectorModel().get());
    }

    void GraphicSelectorBasedPropertyEditor::appendToQuickList (GraphicSelectorItem& item)
    {
        // The pick is added to the list first, so list.size() is already the new id: the third
        // pick gets id 3 and sits at index 2.
        auto& list = entry.getQuickList();
        list.add (new QuickListItem (item.getName(), item.getLabel(), item.getImageSource()));
        quickListBox.addItem (item.getLabel(), list.size());
        quickListBox.setSelectedId (list.size(), juce::dontSendNotification);
    }

    void GraphicSelectorBasedPropertyEditor::setValue (const juce::String& text)
    {
        // Restores the flag on both ways out, including the early return.
        const juce::ScopedValueSetter<bool> quiet (notifying, false);
        value = text.replaceCharacter (' ', '_');
        auto& list = entry.getQuickList();
        // The quick list is searched first, by label, with the text as it came in. Only if that
        // fails is the model asked, by name and with underscores: "Dark Wood" is compared with
        // labels as it stands, then looked up as "Dark_Wood".
        for (int i = 0; i < list.size(); ++i)
            if (list[i]->texts[1].equalsIgnoreCase (text))
            {
                quickListBox.setSelectedId (i + 1, juce::dontSendNotification);
                updateThumbnail();
                return;
            }
        if (auto* model = getModel())
        {
            GraphicSelectorCategoryGroup* g = nullptr; GraphicSelectorCategory* c = nullptr; GraphicSelectorItem* item = nullptr;
            if (value.isNotEmpty() && model->findItemByName (value, g, c, item))
            {
                appendToQuickList (*item);
                updateThumbnail();
            }
        }
    }

    void GraphicSelectorBasedPropertyEditor::updateThumbnail()
    {
        juce::PropertySet settings;
        // Only a resource-based builder has a prefix; any other kind makes the cast null and the
        // prefix empty.
        auto* resources = dynamic_cast<ResourceBasedModel*> (entry.getModelBuilder());
        settings.setValue ("resourceprefix", resources != nullptr ? resources->getPrefix() : juce::String());
        settings.setValue ("itemselection", value);
        settings.setValue ("extension", ".jpg");
        SimpleResourceThumbnailProvider provider;
        thumbnail.setImage (provider.getThumbnail (settings, thumbnail.getPreferredWidth(), thumbnail.getPreferredHeight()));
    }

    void GraphicSelectorBasedPropertyEditor::tellListeners()
    {
        // The loop runs over a copy of the array, so a listener may add or remove listeners during
        // the call without upsetting the iteration.
        if (notifying)
            for (auto* l : juce::Array<Listener*> (listeners))
                l->graphicSelectionChanged (this);
    }

    void GraphicSelectorBasedPropertyEditor::comboBoxChanged (juce::ComboBox*)
    {
        auto& list = entry.getQuickList();
        // With nothing selected the id is 0 and the index -1, which the range test turns into an
        // empty value.
        const int index = quickListBox.getSelectedId() - 1;
        value = juce::isPositiveAndBelow (index, list.size()) ? list[index]->texts[0] : juce::String();
        updateThumbnail();
        tellListeners();
    }

    void GraphicSelectorBasedPropertyEditor::buttonClicked (juce::Button*) { browse(); }

    void GraphicSelectorBasedPropertyEditor::mouseDoubleClick (const juce::MouseEvent& e)
    {
        // Double clicks on the row itself arrive here as well; only those on the thumbnail open
        // the picker.
        if (e.eventComponent == &thumbnail)
            browse();
    }

    void GraphicSelectorBasedPropertyEditor::browse()
    {
        // The counted reference keeps the model alive while the modal dialog runs.
        GraphicSelectorModel::Ptr model (getModel());
        if (model == nullptr)
            return;
        GraphicSelectorCategoryGroup* g = nullptr; GraphicSelectorCategory* c = nullptr; GraphicSelectorItem* found = nullptr;
        if (value.isNotEmpty() && model->findItemByName (value, g, c, found))
        {
            // The group, category and item are set before the dialog opens, so the picker starts
            // at the present value. A match may come without a group, hence the test on g.
            model->setCurrentGroup (g, false);
            if (g != nullptr)
                g->setCurrentCategory (c, false);
            c->setSelectedItem (found, false);
        }

        GraphicSelectorSelection selection;
        if (! runGraphicSelectorModal (getSelectorId(), model.get(), entry.getBuilderCount() | 0x610, 100, nullptr,
                                       &selection, entry.getBuilderCaption(), nullptr, 570, 400)
            || selection.item == nullptr)
            return;

        // A pick counts as known when its image source is already in the list, whatever its label;
        // it is then selected again instead of being added twice.
        auto& list = entry.getQuickList();
        int existing = -1;
        for (int i = 0; i < list.size() && existing < 0; ++i)
            if (list[i]->texts[2].equalsIgnoreCase (selection.item->getImageSource()))
                existing = i;
        if (existing >= 0)
            quickListBox.setSelectedId (existing + 1, juce::dontSendNotification);
        else
            appendToQuickList (*selection.item);
        // The thumbnail gets its own copy because selection ends with this function. The box was
        // changed without a notification, so comboBoxChanged does not run and the listeners hear
        // of the pick once, after value is set.
        thumbnail.setImage (XImage::copy (selection.image.get(), nullptr));
        value = selection.item->getName();
        tellListeners();
    }
}
