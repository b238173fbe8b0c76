/*
 * Runs the modal editor for a category's name and thumbnail. The two functions at the end create
 * the dialog on the stack, fill it with setValues, run it, and read it back only after OK. The
 * dialog works on its own copy of the thumbnail, and the viewer merely points at that copy, so the
 * viewer has to be detached before the copy is replaced or freed.
 */
#include "ui/stylebrowser/ChildCategoryDialog.h"
#include "foundation/DialogService.h"
#include "foundation/ImageFile.h"
#include "kernels/GeometricKernels.h"

namespace quill
{
    namespace
    {
        // Shared by the whole program run and advanced each time the new-category dialog opens,
        // even if the user then cancels.
        int nextCategoryNumber = 1;

        /** Runs the dialog as a modal window of the program; true for OK. */
        bool runDialog (ChildCategoryDialog& dialog)
        {
            juce::DialogWindow::LaunchOptions options;
            // The dialog lives on the caller's stack, so the window must not delete it.
            options.content.setNonOwned (&dialog);
            options.dialogTitle = "Category editor";
            options.dialogBackgroundColour = juce::Colour (0xFFD3D3D3);
            options.escapeKeyTriggersCloseButton = true;
            options.resizable = false;
            options.componentToCentreAround = getMainWindow();
            // 1 is what the OK button passes to exitParentDialog; any other result, such as 0 from
            // Cancel, counts as not confirmed.
            return getDialogService().runModalDialog (options) == 1;
        }
    }

    int getNextCategoryNumber()    { return nextCategoryNumber; }

    ChildCategoryDialog::ChildCategoryDialog()
    {
        for (auto* c : std::initializer_list<juce::Component*> { &nameLabel, &nameField, &emptyTextLabel, &emptyTextField,
                                                                 &systemToggle, &thumbnailToggle, &browse, &viewerFrame,
                                                                 &rootToggle, &ok, &cancel })
            addAndMakeVisible (c);

        // Hidden fields still take part in setValues and readValues, so the empty text and the
        // root and system flags come back as they were given. The thumbnail toggle is what shows
        // the browse button and the viewer frame.
        emptyTextLabel.setVisible (false);
        emptyTextField.setVisible (false);
        systemToggle.setVisible (false);
        rootToggle.setVisible (false);
        browse.setVisible (false);
        viewerFrame.setVisible (false);

        thumbnailToggle.addListener (this);
        browse.addListener (this);
        ok.addListener (this);
        cancel.addListener (this);
        ok.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
        cancel.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));

        nameField.setExplicitFocusOrder (1);
        nameField.setWantsKeyboardFocus (true);
    }

    ChildCategoryDialog::~ChildCategoryDialog()
    {
        // Lets go of the thumbnail first, so the order in which the members are destroyed does not
        // matter.
        viewer.setBackgroundImage (nullptr, false, 0, false);
    }

    void ChildCategoryDialog::setValues (const juce::String& name, const juce::String& emptyText, bool isRoot, bool rootEnabled,
                                         bool isSystem, const XImage* image)
    {
        nameField.setText (name, false);
        nameField.selectAll();
        rootToggle.setToggleState (isRoot, juce::dontSendNotification);
        rootToggle.setEnabled (rootEnabled);
        systemToggle.setToggleState (isSystem, juce::dontSendNotification);
        emptyTextField.setText (emptyText, false);
        // A copy, so the caller's picture is neither changed nor needed after the call.
        thumbnail = image != nullptr ? XImage::copy (image, nullptr) : nullptr;
        if (thumbnail != nullptr)
        {
            showThumbnail();
            // Fitting is left to resized, which knows when the viewer has a size. It must be
            // requested before the toggle is set, because that already leads to a layout.
            fitPending = true;
        }
        // Runs buttonClicked at once, but only if the state really changes. The browse button and
        // the layout are therefore set explicitly below as well.
        thumbnailToggle.setToggleState (thumbnail != nullptr, juce::sendNotificationSync);
        browse.setVisible (thumbnail != nullptr);
        resized();
    }

    void ChildCategoryDialog::readValues (juce::String& name, juce::String& emptyText, bool& isRoot, bool& isSystem,
                                          std::unique_ptr<XImage>& thumbnailOut) const
    {
        name = nameField.getText();
        isRoot = rootToggle.getToggleState();
        // The caller gets its own copy, which survives the dialog; null when there is no
        // thumbnail, for instance after the toggle was switched off.
        thumbnailOut = thumbnail != nullptr ? XImage::copy (thumbnail.get(), nullptr) : nullptr;
        emptyText = emptyTextField.getText();
        isSystem = systemToggle.getToggleState();
    }

    void ChildCategoryDialog::showThumbnail()
    {
        viewer.setBackgroundImage (thumbnail.get(), false, 0, false);
    }

    bool ChildCategoryDialog::takeThumbnailFrom (const juce::File& file)
    {
        std::unique_ptr<XImage> loaded;
        // Zero means success. Every failure returns before anything is replaced, so the previous
        // thumbnail stays in place and on display.
        if (loadImageFile (file.getFullPathName(), loaded) != 0 || loaded == nullptr)
            return false;
        std::unique_ptr<XImage> small;
        if (createThumbnail (loaded.get(), 200, small, nullptr) != 0 || small == nullptr)
            return false;

        // The next line frees the old picture, so the viewer has to stop pointing at it first.
        viewer.setBackgroundImage (nullptr, false, 0, false);
        thumbnail = std::move (small);
        showThumbnail();
        viewer.fitToWindow();
        return true;
    }

    void ChildCategoryDialog::browseForThumbnail()
    {
        juce::File chosen;
        if (getDialogService().chooseFileToOpen (TRANS ("Select an image for use as the thumbnail in the style browser"), {}, "*.jpg", chosen))
            takeThumbnailFrom (chosen);
    }

    void ChildCategoryDialog::buttonClicked (juce::Button* button)
    {
        if (button == &thumbnailToggle)
        {
            const bool on = thumbnailToggle.getToggleState();
            browse.setVisible (on);
            viewerFrame.setVisible (on);
            resized();
            // There is a window only while the dialog runs. When setValues flips the toggle
            // beforehand, none is found and showEditCategoryDialog sets the height itself.
            if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
                window->setContentComponentSize (getWidth(), getWantedHeight());
            if (! on)
            {
                // Detached before the reset frees the picture. Switching off discards the
                // thumbnail, so switching on again begins with an empty frame.
                viewer.setBackgroundImage (nullptr, false, 0, false);
                thumbnail.reset();
            }
        }
        else if (button == &browse)
        {
            browseForThumbnail();
        }
        else if (button == &ok || button == &cancel)
        {
            exitParentDialog (*this, button == &ok ? 1 : 0);
        }
    }

    void ChildCategoryDialog::paint (juce::Graphics&)
    {
        // A component can take the keyboard focus only once it is on screen, hence the first
        // paint. The flag keeps later repaints from pulling the focus back to the name.
        if (firstPaint)
        {
            firstPaint = false;
            if (isShowing())
                nameField.grabKeyboardFocus();
        }
    }

    void ChildCategoryDialog::resized()
    {
        const int w = getWidth();
        nameLabel.setBounds (5, 5, 200, 21);
        nameField.setBounds (210, 5, 150, 21);
        rootToggle.setBounds (5, 31, 214, 21);
        thumbnailToggle.setBounds (5, 57, 214, 21);
        browse.setBounds (225, 57, 150, 21);
        // The buttons follow the last visible part: at 83 + 10 = 93 without the frame, at 283 + 10
        // = 293 with it. At a width of 380 the frame starts at x = 90 and OK at 87.
        int y = 83;
        if (viewerFrame.isVisible())
        {
            viewerFrame.setBounds ((w - 200) / 2, 83, 200, 200);
            y = 283;
        }
        ok.setBounds ((w - 205) / 2, y + 10, 100, 21);
        cancel.setBounds (ok.getX() + 105, y + 10, 100, 21);
        // Fits once per request, as soon as the frame is visible and the viewer has a width; later
        // layouts leave the user's zoom alone.
        if (fitPending && viewerFrame.isVisible() && viewer.getWidth() > 0)
        {
            fitPending = false;
            viewer.fitToWindow();
        }
    }

    //==============================================================================
    bool showNewCategoryDialog (juce::String& nameOut, juce::String& emptyText, bool& isRoot, bool& isSystem,
                                std::unique_ptr<XImage>& thumbnail)
    {
        ChildCategoryDialog dialog;
        dialog.setSize (380, 130);
        // Whatever name the caller passed is replaced, also when the dialog is cancelled; the
        // first call yields "User category 1" before translation. The other arguments change only
        // on OK.
        nameOut = TRANS ("User category %d").replace ("%d", juce::String (nextCategoryNumber++));
        dialog.setValues (nameOut, emptyText, isRoot, true, isSystem, thumbnail.get());
        if (! runDialog (dialog))
            return false;
        dialog.readValues (nameOut, emptyText, isRoot, isSystem, thumbnail);
        return true;
    }

    bool showEditCategoryDialog (juce::String& name, juce::String& emptyText, bool& isRoot, bool& isSystem,
                                 std::unique_ptr<XImage>& thumbnail)
    {
        ChildCategoryDialog dialog;
        dialog.setSize (380, 130);
        // The root toggle is enabled only for a category that is not the root.
        dialog.setValues (name, emptyText, isRoot, ! isRoot, isSystem, thumbnail.get());
        // The wanted height can be asked only after setValues, which decides whether the viewer
        // frame is visible.
        dialog.setSize (380, dialog.getWantedHeight());
        if (! runDialog (dialog))
            return false;
        dialog.readValues (name, emptyText, isRoot, isSystem, thumbnail);
        return true;
    }
}
