/*
 * Lets the user pick an image, turns its colours into a palette and gives the caller a copy.
 * runModal() starts a short timer and enters the modal loop; the timer opens the file chooser,
 * after which loading, extracting and sorting run one after the other. The sliders re-enter that
 * chain at extract(), the sort box at sortResult(). All steps work on one palette object, result,
 * whose contents change while the object stays the same, so the reference kept by runModal() sees
 * the last state.
 */
#include "colour/palettes/PaletteExtractorUI.h"
#include "core/AppProperties.h"
#include "foundation/DialogService.h"
#include "foundation/FreeImageLoader.h"
#include "kernels/PaletteKernels.h"

namespace quill
{
    const char* const PaletteExtractorUI::imagePatterns = "*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.bmp;*.gif;*.psd;*.tga;*.webp";

    PaletteExtractorUI::PaletteExtractorUI()
    {
        for (auto* c : std::initializer_list<juce::Component*> { &fileLabel, &countLabel, &methodLabel, &sortLabel, &pathField,
                                                                 &browseButton, &okButton, &cancelButton, &countSlider,
                                                                 &methodSlider, &sortCombo, &thumbnail, &grid })
            addAndMakeVisible (c);
        pathField.setReadOnly (true);
        for (auto* l : { &fileLabel, &countLabel, &methodLabel, &sortLabel })
            l->setColour (juce::Label::textColourId, juce::Colours::black);   // on the light grey dialog

        // The dialog starts with 5 colours and method 1. The values are set before this object
        // listens, and without notification, so building the dialog starts no extraction.
        for (auto [slider, top, value] : { std::tuple { &countSlider, 20.0, 5.0 }, std::tuple { &methodSlider, 4.0, 1.0 } })
        {
            slider->setSliderStyle (juce::Slider::LinearHorizontal);
            slider->setTextBoxStyle (juce::Slider::TextBoxLeft, false, 50, 26);
            slider->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xffd3d3d3));
            slider->setColour (juce::Slider::textBoxTextColourId, juce::Colours::black);
            slider->setColour (juce::Slider::textBoxOutlineColourId,
                               getLookAndFeel().findColour (juce::TextEditor::outlineColourId).withMultipliedAlpha (0.5f));
            slider->setRange (1.0, top, 1.0);
            slider->setValue (value, juce::dontSendNotification);
            slider->addListener (this);
        }

        // Item ids start at 1 because a JUCE combo box keeps 0 for "nothing selected".
        // sortResult() goes by the item index, 0 to 2, so the order of these lines matters.
        sortCombo.addItem ("Unsorted", 1);
        sortCombo.addItem ("Sort by Luminosity", 2);
        sortCombo.addItem ("Sort by Hue", 3);
        sortCombo.setSelectedItemIndex (0, juce::dontSendNotification);
        sortCombo.addListener (this);

        thumbnail.setEmptyText ("No image selected.");
        thumbnail.setHighlighted (false);
        grid.layoutMode = ColorGrid::fullLayout;
        grid.palette = result.get();

        for (auto* b : { &browseButton, &okButton, &cancelButton })
            b->addListener (this);
        // Comes last because it runs resized(), which places the children and keeps OK disabled
        // until an image has loaded.
        setSize (600, 276);
    }

    PaletteExtractorUI::~PaletteExtractorUI()
    {
        autoBrowse.stopTimer();
    }

    XPalette::Ptr PaletteExtractorUI::runModal()
    {
        auto* dialog = new PaletteExtractorUI();
        XPalette::Ptr result = dialog->result;   // outlives the dialog
        dialog->autoBrowse.startTimer (100);

        juce::DialogWindow::LaunchOptions options;
        options.dialogTitle = "Extract palette";
        options.dialogBackgroundColour = juce::Colour (0xffd3d3d3);
        // The window owns the dialog from here on, so after runModalDialog() only the local result
        // may be used.
        options.content.setOwned (dialog);
        options.componentToCentreAround = getMainWindow();
        options.escapeKeyTriggersCloseButton = true;
        options.useNativeTitleBar = true;
        options.resizable = false;
        if (getDialogService().runModalDialog (options) != 1)
            return nullptr;
        return XPalette::createCopy (result.get());
    }

    void PaletteExtractorUI::AutoBrowseTimer::timerCallback()
    {
        // Stopped first: browse() waits in a file chooser, and a timer still running could fire
        // again during that wait and open another one.
        stopTimer();
        // Cancelling this first chooser closes the whole dialog, and runModal() returns null.
        // Cancelling one opened with the browse button changes nothing.
        if (! dialog.browse())
            exitParentDialog (dialog, 0);
    }

    // True means that a file was chosen, not that it loaded: loadImage() reports a failure itself
    // and the dialog stays open for another try.
    bool PaletteExtractorUI::browse()
    {
        const auto folder = AppSettings::getString ("imagedirectory");
        // juce::File expects an absolute path, so a stored folder that is empty or relative is
        // replaced by an empty File.
        const juce::File start = juce::File::isAbsolutePath (folder) ? juce::File (folder) : juce::File();
        juce::File chosen;
        const auto patterns = juce::StringArray::fromTokens (imagePatterns, ";", {});
        for (;;)
        {
            if (! getDialogService().chooseFileToOpen ("Choose a file to extract the palette from...", start, imagePatterns, chosen))
                return false;
            bool matches = false;
            // Case is ignored, so photo.JPG matches *.jpg. A name that fits no pattern brings the
            // chooser back with the same start folder.
            for (const auto& p : patterns)
                matches = matches || chosen.getFileName().matchesWildcard (p, true);
            if (matches)
                break;
        }
        AppSettings::set ("imagedirectory", chosen.getParentDirectory().getFullPathName());
        loadImage (chosen);
        return true;
    }

    // A failed load returns before the thumbnail, path or palette is touched, so the previous ones
    // stay. On success the thumbnail must take the image over before extract() runs, which reads
    // it from there.
    bool PaletteExtractorUI::loadImage (const juce::File& file)
    {
        std::unique_ptr<XImage> image;
        juce::MouseCursor::showWaitCursor();
        try
        {
            image = FreeImageLoader::load (file.getFullPathName());
        }
        catch (const std::exception&)
        {
            image = nullptr;   // an invalid file is reported like any other
        }
        // Reached on both paths, so the wait cursor is released before the message box appears.
        juce::MouseCursor::hideWaitCursor();
        if (image == nullptr)
        {
            getDialogService().showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont",
                                               "The selected file cannot be loaded. Please choose another file.", "OK", this);
            return false;
        }
        thumbnail.setImage (std::move (image));
        pathField.setText (file.getFullPathName(), false);
        okButton.setEnabled (true);
        extract();
        return true;
    }

    void PaletteExtractorUI::extract()
    {
        const auto* image = thumbnail.getImage();
        if (image == nullptr)
            return;   // nothing to extract from yet
        juce::MouseCursor::showWaitCursor();
        juce::Array<juce::Colour> colours;
        extractPalette (nullptr, *image, colours, (int) countSlider.getValue(), (int) methodSlider.getValue());
        juce::MouseCursor::hideWaitCursor();
        ++extractions;
        // Fills the existing palette instead of making a new one, since runModal() holds a
        // reference to this object.
        result->setColours (colours);
        sortResult();
    }

    void PaletteExtractorUI::sortResult()
    {
        const int index = sortCombo.getSelectedItemIndex();
        // Index 0 sorts nothing, so straight after an extraction the colours keep the order in
        // which the extractor gave them.
        if (index == 1)
            result->sortByBrightness();
        else if (index == 2)
            result->sortByHue();
        grid.palette = result.get();
        grid.rebuildCells();
        grid.repaint();
    }

    void PaletteExtractorUI::sliderValueChanged (juce::Slider*)
    {
        // Nothing is extracted while the thumb is being dragged; sliderDragEnded() does it once at
        // the end. A value typed into the text box comes without a drag and extracts at once.
        if (! dragging)
            extract();
    }

    void PaletteExtractorUI::sliderDragEnded (juce::Slider*)
    {
        dragging = false;
        extract();
    }

    void PaletteExtractorUI::comboBoxChanged (juce::ComboBox*)
    {
        // Reorders the colours already extracted; the image is not read again.
        sortResult();
    }

    void PaletteExtractorUI::buttonClicked (juce::Button* b)
    {
        if (b == &browseButton)
            browse();
        else if (b == &okButton)
            exitParentDialog (*this, 1);
        else if (b == &cancelButton)
            exitParentDialog (*this, 0);
    }

    void PaletteExtractorUI::resized()
    {
        const int w = getWidth(), h = getHeight();
        thumbnail.setBounds (5, 31, 200, 200);
        fileLabel.setBounds (5, 5, 75, 21);
        pathField.setBounds (80, 5, w - 110, 21);
        browseButton.setBounds (w - 30, 5, 25, 21);
        juce::Component* controls[] = { &countSlider, &methodSlider, &sortCombo };
        juce::Label* labels[] = { &countLabel, &methodLabel, &sortLabel };
        // The rows start at y 36, 62 and 88; the last ends at 109 and the grid begins at 114. In a
        // 600 x 276 dialog the grid is 385 x 131 and ends at 245, just above the buttons at 246.
        for (int i = 0; i < 3; ++i)
        {
            labels[i]->setBounds (210, 36 + 26 * i, 120, 21);
            controls[i]->setBounds (330, 36 + 26 * i, w - 335, 21);
        }
        grid.setBounds (210, 114, w - 215, h - 145);
        okButton.setBounds (w - 130, h - 30, 60, 25);
        cancelButton.setBounds (w - 65, h - 30, 60, 25);
        okButton.setEnabled (false);   // each layout pass; a successful load enables it again
    }
}
