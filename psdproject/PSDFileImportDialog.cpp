/*
 * Lets the user pick how one PSD file is imported, previews each choice, and hands back settings
 * only on OK. A mode button either shows a picture at once or goes through showComposed(), which
 * reads the whole file again and gives it to a composer thread whose result returns through
 * composed(). While a thread works, setComposing() locks the other controls and makes the window
 * taller, and `running` says which thread to stop. run() drives all this modally and stops any
 * thread once the dialog has ended.
 */
#include "psdproject/PSDFileImportDialog.h"
#include "psd/PSDFileLoader.h"
#include "foundation/DialogService.h"
#include "foundation/InterfaceImages.h"
#include "core/AppProperties.h"

namespace quill
{
    namespace
    {
        constexpr const char* modeKey = "psdimport.dialog.mode";
        constexpr int radioGroup = 4711;

        // Copies the pixel words one by one into an ARGB image without converting them, so
        // getPixelWord() must deliver the layout JUCE keeps in memory. A null or empty source
        // gives an invalid image, which paint() leaves out.
        juce::Image toJuceImage (const XImage* image)
        {
            if (image == nullptr || image->getWidth() <= 0 || image->getHeight() <= 0)
                return {};

            juce::Image out (juce::Image::ARGB, image->getWidth(), image->getHeight(), true);
            juce::Image::BitmapData bits (out, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < image->getHeight(); ++y)
                for (int x = 0; x < image->getWidth(); ++x)
                    *reinterpret_cast<juce::uint32*> (bits.getPixelPointer (x, y)) = image->getPixelWord (x, y);

            return out;
        }

        /** The picture shown while a thread composes (made by the interface images' tool). */
        juce::Image makeWaitingPicture()
        {
            return loadInterfaceImage ("psd_waiting.png");
        }
    }

    PSDFileImportDialog::PSDFileImportDialog (const PSDImportChoices& c, PSDFile& f)
        : choices (c), file (f)
    {
        setOpaque (true);
        // Both threads share this listener; composed() finds out from `running` which of them to
        // stop.
        auto listener = [this] (std::unique_ptr<XImage> image) { composed (std::move (image)); };
        merger = std::make_unique<CalculatedMergedResultComposerThread> (listener);
        overview = std::make_unique<LayerViewComposerThread> (listener);

        pathLabel.setText (choices.path, juce::dontSendNotification);

        for (auto* b : { &embeddedButton, &calculatedButton, &layersButton })
        {
            b->setRadioGroupId (radioGroup);
            b->setClickingTogglesState (true);
        }

        for (auto* comp : std::initializer_list<juce::Component*> { &fileLabel, &pathLabel, &embeddedButton, &calculatedButton,
                                                                    &layersButton, &alphaToggle, &okButton, &cancelButton,
                                                                    &progressCancelButton })
            addAndMakeVisible (comp);

        // Everything that depends on `choices` starts disabled; selectStoredMode() enables what
        // the file allows when the timer fires.
        progressCancelButton.setVisible (false);
        layersButton.setVisible (! choices.simpleLayout);
        embeddedButton.setToggleState (true, juce::dontSendNotification);
        layersButton.setEnabled (false);
        calculatedButton.setEnabled (false);
        alphaToggle.setEnabled (false);

        // The handlers test their own toggle state because the radio group can also report a click
        // to the button it turns off.
        embeddedButton.onClick = [this] { if (embeddedButton.getToggleState()) showEmbedded(); };
        calculatedButton.onClick = [this] { if (calculatedButton.getToggleState()) showComposed (*merger); };
        layersButton.onClick = [this]
        {
            if (! layersButton.getToggleState())
                return;

            alphaToggle.setToggleState (false, juce::dontSendNotification);
            alphaToggle.setEnabled (false);
            showComposed (*overview);
        };
        alphaToggle.onClick = [this]
        {
            // The toggle changes how the merged image is decoded, so it is read again from disk
            // with or without the flag. `file` itself keeps the picture it was loaded with.
            PSDFileLoader loader (file.getFileName(), 0);
            reloadedMerged = loader.reloadMergedImage (alphaToggle.getToggleState() ? PSDFileLoader::forceAlpha : 0);
            showImage (reloadedMerged.get());
        };
        okButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
        cancelButton.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
        okButton.onClick = [this] { finish (1); };
        cancelButton.onClick = [this] { finish (0); };
        progressCancelButton.onClick = [this] { stopComposing(); };

        showImage (file.getMergedImage());
        setSize (dialogWidth, dialogHeight);
        // The stored mode is restored only after the dialog has opened, since it may start a
        // composer, resize the window and dispatch messages.
        startTimer (200);
    }

    // The threads' listener captures `this`, so both threads are stopped before any member is
    // destroyed.
    PSDFileImportDialog::~PSDFileImportDialog()
    {
        stopTimer();
        merger->stop();
        overview->stop();
    }

    bool PSDFileImportDialog::run (const PSDImportChoices& choices, PSDFile& file, PSDImportSettings& chosen)
    {
        // The dialog lives on this stack frame and is passed as non-owned content, so the window
        // must not delete it.
        PSDFileImportDialog dialog (choices, file);
        juce::DialogWindow::LaunchOptions options;
        options.dialogTitle = "Loading objects from PSD file";
        options.content.setNonOwned (&dialog);
        options.componentToCentreAround = getMainWindow();
        options.useNativeTitleBar = true;
        options.resizable = false;
        const int result = getDialogService().runModalDialog (options);
        // The modal loop can end without finish(), for example through the window's close button,
        // so a composer may still be running here.
        dialog.stopComposing();

        if (result != 1)
            return false;

        chosen = dialog.getChosenSettings();
        AppSettings::set (modeKey, chosen.importMode);
        return true;
    }

    // The alpha setting is filled in only for the embedded mode. With the layers button on, the
    // result is layersAsObjects and forceAlpha keeps its default, whatever the toggle shows.
    PSDImportSettings PSDFileImportDialog::getChosenSettings() const
    {
        PSDImportSettings s;

        if (layersButton.getToggleState())
            s.importMode = PSDImportSettings::layersAsObjects;
        else if (calculatedButton.getToggleState())
            s.importMode = PSDImportSettings::calculated;
        else
            s.forceAlpha = choices.offerAlpha && alphaToggle.getToggleState();

        return s;
    }

    void PSDFileImportDialog::timerCallback()
    {
        stopTimer();
        selectStoredMode();
    }

    // Reads 2 as calculated, 1 as layers and 0 as embedded. A mode this file cannot offer falls
    // back to embedded: a stored 1 with simpleLayout set ends in the last branch. A number outside
    // 0 to 2 selects nothing and leaves the constructor's choice in place.
    void PSDFileImportDialog::selectStoredMode()
    {
        stopTimer();
        const int mode = AppSettings::getInt (modeKey, 0);
        layersButton.setEnabled (choices.allowLayers);
        calculatedButton.setEnabled (choices.allowLayers);
        alphaToggle.setEnabled (choices.offerAlpha);

        if (mode == 2 && choices.allowLayers)
        {
            // No notification is sent, so onClick does not run and the picture has to be requested
            // explicitly.
            calculatedButton.setToggleState (true, juce::dontSendNotification);
            showComposed (*merger);
        }
        else if (mode == 1 && choices.allowLayers && ! choices.simpleLayout)
        {
            layersButton.setToggleState (true, juce::dontSendNotification);
            alphaToggle.setEnabled (false);
            showComposed (*overview);
        }
        else if (mode >= 0 && mode <= 2)
        {
            embeddedButton.setToggleState (true, juce::dontSendNotification);
            showEmbedded();
        }
    }

    void PSDFileImportDialog::showEmbedded()
    {
        alphaToggle.setEnabled (choices.offerAlpha);
        showImage (file.getMergedImage());
    }

    // A finished result is shown again from the thread's cache. Otherwise the file is read in full
    // here, on the calling thread, and only the composing runs in the background.
    void PSDFileImportDialog::showComposed (ImageComposerThread& thread)
    {
        if (thread.hasResult())
        {
            auto copy = thread.getResultCopy();
            showImage (copy.get());
            return;
        }

        // The controls are locked before messages are dispatched below, so that OK or another mode
        // cannot be clicked in the meantime.
        setComposing (true);
        shown = makeWaitingPicture();
        repaint();

        // Let the dialog show the waiting state before the file is read.
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

        // `file` was read for its merged image only; composing needs the full read of mode 0. This
        // second copy is owned by the thread from setFile() on.
        PSDFileLoader loader (file.getFileName(), 0);
        auto full = loader.load (0, {});

        if (loader.wasLoadFailed())
        {
            setComposing (false);
            return;
        }

        // The thread is stopped before its file is exchanged, and `running` is set before the
        // start so that composed() and stopComposing() can already find it.
        thread.stop();
        thread.setFile (std::move (full));
        running = &thread;
        thread.startThread();
    }

    // Ends a run with the thread's picture; a null image clears the preview.
    void PSDFileImportDialog::composed (std::unique_ptr<XImage> image)
    {
        if (running != nullptr)
            running->stop();

        running = nullptr;
        showImage (image.get());
        setComposing (false);
    }

    // A second call changes nothing, which is needed because finish() and run() both call it.
    void PSDFileImportDialog::stopComposing()
    {
        if (running != nullptr)
        {
            running->stop();
            running = nullptr;
        }

        if (composing)
            setComposing (false);
    }

    void PSDFileImportDialog::setComposing (bool on)
    {
        composing = on;
        progressCancelButton.setVisible (on);

        // Cancel is locked too, so progressCancelButton is the one button left: it ends the
        // composing, not the dialog.
        for (auto* b : std::initializer_list<juce::Component*> { &embeddedButton, &okButton, &cancelButton })
            b->setEnabled (! on);

        calculatedButton.setEnabled (! on && choices.allowLayers);
        layersButton.setEnabled (! on && choices.allowLayers);
        // The toggle stays off in the layers mode even when composing ends, matching what the
        // button's handler set.
        alphaToggle.setEnabled (! on && choices.offerAlpha && ! layersButton.getToggleState());
        setSize (dialogWidth, on ? composingHeight : dialogHeight);

        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->setContentComponentSize (getWidth(), getHeight());

        // The layout depends on `composing` as well as on the size, so it is redone even if
        // setSize() changed nothing.
        resized();
    }

    // The pixels are copied, so the caller may free `image` afterwards.
    void PSDFileImportDialog::showImage (const XImage* image)
    {
        shown = toJuceImage (image);
        repaint();
    }

    void PSDFileImportDialog::finish (int result)
    {
        stopComposing();
        exitParentDialog (*this, result);
    }

    void PSDFileImportDialog::resized()
    {
        const int w = getWidth(), h = getHeight();
        fileLabel.setBounds (5, 5, 67, 26);
        pathLabel.setBounds (72, 5, w - 77, 26);
        // At height 550 the preview is 428 high and the mode buttons start at 463. While
        // composing, at 578, it is 425 high, the progress button sits at 460 and the mode buttons
        // move to 488.
        const int p = composing ? h - 153 : h - 122;
        previewArea = { 5, 33, w - 10, p };
        int y = p + 35;

        if (composing)
        {
            progressCancelButton.setBounds ((w - 100) / 2, y, 100, 26);
            y += 28;
        }

        embeddedButton.setBounds (5, y, 193, 26);
        calculatedButton.setBounds (203, y, 200, 26);
        layersButton.setBounds (404, y, 145, 26);
        alphaToggle.setBounds (5, y + 28, (w - 10) / 3, 26);
        okButton.setBounds (w - 207, h - 26, 100, 21);
        cancelButton.setBounds (w - 105, h - 26, 100, 21);
    }

    void PSDFileImportDialog::paint (juce::Graphics& g)
    {
        g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
        g.setColour (juce::Colours::grey);
        g.drawRect (previewArea);

        // The picture is inset by one pixel to keep the frame visible. Large pictures shrink to
        // fit; small ones are not enlarged.
        if (shown.isValid())
            g.drawImageWithin (shown, previewArea.getX() + 1, previewArea.getY() + 1, previewArea.getWidth() - 2,
                               previewArea.getHeight() - 2, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    }
}
