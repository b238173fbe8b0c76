/*
 * Imports a Photoshop brush file as a family of PNG tips in the Brushes folder, keeping the slow
 * reading and writing off the message thread. importABRFile() drives it in order: one worker reads
 * the tips behind a modal progress view, a second dialog asks for size and orientation, copies are
 * scaled and turned, and another worker saves them. Workers report through a callback that stores
 * a shared fraction and, at 1.0, posts the closing of the dialog to the message thread. The thread
 * may still be running at that moment, so the caller waits for it before going on.
 */
#include "brushes/ui/ABRImport.h"
#include "brushes/ui/BrushDialogRunner.h"
#include "brushes/library/BitmapBrushes.h"
#include "foundation/DialogService.h"
#include "foundation/EmbeddedResources.h"
#include "foundation/FolderHelpers.h"
#include "foundation/ImageFile.h"
#include "core/Log.h"

namespace quill
{
    //==============================================================================
    ABRScanningThread::ABRScanningThread (const juce::String& p, ProgressCallback c)
        : juce::Thread ("Photoshop Brush Reader Thread"), path (p), callback (std::move (c)) {}

    ABRScanningThread::~ABRScanningThread()  { stopThread (-1); }

    // A failed read or a std::exception still reaches the final callback, so the dialog closes
    // then too; the caller learns the outcome from wasSuccessful().
    void ABRScanningThread::run()
    {
        try
        {
            juce::String error;
            success = readABRFile (path, brushes, this, &error);

            if (! success)
                writeToLog ("ABRScanningThread - " + error);
        }
        catch (const std::exception& e)
        {
            writeToLog ("ABRScanningThread - " + juce::String (e.what()));
            brushes.clear();
            success = false;
        }

        callback (1.0);
    }

    void ABRScanningThread::abrReadProgress (double fraction)
    {
        // A value of 1.0 closes the dialog, so a 1.0 from the reader is held at 0.99 until run()
        // has set success.
        callback (juce::jmin (fraction, 0.99));
    }

    ABRImportingThread::ABRImportingThread (const juce::Array<XImage*>& t, const juce::String& p,
                                            ABRScanningThread::ProgressCallback c)
        : juce::Thread ("Photoshop Brush Importer Thread"), tips (t), prefix (p), callback (std::move (c)) {}

    // stopThread (-1) signals the exit and waits without a time limit; run() looks at the signal
    // between tips, so a save under way is finished first. The wait belongs here, while tips,
    // prefix and callback still exist.
    ABRImportingThread::~ABRImportingThread()  { stopThread (-1); }

    void ABRImportingThread::run()
    {
        const int n = tips.size();

        for (int i = 0; i < n && ! threadShouldExit(); ++i)
        {
            callback ((double) i / n);

            try
            {
                // The number is the tip's index padded to two digits, so 7 gives "07" and 100
                // gives "100". A tip that fails is logged and leaves a gap in the numbering, and
                // the loop goes on.
                if (saveImageFile (tips[i], prefix + juce::String::formatted ("%02d", i) + ".png") != 0)
                    writeToLog ("ABRImportingThread - cannot save tip " + juce::String (i));
            }
            catch (const std::exception& e)
            {
                writeToLog ("ABRImportingThread - " + juce::String (e.what()));
            }
        }

        callback (1.0);
    }

    //==============================================================================
    ABRProgressView::ABRProgressView()
    {
        bar.setColour (juce::ProgressBar::foregroundColourId, juce::Colours::orange.withAlpha (0.5f));
        addAndMakeVisible (bar);
        setSize (500, 40);
        startTimerHz (20);
    }

    // Clearing the flag first makes later reports return early while the destructor waits for the
    // worker.
    ABRProgressView::~ABRProgressView()
    {
        *alive = false;
        thread.reset();   // waits for it
    }

    ABRScanningThread::ProgressCallback ABRProgressView::makeCallback()
    {
        // The view's timer takes the value to the bar; the end closes the dialog on the message
        // thread. The thread touches neither the view nor its safe pointer.
        juce::Component::SafePointer<ABRProgressView> self (this);
        auto stillAlive = alive;
        auto shared = reported;

        return [self, stillAlive, shared] (double value)
        {
            if (! *stillAlive)
                return;

            shared->store (value);

            if (value >= 1.0)
                juce::MessageManager::callAsync ([self]
                {
                    // The view may be gone by the time the posted call runs, so the pointer is
                    // examined here, on the message thread; null means nothing is left to close.
                    if (auto* view = self.getComponent())
                        exitParentDialog (*view, 1);
                });
        };
    }

    void ABRProgressView::start (std::unique_ptr<juce::Thread> worker)
    {
        thread = std::move (worker);
        thread->startThread();
    }

    void ABRProgressView::resized()
    {
        bar.setBounds (getLocalBounds().reduced (5));
    }

    // The base class is complete before this body runs, so the shared values makeCallback()
    // captures exist. getScanner() casts the thread without a check, so the worker started here
    // must stay an ABRScanningThread.
    ABRScanningFile::ABRScanningFile (const juce::String& path)
    {
        start (std::make_unique<ABRScanningThread> (path, makeCallback()));
    }

    ABRImportingFiles::ABRImportingFiles (const juce::Array<XImage*>& tips, const juce::String& prefix)
    {
        start (std::make_unique<ABRImportingThread> (tips, prefix, makeCallback()));
    }

    //==============================================================================
    ABRImportDialog::ABRImportDialog (const juce::String& fileName, int largestSide)
    {
        caption.setName ("Caption");
        caption.setText (TRANS ("Import Photoshop brush:") + " " + fileName, juce::dontSendNotification);
        pxLabel.setName ("px");
        pxLabel.setText (TRANS ("pixel"), juce::dontSendNotification);

        resizeToggle.setButtonText (TRANS ("Resize brushes during import"));
        sameSizeToggle.setButtonText (TRANS ("Resize all brushes to the same size"));
        relativeToggle.setButtonText (TRANS ("Resize keeping relative brush sizes"));
        rotateToggle.setButtonText (TRANS ("Rotate brushes to default Quillmont orientation"));
        sameSizeToggle.setRadioGroupId (1);
        relativeToggle.setRadioGroupId (1);
        resizeToggle.setToggleState (true, juce::dontSendNotification);
        relativeToggle.setToggleState (true, juce::dontSendNotification);
        rotateToggle.setToggleState (true, juce::dontSendNotification);

        sizeSlider.setName ("sizeSlider");
        sizeSlider.setSliderStyle (juce::Slider::LinearHorizontal);
        sizeSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        sizeSlider.setRange (1.0, juce::jmax (1, largestSide), 1.0);
        // Starts at 500 pixels, or at the largest side when that is smaller: 2000 gives 500, 300
        // gives 300.
        sizeSlider.setValue (juce::jmin (largestSide, 500), juce::dontSendNotification);
        sizeTextEditor.setName ("sizeTextEditor");
        sizeTextEditor.setInputRestrictions (5, "0123456789");
        sizeTextEditor.setText (juce::String::formatted ("%.0lf", sizeSlider.getValue()), false);

        okButton.setButtonText (TRANS ("OK"));
        cancelButton.setButtonText (TRANS ("Cancel"));

        for (auto* c : std::initializer_list<juce::Component*> { &caption, &resizeToggle, &sizeSlider, &sizeTextEditor, &pxLabel,
                                                                 &sameSizeToggle, &relativeToggle, &rotateToggle, &okButton, &cancelButton })
            addAndMakeVisible (c);

        for (auto* b : std::initializer_list<juce::Button*> { &resizeToggle, &okButton, &cancelButton })
            b->addListener (this);

        sizeSlider.addListener (this);
        sizeTextEditor.addListener (this);
        setSize (500, 200);
    }

    void ABRImportDialog::resized()
    {
        caption.setBounds (10, 8, 480, 22);
        resizeToggle.setBounds (10, 34, 300, 22);
        sizeSlider.setBounds (30, 60, 320, 22);
        sizeTextEditor.setBounds (360, 60, 70, 22);
        pxLabel.setBounds (435, 60, 60, 22);
        sameSizeToggle.setBounds (30, 86, 400, 22);
        relativeToggle.setBounds (30, 110, 400, 22);
        rotateToggle.setBounds (10, 138, 400, 22);
        okButton.setBounds (290, 170, 100, 22);
        cancelButton.setBounds (395, 170, 100, 22);
    }

    void ABRImportDialog::buttonClicked (juce::Button* b)
    {
        if (b == &resizeToggle)
        {
            const bool on = resizeToggle.getToggleState();

            for (auto* c : std::initializer_list<juce::Component*> { &sizeSlider, &sizeTextEditor, &sameSizeToggle, &relativeToggle })
                c->setEnabled (on);
        }
        else if (b == &okButton)
        {
            exitParentDialog (*this, 1);
        }
        else if (b == &cancelButton)
        {
            exitParentDialog (*this, 0);
        }
    }

    void ABRImportDialog::sliderValueChanged (juce::Slider*)
    {
        sizeTextEditor.setText (juce::String::formatted ("%.0lf", sizeSlider.getValue()), false);
    }

    void ABRImportDialog::textEditorTextChanged (juce::TextEditor&)
    {
        // An empty field or 0 leaves the slider alone, so the user can clear the field and retype.
        // The slider is set silently, as its callback would rewrite the text being typed. It also
        // limits the number to its range, and getSize() reads the slider, not the text.
        if (const int v = sizeTextEditor.getText().getIntValue(); v != 0)
            sizeSlider.setValue (v, juce::dontSendNotification);
    }

    //==============================================================================
    juce::Point<int> scaledABRTipSize (int w, int h, int size, bool sameSize, int largestSide)
    {
        // For a 200 x 100 tip and size 50, same size gives the scale 50 / 200 and a result of 50 x
        // 25. With a largest side of 400 the relative scale is 50 / 400, giving 25 x 12, as the
        // cast drops the fraction of 12.5. The jmax() in the divisors rules out a division by
        // zero.
        const double scale = sameSize ? (double) size / juce::jmax (1, juce::jmax (w, h))
                                      : (double) size / juce::jmax (1, largestSide);
        return { juce::jmax (1, (int) (w * scale)), juce::jmax (1, (int) (h * scale)) };
    }

    std::unique_ptr<XImage> turnQuarterClockwise (const XImage& image)
    {
        const int w = image.getWidth(), h = image.getHeight();
        auto turned = std::make_unique<XImage> (h, w, false);

        for (int y = 0; y < h; ++y)
        {
            const auto* row = image.getLine (y);

            // Rows become columns, filled from the right: in a 3 x 2 image the pixel at (0, 0)
            // goes to (1, 0) and the one at (0, 1) to (0, 0). Each target pixel is written exactly
            // once.
            for (int x = 0; x < w; ++x)
                turned->setPixelWord (h - 1 - y, x, row[x]);
        }

        return turned;
    }

    juce::String findFreeFamilyName (const juce::String& family)
    {
        juce::StringArray names;
        listEmbeddedResources ("brush_", names);
        scanBrushFolder (getBrushesFolder(), false, names, "brush_*.*");

        auto taken = [&names] (const juce::String& candidate)
        {
            for (auto& n : names)
                if (parseFamilyName (n).equalsIgnoreCase (candidate))
                    return true;
            return false;
        };

        auto candidate = family;

        // The plain name is tried first; if "Chalk" and "chalk_2" are taken, the result is
        // "Chalk_3", since the comparison ignores case.
        for (int n = 2; taken (candidate); ++n)
            candidate = family + "_" + juce::String (n);

        return candidate;
    }

    int importABRFile (const juce::File& file)
    {
        const auto family = findFreeFamilyName (sanitizeBrushName (file.getFileNameWithoutExtension()));

        // 1. the tips, read on the reader thread under "Loading brush information"
        juce::OwnedArray<XImage> tips;
        {
            ABRScanningFile scanning (file.getFullPathName());

            if (runBrushDialog (TRANS ("Loading brush information"), scanning, true, juce::Colours::lightgrey) != 1)
                return 17;   // closed before the reading ended

            // The dialog closes on a posted call that can run before the thread has left run(), so
            // the thread is awaited before its results are read.
            auto& scanner = scanning.getScanner();
            scanner.waitForThreadToExit (-1);

            if (! scanner.wasSuccessful())
                return 1;

            // The tips move to the outer array because the scanner and its own array end with this
            // block.
            tips.swapWith (scanner.getBrushes());
        }

        if (tips.isEmpty())
            return 1;

        // 2. sizes and orientation
        int largest = 1;

        for (auto* t : tips)
            largest = juce::jmax (largest, t->getWidth(), t->getHeight());

        ABRImportDialog config (file.getFileName(), largest);

        if (runBrushDialog (TRANS ("Import configuration"), config, false) != 1)
            return 17;

        // 3. scaled and turned copies
        juce::OwnedArray<XImage> prepared;

        for (auto* t : tips)
        {
            std::unique_ptr<XImage> copy;

            if (config.isResizing())
            {
                const auto size = scaledABRTipSize (t->getWidth(), t->getHeight(), config.getSize(), config.isSameSize(), largest);
                copy = t->createCopy (size.x, size.y, juce::Graphics::highResamplingQuality, nullptr);
            }
            else
            {
                copy = XImage::copy (t, nullptr);
            }

            // A tip skipped here leaves no gap, because the files are numbered by position in
            // prepared.
            if (copy == nullptr)
                continue;

            // Only tips wider than tall are turned, judged after scaling; square and upright ones
            // stay as they are.
            if (config.isRotating() && copy->getWidth() > copy->getHeight())
                copy = turnQuarterClockwise (*copy);

            prepared.add (copy.release());
        }

        // 4. the files, written on the importer thread under "Importing brushes"
        const auto prefix = getBrushesFolder().getFullPathName() + "/brush_" + family + "-";
        juce::Array<XImage*> list;

        // The list only borrows the images: prepared owns them and, being declared before
        // importing, outlives its thread.
        for (auto* p : prepared)
            list.add (p);

        ABRImportingFiles importing (list, prefix);
        runBrushDialog (TRANS ("Importing brushes"), importing, true, juce::Colours::lightgrey);
        // Closing this dialog does not cancel the import: its result is ignored and the wait lasts
        // until the worker has gone through the list.
        importing.getThread()->waitForThreadToExit (-1);
        return 0;
    }
}
