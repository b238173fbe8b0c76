/*
 * Builds and drives the save dialog: name, folder, type, option page and the choice between
 * preview and full-size output. Choosing a type sets the browser's filter, swaps the option page
 * and lays everything out again. The folder combo and the file browser follow each other, with the
 * folders array as the shared record: combo id n stands for folders[n - 1]. Rendering and the
 * rendered images live in the internals, which the dialog asks to render, cancel or copy.
 * savePressed checks all input, keeps a copy of the image and closes with 1; cancelling closes
 * with 0, and runSaveDialog then reads the results.
 */
#include "app/savedialog/SaveDialogEx.h"
#include "app/savedialog/FormatPages.h"
#include "app/savedialog/JPegOptions.h"
#include "app/savedialog/PSDExportGUI.h"
#include "core/AppProperties.h"
#include "document/Object.h"
#include "foundation/DialogService.h"
#include "foundation/MessageBoxes.h"
#include "model/sources/SourceFilter.h"

namespace quill
{
    // The base class places everything first and the name box is hidden afterwards, so its row
    // stays behind empty. layOut pushes that row out of sight by making the browser taller than
    // its frame.
    void SaveBrowserLookAndFeel::layoutFileBrowserComponent (juce::FileBrowserComponent& browser, juce::DirectoryContentsDisplayComponent* list,
                                                             juce::FilePreviewComponent* preview, juce::ComboBox* pathBox,
                                                             juce::TextEditor* fileNameBox, juce::Button* goUpButton)
    {
        MarvekLookAndFeel::layoutFileBrowserComponent (browser, list, preview, pathBox, fileNameBox, goUpButton);

        // The box is private to the browser; its look and feel is the one place that reaches it.
        if (fileNameBox != nullptr)
            fileNameBox->setVisible (false);
    }

    // Asks the default look and feel, so the browser's text gets the same typefaces as other
    // components. The comparison prevents endless recursion should this object itself be the
    // default.
    juce::Typeface::Ptr SaveBrowserLookAndFeel::getTypefaceForFont (const juce::Font& font)
    {
        auto& fallback = juce::LookAndFeel::getDefaultLookAndFeel();
        return &fallback != this ? fallback.getTypefaceForFont (font) : MarvekLookAndFeel::getTypefaceForFont (font);
    }

    //==============================================================================
    namespace
    {
        constexpr int W = SaveDialogEx::contentWidth;
        // Width of the fields that start at x = 75: they end at W - 30, which leaves room for the
        // expander at W - 25. layOut also uses it as the x of the 75 pixel wide Abort button,
        // which therefore ends at W - 30 as well.
        constexpr int B = W - 105;
        constexpr const char* lastExtensionKey = "saveimage.lastextension";
    }

    // The internals come first because the browser takes their filter and the progress bar their
    // progress value. Listeners are attached before the combos are filled, so the selections made
    // here are silent and typeChanged is called once at the end.
    SaveDialogEx::SaveDialogEx (const FileTypeFilterList& types, int callerFlags, juce::Point<int> input,
                                Object* o, IOutputRenderService& renderService)
        : fileTypes (types), flags (callerFlags), inputSize (input), object (o),
          expander (ExpanderButton::collapsed, "expander", juce::Colours::grey, juce::Colours::darkgrey, juce::Colours::black)
    {
        setName ("SaveDialogEx");
        internals = std::make_unique<SaveDialogExInternals> (*this, renderService);

        nameLabel.setText (TRANS ("File name:"), juce::dontSendNotification);
        whereLabel.setText (TRANS ("Where:"), juce::dontSendNotification);
        typeLabel.setText (TRANS ("File type:"), juce::dontSendNotification);
        nameField.setName ("filename");
        folderList.setName ("where");
        typeList.setName ("filetype");

        previewNotice.setText (TRANS ("You are saving the preview image. You may want to save the result of the final render."),
                               juce::dontSendNotification);
        previewNotice.setJustificationType (juce::Justification::topLeft);
        inputSizeNotice.setText (TRANS ("This image size is smaller than the original input. Click here to render in the original size of the image."),
                                 juce::dontSendNotification);
        inputSizeNotice.setJustificationType (juce::Justification::topLeft);
        inputSizeNotice.setFont (juce::Font (15.0f, juce::Font::underlined));
        inputSizeNotice.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        // A label reports no clicks to the dialog by itself; this brings them to mouseUp.
        inputSizeNotice.addMouseListener (this, false);

        for (auto* c : { (juce::Component*) &nameLabel, (juce::Component*) &nameField, (juce::Component*) &expander,
                         (juce::Component*) &whereLabel, (juce::Component*) &folderList, (juce::Component*) &typeLabel,
                         (juce::Component*) &typeList, (juce::Component*) &pageArea })
            addAndMakeVisible (c);

        // These four start hidden. layOut gives room only to visible parts, so showing or hiding
        // one must be followed by a layOut.
        addChildComponent (browserFrame);
        addChildComponent (previewNotice);
        addChildComponent (inputSizeNotice);
        addChildComponent (outputSelector);

        browser = std::make_unique<juce::FileBrowserComponent> (juce::FileBrowserComponent::saveMode
                                                                  | juce::FileBrowserComponent::canSelectFiles
                                                                  | juce::FileBrowserComponent::canSelectDirectories,
                                                                juce::File(), &internals->getBrowserFilter(), nullptr);
        browser->setLookAndFeel (&browserLookAndFeel);
        browser->addListener (this);
        browserFrame.addAndMakeVisible (*browser);

        progressBar = std::make_unique<juce::ProgressBar> (internals->getProgressValue());
        addChildComponent (*progressBar);
        abortButton.setButtonText (TRANS ("Abort"));
        abortButton.setTooltip (TRANS ("Cancel rendering"));
        addChildComponent (abortButton);

        saveButton.setButtonText (TRANS ("Save"));
        saveButton.setTooltip (TRANS ("Save the image"));
        saveButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
        cancelButton.setButtonText (TRANS ("Cancel"));
        cancelButton.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
        addAndMakeVisible (saveButton);
        addAndMakeVisible (cancelButton);

        for (auto* b : { (juce::Button*) &abortButton, (juce::Button*) &saveButton, (juce::Button*) &cancelButton })
            b->addListener (this);

        nameField.addListener (this);
        folderList.addListener (this);
        typeList.addListener (this);
        expander.addListener (this);

        // Both choices start with a callback into the internals. The click on the input size
        // notice also asks for a full-size render, but passes true.
        outputSelector.onPreviewChosen = [this] { internals->renderPreview(); };
        outputSelector.onFullSizeChosen = [this] { internals->renderFullSize (false); };

        // The pages, in the order a type's page is looked up in.
        pages.add (new NoOptions (*this));
        pages.add (new JPegOptions (*this));
        pages.add (new TiffOptions (*this));
        pages.add (new PSDExportGUI (*this));
        pages.add (new ProjectOptions (*this));

        // Stored settings are loaded before a page is first shown. All pages stay alive as hidden
        // children, so switching types back and forth keeps what the user entered.
        for (auto* p : pages)
        {
            p->restoreSettings();
            pageArea.addChildComponent (p);
        }

        currentPage = pages.getFirst();
        currentPage->setVisible (true);

        // Ids are index + 1, since a ComboBox reserves id 0 for "nothing selected".
        for (int i = 0; i < fileTypes.size(); ++i)
            typeList.addItem (fileTypes[i].description, i + 1);

        // Preselects the type of the last accepted save. If several types share that extension the
        // last one wins; if none has it, initial stays 0 and nothing is selected.
        const auto lastExtension = AppSettings::getString (lastExtensionKey, ".jpg");
        int initial = 0;
        for (int i = 0; i < fileTypes.size(); ++i)
            if (fileTypes.getDefaultExtension (i, false) == lastExtension)
                initial = i + 1;

        // With a single type there is nothing to choose: it is selected and its row hidden, and
        // layOut then leaves the row out.
        if (fileTypes.size() == 1)
        {
            initial = 1;
            typeLabel.setVisible (false);
            typeList.setVisible (false);
        }

        if (initial > 0)
            typeList.setSelectedId (initial, juce::dontSendNotification);

        buildFolderList (folders);
        fillFolderCombo (folders, folderList, true, true);

        // The preview warning needs both flags: an object is being saved and the caller's image is
        // only its preview.
        previewNotice.setVisible ((flags & objectBeingSaved) != 0 && (flags & imageIsPreview) != 0);
        inputSizeNotice.setVisible ((flags & smallerThanInput) != 0);

        // Until this is set, typeChanged, resized and pageSizeChanged return without doing
        // anything, as they would meet a half-built dialog.
        built = true;
        typeChanged();
    }

    SaveDialogEx::~SaveDialogEx()
    {
        // The timer goes first, since its callback uses the internals that are destroyed below.
        stopTimer();
        browser->removeListener (this);
        // JUCE requires a look and feel to be detached from its components before it is destroyed.
        browser->setLookAndFeel (nullptr);
        browser.reset();      // its listing thread reads the internals' filter
        progressBar.reset();  // it reads the internals' progress value
        internals.reset();    // stops renders before the pages and the selector go
    }

    //==============================================================================
    void SaveDialogEx::setInitialFile (const juce::String& fileName)
    {
        const juce::File file (fileName);
        // Notifies, so that comboBoxChanged moves the browser to this folder as well.
        selectOrAddFolder (file.getParentDirectory().getFullPathName(), true, false);

        const auto extension = file.getFileExtension();
        const int index = extension.isNotEmpty() ? fileTypes.indexOfPattern (extension, -1) : -1;
        // An extension that is missing or matches no type gives index -1 and so id 0, which clears
        // the selection. typeChanged then returns early, and savePressed refuses until a type is
        // chosen.
        typeList.setSelectedId (index + 1, juce::dontSendNotification);
        typeChanged();

        nameField.setText (file.getFileNameWithoutExtension(), false);
    }

    void SaveDialogEx::selectType (int typeIndex)
    {
        // A negative index selects the first type: -1 becomes 0 and then id 1.
        typeList.setSelectedId (juce::jmax (0, typeIndex) + 1, juce::dontSendNotification);
        typeChanged();
    }

    juce::String SaveDialogEx::getSelectedExtension() const
    {
        const int index = getSelectedTypeIndex();
        return index >= 0 ? fileTypes.getDefaultExtension (index, false) : juce::String();
    }

    // The first page in the array that lists the extension wins. An empty or unclaimed extension
    // gets the first page, so the result is not null once the constructor has added the pages.
    FormatOptionPage* SaveDialogEx::findPage (const juce::String& extension) const
    {
        if (extension.isNotEmpty())
            for (auto* p : pages)
                if (p->getFileExtensions().contains (extension))
                    return p;

        return pages.getFirst();
    }

    // Brings filter, option page, output selector and layout in line with the selected type. Code
    // that selects a type silently has to call it itself.
    void SaveDialogEx::typeChanged()
    {
        if (! built || getSelectedTypeIndex() < 0)
            return;

        const auto extension = getSelectedExtension();
        internals->getBrowserFilter().setExtensions (juce::StringArray (extension));

        // A hidden browser is left alone, because expanderStateChanged refreshes it when it opens.
        if (browserFrame.isVisible())
            browser->refresh();

        auto* previous = currentPage;
        auto* page = findPage (extension);

        if (page != previous)
        {
            if (previous != nullptr)
                previous->setVisible (false);

            currentPage = page;
            currentPage->setVisible (true);

            // A render still running for the old page would produce an image that the new page has
            // no use for.
            if (previous != nullptr && previous->needsRenderedImage() && ! page->needsRenderedImage()
                 && internals->isRendering())
                internals->cancelRendering();
        }

        // Called even when the page stays the same, as two types can share one page.
        currentPage->imageChanged();
        outputSelector.setVisible (currentPage->needsRenderedImage());
        layOut();
    }

    //==============================================================================
    void SaveDialogEx::layOut()
    {
        // Setting sizes below can call resized, which would start another layout in the middle of
        // this one.
        if (layingOut)
            return;

        const juce::ScopedValueSetter<bool> guard (layingOut, true);
        // There is no window yet when runSaveDialog lays the dialog out for the first time; then
        // only the content gets its size.
        auto* window = findParentComponentOfClass<juce::DialogWindow>();
        const int windowHeightBefore = window != nullptr ? window->getHeight() : 0;

        nameLabel.setBounds (5, 5, 70, 25);
        nameField.setBounds (75, 5, B, 25);
        expander.setBounds (W - 25, 10, 20, 20);
        whereLabel.setBounds (5, 35, 70, 25);
        folderList.setBounds (75, 35, B, 25);

        // y is the top of the next free row, and each visible row moves it down by its height plus
        // a gap. With the browser closed, a type row takes it from 65 to 95 and the output
        // selector to 130.
        int y = 65;
        if (browserFrame.isVisible())
        {
            browserFrame.setBounds (5, 65, W - 10, 250);
            browser->setBounds (0, 0, W - 10, 250 + 20);   // its empty bottom row lies past the frame
            y = 320;
        }

        if (typeList.isVisible())
        {
            typeLabel.setBounds (5, y, 70, 25);
            typeList.setBounds (75, y, B, 25);
            y += 30;
        }

        for (auto* notice : { &previewNotice, &inputSizeNotice })
            if (notice->isVisible())
            {
                notice->setBounds (75, y, B, 50);
                y += notice->getHeight() + 5;
            }

        if (outputSelector.isVisible())
        {
            outputSelector.setBounds (75, y, B, 30);
            y += 35;
        }

        if (progressBar->isVisible())
        {
            progressBar->setBounds (75, y, W - 185, 21);
            abortButton.setBounds (B, y, 75, 21);
            y += 26;
        }

        // The page decides its own height, and the dialog grows or shrinks with it.
        const int h = currentPage != nullptr ? currentPage->getPreferredHeight() : 0;
        pageArea.setBounds (5, y, W - 10, h);
        if (currentPage != nullptr)
            currentPage->setBounds (0, 0, W - 10, h);

        saveButton.setBounds (W - 170, y + h + 5, 80, 20);
        cancelButton.setBounds (W - 85, y + h + 5, 80, 20);

        // Gap of 5, buttons of 20 and a margin of 5 make the 30. With y = 130 and a page of 100
        // the buttons sit at 235, the content is 260 high and the window 290.
        contentHeight = y + h + 30;
        setSize (W, contentHeight);   // a window that fits its content follows at once

        if (window != nullptr)
        {
            window->setSize (window->getWidth(), contentHeight + 30);
            // A taller window shows new area of its own; a shorter one uncovers a strip of the
            // window beneath (the main window). The X server's expose of that strip can be read
            // off the connection by a round trip of the resize itself, and then waits in the
            // client's queue until some other X event wakes the event loop: at the end of a render
            // nothing else came, and the old row of buttons stayed on the screen until the pointer
            // moved. So the program paints either again itself, once the window has its new size.
            if (window->getHeight() > windowHeightBefore)
                repaintWindowsSoon (window);
            else if (window->getHeight() < windowHeightBefore)
                repaintWindowsSoon();
        }
    }

    // A size set from outside does not last: layOut puts back the one it works out from the
    // visible rows.
    void SaveDialogEx::resized()
    {
        if (! layingOut && built)
            layOut();
    }

    void SaveDialogEx::visibilityChanged()
    {
        // The order of the tests matters: firstShow is used up only when the dialog is really on
        // screen, not by an earlier change while it is still hidden.
        if (isShowing() && std::exchange (firstShow, false))
            focusName();
    }

    void SaveDialogEx::focusName()
    {
        // JUCE allows a component to take the focus only while it is showing. The text is selected
        // in either case, so typing replaces the proposed name.
        if (nameField.isShowing())
            nameField.grabKeyboardFocus();
        nameField.selectAll();
    }

    void SaveDialogEx::setRenderingState (bool on, const juce::String& message)
    {
        renderingMessage = message;
        progressBar->setTextToDisplay (message);
        progressBar->setVisible (on);
        abortButton.setVisible (on);

        // Name, folder and browser stay usable during a render. Cancelling also remains possible
        // through the window's close button or Escape in the name field, and cancelPressed then
        // asks first.
        for (auto* c : { (juce::Component*) &saveButton, (juce::Component*) &cancelButton, (juce::Component*) &typeList, (juce::Component*) &pageArea })
            c->setEnabled (! on);

        layOut();
    }

    //==============================================================================
    void SaveDialogEx::setSourceImage (std::unique_ptr<XImage> image, int mode)
    {
        // Only kept here; timerCallback passes it to the internals.
        pendingImage = std::move (image);
        pendingMode = mode;
    }

    void SaveDialogEx::timerCallback()
    {
        // One shot: a second run would hand over an image pointer that has already been moved
        // from.
        stopTimer();
        focusName();
        internals->setImage (std::move (pendingImage), pendingMode);
    }

    //==============================================================================
    juce::String SaveDialogEx::getSelectedFolder() const
    {
        const int id = folderList.getSelectedId();
        // Without a valid selection the path is empty, which savePressed treats as a missing
        // folder.
        return id > 0 && id <= folders.size() ? folders.getReference (id - 1).path : juce::String();
    }

    juce::String SaveDialogEx::getFullPath() const
    {
        // The extension is appended whatever the name holds: "cat" with ".png" becomes "cat.png",
        // while "cat.png" becomes "cat.png.png".
        return getSelectedFolder() + "/" + nameField.getText() + getSelectedExtension();
    }

    // The selector can still stand on full size while a page without a rendered image is shown;
    // that does not count as a choice.
    bool SaveDialogEx::isFullSizeChosen() const
    {
        return currentPage != nullptr && currentPage->needsRenderedImage()
            && outputSelector.getSelectedMode() == ImageOutputSelectorWidget::fullSize;
    }

    // Removes the illegal characters, then cuts to the maximum length. savePressed uses it as a
    // test and refuses any name it would change, so a name that is too long is turned down with
    // the same message.
    juce::String SaveDialogEx::makeLegalName (const juce::String& name)
    {
        return name.removeCharacters (illegalCharacters).substring (0, maxNameLength);
    }

    void SaveDialogEx::refuse (const juce::String& message, int iconType)
    {
        showMessageBox (static_cast<juce::MessageBoxIconType> (iconType), productName, message, TRANS ("OK"));
    }

    // Each failed check shows a message and leaves the dialog open. The image is copied before the
    // overwrite question, so every exit after that point except the accepted save has to drop the
    // copy again.
    void SaveDialogEx::savePressed()
    {
        const auto name = nameField.getText();

        if (name != makeLegalName (name))
            return refuse (TRANS ("File name contains illegal characters. Please enter another name."));

        if (name.isEmpty() || getSelectedFolder().isEmpty())
            return refuse (TRANS ("File name is not given. Please enter a file name."));

        if (getSelectedTypeIndex() < 0 || currentPage == nullptr)
            return refuse (TRANS ("File type is not selected. Please choose a file type."));

        const juce::File target (getFullPath());

        if (! target.getParentDirectory().isDirectory())
            return refuse (TRANS ("The target folder does not exist."));

        // A copy from an earlier attempt must not survive, for instance when the type now chosen
        // needs no image.
        chosenImage.reset();

        if (currentPage->needsRenderedImage())
        {
            ImageSaveOptions options;
            currentPage->getOptions (options);

            // A negative intent means none is chosen; it matters only if a colour profile is
            // named.
            if (options.profileName.isNotEmpty() && options.renderingIntent < 0)
                return refuse (TRANS ("Rendering intent is required for the color profile conversion. Please choose the rendering intent before pressing the OK button."));

            // Only the output that is both switched on and ready is copied. If there is none,
            // chosenImage stays null and the save is refused below.
            if (outputSelector.getPreviewToggle().getToggleState() && internals->isReady (ImageOutputSelectorWidget::preview))
                chosenImage = internals->copyImage (ImageOutputSelectorWidget::preview);
            else if (outputSelector.getFullSizeToggle().getToggleState() && internals->isReady (ImageOutputSelectorWidget::fullSize))
                chosenImage = internals->copyImage (ImageOutputSelectorWidget::fullSize);

            if (chosenImage == nullptr)
                return refuse (TRANS ("Render in progress or image is not ready to save. Please wait for rendering or start it again."), 3);
        }

        if (target.existsAsFile())
        {
            const int answer = showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, productName,
                                                   TRANS ("File already exists. Please choose another file name."),
                                                   TRANS ("Overwrite the existing file"), TRANS ("Choose another file name"),
                                                   TRANS ("Cancel"));
            // 0 gives up the whole dialog, 2 returns to the name field, and any other answer goes
            // on to overwrite.
            if (answer == 0)
            {
                chosenImage.reset();
                return closeWith (0);
            }

            if (answer == 2)
            {
                chosenImage.reset();
                focusName();
                return;
            }
        }

        // Type, file and page settings are remembered only for an accepted save, so a cancelled
        // dialog leaves these stored values as they were.
        const auto extension = getSelectedExtension();
        AppSettings::set (lastExtensionKey, extension);
        SaveDialogExPersistence::getInstance()->setLastFile (extension, target.getFullPathName());
        currentPage->storeSettings();
        closeWith (1);
    }

    // Shared by the Cancel button, the window's close button and Escape in the name field.
    // Declining the question leaves both the render and the dialog as they are.
    void SaveDialogEx::cancelPressed()
    {
        if (internals->isRendering())
        {
            if (! showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, productName,
                                   TRANS ("Rendering is in progress. Are you sure to cancel it?")))
                return;

            internals->cancelRendering();
        }

        closeWith (0);
    }

    void SaveDialogEx::closeWith (int code)
    {
        // Recorded before the modal loop is told to end, because runSaveDialog prefers this result
        // to the loop's return value.
        closed = true;
        result = code;
        exitParentDialog (*this, code);
    }

    //==============================================================================
    void SaveDialogEx::selectOrAddFolder (const juce::String& path, bool notify, bool fromBrowsing)
    {
        // The synchronous form runs comboBoxChanged before this method returns, so the browser has
        // already been told to move by then.
        const auto notification = notify ? juce::sendNotificationSync : juce::dontSendNotification;

        for (int i = 0; i < folders.size(); ++i)
            if (folders.getReference (i).path == path)
            {
                folderList.setSelectedId (i + 1, notification);
                return;
            }

        // Browsing reuses one entry instead of adding one per folder visited. With five folders,
        // opening /a adds a sixth; going on to /a/b rewrites the sixth and the count stays at six.
        if (! folders.isEmpty() && folders.getReference (folders.size() - 1).addedByBrowsing && fromBrowsing)
        {
            auto& last = folders.getReference (folders.size() - 1);
            last.path = path;
            last.label = folderLabel (path);
            fillFolderCombo (folders, folderList, false, false);
        }
        else
        {
            SaveFolderEntry entry;
            entry.kind = SaveFolderEntry::recentFolder;
            entry.path = path;
            entry.label = folderLabel (path);
            entry.addedByBrowsing = fromBrowsing;
            folders.add (entry);
            folderList.addItem (entry.label, folders.size());
        }

        // In both branches the path is now the last entry, so its id equals the number of folders.
        folderList.setSelectedId (folders.size(), notification);
    }

    void SaveDialogEx::fileClicked (const juce::File& file, const juce::MouseEvent&)
    {
        itemClickedInBrowser (file);
    }

    void SaveDialogEx::itemClickedInBrowser (const juce::File& file)
    {
        if (file.isDirectory())
        {
            // A single click makes the folder the target without notifying, so the browser does
            // not move into it. The name is cleared because it belonged to another choice.
            selectOrAddFolder (file.getFullPathName(), false, true);
            nameField.clear();
            return;
        }

        selectOrAddFolder (file.getParentDirectory().getFullPathName(), true, true);
        // The extension is dropped since getFullPath appends that of the selected type: clicking
        // "cat.jpg" proposes "cat".
        nameField.setText (file.getFileNameWithoutExtension(), false);
    }

    void SaveDialogEx::fileDoubleClicked (const juce::File& file)
    {
        if (file.isDirectory())
        {
            selectOrAddFolder (file.getFullPathName(), false, true);
            nameField.clear();
        }
    }

    void SaveDialogEx::browserRootChanged (const juce::File& newRoot)
    {
        // The browser has already moved, so the combo follows silently instead of sending it there
        // again.
        selectOrAddFolder (newRoot.getFullPathName(), false, true);
    }

    //==============================================================================
    void SaveDialogEx::buttonClicked (juce::Button* button)
    {
        // Abort stops the render at once and keeps the dialog open, whereas Cancel asks first and
        // then closes.
        if (button == &saveButton)
            savePressed();
        else if (button == &cancelButton)
            cancelPressed();
        else if (button == &abortButton)
            internals->cancelRendering();
    }

    void SaveDialogEx::comboBoxChanged (juce::ComboBox* box)
    {
        if (box == &typeList)
        {
            typeChanged();
        }
        else if (box == &folderList)
        {
            const auto folder = getSelectedFolder();
            // A remembered folder may no longer exist; the browser then stays where it is, and
            // savePressed refuses the folder. The root is compared to avoid setting it again when
            // the change came from browsing.
            if (folder.isNotEmpty() && juce::File (folder).isDirectory() && browser->getRoot() != juce::File (folder))
                browser->setRoot (juce::File (folder));
        }
    }

    void SaveDialogEx::textEditorReturnKeyPressed (juce::TextEditor&)   { savePressed(); }
    void SaveDialogEx::textEditorEscapeKeyPressed (juce::TextEditor&)   { cancelPressed(); }

    // Folders selected silently and type changes made while the browser was hidden have not
    // reached it, so root and listing are brought up to date on opening.
    void SaveDialogEx::expanderStateChanged (ExpanderButton*)
    {
        browserFrame.setVisible (expander.isExpanded());

        if (browserFrame.isVisible())
        {
            const auto folder = getSelectedFolder();
            if (folder.isNotEmpty() && juce::File (folder).isDirectory())
                browser->setRoot (juce::File (folder));
            browser->refresh();
        }

        layOut();
    }

    void SaveDialogEx::mouseUp (const juce::MouseEvent& e)
    {
        // The dialog also receives its own mouse events here, so the source has to be checked.
        if (e.eventComponent == &inputSizeNotice && inputSizeNotice.isEnabled())
            internals->renderFullSize (true);
    }

    //==============================================================================
    void SaveDialogEx::getCurrentOptions (ImageSaveOptions& options)
    {
        if (currentPage != nullptr)
            currentPage->getOptions (options);
    }

    IImageSaver* SaveDialogEx::getImageSaver()
    {
        // unique_ptr clears its pointer before it deletes the object, so a call arriving while the
        // internals are being destroyed gets null.
        return internals != nullptr ? internals->getImageSaver() : nullptr;
    }

    void SaveDialogEx::pageSizeChanged (FormatOptionPage*)
    {
        // Pages may report a new height while the constructor restores their settings; the
        // typeChanged at its end lays them out anyway.
        if (built)
            layOut();
    }

    bool SaveDialogEx::hasSourceProfile()
    {
        return (flags & hasOwnProfile) != 0;
    }

    juce::String SaveDialogEx::getSourceProfileName()
    {
        // Any missing link, be it object, source filter or profile, gives an empty name.
        // hasSourceProfile answers from the caller's flag instead, so the two do not depend on
        // each other.
        auto* source = object != nullptr ? object->getSourceFilter() : nullptr;
        auto* profile = source != nullptr ? source->getInputProfile() : nullptr;
        return profile != nullptr ? profile->getDescription() : juce::String();
    }
}
