/*
 * Loads and saves image files for the rest of the program, turning the loader's results and
 * damaged-file exceptions into result codes. loadImageFile takes an exact path, tries the current
 * loading context first, then decodes, turns the picture upright and stores copies in the context.
 * loadImageFileByName searches for the file when the path no longer leads to it. The reason for a
 * failure is kept per thread, so it must be read on the thread that made the call, before its next
 * load or save clears it.
 */
#include "foundation/ImageFile.h"
#include "foundation/FreeImageLoader.h"
#include "foundation/ImageFileOrientation.h"
#include "foundation/ImageLoadingCtx.h"
#include "foundation/FileFinder.h"
#include "foundation/FoundFile.h"
#include "core/Log.h"

namespace quill
{
    namespace
    {
        // Held by loadImageFile for the whole look-up, decode and store, so those loads run one at
        // a time.
        juce::CriticalSection& loadLock()
        {
            static juce::CriticalSection lock;
            return lock;
        }

        // Each thread's own: a batch worker reads its file's reason while the window loads another.
        thread_local juce::String lastProblem;

        // The don't-ask flag shared by every by-name load, and where the open project lives.
        std::atomic<bool> dontAskForMovedImages { false };

        void addFolderOfFile (const juce::File& file)
        {
            if (auto* finder = FileFinder::getInstance())
                finder->addUserPath (file, false);
        }
    }

    juce::String getLastImageFileProblem()                      { return lastProblem; }
    void setLastImageFileProblem (const juce::String& reason)   { lastProblem = reason; }

    //==============================================================================
    void FreeImageLoader::resetDontAskFlag()
    {
        dontAskForMovedImages = false;
    }

    // Tries the exact path, then a search by bare file name that starts with the project folder if
    // one is known. `foundPath` is written only after a successful search: the full path for a
    // file on disk, or an empty string for an embedded picture. A file found at its own path
    // leaves it untouched.
    std::unique_ptr<XImage> FreeImageLoader::loadByName (const juce::String& path, ImageFileInfo* info, juce::String* foundPath)
    {
        const auto file = imageFileFromPath (path);
        if (file.existsAsFile())
            return load (path, info, nullptr);

        juce::File projectFolder;
        // Both the provider pointer and the function it holds may be empty; the search then gets
        // an empty folder string.
        if (auto* provider = FreeImageLoader::ProjectFolderProvider::get(); provider != nullptr && *provider)
            projectFolder = (*provider)();

        auto* finder = FileFinder::getInstance();
        if (finder == nullptr)
            return nullptr;

        // The search may ask the user and change the flag; each search works on its own copy.
        bool dontAsk = dontAskForMovedImages.load();
        const auto found = finder->findFileIn (file.getFileName(),
                                               projectFolder == juce::File() ? juce::String() : projectFolder.getFullPathName(),
                                               &dontAsk, true, TRANS ("Loading Image File"));
        // The flag is only ever raised here, so a search that started earlier cannot undo
        // another's choice by writing back its old false. resetDontAskFlag is what lowers it.
        if (dontAsk)
            dontAskForMovedImages = true;

        if (found.isMissing())
        {
            writeToLog ("Cannot load image file \"" + path + "\": it was not found");
            setLastImageFileProblem ("it does not exist");
            return nullptr;
        }

        if (foundPath != nullptr)
            *foundPath = found.isFoundOnDisk() ? found.getFile().getFullPathName() : juce::String();

        // A file found on disk is the user's and may be damaged: it is read like any other image
        // file (which also fills the record). Embedded pictures are the program's own.
        if (found.isFoundOnDisk())
            return load (found.getFile().getFullPathName(), info, nullptr);
        return found.loadImage();
    }

    namespace
    {
        thread_local DecodedRowSink* currentRowSink = nullptr;
    }

    // Sinks nest: with A current, a scope for B makes B current and its end brings A back. The
    // scopes must therefore end in reverse order and on the thread that opened them. A scope given
    // null suspends the outer sink for loads inside it.
    ScopedDecodedRowSink::ScopedDecodedRowSink (DecodedRowSink* sink) noexcept : previous (currentRowSink)
    {
        currentRowSink = sink;
    }

    ScopedDecodedRowSink::~ScopedDecodedRowSink()   { currentRowSink = previous; }
    DecodedRowSink* ScopedDecodedRowSink::current() noexcept   { return currentRowSink; }

    int loadImageFile (const juce::String& path, std::unique_ptr<XImage>& image, ImageFileInfo* info, CMM::ICCProfileImpl* profile)
    {
        lastProblem = {};
        // Drops what an earlier load left in the sink, so that tookRows() below speaks of this
        // load alone.
        if (auto* sink = ScopedDecodedRowSink::current())
            sink->forget();
        if (path.isEmpty())
            return imageFileEmptyPath;

        const juce::ScopedLock sl (loadLock());
        const auto file = imageFileFromPath (path);
        auto* context = ImageLoadingCtx::getCurrent();

        if (context != nullptr)
        {
            if (auto* cached = context->getImage (file))
            {
                // The caller gets a copy, so changing it does not touch the context's picture.
                // This path skips decoding and turning; the record and profile come from what was
                // stored with the file.
                image = XImage::copy (cached, nullptr);
                if (info != nullptr)
                    context->copyInfoTo (file, *info);
                if (profile != nullptr)
                    context->copyProfileTo (file, *profile);
                return image != nullptr ? imageFileOk : imageFileFailed;
            }
        }

        std::unique_ptr<XImage> loaded;
        try
        {
            loaded = FreeImageLoader::load (path, info, profile);
        }
        catch (const InvalidFileException& e)
        {
            // Only damaged-file errors become a result code here; other exceptions pass to the
            // caller, and the scoped lock is released on the way.
            writeToLog ("Cannot load image file \"" + path + "\": " + e.what());
            lastProblem = "it is damaged or cut short";
            return imageFileFailed;
        }

        // `image` has not been assigned yet, so a failed decode leaves the caller's picture as it
        // was.
        if (loaded == nullptr)
            return imageFileFailed;

        int result = imageFileOk;
        // The orientation comes from the record, so a caller that passes no `info` gets the
        // picture as it was decoded. The code returned by the turn becomes the result of the whole
        // load.
        if (info != nullptr && info->hasFlag (ImageFileInfo::orientationSet))
            result = turnImageUpright (loaded, info->orientation);

        addFolderOfFile (file);

        // A sink's picture is not the file's: the context keeps whole pictures only.
        const auto* sink = ScopedDecodedRowSink::current();

        if (context != nullptr && (sink == nullptr || ! sink->tookRows()))
        {
            // Stored after the turn, because the cached path above does not turn its copy.
            context->setImage (file, XImage::copy (loaded.get(), nullptr));
            if (info != nullptr)
                context->storeInfo (file, *info);
            if (profile != nullptr && profile->hasIccInformation())
                context->storeProfile (file, *profile);
        }

        image = std::move (loaded);
        return result;
    }

    // Unlike loadImageFile, this neither takes loadLock nor consults the loading context itself,
    // so a search that waits for the user does not hold up loads by exact path.
    int loadImageFileByName (const juce::String& path, std::unique_ptr<XImage>& image, ImageFileInfo* info, juce::String* foundPath)
    {
        lastProblem = {};
        if (path.isEmpty())
            return imageFileEmptyPath;

        std::unique_ptr<XImage> loaded;
        try
        {
            loaded = FreeImageLoader::loadByName (path, info, foundPath);
        }
        catch (const InvalidFileException& e)
        {
            writeToLog ("Cannot load image file \"" + path + "\": " + e.what());
            lastProblem = "it is damaged or cut short";
            return imageFileFailed;
        }

        if (loaded == nullptr)
            return imageFileFailed;

        if (info != nullptr && info->hasFlag (ImageFileInfo::orientationSet))
            turnImageUpright (loaded, info->orientation);

        addFolderOfFile (imageFileFromPath (path));
        image = std::move (loaded);
        return imageFileOk;
    }

    // A null image is refused here because save takes a reference; the other checks are left to
    // save, and its log holds their reasons.
    int saveImageFile (const XImage* image, const juce::String& path, const ImageFileInfo* info, const ImageSaveOptions* options)
    {
        lastProblem = {};
        if (image == nullptr)
        {
            writeToLog ("Cannot save image file \"" + path + "\": no image");
            return imageFileFailed;
        }
        return FreeImageLoader::save (*image, path, info, options) ? imageFileOk : imageFileFailed;
    }
}
