/*
 * Runs the save dialog from the caller's proposal to the user's result, and turns filter text into
 * the list of types on offer. runSaveDialog picks the types and the render service, primes the
 * dialog with file, type and image, and blocks in the modal loop until it ends. The outputs are
 * read after the loop but before the dialog is destroyed, and only for result 1. Scopes are nested
 * so that the window goes before the dialog, and the dialog before a render service created here.
 */
#include "app/savedialog/RunSaveDialog.h"
#include "app/savedialog/SaveDialogEx.h"
#include "foundation/DialogService.h"
#include "model/PreviewRendering.h"
#include "shell/services/ImageFileTypes.h"

namespace quill
{
    namespace
    {
        /** The dialog's window: title bar and border take the 30 pixels above the content; the
            close button (and Escape) is the dialog's "Cancel". */
        class SaveDialogWindow : public juce::DialogWindow
        {
        public:
            explicit SaveDialogWindow (SaveDialogEx& d)
                : juce::DialogWindow (TRANS ("Save"), juce::Colours::lightgrey, true, true), dialog (d)
            {
                setUsingNativeTitleBar (false);
                // The layOut method of the dialog adds a fixed 30 pixels to its content height for
                // this bar and the border, so the two numbers must change together.
                setTitleBarHeight (28);
                setResizable (false, false);
                // The dialog stays owned by runSaveDialog. The window takes its size from the
                // content here, so the dialog has to be laid out before.
                setContentNonOwned (&dialog, true);
                centreAroundComponent (getMainWindow(), getWidth(), getHeight());
            }

            void closeButtonPressed() override      { dialog.cancelPressed(); }

        private:
            SaveDialogEx& dialog;
        };

    }

    // Tokens between the bars are read in pairs, except that a token starting with '*' or standing
    // last is an entry by itself. "JPEG|*.jpg;*.jpeg|*.png" gives JPEG with two patterns, then
    // "*.png" without a description.
    FileTypeFilterList parseFileTypeFilterText (const juce::String& text)
    {
        FileTypeFilterList list;
        auto tokens = juce::StringArray::fromTokens (text, "|", {});

        for (int i = 0; i < tokens.size(); ++i)
        {
            const auto& token = tokens[i];

            if (token.startsWithChar ('*') || i + 1 >= tokens.size())
            {
                list.add ({}, token);   // patterns without a description
                continue;
            }

            auto patterns = juce::StringArray::fromTokens (tokens[i + 1], ";", {});
            patterns.removeEmptyStrings();

            // With no patterns left, patterns[0] is an empty string, because StringArray returns
            // one for an index out of range.
            if (patterns.size() < 2)
                list.add (token, patterns[0]);
            else
                list.add (token, patterns[0], patterns[1]);

            // The list adds at most two patterns at once; the entry is ours to extend.
            for (int p = 2; p < patterns.size(); ++p)
                const_cast<FileTypeFilter&> (list[list.size() - 1]).patterns.add (patterns[p]);

            // The next token was used up as this entry's patterns.
            ++i;
        }

        return list;
    }

    FileTypeFilterList getSaveFileTypes()
    {
        auto* fileTypes = ImageFileTypes::get();
        return parseFileTypeFilterText (fileTypes != nullptr ? fileTypes->getImageFileFilters (ImageFileTypeFlags::saving, false, nullptr, true)
                                                             : juce::String());
    }

    bool runSaveDialog (juce::String& fileName, ImageSaveOptions& options, std::unique_ptr<XImage>& image,
                        int& typeIndex, bool& fullSizeChosen, const FileTypeFilterList* fileTypes,
                        std::unique_ptr<XImage> sourceImage, int mode, int flags, juce::Point<int> inputSize,
                        Object* object, Variation* variation, IOutputRenderService* renderService)
    {
        const auto types = fileTypes != nullptr ? *fileTypes : getSaveFileTypes();

        std::unique_ptr<IOutputRenderService> ownService;
        if (renderService == nullptr)
        {
            ownService = std::make_unique<RenderQueueOutputService> (variation);
            renderService = ownService.get();
        }

        if (mode == 1)
            flags |= SaveDialogEx::imageIsPreview;

        int code = 0;
        {
            auto dialog = std::make_unique<SaveDialogEx> (types, flags, inputSize, object, *renderService);

            // A proposed file decides the type by its extension, so typeIndex counts only without
            // one.
            if (fileName.isNotEmpty())
                dialog->setInitialFile (fileName);
            else
                dialog->selectType (typeIndex);

            dialog->layOut();
            dialog->setSourceImage (std::move (sourceImage), mode);
            dialog->startFirstShowTimer();

            {
                SaveDialogWindow window (*dialog);
                const int shown = getDialogService().runModalWindow (window, TRANS ("Save"), dialog.get());
                // The dialog's own answer wins; the loop's return value is used when it ended
                // without closeWith.
                code = dialog->hasClosed() ? dialog->getResult() : shown;
                window.clearContentComponent();
            }

            if (code == 1)
            {
                fileName = dialog->getFullPath();

                if (auto* page = dialog->getCurrentPage())
                {
                    page->getOptions (options);
                    image = page->needsRenderedImage() ? dialog->takeChosenImage() : nullptr;
                }

                fullSizeChosen = dialog->isFullSizeChosen();
                typeIndex = dialog->getSelectedTypeIndex();

                auto& persistence = *SaveDialogExPersistence::getInstance();
                persistence.setLastSelected (dialog->getSelectedFolder());
                persistence.addRecentFolders (dialog->getFolders());
            }
        }

        // This happens after a cancel too, and only once the dialog and its renders are gone.
        if (mode == 0)
            if (auto* previews = PreviewRendering::get())
                previews->refreshPreview();

        return code == 1;
    }
}
