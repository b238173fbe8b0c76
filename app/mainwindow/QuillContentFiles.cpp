// The content component's commands that bring files into the document: the type list of the open
// dialogs, Load Image, adding image objects, opening projects, paste, drops and recent images.

#include "app/mainwindow/QuillContentComponent.h"
#include "foundation/FreeImageLoader.h"
#include "app/mainwindow/QuillMainWindow.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"
#include "core/Log.h"
#include "shell/services/AppEnvironment.h"
#include "shell/services/ReportError.h"
#include "shell/ClipboardImages.h"
#include "document/AutoSaveMgr.h"
#include "document/DocumentState.h"
#include "document/Object2D.h"
#include "document/ObjectResizing.h"
#include "document/ObjectVisitors.h"
#include "document/Project.h"
#include "document/SVGObject.h"
#include "document/ABRObject.h"
#include "graph/sources/ABRFile.h"
#include "document/StockImageTitles.h"
#include "document/undo/ProjectLevelUndo.h"
#include "foundation/DialogService.h"
#include "foundation/EmbeddedCache.h"
#include "foundation/FileFinder.h"
#include "foundation/ImageFile.h"
#include "foundation/ImageLoadingCtx.h"
#include "foundation/ScopedWaitCursor.h"
#include "foundation/MessageBoxes.h"
#include "graph/RenderSuspendGuard.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "graph/sources/SVGSourceFilter.h"
#include "psd/PSDFileLoader.h"
#include "model/ProjectStateSaver.h"
#include "stock/ui/FotoliaDownloads.h"
#include "ui/stylebrowser/SimpleGUI.h"
#include "ui/viewports/Viewport2D.h"

namespace quill
{
    namespace
    {
        // The text is kept as the untranslated key; warnCannotLoad runs it through TRANS when the
        // box is shown.
        const char* const cannotLoadText = "The selected file cannot be loaded. Please choose another file.";

        // The extension is given with its dot, as JUCE returns it, and case does not matter:
        // "a.PSD" matches ".psd". An empty path has no extension and so matches none of those
        // asked for here.
        bool hasExtension (const juce::String& path, const char* extension)
        {
            return juce::File (path).getFileExtension().equalsIgnoreCase (extension);
        }

        /** The stock-photo title of a downloaded image, else the file name without extension. */
        juce::String objectNameFor (const juce::File& file)
        {
            const auto title = StockImageTitles::titleOf (file);
            return title.isNotEmpty() ? title : file.getFileNameWithoutExtension();
        }

        void saveSettingsIfNeeded()
        {
            if (auto* settings = getAppProperties())
                settings->saveIfNeeded();
        }


        // For the catch blocks of the loading commands. It must run after the command's
        // ProjectStateSaver has gone out of scope, so that the step to take back is the failed
        // one. Declaring the saver inside the try block gives that order, as unwinding destroys it
        // before the handler runs. Without a live undo object nothing happens.
        void undoLastStep()
        {
            if (auto* undo = ProjectLevelUndo::getLiveInstance())
                undo->undoLastStep (false);
        }

        void warnCannotLoad()
        {
            showMessageBox (juce::MessageBoxIconType::WarningIcon, productName, TRANS (cannotLoadText));
        }

        // The project's picture files that are there but are no image that can be read (a text
        // file, a device): named, so that the user can put the right file in their place.
        void warnUnreadableImages (const juce::StringArray& paths)
        {
            juce::String text (TRANS ("Cannot load image."));
            text << "\n\n";
            for (const auto& path : paths)
                text << "\"" << path << "\"\n";
            text << "\n" << TRANS ("The file is not an image that can be read; its place in the project is shown blank.");
            showMessageBox (juce::MessageBoxIconType::WarningIcon, productName, text);
        }

        // The file and why it failed, as the readers logged it, so that the user can act on it.
        void warnLoadingError (const juce::String& path)
        {
            // An empty path leaves just the general sentence, since there is no file to name.
            auto text = TRANS ("There was an error while loading the selected image.");
            if (path.isNotEmpty())
            {
                // This is whatever was stored last, so a caller clears it with
                // setLastImageFileProblem before reading the file. Otherwise the box could give an
                // earlier file's reason for this one.
                const auto problem = getLastImageFileProblem();
                text << "\n" << juce::File::getCurrentWorkingDirectory().getChildFile (path).getFullPathName()
                     << " was not loaded: " << (problem.isNotEmpty() ? problem : juce::String ("it cannot be read")) << ".";
            }
            showMessageBox (juce::MessageBoxIconType::WarningIcon, TRANS ("Loading image"), text, TRANS ("OK"));
        }
    }

    //==============================================================================
    FileTypeFilterList QuillContentComponent::buildImageFileTypes (int flags, bool withExtras, bool includeProjects)
    {
        FileTypeFilterList list;
        // The image formats are the loader's own table: what is offered here is what it reads.
        addImageFileTypes (list);
        // PSD depends on its flag alone. SVG, brush files and the "All" entry need withExtras as
        // well.
        if ((flags & ImageFileTypeFlags::psd) != 0)
            list.add (TRANS ("PSD files(*.psd)"), "*.psd");

        if (withExtras)
        {
            if ((flags & ImageFileTypeFlags::svg) != 0)
                list.add (TRANS ("SVG files(.svg)"), "*.svg");
            // This flag works the other way round from its neighbours: brush files are listed
            // unless it is set.
            if ((flags & ImageFileTypeFlags::noBrushFiles) == 0)
                list.add (TRANS ("Photoshop brush files(.abr)"), "*.abr");
            if ((flags & ImageFileTypeFlags::allFormatsEntry) != 0)
            {
                // Collects the patterns of the entries added so far, for instance "*.psd;*.svg;".
                // The entry then goes in at index 0 and moves the others down by one, so a default
                // selection of 0 means "All" whenever that entry is present.
                juce::String all;
                for (int i = 0; i < list.size(); ++i)
                    for (const auto& pattern : list[i].patterns)
                        all << pattern << ";";
                list.insert (0, TRANS ("All graphics file formats"), all);
            }
        }

        // After the "All" entry was built, so that it never matches project files.
        if (includeProjects)
            list.add (TRANS ("Quillmont project files(.prj)"), "*.prj");
        return list;
    }

    bool QuillContentComponent::listsExtension (const FileTypeFilterList& types, const juce::String& extension)
    {
        // Turns away files without an extension and a lone dot, so at least one character must
        // follow the dot.
        if (! extension.startsWithChar ('.') || extension.length() < 2)
            return false;
        // The whole pattern has to match, ignoring case: ".PSD" finds "*.psd", while ".ps" does
        // not. A wildcard such as "*.*" would not match an ordinary extension here.
        for (int i = 0; i < types.size(); ++i)
            for (const auto& pattern : types[i].patterns)
                if (pattern.equalsIgnoreCase ("*" + extension))
                    return true;
        return false;
    }

    juce::String QuillContentComponent::getImageFileFilters (int flags, bool withExtras, juce::StringArray* list, bool includeProjects)
    {
        // Both results come from this one list, so the returned filter string and the entries in
        // the caller's array describe the same types. The array is appended to, not cleared first.
        const auto types = buildImageFileTypes (flags, withExtras, includeProjects);
        // The list form: one "description|patterns" text per entry, in order.
        if (list != nullptr)
            for (int i = 0; i < types.size(); ++i)
                list->add (types[i].description + "|" + types[i].getJoinedPatterns (";"));
        return types.getFilterString (true);
    }

    //==============================================================================
    juce::RecentlyOpenedFilesList& QuillContentComponent::getRecentProjects()
    {
        // The lambda runs on the first call only, so the stored list is read once; later calls
        // share the same object and see changes made by earlier ones.
        static juce::RecentlyOpenedFilesList* list = []
        {
            static juce::RecentlyOpenedFilesList l;   // the one list of the run
            // Set before restoring, because JUCE's list holds ten entries by default and trims
            // itself to its limit when it is restored. In the other order a stored list of 30
            // would come back as 10.
            l.setMaxNumberOfItems (50);
            l.restoreFromString (AppSettings::getString ("LastUsedProjects"));
            return &l;
        }();
        return *list;
    }

    void QuillContentComponent::saveRecentProjects()
    {
        // Writes the whole list, so it has to be called after a change to the list, as openProject
        // and forgetRecentProject do.
        AppSettings::set ("LastUsedProjects", getRecentProjects().toString());
        saveSettingsIfNeeded();
    }

    void QuillContentComponent::addRecentObject (const juce::String& path)
    {
        // A pasted picture has no path and so leaves no entry in the list.
        if (path.isEmpty())
            return;
        getRecentImages().addFile (juce::File (path));
        AppSettings::set ("LastUsedObjects", getRecentImages().toString());
        if (auto* settings = getAppProperties())
            settings->save();
    }

    //==============================================================================
    bool QuillContentComponent::loadImage()
    {
        RenderSuspendGuard suspension (false, true);
        auto* viewport = getViewport2D();
        // Switches the viewport's mouse clicks off for the whole command. The destructor switches
        // them on again however the function is left, by a cancelled dialog, an early return or an
        // exception. It sets both flags to true whatever they were before, and a missing viewport
        // is simply skipped.
        struct Interactive
        {
            explicit Interactive (Viewport2D* v) : viewport (v)   { if (viewport != nullptr) viewport->setInterceptsMouseClicks (false, false); }
            ~Interactive()                                        { if (viewport != nullptr) viewport->setInterceptsMouseClicks (true, true); }
            Viewport2D* viewport;
        } nonInteractive (viewport);

        // Holds the full path of the image chosen last, not just its folder, as the line that
        // stores it further down shows.
        const auto directory = AppSettings::getString ("imagedirectory");
        const auto extension = AppSettings::getString ("imageext");
        const auto types = buildImageFileTypes (ImageFileTypeFlags::loadImage, true, true);

        // The entry to preselect: the last one that lists the stored extension (as written).
        int preselected = 0;
        // Goes from the last entry to the first because an "All" entry at index 0 contains the
        // other patterns too. With ".psd" stored, the PSD entry is met first and wins; an upward
        // search would stop at "All". If nothing matches, or the setting asks for all formats,
        // index 0 stays.
        if (! AppSettings::getBool ("alwaysuseallfileformats", false) && extension.isNotEmpty())
            for (int i = types.size(); --i >= 0;)
                if (types[i].getJoinedPatterns (";").contains (extension))
                {
                    preselected = i;
                    break;
                }

        juce::File file;
        // Asks again until an existing file is chosen; cancelling the dialog is the way out
        // without one. A folder does not count as an existing file.
        for (;;)
        {
            if (! getDialogService().chooseFileToOpenFromTypes (TRANS ("Choose an image file"),
                                                                 directory.isNotEmpty() ? juce::File (directory) : juce::File(),
                                                                 types, preselected, file))
                return false;
            if (file.existsAsFile())
                break;
            reportError (0, this, ResultCode::doesNotExist, TRANS ("The specified file does not exist. Please choose another file."));
        }

        // Projects leave before the image settings, the render block and the undo step are
        // touched, so opening one does not change the remembered image path or extension.
        if (hasExtension (file.getFullPathName(), ".prj"))
        {
            openProject (file, true);
            // openProject reports no result, so true says only that the choice was passed on, even
            // if the user then keeps the current project.
            return true;
        }

        // Held in an optional so that it can be ended by hand before the refresh below, while the
        // early return and exceptions still end it through the destructor.
        std::optional<RenderBlockGuard> block (std::in_place);
        AppSettings::set ("imagedirectory", file.getFullPathName());
        AppSettings::set ("imageext", file.getFileExtension());
        try
        {
            ProjectStateSaver step (TRANS ("Add New Image"));
            auto* object = openImage (file.getFullPathName(), true, objectNameFor (file), nullptr, {}, 0);
            if (object == nullptr)
            {
                // No object came back, so the step is marked as holding no change and does not
                // stand in the history as an empty "Add New Image".
                step.setNoChange();
                return false;
            }
        }
        catch (const LoadingAbortedException&)
        {
            // Thrown when the user declines the resize question, at which point the object is
            // already in the variation and active. Undoing the step takes it out again.
            undoLastStep();
        }
        catch (const InvalidFileException&)
        {
            warnCannotLoad();
            undoLastStep();
        }
        // The block must be gone before the preview is refreshed; left to the destructor it would
        // still be in force during that call.
        block.reset();
        refreshPreview();
        // Also reached after a caught exception, so true does not prove that an image was added.
        // False means that the dialog was cancelled or openImage returned null.
        return true;
    }

    bool QuillContentComponent::addStockImage()
    {
        if (layoutMode == LayoutMode::standard && standardGUI != nullptr && getCurrentTab() != EditorTab::compositing)
            setCurrentEditorTab (EditorTab::compositing);
        // The two flags carry the outcome out of the callback and past the end of the saver's
        // scope, where the undo has to happen.
        bool added = false, aborted = false;
        {
            ProjectStateSaver step (TRANS ("Add Fotolia Media Content"), true);
            added = fotolia::browseAndAddImage ([this, &aborted] (const juce::String& path, const juce::String& name) -> Object*
            {
                // Exceptions end inside the callback and become a null result plus the aborted
                // flag, so none of these two kinds travels through the stock browser's code.
                try
                {
                    return openImage (path, true, name, nullptr, {}, 0);
                }
                catch (const LoadingAbortedException&)
                {
                    aborted = true;
                }
                catch (const InvalidFileException&)
                {
                    warnCannotLoad();
                    aborted = true;
                }
                return nullptr;
            });
            // After an abort the step is kept on purpose: undoLastStep below needs it, and without
            // it would take back the user's previous step instead.
            if (! added && ! aborted)
                step.setNoChange();
        }
        // What a failed open left behind goes with its step.
        if (aborted)
            undoLastStep();
        if (added)
            refreshPreview();
        return added;
    }

    Object* QuillContentComponent::openImage (const juce::String& path, bool addAsNew, const juce::String& name,
                                              std::unique_ptr<XImage> image, ImageObjectFactory factory, int mode)
    {
        // Worked out once and handed on, so that the check and the adding treat the file as the
        // same kind.
        const auto kind = kindOfImageFile (path);
        // The check's picture (with its record and profile) is what the adding loads: one decode.
        ImageLoadingCtx loadingContext;
        if (layoutMode == LayoutMode::standard)
        {
            // A picture that does not read fails its load; a drawing that draws nothing loads,
            // and would become an object of no size that the canvas cannot be fitted to.
            if (kind == ImageFileKind::svg && ! checkImageFileReadable (path, kind))
                return nullptr;
            // Relies on the order of the EditorTab values: a tab after the style editor gives way
            // to compositing, while the style editor and the tabs before it stay. addImageObject
            // then updates the style editor if it is the one showing.
            if (standardGUI != nullptr && getCurrentTab() > EditorTab::styleEditor)
                setCurrentEditorTab (EditorTab::compositing);
        }
        else
        {
            // The simple layout puts the current project aside for the picture: only once it
            // is known that the file can be read.
            if (! checkImageFileReadable (path, kind))
                return nullptr;
            // A false result stops the import before anything is added, and the caller gets null
            // as for an unreadable file.
            if (! newProject (true, false))
                return nullptr;
            if (simpleGUI != nullptr)
                simpleGUI->stopAllThumbnailThreads();
            stopRenders();
        }
        return addImageObject (path, kind, addAsNew, name, std::move (image), std::move (factory), mode);
    }

    QuillContentComponent::ImageFileKind QuillContentComponent::kindOfImageFile (const juce::String& path)
    {
        // Only the name decides, not the contents. Anything that is not one of the three,
        // including an empty path, counts as a picture, which is how pasted images reach the
        // Object2D branch of addImageObject.
        if (hasExtension (path, ".svg"))    return ImageFileKind::svg;
        if (hasExtension (path, ".psd"))    return ImageFileKind::psd;
        if (hasExtension (path, ".abr"))    return ImageFileKind::abr;
        return ImageFileKind::picture;
    }

    bool QuillContentComponent::checkImageFileReadable (const juce::String& path)
    {
        return checkImageFileReadable (path, kindOfImageFile (path));
    }

    bool QuillContentComponent::checkImageFileReadable (const juce::String& path, ImageFileKind kind)
    {
        // An empty path means that there is no file to check, as with a picture handed over in
        // memory.
        if (path.isEmpty())
            return true;

        // A relative path is taken from the working directory; an absolute one passes through
        // getChildFile unchanged.
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
        bool readable = false;
        // Cleared so that a warning about this file cannot quote the reason an earlier one failed.
        setLastImageFileProblem ({});
        switch (kind)
        {
            case ImageFileKind::psd:
            {
                // The PSD reader says itself what is wrong with a file and where it found it.
                PSDFileLoader loader (file.getFullPathName(), 0);
                loader.load (1, {});
                // Returns past the shared warning at the end, so that a bad PSD does not bring up
                // a second message.
                return ! loader.wasLoadFailed();
            }
            case ImageFileKind::abr:
            {
                // The brush tips are read only to see whether it works and are deleted when this
                // case ends.
                juce::OwnedArray<XImage> tips;
                readable = readABRFile (file.getFullPathName(), tips, nullptr);
                break;
            }
            case ImageFileKind::svg:
            {
                // Read as the drawing's source reads it: SVG text that parses may still draw
                // nothing (its only picture damaged and left out), and the canvas cannot take that.
                // A drawing of many shapes takes a moment: the wait cursor says so until the answer.
                const ScopedWaitCursor waitCursor;
                readable = SVGSourceFilter::givesPicture (file);
                break;
            }
            case ImageFileKind::picture:
            {
                // Decoded whole to be sure: a file whose header reads well may still fail in its
                // pixels (damaged data), and the project must not be put aside for it. Read as the
                // image source reads it, so that inside a loading scope its load is this picture.
                std::unique_ptr<XImage> picture;
                ImageFileInfo info;
                CMM::ICCProfileImpl::Ptr profile (new CMM::ICCProfileImpl());
                // Both conditions count: a success code without a picture is still treated as
                // unreadable.
                readable = loadImageFile (path, picture, &info, profile.get()) == imageFileOk && picture != nullptr;
                break;
            }
        }
        if (! readable)
            warnLoadingError (path);
        return readable;
    }

    Object* QuillContentComponent::importPsdFile (const juce::String& path, bool addAsNew)
    {
        auto* psd = PsdFiles::get();
        if (psd == nullptr)
        {
            warnCannotLoad();     // no importer installed
            return nullptr;
        }
        juce::Array<Object*> imported;
        // Any result other than 0 is a failure; no message is shown from here, and the file does
        // not enter the recent list.
        if (psd->importFile (path, addAsNew, imported) != 0)
            return nullptr;
        addRecentObject (path);
        if (standardGUI != nullptr)
            standardGUI->getViewportFrame().setMode (ViewportFrame::viewport);
        if (imported.isEmpty())
            return nullptr;
        // A PSD may yield several objects. Only the first is announced and returned, so a caller
        // that needs the others cannot get them from this result.
        if (auto* hub = AppEnvironment::getInstance())
            hub->notifyObjectLoaded ({ imported.getFirst(), nullptr, nullptr, this, 0 });
        return imported.getFirst();
    }

    Object* QuillContentComponent::addImageObject (const juce::String& path, bool addAsNew, const juce::String& name,
                                                   std::unique_ptr<XImage> image, ImageObjectFactory factory, int mode)
    {
        return addImageObject (path, kindOfImageFile (path), addAsNew, name, std::move (image), std::move (factory), mode);
    }

    Object* QuillContentComponent::addImageObject (const juce::String& path, ImageFileKind kind, bool addAsNew,
                                                   const juce::String& givenName, std::unique_ptr<XImage> image,
                                                   ImageObjectFactory factory, int mode)
    {
        auto* variation = project != nullptr ? project->getCurrentVariation() : nullptr;
        if (variation == nullptr)
            return nullptr;
        // An empty name becomes the translated "New Image", which is also the text that the naming
        // step below compares with.
        const auto name = givenName.isEmpty() ? TRANS ("New Image") : givenName;

        // Until addObject is called further down, the object is not yet part of the variation, so
        // the failure returns before that point add nothing to it.
        Object::Ptr object;
        switch (kind)
        {
            // PSD files leave here: the importer gets just the path and addAsNew, and the name,
            // image, factory and mode go unused. The factory is likewise consulted only for plain
            // pictures.
            case ImageFileKind::psd:        return importPsdFile (path, addAsNew);
            case ImageFileKind::svg:        object = new SVGObject(); break;
            case ImageFileKind::abr:        object = new ABRObject(); break;
            case ImageFileKind::picture:    object = factory ? factory() : Object::Ptr (new Object2D()); break;
        }

        // A caller's factory may return null, which ends the import quietly.
        if (object == nullptr)
            return nullptr;

        int result = 0;
        try
        {
            ImageLoadingCtx loadingContext;
            juce::MouseCursor::showWaitCursor();
            object->declarePropertiesNow();
            // Cleared right before the load, because warnLoadingError below shows whatever reason
            // is stored by then.
            setLastImageFileProblem ({});
            // Path and mode are given only to an Object2D, and before loadContent, which needs to
            // know what to load. For a pasted picture the path is empty here; its pixels are put
            // in after the load.
            if (auto* object2D = dynamic_cast<Object2D*> (object.get()))
                object2D->setImageFile (path, {}, {}, mode);
            result = object->loadContent();
            juce::MouseCursor::hideWaitCursor();
        }
        catch (const std::exception& e)
        {
            // The wait cursor is taken down on this path too, and before the message box appears.
            juce::MouseCursor::hideWaitCursor();
            writeToLog ("Loading an image failed: " + juce::String (e.what()));
            warnCannotLoad();
            return nullptr;
        }
        if (result != 0)
        {
            warnLoadingError (path);
            return nullptr;
        }

        // Keeps the placeholder apart from a real name. An empty givenName ends up in setName,
        // while "Clipboard Image" goes to setUserSuppliedName. A caller who passes the placeholder
        // text itself, in any case, is treated like one who passed nothing.
        if (name.equalsIgnoreCase (TRANS ("New Image")))
            object->setName (name);
        else
            object->setUserSuppliedName (name);

        // Must be worked out before the image is moved into the source below. Afterwards the
        // pointer would be empty and a pasted picture would look like an empty start image, so the
        // canvas would not adapt to it.
        const bool hasPicture = path.isNotEmpty() || image != nullptr;
        // The picture in memory is used only when there is no path; if both are given, the file
        // wins and the image is dropped.
        if (path.isEmpty() && image != nullptr)
            if (auto* source = dynamic_cast<BaseImageSourceFilter*> (object->getSourceFilter()))
            {
                source->setSourceImage (std::move (image), true);
                object->invalidateSource();
            }

        if (addAsNew)
        {
            // The position changes first and the source is invalidated after it, so that the
            // layers rebuilt next take the centred position into account.
            object->centreOnCanvas();
            object->invalidateSource();
        }
        object->rebuildLayers();
        variation->addObject (object.get());
        // An empty start image has no size of its own for the canvas to take.
        if (addAsNew && hasPicture)
            variation->adaptToNewObject (object.get(), nullptr);
        setActiveObject (object.get());
        if (layoutMode == LayoutMode::standard && getCurrentTab() == EditorTab::styleEditor)
            onSelectStyleEditor (true, true, true);

        // Pasted and empty images skip this question, as they have no path.
        if (path.isNotEmpty() && AppSettings::getBool ("resizecanvaswheninsert", true))
        {
            // For a dropped file, with addAsNew true and mode 0, this gives dialogOption and
            // centreObject. clearLastArgument joins them only when mode has the fromCommandLine
            // bit.
            const int options = ResizeObjectOptions::dialogOption
                                | (addAsNew ? ResizeObjectOptions::centreObject : 0)
                                | ((mode & fromCommandLine) != 0 ? ResizeObjectOptions::clearLastArgument : 0);
            // The object is already in the variation and active here, so nothing in this function
            // removes it again. Whoever passes a path must catch the exception and undo the step.
            if (! resizeObject (object.get(), object->getSourceFilter(), options))
                throw LoadingAbortedException();
        }

        // Comes after the resize question, so an import the user breaks off does not enter the
        // recent list.
        addRecentObject (path);
        if (auto* hub = AppEnvironment::getInstance())
            hub->notifyObjectLoaded ({ object.get(), nullptr, nullptr, this, 0 });
        return object.get();
    }

    //==============================================================================
    void QuillContentComponent::openProjectWithDialog()
    {
        DisableProjectLevelUndo noUndo;
        FileTypeFilterList types (TRANS ("Quillmont Project Files (*.prj)"), "*.prj");
        juce::File file;
        if (getDialogService().chooseFileToOpenFromTypes (TRANS ("Choose a project file"), {}, types, 0, file))
            openProject (file, true);
    }

    void QuillContentComponent::forgetRecentProject (const juce::File& file)
    {
        auto& recent = getRecentProjects();
        // Settings are written only if the file really was in the list.
        if (recent.getAllFilenames().contains (file.getFullPathName()))
        {
            recent.removeFile (file);
            saveRecentProjects();
        }
    }

    void QuillContentComponent::openProject (const juce::File& file, bool addToRecent)
    {
        if (layoutMode == LayoutMode::standard && standardGUI != nullptr)
        {
            // On the batch tab the request is dropped without a message; from other tabs the
            // editor moves to compositing first.
            if (getCurrentTab() == EditorTab::batchProcessing)
                return;
            if (getCurrentTab() != EditorTab::compositing)
                setCurrentEditorTab (EditorTab::compositing);
        }

        // The file is read before anything of the current project is put aside: one that cannot
        // be read says so and leaves the project, its undo history and the screen as they were.
        const auto path = file.getFullPathName();
        // Parsed once: the same element is handed to loadFromElement below, so the file is not
        // parsed a second time after the user has answered the save question.
        std::unique_ptr<juce::XmlElement> element;
        if (Project::readProjectElement (path, element, false) != 0)
        {
            forgetRecentProject (file);
            return;
        }

        // Both guards last until the function ends, apart from the explicit release of the
        // suspension before the final render. The early returns below therefore need no clean-up
        // of their own.
        RenderSuspendGuard suspension (true, true);
        DisableProjectLevelUndo noUndo;

        // The last point at which the user can back out. Everything after it clears state of the
        // current project, so no such step may move above this line.
        if (! askSaveChanges())
            return;

        clearEmbeddedCache();

        auto* viewport = getViewport2D();
        if (viewport != nullptr)
        {
            viewport->clearPreview();
            viewport->setViewState ({});
        }
        // The recorded steps belong to the project being left and must not be applied to the new
        // one.
        if (auto* undo = ProjectLevelUndo::getLiveInstance())
            undo->clearHistory();
        if (standardGUI != nullptr)
            standardGUI->getViewportFrame().setMode (ViewportFrame::viewport);

        // The opened project's moved images may ask again where they are.
        FreeImageLoader::resetDontAskFlag();
        auto loaded = std::make_unique<Project>();
        if (loaded->loadFromElement (*element, path) != 0)
        {
            // By now the old view and undo history are gone, so there is no going back to the
            // previous project. The partly loaded one is dropped and an empty project takes its
            // place.
            loaded = nullptr;
            newProject (false, true);
            forgetRecentProject (file);
            return;
        }

        // Ownership moves to the component; from here on the code uses the project member, as
        // loaded is empty.
        setProject (std::move (loaded));
        if (addToRecent)
        {
            // JUCE's list moves a file that is already in it to the top instead of listing it
            // twice.
            getRecentProjects().addFile (file);
            saveRecentProjects();
        }
        juce::StringArray unreadable;
        // Images are loaded only once the project is in place. Paths that cannot be read are
        // collected rather than reported at once, so the project still opens and one box names
        // them after the preview is drawn.
        if (auto* variation = project->getCurrentVariation())
            unreadable = variation->loadSourceImages();
        updateWindowTitle();
        // Tells the autosave manager only if there already is one; opening a project does not
        // create it.
        if (auto* autosave = AutoSaveMgr::getInstanceWithoutCreating())
            autosave->projectOpened();
        if (layoutMode == LayoutMode::standard && getCurrentTab() == EditorTab::styleEditor)
            onSelectStyleEditor (true, true, true);
        if (viewport != nullptr)
            viewport->setZoomToFit();
        // Emptied so that the file name stored while the previous project was open does not carry
        // over to this one.
        AppSettings::set ("saveimage.filename", juce::String());
        // Has to come before renderPreview, since the guard would otherwise hold rendering back
        // until the function returns.
        suspension.release();
        renderPreview();

        // Told once, here: a render only logs it.
        if (! unreadable.isEmpty())
            warnUnreadableImages (unreadable);
    }

    //==============================================================================
    void QuillContentComponent::pasteImage()
    {
        auto image = getImageFromClipboard();
        if (image == nullptr)
            return;
        // The empty path makes addImageObject take the pixels from the image argument. It also
        // skips the resize question, so the LoadingAbortedException raised there cannot occur on
        // this route.
        openImage ({}, true, TRANS ("Clipboard Image"), std::move (image), {}, 0);
        renderPreview();
    }

    void QuillContentComponent::filesDropped (const juce::StringArray& paths)
    {
        if (isPluginMode())
            return;
        // A project is opened only when it is dropped alone. Dropped together with pictures it is
        // left out, because the type list below is built without project files.
        if (paths.size() == 1 && hasExtension (paths[0], ".prj"))
        {
            openProject (juce::File (paths[0]), true);
            return;
        }

        // The same list that fills the open dialogs decides what a drop accepts, so a new image
        // format in the loader's table works for both. Other files are passed over without a
        // message.
        const auto types = buildImageFileTypes (ImageFileTypeFlags::droppedFiles, true, false);
        juce::StringArray images;
        for (const auto& path : paths)
            if (listsExtension (types, juce::File (path).getFileExtension()))
                images.add (path);
        if (! images.isEmpty())
            addObjectsFromFiles (images);
    }

    void QuillContentComponent::addObjectsFromFiles (const juce::StringArray& paths)
    {
        {
            // The inner block ends both guards before the refresh and render below, which would
            // otherwise run while they are still in force.
            RenderSuspendGuard suspension (false, true);
            RenderBlockGuard block;
            try
            {
                ProjectStateSaver step (TRANS ("Add Objects from dropped Files"));
                bool added = false;
                // openImage stands to the left of the "or" so that it is called for every file.
                // With added first, the first success would short-circuit the rest: of three
                // dropped files only one would be opened.
                for (const auto& path : paths)
                    added = openImage (path, true, juce::File (path).getFileNameWithoutExtension(), nullptr, {}, 0) != nullptr || added;
                if (! added)
                    step.setNoChange();     // no step for drops of files that could not be read
            }
            catch (const LoadingAbortedException&)
            {
                // All files share one step, so breaking off at the third also takes back the two
                // added before it.
                undoLastStep();
                return;
            }
            catch (const InvalidFileException&)
            {
                undoLastStep();
                return;
            }
        }
        refreshPropertyPanePreview();
        renderPreview();
    }

    bool QuillContentComponent::openRecentImage (int index)
    {
        auto file = getRecentImages().getFile (index);
        // An index without an entry gives an empty File.
        if (file == juce::File())
            return false;
        if (! file.existsAsFile())
        {
            // The file has moved or is gone, so it is searched for by name alone, without its old
            // folder. Only a result that is really on disk is used.
            const auto found = FileFinder::getInstance()->findFile (file.getFileName(), nullptr,
                                                                    file.getFileName() + TRANS (" file not found."));
            if (found.isMissing() || ! found.isFoundOnDisk())
                return false;
            file = found.getFile();
        }
        if (hasExtension (file.getFullPathName(), ".obj"))
            return false;

        {
            // Scoped like the guards in addObjectsFromFiles, so that the block ends before the
            // preview calls.
            RenderBlockGuard block;
            try
            {
                ProjectStateSaver step (TRANS ("Add New Image"));
                if (openImage (file.getFullPathName(), true, objectNameFor (file), nullptr, {}, 0) == nullptr)
                    step.setNoChange();
            }
            catch (const LoadingAbortedException&)
            {
                undoLastStep();
            }
            catch (const InvalidFileException&)
            {
                warnCannotLoad();
                undoLastStep();
            }
        }
        refreshPropertyPanePreview();
        renderPreview();
        // Says that the entry led to a file and an attempt was made to open it; as in loadImage, a
        // failed load that was already reported or undone also ends here.
        return true;
    }
}
