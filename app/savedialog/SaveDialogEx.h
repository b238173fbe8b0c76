#pragma once

#include "app/savedialog/ExpanderButton.h"
#include "app/savedialog/FormatOptionPage.h"
#include "app/savedialog/ImageOutputSelectorWidget.h"
#include "app/savedialog/SaveDialogExInternals.h"
#include "app/savedialog/SaveDialogExPersistence.h"
#include "foundation/FileTypeFilterList.h"
#include "shell/lookandfeel/MarvekLookAndFeel.h"

namespace quill
{
    class Object;

    /** The look of the save dialog's file browser: the program's, with the browser's own
        file-name box hidden, since the dialog has its name field above it. Its texts use the
        default look and feel's typefaces. */
    class SaveBrowserLookAndFeel : public MarvekLookAndFeel
    {
    public:
        juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

        void layoutFileBrowserComponent (juce::FileBrowserComponent& browser, juce::DirectoryContentsDisplayComponent* list,
                                         juce::FilePreviewComponent* preview, juce::ComboBox* pathBox,
                                         juce::TextEditor* fileNameBox, juce::Button* goUpButton) override;
    };

    //==============================================================================
    /** The modal "Save" dialog of the save-as command: the file's name, its folder (a short list
        or a file browser), its type with the type's option page, and whether the preview or the
        full-size rendering is written; either is rendered on demand. runSaveDialog shows it.

        The content is 600 pixels wide and contentHeight high; its rows follow each other with
        only the visible ones taking room, and every change of what is visible lays it out again
        and resizes its window (contentHeight + 30 high). Message thread.
    */
    class SaveDialogEx : public juce::Component,
                         private juce::Button::Listener,
                         private juce::ComboBox::Listener,
                         private juce::TextEditor::Listener,
                         public IFormatPageHolder,
                         private juce::FileBrowserListener,
                         private IExpanderButtonListener,
                         private juce::Timer
    {
    public:
        /** Caller flags. */
        enum Flags
        {
            objectBeingSaved = 1,
            smallerThanInput = 2,   ///< the image is smaller than the object's input image
            imageIsPreview   = 4,
            hasOwnProfile    = 8    ///< the object's image has its own colour profile
        };

        static constexpr int contentWidth = 600;

        /** Builds the dialog for the types (copied), the caller's flags, the object's input size
            and the object (not owned); renders through the service (not owned). */
        SaveDialogEx (const FileTypeFilterList& fileTypes, int flags, juce::Point<int> inputSize,
                      Object* object, IOutputRenderService& renderService);
        ~SaveDialogEx() override;

        //==============================================================================
        /** Selects (or adds) the file's folder and the last type whose pattern holds its
            extension, and puts its name without extension into the name field. */
        void setInitialFile (const juce::String& fileName);
        /** Selects a type by index (0 for -1) and applies it. */
        void selectType (int typeIndex);
        /** Applies the selected type: browser filter, page, output selector, layout. */
        void typeChanged();

        /** Hands the source image to the internals when the first timer turn comes. */
        void setSourceImage (std::unique_ptr<XImage> image, int mode);
        /** Starts the 50 ms timer that focuses the name field and hands the image over. */
        void startFirstShowTimer()                      { startTimer (50); }

        /** The "Save" button's checks; closes with 1 when they pass. */
        void savePressed();
        /** The "Cancel" button (asks first while rendering). */
        void cancelPressed();

        /** True once the dialog has closed itself, with the result it closed with. */
        bool hasClosed() const noexcept                 { return closed; }
        int getResult() const noexcept                  { return result; }

        //==============================================================================
        // What the caller reads after a save.
        juce::String getFullPath() const;
        int getSelectedTypeIndex() const                { return typeList.getSelectedId() - 1; }
        FormatOptionPage* getCurrentPage() const noexcept   { return currentPage; }
        std::unique_ptr<XImage> takeChosenImage()       { return std::move (chosenImage); }
        bool isFullSizeChosen() const;
        const SaveFolderList& getFolders() const noexcept   { return folders; }
        /** The path of the selected folder entry, empty when none is selected. */
        juce::String getSelectedFolder() const;

        //==============================================================================
        // For the internals.
        int getFlags() const noexcept                   { return flags; }
        juce::Point<int> getInputSize() const noexcept  { return inputSize; }
        Object* getObject() const noexcept              { return object; }
        ImageOutputSelectorWidget& getOutputSelector() noexcept { return outputSelector; }
        /** Shows or hides the progress row and disables or enables the rest. */
        void setRenderingState (bool on, const juce::String& message);
        /** The text the progress bar shows while rendering. */
        const juce::String& getRenderingMessage() const noexcept   { return renderingMessage; }
        SaveDialogExInternals& getInternals() noexcept  { return *internals; }

        // IFormatPageHolder
        void getCurrentOptions (ImageSaveOptions& options) override;
        IImageSaver* getImageSaver() override;
        void pageSizeChanged (FormatOptionPage* page) override;
        bool hasSourceProfile() override;
        juce::String getSourceProfileName() override;

        //==============================================================================
        int getContentHeight() const noexcept           { return contentHeight; }
        /** Lays the rows out and resizes the dialog and its window. */
        void layOut();
        void resized() override;
        void visibilityChanged() override;

        // The parts tests look at.
        juce::TextEditor& getNameField() noexcept       { return nameField; }
        juce::ComboBox& getFolderList() noexcept        { return folderList; }
        juce::ComboBox& getTypeList() noexcept          { return typeList; }
        ExpanderButton& getExpander() noexcept          { return expander; }
        juce::FileBrowserComponent& getBrowser() noexcept { return *browser; }
        juce::Component& getBrowserFrame() noexcept     { return browserFrame; }
        juce::Label& getPreviewNotice() noexcept        { return previewNotice; }
        juce::Label& getInputSizeNotice() noexcept      { return inputSizeNotice; }
        juce::TextButton& getSaveButton() noexcept      { return saveButton; }
        juce::TextButton& getCancelButton() noexcept    { return cancelButton; }
        juce::TextButton& getAbortButton() noexcept     { return abortButton; }
        juce::ProgressBar& getProgressBar() noexcept    { return *progressBar; }
        FormatOptionPage& getPage (int index) const     { return *pages.getUnchecked (index); }
        int getNumPages() const noexcept                { return pages.size(); }

        /** A click in the browser: a folder is selected in "Where:" (added when missing) and the
            name cleared; a file's folder is selected and shown, and its name fills the name field. */
        void itemClickedInBrowser (const juce::File& file);

        /** Selects the folder in "Where:" or adds it (replacing a folder browsed to before). */
        void selectOrAddFolder (const juce::String& path, bool notify, bool fromBrowsing);

        /** The characters a file name may not hold. */
        static constexpr const char* illegalCharacters = "\"#@,;:<>*^|?\\/";
        static constexpr int maxNameLength = 128;
        /** The name without the illegal characters, cut to 128 characters. */
        static juce::String makeLegalName (const juce::String& name);

    private:
        void buttonClicked (juce::Button* button) override;
        void comboBoxChanged (juce::ComboBox* box) override;
        void textEditorReturnKeyPressed (juce::TextEditor&) override;
        void textEditorEscapeKeyPressed (juce::TextEditor&) override;
        void selectionChanged() override {}
        void fileClicked (const juce::File& file, const juce::MouseEvent&) override;
        void fileDoubleClicked (const juce::File& file) override;
        void browserRootChanged (const juce::File& newRoot) override;
        void expanderStateChanged (ExpanderButton*) override;
        void timerCallback() override;
        void mouseUp (const juce::MouseEvent& e) override;

        FormatOptionPage* findPage (const juce::String& extension) const;
        juce::String getSelectedExtension() const;
        void closeWith (int code);
        void refuse (const juce::String& message, int iconType = 1);
        void focusName();

        FileTypeFilterList fileTypes;
        const int flags;
        const juce::Point<int> inputSize;
        Object* const object;

        SaveFolderList folders;
        juce::OwnedArray<FormatOptionPage> pages;
        FormatOptionPage* currentPage = nullptr;
        std::unique_ptr<SaveDialogExInternals> internals;
        std::unique_ptr<XImage> chosenImage, pendingImage;
        int pendingMode = 0;
        int contentHeight = 0;
        bool firstShow = true, built = false, closed = false, layingOut = false;
        int result = 0;
        juce::String renderingMessage;

        juce::Label nameLabel, whereLabel, typeLabel, previewNotice, inputSizeNotice;
        juce::TextEditor nameField;
        ExpanderButton expander;
        juce::ComboBox folderList, typeList;
        juce::Component browserFrame;
        SaveBrowserLookAndFeel browserLookAndFeel;
        std::unique_ptr<juce::FileBrowserComponent> browser;
        ImageOutputSelectorWidget outputSelector;
        std::unique_ptr<juce::ProgressBar> progressBar;
        juce::TextButton abortButton, saveButton, cancelButton;
        juce::Component pageArea;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveDialogEx)
    };
}
