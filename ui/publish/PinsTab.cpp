/*
 * Builds the list of pins a style may export, lets the user tick and rename them, and writes the
 * result back. initialise() makes up to two UnconnectedPinInfo rows per filter, one for inputs and
 * one for outputs, and hands them to two property pages. While a page builds its rows it calls
 * buildRowDecoration(), which ties a name editor and a check box to a PinExportRecord. Edits stay
 * in the records until apply() copies them into the pins.
 */
#include "ui/publish/PinsTab.h"
#include "ui/publish/PublishStyleDialog.h"
#include "filters/generators/ThreeDSourceFilter.h"
#include "filters/guides/CompGuideSourceFilter.h"
#include "graph/GraphManager.h"
#include "graph/result/ResultFilter.h"
#include "model/FilterProperty.h"
#include "model/FilterInfo.h"
#include "model/pins/Pin.h"

namespace quill
{
    UnconnectedPinInfo::UnconnectedPinInfo (GenericFilter* f, PinsTab* t, bool input) : filter (f), tab (t), inputSide (input) {}

    void UnconnectedPinInfo::declareProperties()
    {
        // Existing export flags are taken over only in update mode; otherwise a pin that is
        // already exported still starts unticked. The exported name is read from the pin in both
        // modes.
        const bool update = tab != nullptr && tab->getDialog().isUpdateMode();
        auto addPin = [&] (Pin* pin, bool isInput)
        {
            const bool start = update && pin->isExported();
            addProperty (std::make_unique<Property> (Property::boolType,
                                                     new FilterProperty<bool> (false, true, start, pin->getName()), true));
            // Records are appended in step with the properties, so records[i] belongs to property
            // i, which propertyChanged() depends on. That isn't the pin index: with input 0
            // connected and inputs 1 and 2 free, records 0 and 1 hold pins 1 and 2.
            auto* record = records.add (new PinExportRecord());
            record->pin = pin;
            record->exported = start;
            record->exportedName = pin->getExportedName();
            record->isInput = isInput;
        };

        if (inputSide)
        {
            for (int i = 0; i < filter->getNumInputPins(); ++i)
                if (auto* pin = filter->getInputPin (i))
                {
                    juce::Array<Pin*> connected;
                    pin->getConnections (&connected);
                    if (connected.isEmpty())
                        addPin (pin, true);
                }
        }
        else
        {
            // Outputs are listed whether connected or not, unlike inputs, where a single
            // connection keeps the pin out.
            for (int i = 0; i < filter->getNumOutputPins(); ++i)
                if (auto* pin = filter->getOutputPin (i))
                    addPin (pin, false);
        }
    }

    int UnconnectedPinInfo::getDescriptor (FilterInfo* descriptor)
    {
        if (descriptor == nullptr)
            return 2;
        descriptor->name = filter->getName();
        return 0;
    }

    void UnconnectedPinInfo::propertyChanged (int index, PropertyChangeContext*)
    {
        if (auto* record = records[index])
            if (auto* p = getProperty (index); p != nullptr && p->asBoolProperty() != nullptr)
                record->exported = p->asBoolProperty()->getValue();
    }

    //==============================================================================
    PinsTab::PinsTab (PublishStyleDialog& owner) : PublishStyleTab (owner)
    {
        const auto bold = juce::Font (15.0f, juce::Font::bold);
        inputLabel.setText (TRANS ("Unconnected Input Pins"), juce::dontSendNotification);
        outputLabel.setText (TRANS ("Show Output Pins"), juce::dontSendNotification);
        noInputLabel.setText (TRANS ("There is no unconnected input pin."), juce::dontSendNotification);
        inputLabel.setFont (bold);
        outputLabel.setFont (bold);
        for (auto* page : { &inputPage, &outputPage })
        {
            page->addListener (this);
            page->setLabelledBoolRows (false);
        }
        showOutputToggle.setClickingTogglesState (true);
        showOutputToggle.addListener (this);
        contentArea.addAndMakeVisible (inputLabel);
        contentArea.addAndMakeVisible (outputLabel);
        contentArea.addChildComponent (noInputLabel);
        contentArea.addAndMakeVisible (inputPage);
        contentArea.addChildComponent (outputPage);
        contentArea.addAndMakeVisible (showOutputToggle);
    }

    PinsTab::~PinsTab()
    {
        inputPage.removeListener (this);
        outputPage.removeListener (this);
    }

    juce::String PinsTab::getExplanationText() const
    {
        static const juce::String text =
            TRANS ("Your style may contain unconnected pins on a few internal filters. ")
            + TRANS ("The filters will handle this situation by using default values, but you may want to let the users of your style ")
            + TRANS ("provide external connections to these pins.\n\n")
            + TRANS ("It this case, you can export these pins and they will appear as input pins on your style.");
        return text;
    }

    void PinsTab::initialise()
    {
        rows.clear();
        juce::Array<HasProperties*> inputs, outputs;
        if (auto* graph = dialog.getGraph())
        {
            juce::ReferenceCountedArray<GenericFilter> all;
            graph->getAllFilters (all);
            for (auto* f : all)
            {
                // Pins of these filters get no row, so apply() leaves their export flags alone.
                if (dynamic_cast<ResultFilter*> (f) != nullptr || dynamic_cast<ThreeDSourceFilter*> (f) != nullptr
                     || dynamic_cast<CompGuideSourceFilter*> (f) != nullptr)
                    continue;
                for (bool inputSide : { true, false })
                {
                    // The Ptr owns the row until it is added to rows; a row without properties is
                    // freed at the continue. The arrays handed to the pages hold plain pointers,
                    // so rows is what keeps the targets alive.
                    UnconnectedPinInfo::Ptr row (new UnconnectedPinInfo (f, this, inputSide));
                    row->declarePropertiesNow();
                    if (row->getNumProperties() == 0)
                        continue;
                    rows.add (row);
                    (inputSide ? inputs : outputs).add (row.get());
                }
            }
        }

        if (! inputs.isEmpty())
            inputPage.buildContainers (inputs, nullptr, nullptr);
        // layoutContent() chooses its branch by noInputLabel.isVisible(), so visibility is settled
        // before resized().
        noInputLabel.setVisible (inputs.isEmpty());
        inputPage.setVisible (! inputs.isEmpty());
        if (! outputs.isEmpty())
            outputPage.buildContainers (outputs, nullptr, nullptr);
        resized();

        bool anyExported = false;
        for (auto* row : rows)
            if (! row->isInputSide())
                for (auto* r : row->records)
                    anyExported = anyExported || r->exported;
        // setToggleState() notifies only when the state changes. If the toggle is already off and
        // nothing is exported, buttonClicked() isn't called, so the page's visibility is also set
        // directly.
        showOutputToggle.setToggleState (anyExported, juce::sendNotification);
        outputPage.setVisible (anyExported);
    }

    void PinsTab::buildRowDecoration (juce::Component& rowPanel, juce::Component* row, Property&, HasProperties* group)
    {
        auto* info = dynamic_cast<UnconnectedPinInfo*> (group);
        if (info == nullptr)
            return;
        PinExportRecord* record = nullptr;
        // The Property argument isn't used to find the pin: the first record without an editor is
        // taken, and setting its editor marks it as used. With two records the first call gets
        // record 0, the second record 1, and a third adds nothing. Rows must therefore be built in
        // record order.
        for (auto* r : info->records)
            if (r->editor == nullptr)
            {
                record = r;
                break;
            }
        if (record == nullptr)
            return;

        auto* editor = new CommittingTextEditor ("#ExportedName" + record->pin->getName());
        record->editor = editor;
        editor->onCommit = [record] (const juce::String& text) { record->exportedName = text; };
        editor->storedText = [record] { return record->exportedName; };
        const int top = row != nullptr ? row->getY() : 0;
        editor->setBounds (180, top, 415, 20);
        editor->setText (record->exportedName, false);
        rowPanel.addAndMakeVisible (editor);

        // The page's check box of this pin comes right after the row's label.
        if (row != nullptr)
            record->toggle = dynamic_cast<juce::Button*> (rowPanel.getChildComponent (rowPanel.getIndexOfChildComponent (row) + 1));
    }

    void PinsTab::apply()
    {
        for (auto* row : rows)
            for (auto* r : row->records)
            {
                // commit() hands text still in the editor to onCommit, so it comes before
                // exportedName is read. The check box, when one was found, overrides the flag kept
                // by propertyChanged(); without it that flag stands.
                if (r->editor != nullptr)
                    r->editor->commit();
                if (r->toggle != nullptr)
                    r->exported = r->toggle->getToggleState();
                r->pin->setExported (r->exported);
                r->pin->setExportedName (r->exportedName);
            }
    }

    void PinsTab::buttonClicked (juce::Button* b)
    {
        // This changes visibility alone: the output records keep their flags, and apply() writes
        // them whether the page is shown or not.
        if (b == &showOutputToggle)
            outputPage.setVisible (showOutputToggle.getToggleState());
    }

    void PinsTab::containerActivated (PropertyPage*, PropertyContainer* container)
    {
        if (container != nullptr)
            if (auto* info = dynamic_cast<UnconnectedPinInfo*> (container->getTarget()))
                dialog.highlightFilter (info->getFilter());
    }

    void PinsTab::tabSelected()
    {
        // The input page is tried first, and a page's active container wins over its first one.
        // The return stops after one highlight; two empty pages leave the highlight as it was.
        for (auto* page : { &inputPage, &outputPage })
        {
            auto* container = page->getActiveContainer();
            if (container == nullptr && page->getNumContainers() > 0)
                container = page->getContainer (0);
            if (container != nullptr)
                if (auto* info = dynamic_cast<UnconnectedPinInfo*> (container->getTarget()))
                {
                    dialog.highlightFilter (info->getFilter());
                    return;
                }
        }
    }

    void PinsTab::layoutContent()
    {
        const int W = contentArea.getWidth(), H = contentArea.getHeight();
        inputLabel.setBounds (4, 4, 200, 21);
        int b;
        if (noInputLabel.isVisible())
        {
            noInputLabel.setBounds (24, 25, 200, 21);
            b = 46;
        }
        else
        {
            // The input page's share is capped at half the height. With H = 400 and 300 pixels of
            // inputs, b is 200, the page is 210 high from y = 22, and b becomes 232. The output
            // page then starts at 254 and can be at most 400 - 232 - 42 + 10 = 136 high, ending at
            // 390.
            b = juce::jmin (H / 2, inputPage.getTotalContainerHeight());
            inputPage.setBounds (24, 22, W - 30, b + 10);
            b += 32;
        }
        outputLabel.setBounds (4, b + 4, 110, 21);
        showOutputToggle.setBounds (119, b + 4, 21, 21);
        outputPage.setBounds (24, b + 22, W - 30, juce::jmax (0, juce::jmin (H - b - 42, outputPage.getTotalContainerHeight())) + 10);
    }
}
