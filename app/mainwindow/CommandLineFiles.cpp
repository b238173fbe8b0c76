/*
 * Turns a text from the command line into an opened project or an added image. A text is cleaned
 * and checked first; a project then opens at once, while an image passes a readability check and
 * the question whether to replace the project, reload or add. The boolean answers differ in
 * meaning: openFileFromCommandLine says whether the text was dealt with, even if nothing was
 * added, and askReplaceOrAdd says whether the caller must stop.
 */
#include "app/mainwindow/CommandLineFiles.h"
#include "foundation/ImageLoadingCtx.h"
#include "app/mainwindow/QuillContentComponent.h"
#include "shell/dialogs/OptionDialog.h"
#include "document/Object2D.h"
#include "document/ObjectVisitors.h"
#include "document/Project.h"
#include "foundation/MessageBoxes.h"
#include "graph/RenderSuspendGuard.h"
#include "model/ProjectStateSaver.h"
#include <optional>

namespace quill
{
    bool CommandLineFiles::openFileFromCommandLine (const juce::String& givenText, bool several)
    {
        auto text = givenText.trim();
        // The length test keeps a lone quote from counting as both marks. A quoted a.png has 7
        // characters, and substring (1, 6) leaves the 5 inside.
        if (text.length() >= 2 && text.startsWithChar ('"') && text.endsWithChar ('"'))
            text = text.substring (1, text.length() - 1);
        // Tested before the juce::File is made, because that constructor expects an absolute path.
        if (text.isEmpty() || ! juce::File::isAbsolutePath (text))
            return false;

        const juce::File file (text);
        if (! file.existsAsFile())
            return false;
        const auto extension = file.getFileExtension();
        if (extension.equalsIgnoreCase (".prj"))
        {
            content.openProject (file, true);
            return true;
        }

        // The types of the open dialogs decide; the extension's case does not matter (as for drops).
        const auto types = QuillContentComponent::buildImageFileTypes (ImageFileTypeFlags::imageKinds, true, false);
        if (! QuillContentComponent::listsExtension (types, extension))
            return false;

        // Done before the file is read, so the tab stays switched even when the image turns out to
        // be unreadable.
        if (content.getLayoutMode() == QuillContentComponent::LayoutMode::standard && content.getCurrentTab() != EditorTab::compositing)
            content.setCurrentEditorTab (EditorTab::compositing);

        // Each path below that ends without a new object must call setNoChange on this step.
        ProjectStateSaver step (TRANS ("Add New Image"));
        // The queue refuses requests while blocked, so the preview is asked for after the block.
        auto block = std::make_optional<RenderBlockGuard>();

        // Replacing the project comes after the file is known to be readable; the check's picture
        // is the one the opening adds (one decode).
        ImageLoadingCtx loadingContext;
        if (! content.checkImageFileReadable (file.getFullPathName()))
        {
            // Still true, since the text did name an image file; false is kept for texts that are
            // not taken up at all.
            step.setNoChange();
            return true;
        }

        if (askReplaceOrAdd (file.getFullPathName(), several))
        {
            step.setNoChange();
            return true;
        }

        Object* object = nullptr;
        try
        {
            object = content.openImage (file.getFullPathName(), true, file.getFileNameWithoutExtension(), nullptr, {},
                                        QuillContentComponent::fromCommandLine);
        }
        catch (const LoadingAbortedException&)
        {
            // An abort ends quietly, whereas an invalid file is reported to the user.
            step.setNoChange();
            return true;
        }
        catch (const InvalidFileException&)
        {
            showMessageBox (juce::MessageBoxIconType::WarningIcon, productName,
                            TRANS ("The selected file cannot be loaded. Please choose another file."));
            step.setNoChange();
            return true;
        }
        if (object == nullptr)
            step.setNoChange();
        else
            object->setOpenedFromCommandLine (true);
        // Ended by hand because the guard would otherwise last until the function returns, past
        // the preview request. The early returns leave it to the destructor.
        block.reset();
        content.refreshPreview();
        return true;
    }

    bool CommandLineFiles::openPendingFiles()
    {
        // Copied and emptied first, so a text that arrives while a file is being opened waits for
        // the next call and does not disturb this loop.
        const auto texts = pending;
        pending.clear();
        bool handled = false;
        // The call stands left of the || so that it runs for each text: with the results false,
        // true, false all three are tried and the answer is true.
        for (const auto& text : texts)
            handled = openFileFromCommandLine (text, texts.size() > 1) || handled;
        return handled;
    }

    bool CommandLineFiles::askReplaceOrAdd (const juce::String& path, bool several)
    {
        // Files that come together are added without a question, and without a search for one that
        // is already open.
        if (several)
            return false;
        auto* project = content.getProject();
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        if (variation == nullptr)
            return false;

        juce::Array<Object2D*> objects;
        variation->gatherObjects2D (objects, ObjectKind::image);
        bool onlyPlaceholders = true;
        for (auto* o : objects)
            onlyPlaceholders = onlyPlaceholders && o->isEmptyImagePlaceholder();
        // Empty placeholders do not count as open images, but a single real image among them is
        // enough to go on.
        if (objects.isEmpty() || onlyPlaceholders)
            return false;

        // Only objects marked by an earlier command-line opening match; the same file loaded
        // another way leads on to the choice below.
        for (auto* o : objects)
            if (o->isOpenedFromCommandLine() && o->getFilePath().equalsIgnoreCase (path))
            {
                o->invalidateSource();
                content.refreshPreview();
                return true;   // reloaded: nothing is added
            }

        // 1 replaces the project, 2 adds to it. Outside the standard layout no dialog runs and the
        // 1 stands.
        int choice = 1;
        if (content.getLayoutMode() == QuillContentComponent::LayoutMode::standard)
        {
            const OptionEntry options[] = { { TRANS ("Close current project and create a new project"), 1 },
                                            { TRANS ("Add image as a new object"), 2 } };
            if (! runOptionDialog (productName, options, 2, 1, choice, optionDialogOfferCancel,
                                   TRANS ("There are open images. Please select one of the following options:")))
                return true;
        }
        if (choice != 1)
            return false;
        // A new project that did not come about ends the request just as a cancelled dialog does.
        if (! content.newProject (true, false))
            return true;
        // Asked for again, since the pointers gathered above belong to the project that was open
        // before.
        if (auto* current = content.getProject())
            current->setName (juce::File (path).getFileNameWithoutExtension());
        content.updateWindowTitle();
        return false;
    }
}
