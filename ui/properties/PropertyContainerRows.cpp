// The editor rows of a property container: one builder and one reader per value kind.

#include "ui/properties/PropertyContainer.h"
#include "ui/properties/ImageListPropertyEditor.h"
#include "ui/properties/FileNamePropertyEditor.h"
#include "model/LabelProperty.h"
#include "model/PropertyRegistry.h"
#include "model/filter/GenericFilter.h"
#include "model/result/BitmapEditorInterfaces.h"
#include "ui/properties/PropertiesHeader.h"
#include "ui/properties/IPropertyContainerPage.h"
#include "ui/properties/PropertyPageListener.h"

namespace quill
{
    namespace
    {
        // Builds a row of components for a property and later reads the user's input back out of
        // it. A create method takes its position from nextRowTop, adds label and editor to the
        // rows component and finishes through addRow; the matching apply method finds the editor
        // again with findRowOf and writes its value into the property. The methods share the rows
        // component, whose last child decides where the next row starts, and the list of anchors.
        // An apply method that finds no editor of its kind leaves the property's value alone, so a
        // property without a row keeps what it has.
        const juce::Colour textBoxBackground (0xFFD3D3D3), textBoxOutline (0x80808080), textBoxHighlight (0x80FFA500);

        PropertyRegistryItem* registryItemOf (const Property& property, bool isString, bool alwaysLookUp)
        {
            // An id of 0 ends the search unless the caller insists, in which case the item is
            // looked up with id 0 and the name. The alt name takes part for strings only; other
            // kinds search with an empty one.
            if (! alwaysLookUp && property.getRegistryId() == 0)
                return nullptr;
            return PropertyRegistry::getInstance()->findItem (property.getRegistryId(), property.getName(),
                                                              isString ? property.getAltName() : juce::String());
        }

        /** The change counter goes up although the value is the same (a finished drag). */
        void countChange (FilterPropertyCommon& value)
        {
            value.setChangeCounter (value.getChangeCounter() + 1);
        }
    }

    //==============================================================================
    int PropertyContainer::nextRowTop() const
    {
        // The -5 makes the first row start at 0. A first row 20 pixels high then puts the second
        // at 25. Only the last child is measured, so the component a row adds last must reach down
        // to the row's bottom, or the next row would overlap it.
        const int last = rows.getNumChildComponents() > 0 ? rows.getChildComponent (rows.getNumChildComponents() - 1)->getBottom() : -5;
        return last + 5;
    }

    int PropertyContainer::editorWidth() const
    {
        // With a container 500 pixels wide the editor gets 348, unless the page asks for fixed
        // widths.
        return page != nullptr && page->hasFixedWidthEditors() ? 180 : getWidth() - 152;
    }

    juce::String PropertyContainer::displayName (const Property& property) const
    {
        // This text is for display only. The component names by which rows are told apart are
        // built from the property's own names, not from the value's label.
        return property.getValue() != nullptr ? property.getValue()->getLabel() : property.getAltName();
    }

    juce::Label* PropertyContainer::addLabel (const juce::String& name, const juce::String& text, int top, int height,
                                              juce::Justification just)
    {
        // A JUCE parent does not delete its children, so this label, like the editors made with
        // new below, lives until it is deleted explicitly.
        auto* label = new juce::Label (name, text);
        label->setEditable (false);
        label->addListener (this);
        label->setBounds (0, top, labelWidth, height);
        label->setJustificationType (just);
        label->setFont (rowFont);
        rows.addAndMakeVisible (label);
        return label;
    }

    void PropertyContainer::addRow (juce::Component* c, int flags, int margin, juce::Label* label)
    {
        // Flags of 0 mean no anchor, but the height is fitted in both cases. The component's
        // bounds have to be set before the call, because its bottom edge is read here.
        if (flags != 0)
            anchors.add (new RowAnchor (*this, *c, flags, margin, label));
        fitRowsHeight (c->getBottom());
    }

    void PropertyContainer::fitRowsHeight (int bottom)
    {
        // Keeps up to 10 pixels of room below the last row and avoids needless resizing. For a
        // bottom of 120, a height of 100 grows to 130 and one of 200 shrinks to 130, while any
        // height from 120 to 130 stays as it is.
        const int h = rows.getHeight();
        if (h < bottom || bottom < h - 10)
            rows.setSize (rows.getWidth(), bottom + 10);
    }

    void PropertyContainer::widenRows (int right)
    {
        // Only ever widens: with a width of 400, a right edge of 450 gives 460 and one of 380
        // changes nothing. A narrower row must not cut off a wider one built before it.
        if (rows.getWidth() < right + 10)
            rows.setSize (right + 10, rows.getHeight());
    }

    void PropertyContainer::setupSlider (DraggingSlider& slider, const Property& property)
    {
        // The container's switch comes first. Only when it is off is the target asked, by property
        // name, and a target without the interface leaves the slider's flag off.
        slider.realtime = allSlidersRealtime;
        if (! slider.realtime)
            if (auto* rt = dynamic_cast<ISupportsRealtimeSliders*> (target))
                slider.realtime = rt->supportsRealtime (property.getName());
        slider.addListener (this);
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        if (page == nullptr || page->getShowSliderTextBoxes())
            slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 40, 20);
        else
            slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setColour (juce::Slider::textBoxBackgroundColourId, textBoxBackground);
        slider.setColour (juce::Slider::textBoxOutlineColourId, textBoxOutline);
        slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::black);
        slider.setColour (juce::Slider::textBoxHighlightColourId, textBoxHighlight);
    }

    void PropertyContainer::addSliderRow (Property& property, double value, double minimum, double maximum,
                                          double originalMin, double originalMax, bool integer)
    {
        auto* common = property.getValue();
        const double step = common->getStep();
        // Has to be taken before the label is added. If the last child ends at 45 the row starts
        // at 50; asked again after the label, which then ends at 70, the answer would be 75.
        const int top = nextRowTop();
        // True when a size-dependent value has a present range that is cut short of the original
        // at one end or both. With an original range of 0 to 100 and a present one of 0 to 40, the
        // slider still runs from 0 to 100 and is given 0 to 40 as the proposed part.
        const bool proposal = common->isSizeDependent() && (minimum > originalMin || maximum < originalMax);

        DraggingSlider* slider = nullptr;
        double skewMax = maximum;
        if (proposal)
        {
            // Integer sliders never step by less than 1: a step of 2.6 becomes 3 and one of 0.2
            // becomes 1. A step of 0 means none was given; a fractional slider then moves by a
            // hundredth of the upper limit but by 1 at most, so 0.5 for a limit of 50.
            const double interval = step != 0 ? (integer ? juce::jmax (1.0, std::round (step)) : step)
                                               : (integer ? 1.0 : juce::jmin (originalMax / 100.0, 1.0));
            slider = new SliderWithProposal (this, property.getAltName(), juce::jmin (originalMin, minimum),
                                             juce::jmax (originalMax, maximum), interval, minimum, maximum, this);
            skewMax = originalMax;
        }
        else
        {
            const double interval = integer ? (step != 0 ? juce::jmax (1.0, std::round (step)) : 1.0)
                                            : (step != 0 ? step : juce::jmin (maximum / 100.0, 1.0));
            slider = new NoWheelSlider (property.getAltName(), this);
            // JUCE expects the end of a range to lie above its start, so an empty or reversed
            // range is not set at all.
            if (maximum > minimum)
                slider->setRange (minimum, maximum, interval);
        }

        setupSlider (*slider, property);
        // Without a text box the number would be invisible, so it is shown in a popup while the
        // slider is dragged.
        if (page != nullptr && ! page->getShowSliderTextBoxes() && ! proposal)
            slider->setPopupDisplayEnabled (true, false, nullptr);
        slider->setValue (value, juce::dontSendNotification);
        // A skew below 1 gives small values more of the travel. With 0.25 the middle of the track
        // stands for a sixteenth of the range, which is 100 on a slider from 0 to 1600.
        if (skewMax > 1000)
            slider->setSkewFactor (0.25);

        // The number of children before the label is added is the label's own index. The
        // decoration further down uses it to reach the label after the slider has been added as
        // well.
        const int labelIndex = rows.getNumChildComponents();
        auto* label = addLabel (property.getAltName() + "lbl", displayName (property), top);
        slider->setBounds (labelWidth, top, editorWidth(), 20);
        slider->setChangeNotificationOnlyOnRelease (false);
        slider->setWantsKeyboardFocus (true);
        rows.addAndMakeVisible (slider);
        addRow (slider);
        juce::ignoreUnused (label);
        if (page != nullptr && page->getDecoratorBuilder() != nullptr)
            page->getDecoratorBuilder()->buildRowDecoration (rows, rows.getChildComponent (labelIndex), property, target);
    }

    //==============================================================================
    void PropertyContainer::createBoolRow (Property& property)
    {
        auto* value = property.asBoolProperty();
        if (value == nullptr || ! value->isShown())
            return;

        const int top = nextRowTop();
        const int labelIndex = rows.getNumChildComponents();
        auto* label = addLabel (property.getAltName() + "lbl", displayName (property), top);
        auto* toggle = new juce::ToggleButton();
        toggle->setName (property.getAltName() + "#Bool");
        toggle->setBounds (labelWidth, top, 20, 20);
        // Set without a notification and before the listener is attached, so that building the row
        // does not count as an edit.
        toggle->setToggleState (value->getValue(), juce::dontSendNotification);
        toggle->addListener (this);
        rows.addAndMakeVisible (toggle);

        // Bit 2 is tested before bit 1, so flags of 3 give a left-fixed box. Flags of 0 centre the
        // box only if the page wants labelled rows; what remains gets no anchor and stays where it
        // was put.
        const int flags = value->getFlags();
        if ((flags & 2) != 0)
            addRow (toggle, RowAnchor::leftFixed, 2);
        else if ((flags & 1) != 0)
            addRow (toggle, RowAnchor::centred, 2, label);
        else if (flags == 0 && page != nullptr && page->getLabelledBoolRows())
            addRow (toggle, RowAnchor::centred, 2, label);
        else
            addRow (toggle, 0);

        if (page != nullptr && page->getDecoratorBuilder() != nullptr)
            page->getDecoratorBuilder()->buildRowDecoration (rows, rows.getChildComponent (labelIndex), property, target);
    }

    void PropertyContainer::applyBoolRow (Property& property)
    {
        auto* value = property.asBoolProperty();
        auto* toggle = dynamic_cast<juce::Button*> (findRowOf (property, "#Bool"));
        if (value == nullptr || toggle == nullptr)
            return;
        value->setValue (toggle->getToggleState());
        readExportAndLabel (property);
    }

    void PropertyContainer::createIntRow (Property& property, int currentValue)
    {
        auto* value = property.asIntProperty();
        if (value == nullptr)
            return;

        // Tested ahead of isShown, so a property registered as an image row gets its list whatever
        // isShown says. That test applies to the slider row only.
        if (auto* item = registryItemOf (property, false, false); item != nullptr && item->getKind() == PropertyRegistryItem::imageRow)
        {
            const int top = nextRowTop();
            auto* editor = new ImageListPropertyEditor (*item, property.getAltName(),
                                                        dynamic_cast<ImageListItemValidityQuery*> (target));
            const int height = editor->getPreferredHeight();
            editor->setBounds (labelWidth, top, 250, height);
            editor->addListener (this);
            editor->selectItemById (currentValue, false);
            rows.addAndMakeVisible (editor);
            // The label is the last child here. It has the editor's full height, so nextRowTop
            // still finds the bottom of the row.
            addLabel (property.getAltName() + "lbl", displayName (property), top, height, juce::Justification::topLeft);
            // The editor's width does not follow the container's, so the rows component may have
            // to grow to hold it.
            widenRows (editor->getRight());
            addRow (editor);
            return;
        }

        if (! value->isShown())
            return;
        addSliderRow (property, currentValue, value->getMinimum(), value->getMaximum(),
                      value->getOriginalMinimum(), value->getOriginalMaximum(), true);
    }

    template <typename T>
    void PropertyContainer::readNumber (Property& property)
    {
        FilterProperty<T>* value = nullptr;
        // The choice must be made at compile time: the accessors return different pointer types,
        // and only the one that fits T can be assigned to value.
        if constexpr (std::is_same_v<T, int>)         value = property.asIntProperty();
        else if constexpr (std::is_same_v<T, float>)  value = property.asFloatProperty();
        else                                          value = property.asDoubleProperty();
        auto* slider = dynamic_cast<juce::Slider*> (findRowOf (property));
        if (value == nullptr || slider == nullptr)
            return;

        // The slider shows the value snapped to its steps and range (a size-adapted 24.97 as 25):
        // reading back exactly what it shows for the value is no edit, and must not overwrite it.
        const T read = (T) slider->getValue();
        const T old = value->getValue();
        // Built from the slider's own limits and interval, so that the stored value is snapped in
        // the way the slider snapped it when the row was built.
        const juce::NormalisableRange<double> steps (slider->getMinimum(), slider->getMaximum(), slider->getInterval());
        // With an interval of 0.5 a stored 3.2 is shown as 3.0. Reading 3.0 is then no edit and
        // 3.2 survives, while a slider moved to 3.5 differs from both and is stored.
        const T shown = (T) steps.snapToLegalValue ((double) old);
        const bool differs = std::is_floating_point_v<T> ? ! (read == old || read == shown)
                                                         : read != old && read != shown;
        // A drag that ends on the old value stores nothing but still raises the change counter, so
        // it can be told from a row nobody touched.
        if (differs)
            value->setValue (read);
        else if (wasDragEnded (slider))
            countChange (*value);
        readExportAndLabel (property);
    }

    void PropertyContainer::applyIntRow (Property& property)
    {
        // createIntRow may have built either an image list or a slider, so the type of the
        // component found decides how it is read.
        if (auto* images = dynamic_cast<ImageListPropertyEditor*> (findRowOf (property)))
        {
            // A negative id is not stored, and the property then keeps its value.
            if (auto* value = property.asIntProperty(); value != nullptr && images->getSelectedItemId() >= 0
                                                        && images->getSelectedItemId() != value->getValue())
                value->setValue (images->getSelectedItemId());
            readExportAndLabel (property);
            return;
        }
        readNumber<int> (property);
    }
    void PropertyContainer::applyFloatRow (Property& property)     { readNumber<float> (property); }
    void PropertyContainer::applyDoubleRow (Property& property)    { readNumber<double> (property); }

    void PropertyContainer::createFloatRow (Property& property)
    {
        auto* value = property.asFloatProperty();
        if (value == nullptr || ! value->isShown())
            return;
        // The float goes through a slider that works in double. readNumber casts back to float
        // before it compares, so the conversion alone does not look like an edit.
        addSliderRow (property, value->getValue(), value->getMinimum(), value->getMaximum(),
                      value->getOriginalMinimum(), value->getOriginalMaximum(), false);
    }

    // The value shown comes from the caller, while limits and steps come from the property.
    // createIntRow divides them in the same way.
    void PropertyContainer::createDoubleRow (Property& property, double currentValue)
    {
        auto* value = property.asDoubleProperty();
        if (value == nullptr || ! value->isShown())
            return;
        addSliderRow (property, currentValue, value->getMinimum(), value->getMaximum(),
                      value->getOriginalMinimum(), value->getOriginalMaximum(), false);
    }

    //==============================================================================
    void PropertyContainer::createColourRow (Property& property)
    {
        auto* value = property.asColourProperty();
        if (value == nullptr || ! value->isShown())
            return;

        const int top = nextRowTop();
        auto* box = new ColorBoxTextEditor (property.getAltName(), this);
        // The background is what shows the colour. The box is read-only and has no visible caret,
        // so it works as a swatch and not as a text field.
        box->setColour (juce::TextEditor::backgroundColourId, value->getValue());
        box->setColour (juce::CaretComponent::caretColourId, juce::Colour (0xFF808080));
        box->setReadOnly (true);
        box->setCaretVisible (false);
        box->setMultiLine (false);
        addLabel (property.getAltName() + "lbl", displayName (property), top);
        // The 25 pixels make room for a gap of 5 and a button of 20. At a fixed width of 180 the
        // box takes 155, the button starts at 160, and the row ends at 180 like the others.
        box->setBounds (labelWidth, top, editorWidth() - 25, 20);
        rows.addAndMakeVisible (box);

        const int buttonIndex = rows.getNumChildComponents();
        auto* button = new juce::TextButton ("...", "...");
        button->setName (property.getAltName() + "#Color");
        button->setBounds (box->getRight() + 5, box->getY(), 20, 20);
        button->addListener (this);
        rows.addAndMakeVisible (button);

        addRow (box, RowAnchor::rightFollows | RowAnchor::leftFixed, 24);
        addRow (button, RowAnchor::rightFollows, 2);
        // Here the decoration is given the button, not the label as in the slider, text and enum
        // rows.
        if (page != nullptr && page->getDecoratorBuilder() != nullptr)
            page->getDecoratorBuilder()->buildRowDecoration (rows, rows.getChildComponent (buttonIndex), property, target);
    }

    void PropertyContainer::applyColourRow (Property& property)
    {
        auto* value = property.asColourProperty();
        auto* box = dynamic_cast<ColorBoxTextEditor*> (findRowOf (property));
        if (value == nullptr || box == nullptr)
            return;
        value->setValue (box->getColour());
        readExportAndLabel (property);
    }

    //==============================================================================
    void PropertyContainer::createTextRow (Property& property, const juce::String& currentValue)
    {
        auto* value = property.asStringProperty();
        if (value == nullptr)
            return;

        // As with the image rows, the registry is asked before isShown, so a registered graphic
        // selector appears whatever isShown says.
        if (auto* item = registryItemOf (property, true, false); item != nullptr && item->getKind() == PropertyRegistryItem::graphicSelector)
        {
            const int top = nextRowTop();
            const int height = GraphicSelectorBasedPropertyEditor::preferredHeight;
            addLabel (property.getName() + "lbl", displayName (property), top, height, juce::Justification::topLeft);
            auto* editor = new GraphicSelectorBasedPropertyEditor (*item, property.getRegistryId(), property.getName(),
                                                                   property.getAltName());
            editor->setValue (currentValue);
            editor->addListener (this);
            editor->setBounds (labelWidth, top, 180, height);
            rows.addAndMakeVisible (editor);
            widenRows (editor->getRight());
            addRow (editor);
            return;
        }

        if (! value->isShown())
            return;

        const int top = nextRowTop();
        const int labelIndex = rows.getNumChildComponents();
        addLabel (property.getAltName() + "lbl", property.getAltName(), top);
        auto* editor = new juce::TextEditor (property.getAltName(), 0);
        editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFFFFFFFF));
        editor->setColour (juce::TextEditor::textColourId, juce::Colour (0xFF000000));
        editor->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xFFD3D3D3));
        editor->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xFFFFA500));
        // JUCE applies a text editor's font and text colour to text inserted afterwards, so both
        // must be set before setText; otherwise the first text would keep the default look.
        editor->setFont (rowFont);
        editor->setMultiLine (false);
        editor->setText (currentValue, false);
        editor->setBounds (labelWidth, top, editorWidth(), 20);
        editor->addListener (this);
        editor->setEnabled (true);
        rows.addAndMakeVisible (editor);
        addRow (editor);
        if (page != nullptr && page->getDecoratorBuilder() != nullptr)
            page->getDecoratorBuilder()->buildRowDecoration (rows, rows.getChildComponent (labelIndex), property, target);
    }

    void PropertyContainer::applyTextRow (Property& property)
    {
        auto* value = property.asStringProperty();
        // createTextRow may have made a graphic selector instead of a text box, so that kind is
        // looked for first. Its value is stored only when it differs from the property's.
        if (auto* picker = dynamic_cast<GraphicSelectorBasedPropertyEditor*> (findRowOf (property)))
        {
            if (value != nullptr && picker->getValue() != value->getValue())
                value->setValue (picker->getValue());
            readExportAndLabel (property);
            return;
        }
        auto* editor = dynamic_cast<juce::TextEditor*> (findRowOf (property));
        if (value == nullptr || editor == nullptr)
            return;
        // An emptied box keeps the old text: an empty string is never stored from a row.
        if (const auto text = editor->getText(); text.isNotEmpty())
            value->setValue (text);
        readExportAndLabel (property);
    }

    void PropertyContainer::createBrushFamilyRow (Property& property, const juce::String& currentValue)
    {
        const int top = nextRowTop();
        auto* factory = BrushSelectorRowFactory::get();
        auto editor = factory != nullptr ? factory->createEditor (property.getAltName()) : nullptr;
        // Without a factory, or when the factory gives no editor, the row is just a label.
        // applyBrushFamilyRow then finds no editor, and the value stays as it was.
        if (editor == nullptr)
        {
            logMissingOwner ("brush-selector");
            addRow (addLabel (property.getName() + "lbl", displayName (property), top), 0);
            return;
        }

        // An editor that reports no height of its own gets 50 pixels; with 0 the next row would be
        // placed on top of it.
        const int height = editor->getPreferredHeight() > 0 ? editor->getPreferredHeight() : 50;
        addLabel (property.getName() + "lbl", displayName (property), top, height, juce::Justification::topLeft);
        editor->setName (property.getAltName());
        editor->setListener (this);
        editor->setValue (currentValue);
        editor->setBounds (labelWidth, top, 180, height);
        // The row must outlive this function, so the unique_ptr gives the editor up before it goes
        // into the component tree.
        auto* e = editor.release();
        rows.addAndMakeVisible (e);
        widenRows (e->getRight());
        addRow (e);
    }

    void PropertyContainer::applyBrushFamilyRow (Property& property)
    {
        auto* value = property.asStringProperty();
        auto* editor = dynamic_cast<BrushSelectorPropertyEditor*> (findRowOf (property));
        if (value == nullptr || editor == nullptr)
            return;
        value->setValue (editor->getValue());
        readExportAndLabel (property);
    }

    //==============================================================================
    void PropertyContainer::createEnumRow (Property& property)
    {
        auto* value = property.asEnumProperty();
        if (value == nullptr || ! value->isShown())
            return;

        const auto choice = value->getValue();
        const int top = nextRowTop();
        auto* combo = new juce::ComboBox (property.getAltName());
        juce::StringArray texts;
        choice.getDescriptions (texts);
        // JUCE reserves item id 0 for "nothing selected", so the first text gets id 1.
        for (int i = 0; i < texts.size(); ++i)
            combo->addItem (texts[i], i + 1);
        combo->setText (choice.getSelectedDescription(), juce::dontSendNotification);
        combo->setWantsKeyboardFocus (true);
        const int labelIndex = rows.getNumChildComponents();
        addLabel (combo->getName() + "lbl", displayName (property), top);
        combo->setBounds (labelWidth, top, editorWidth(), 20);
        combo->addListener (this);
        rows.addAndMakeVisible (combo);
        addRow (combo);
        if (page != nullptr && page->getDecoratorBuilder() != nullptr)
            page->getDecoratorBuilder()->buildRowDecoration (rows, rows.getChildComponent (labelIndex), property, target);
    }

    void PropertyContainer::applyEnumRow (Property& property)
    {
        auto* value = property.asEnumProperty();
        auto* combo = dynamic_cast<juce::ComboBox*> (findRowOf (property));
        if (value == nullptr || combo == nullptr)
            return;
        // The selection is made on a copy, and the property is written only if the copy then
        // differs. The row is matched by its text, so the descriptions of one enum need to be
        // distinct.
        auto copy = value->getValue();
        copy.selectByDescription (combo->getText());
        if (copy != value->getValue())
            value->setValue (copy);
        readExportAndLabel (property);
    }

    //==============================================================================
    void PropertyContainer::createFileRow (Property& property)
    {
        auto* value = property.asFileSourceProperty();
        if (value == nullptr || ! value->isShown())
            return;
        // The file-name editor brings its own labels: it spans the label column too.
        const int top = nextRowTop();
        const auto& file = value->getValue();
        auto* editor = new FileNamePropertyEditor (property.getAltName(), labelWidth, 20, 5, file.getPath(), file.getWildcard(), true);
        editor->setBounds (0, top, labelWidth + 250, editor->getPreferredHeight());
        editor->addListener (this);
        rows.addAndMakeVisible (editor);
        widenRows (editor->getRight());
        addRow (editor, RowAnchor::rightFollows | RowAnchor::leftFixed, 2);
    }

    void PropertyContainer::applyFileRow (Property& property)
    {
        auto* value = property.asFileSourceProperty();
        auto* editor = dynamic_cast<FileNamePropertyEditor*> (findRowOf (property));
        if (value == nullptr || editor == nullptr)
            return;
        if (value->getValue().getPath() != editor->getFileName())
        {
            // Only the path is replaced. Working on a copy of the present value keeps the rest of
            // it, such as the wildcard.
            auto copy = value->getValue();
            copy.setPath (editor->getFileName());
            value->setValue (copy);
        }
        else if (editor->isContentReplaced())
            countChange (*value);   // the same name, new pixels: the property still counts as changed
    }

    void PropertyContainer::filePropertyChanged (FileNamePropertyEditor* editor, bool resizeCanvas)
    {
        // An editor whose file came from a purchase forces a rebuild of the rows. Whether the
        // canvas may be resized is decided by the caller and only passed on here.
        commitChange ({ .forceRebuild = editor->isFromPurchase(), .editorCode = editor->getChangeSource(), .mayResizeCanvas = resizeCanvas });
    }

    void PropertyContainer::createPaletteRow (Property& property)
    {
        const int top = nextRowTop();
        auto* factory = PaletteRowFactory::get();
        auto editor = factory != nullptr ? factory->createEditor (property, property.getAltName()) : nullptr;
        // Handled like a missing brush selector: the label stands alone, and applyPaletteRow finds
        // nothing to read.
        if (editor == nullptr)
        {
            logMissingOwner ("palette");
            addRow (addLabel (property.getName() + "lbl", displayName (property), top), 0);
            return;
        }

        editor->setName (property.getAltName());
        editor->setListener (this);
        const int height = editor->getPreferredHeight();
        editor->setBounds (labelWidth, top, 250, height);
        auto* e = editor.release();
        rows.addAndMakeVisible (e);
        // Added after the editor and with the same height, so the last child still marks the
        // bottom of the row.
        addLabel (property.getName() + "lbl", displayName (property), top, height, juce::Justification::topLeft);
        widenRows (e->getRight());
        addRow (e);

        // Runs from the message loop, after the current call has returned to it. The rows may have
        // been rebuilt and the editor deleted by then, which the SafePointer turns into a null
        // test instead of a dangling pointer.
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<PaletteEditor> (e)]
        {
            if (safe != nullptr)
                safe->expandIfWanted();
        });
    }

    void PropertyContainer::applyPaletteRow (Property& property)
    {
        // The editor writes into the property itself, so no value is fetched or compared here.
        if (auto* editor = dynamic_cast<PaletteEditor*> (findRowOf (property)))
            editor->readInto (property);
    }

    void PropertyContainer::createObjectRow (Property& property)
    {
        auto* item = registryItemOf (property, false, true);
        if (item == nullptr || item->getKind() != PropertyRegistryItem::rangeEditor)
            return;
        // The range editor comes with the range values of the tool properties.
        logMissingOwner ("range");
        addRow (addLabel (property.getAltName() + "lbl", displayName (property), nextRowTop()), 0);
    }

    void PropertyContainer::applyObjectRow (Property&) {}

    //==============================================================================
    void PropertyContainer::createLabelRow (Property& property)
    {
        auto* labelProperty = dynamic_cast<LabelProperty*> (&property);
        const int top = nextRowTop();
        addLabel (property.getAltName() + "lbl", displayName (property), top);

        // A property of another class still gets its row, with an empty text.
        const auto text = labelProperty != nullptr ? labelProperty->getText() : juce::String();
        auto* shown = new juce::Label (property.getName(), text);
        shown->setFont (rowFont);
        shown->setJustificationType (juce::Justification::topLeft);
        const int width = page != nullptr && page->hasFixedWidthEditors() ? 180 : getWidth() - 152;
        juce::GlyphArrangement glyphs;
        // Lays the text out once without drawing it, to learn how wide it becomes when wrapped.
        // The width is kept at 1 or more, because a narrow container would make it negative.
        glyphs.addJustifiedText (rowFont, text, 0, 0, (float) juce::jmax (1, width), juce::Justification::topLeft);
        const auto box = glyphs.getBoundingBox (0, -1, true);
        // Fitted to the measured text and not to the column: a right edge of 93.6 gives a width of
        // 94 + 8 = 102. The text is the last child, so a tall one pushes the next row down.
        shown->setBounds (147, top + 2, juce::roundToInt (box.getRight()) + 8, juce::jmax (20, juce::roundToInt (box.getBottom()) + 4));
        rows.addAndMakeVisible (shown);
        addRow (shown);
    }

    //==============================================================================
    void PropertyContainer::addNote (const juce::String& text)
    {
        auto* note = new juce::Label ({}, text);
        note->setColour (juce::Label::textColourId, juce::Colour (0xFF000000));
        note->setFont (rowFont);
        // A note belongs to no property, so it has no name and covers the label column and the
        // editor column together.
        note->setBounds (0, nextRowTop(), editorWidth() + labelWidth, 20);
        rows.addAndMakeVisible (note);
        addRow (note);
    }

    void PropertyContainer::addActionRow (const juce::String& actionName, const juce::String& text, int width, int flags,
                                          IFilterActionHandler* handler)
    {
        const int top = nextRowTop();
        auto* button = new ActionButton (this, actionName, text, handler, flags);
        // Bit 1 decides the layout. When it is clear, the text stands in the label column with the
        // button beside it; when it is set, the button starts at the left edge and has no label.
        if ((flags & 1) == 0)
        {
            addLabel (actionName + "lbl", text, top);
            button->setBounds (labelWidth, top, width, 20);
            rows.addAndMakeVisible (button);
            addRow (button, RowAnchor::leftFixed, 2);
        }
        else
        {
            button->setBounds (0, top, width, 20);
            rows.addAndMakeVisible (button);
            addRow (button, RowAnchor::centred, 2);
        }
    }

    void PropertyContainer::addActionBeside (const Property& property, const juce::String& text, int width, int flags,
                                             IFilterActionHandler* handler)
    {
        // The property's row must exist already. Call this before another row is added: the button
        // becomes the last child, and nextRowTop would otherwise continue from this row instead of
        // the lowest one.
        auto* editor = findRowOf (property);
        if (editor == nullptr)
            return;
        // The button takes its room from the editor. With a width of 60, an editor of 180 shrinks
        // to 116 and the button covers 116 to 176, which leaves 4 pixels free at the right.
        editor->setSize (editor->getWidth() - (width + 4), editor->getHeight());
        // The anchor needs the new margin too, or a later layout could stretch the editor back
        // under the button.
        if (auto* anchor = findAnchor (editor))
            anchor->setRightMargin (width + 4);
        auto* button = new ActionButton (this, property.getAltName(), text, handler, flags);
        // Lined up with the editor's bottom edge, so the bottom of the row does not move. Beside
        // an editor 20 pixels high the button begins one pixel higher.
        button->setBounds (editor->getRight(), editor->getBottom() - 21, width, 21);
        rows.addAndMakeVisible (button);
        addRow (button, RowAnchor::rightFollows, 2);
    }

    // The readers call this last because it may change the alt name, from which the components of
    // the row took their names. A row without an export toggle ends at the first test, so its alt
    // name stays untouched.
    void PropertyContainer::readExportAndLabel (Property& property)
    {
        auto* exportToggle = dynamic_cast<juce::Button*> (findRowOf (property, "#Export"));
        if (exportToggle == nullptr)
            return;
        property.setExported (exportToggle->getToggleState());
        if (auto* label = dynamic_cast<juce::Label*> (findRowOf (property, "lbl")))
            property.setAltName (label->getText());
    }
}
