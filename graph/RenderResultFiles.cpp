/*
 * Writes the pictures of a final render to one file per object and connected layer, and gives them
 * back later by object id. writeFinalRenderResultFiles first collects the pins and file names,
 * then lets several threads write from that shared list. loadRenderResult reads those files after
 * a final render, and takes the picture from the current variation's filters after any other. Both
 * sides build names with getRenderResultFileName, so a change there affects writing and reading
 * together.
 */
#include "graph/RenderResultFiles.h"
#include "graph/RenderExecutionThread.h"
#include "graph/GraphManager.h"
#include "foundation/ImageFile.h"
#include "foundation/FreeImageLoader.h"
#include "model/pins/ImageOutputPin.h"
#include "model/pins/VirtualOutputPin.h"
#include "graph/RenderOrderGenerator.h"
#include "platform/PlatformFolders.h"
#include "core/AppFlags.h"
#include "core/Log.h"
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace quill
{
    namespace
    {
        constexpr const char* resultsFolderName = "RenderResults";

        void writeResult (std::unique_ptr<XImage> image, const juce::String& folderPath, const juce::String& name)
        {
            const auto path = folderPath + "/" + name;

            if (image == nullptr)
            {
                writeToLog ("Render result \"" + path + "\" not written: no image");
                return;
            }

            if (saveImageFile (image.get(), path) != imageFileOk)
                writeToLog ("Render result \"" + path + "\" could not be written");
        }

        /** An image pin's picture is read band by band from its cache item, with no copy of the
            whole picture; other pins give one copy. The file is not kept when the pin is
            invalidated while its bands are read (it would mix two pictures). */
        void writeResult (OutputPin& pin, const juce::String& folderPath, const juce::String& name)
        {
            // A complex filter's output stands for its inner pin and gives that pin's picture.
            auto* shown = &pin;
            // The limit of 64 steps ends the walk even if virtual pins refer to each other in a
            // circle.
            for (int depth = 0; depth < 64; ++depth)
            {
                auto* virtualPin = dynamic_cast<VirtualOutputPin*> (shown);
                auto* inner = virtualPin != nullptr ? virtualPin->getInnerPin() : nullptr;
                if (inner == nullptr)
                    break;
                shown = inner;
            }

            auto* image = dynamic_cast<ImageOutputPin*> (shown);
            int width = 0, height = 0;

            if (image == nullptr || ! image->hasArea() || ! image->getItemSize (width, height) || width < 1 || height < 1)
            {
                // The fallback asks the original pin, not the inner one reached above, and a null
                // picture ends in a log entry instead of a file.
                writeResult (pin.getPreviewImage(), folderPath, name);
                return;
            }

            const auto path = folderPath + "/" + name;
            // Taken before the first band is read, so that an invalidation at any point during the
            // reading changes the comparison in rows.
            const auto invalidations = image->getInvalidationCount();

            auto rows = [image, invalidations] (int y, int n) -> std::unique_ptr<XImage>
            {
                // The band is read first and the count compared afterwards; the other way round,
                // an invalidation during the read would go unnoticed for that band.
                auto band = image->getImageRows (y, n);
                return image->getInvalidationCount() == invalidations ? std::move (band) : nullptr;
            };

            if (! FreeImageLoader::saveRawDumpInBands (path, width, height, rows))
                writeToLog ("Render result \"" + path + "\" could not be written");
        }

        // Returns the first match and skips null entries; no match gives null, which
        // resultFilterOf accepts.
        IRenderSceneObject* findById (const juce::Array<IRenderSceneObject*>& objects, const juce::Uuid& id)
        {
            for (auto* object : objects)
                if (object != nullptr && object->getGlobalId() == id)
                    return object;

            return nullptr;
        }

        GenericFilter* resultFilterOf (IRenderSceneObject* object)
        {
            auto* graph = object != nullptr ? object->getGraphManager() : nullptr;
            return graph != nullptr ? graph->getResultFilter() : nullptr;
        }
    }

    // Creates the folders on demand, so a caller need not do so. If creation fails this is logged
    // and the path is returned all the same; the failure then shows when a file is written or
    // read.
    juce::String getRenderResultsFolder()
    {
        auto userData = platform::getUserDataFolder();

        if (! userData.isDirectory())
            userData.createDirectory();

        auto folder = userData.getChildFile (resultsFolderName);

        if (! folder.isDirectory())
            if (! folder.createDirectory())
                writeToLog ("Cannot create the render results folder \"" + folder.getFullPathName() + "\"");

        return userData.getFullPathName() + "/" + resultsFolderName;
    }

    // Deletes the .bin files directly in the folder, leaving subfolders and other files. One that
    // can't be deleted is logged and the rest are still tried.
    void clearRenderResults()
    {
        const juce::File folder (getRenderResultsFolder());

        for (auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.bin"))
            if (! file.deleteFile())
                writeToLog ("Cannot delete the render result \"" + file.getFullPathName() + "\"");
    }

    void saveFinalRenderResults (IRenderVariation& variation)
    {
        variation.saveFinalRenderResultFiles (getRenderResultsFolder());
    }

    // A negative index stands for the object's whole picture: -1 gives the id followed by .bin,
    // and 2 gives the id followed by _2.bin.
    juce::String getRenderResultFileName (const juce::Uuid& objectId, int layerIndex)
    {
        auto name = objectId.toString();

        if (layerIndex >= 0)
            name << "_" << layerIndex;

        return name + ".bin";
    }

    void writeFinalRenderResultFiles (IRenderVariation& variation, const juce::String& folderPath)
    {
        if (isPluginMode())
            return;

        const auto started = juce::Time::getMillisecondCounterHiRes();

        juce::Array<IRenderSceneObject*> collected, kept;
        variation.collectFinalRenderObjects (collected);

        // Keeps visible objects with at least one of the category's three lowest bits set. Walking
        // backwards makes kept the reverse of the collected order.
        for (int i = collected.size(); --i >= 0;)
            if (auto* object = collected.getUnchecked (i))
                if ((object->getCategory() & 7) != 0 && object->isVisible())
                    kept.add (object);

        // The pins are borrowed, not owned, so they must stay alive until all threads have been
        // joined.
        struct ResultFile { OutputPin* pin; juce::String name; };
        std::vector<ResultFile> files;

        for (auto* object : kept)
        {
            auto* result = resultFilterOf (object);

            if (result == nullptr)
                continue;

            const auto id = object->getGlobalId();
            // Records where the object stood for this render; loadRenderResult returns this
            // position with the file, even if the object has been moved since.
            object->setFinalRenderPosition (object->getX(), object->getY(), object->getZ());

            if (auto* output = result->getOutputPin (0))
                files.push_back ({ output, getRenderResultFileName (id, -1) });

            // The number in the name is the input pin's index, not a running count: with inputs 0
            // and 2 connected, the layers get _0 and _2. The picture comes from the output pin
            // feeding the input.
            for (int k = 0; k < result->getNumInputPins(); ++k)
            {
                auto* input = result->getInputPin (k);

                if (input == nullptr || ! input->isConnected())
                    continue;

                if (auto* source = input->getConnectedOutputPin())
                    files.push_back ({ source, getRenderResultFileName (id, k) });
            }
        }

        // The files go to different inodes, which the system writes and syncs side by side: up to
        // one a render worker at once, this thread among them. One file's bands gain nothing from
        // more threads, as the system writes into one file one writer at a time.
        std::atomic<size_t> next { 0 };
        std::exception_ptr thrown;
        std::mutex thrownLock;
        // Each next++ hands an index to exactly one thread, so no file is written twice and a
        // thread with small files simply takes more. An exception must not leave a std::thread's
        // function, as that would end the program, hence the catch around the whole loop.
        auto writeFiles = [&]
        {
            try
            {
                for (auto i = next++; i < files.size(); i = next++)
                    writeResult (*files[i].pin, folderPath, files[i].name);
            }
            catch (...)
            {
                // Passed on to the caller as it would be from a write on its own thread.
                const std::lock_guard<std::mutex> sl (thrownLock);
                // The first exception is kept; later ones are dropped.
                if (thrown == nullptr)
                    thrown = std::current_exception();
                // Moves the counter past the end, so the other threads finish the file they are on
                // and take no more.
                next = files.size();
            }
        };

        std::vector<std::thread> helpers;
        // With 3 files and 8 workers this gives 3: two helpers and this thread. The upper limit is
        // at least 1, so an empty list gives 1 and no helper.
        const auto threads = juce::jlimit<size_t> (1, juce::jmax<size_t> (1, files.size()),
                                                    (size_t) juce::jmax (1, RenderOrderGenerator::getInstance()->getNumThreads()));
        for (size_t i = 1; i < threads; ++i)
        {
            try
            {
                // The thread gets a copy of the lambda, but its captures refer to this function's
                // locals.
                helpers.emplace_back (writeFiles);
            }
            catch (const std::system_error&)
            {
                break;   // the threads there are write every file
            }
        }
        writeFiles();
        // Joining has to come before the rethrow: leaving with a helper still joinable would end
        // the program, and helpers use the locals above. After it thrown can be read without the
        // lock.
        for (auto& t : helpers)
            t.join();

        if (thrown != nullptr)
            std::rethrow_exception (thrown);

        writeToLogIfTracing ("Variation::saveFinalRenderResultFiles: "
                             + juce::String (juce::Time::getMillisecondCounterHiRes() - started, 1) + " ms");
    }

    std::unique_ptr<XImage> readRenderResultFile (const juce::File& file)
    {
        if (! file.existsAsFile())
            return {};

        {
            // The inner scope closes this stream before loadImageFile opens the file again.
            juce::FileInputStream in (file);

            if (! in.openedOk() || in.getTotalLength() < 8)
            {
                writeToLog ("Render result \"" + file.getFullPathName() + "\" cannot be read");
                return {};
            }

            // Held as 64-bit values so that the size check can't overflow: at the limit of 1000000
            // x 1000000 the product is 4000000000000 bytes. A 1920 x 1080 picture must be 8 + 1920
            // * 1080 * 4 = 8294408 bytes long.
            const juce::int64 w = in.readInt(), h = in.readInt();

            // The sizes come from a file: only a file exactly as long as they say is taken.
            if (w < 1 || h < 1 || w > 1000000 || h > 1000000 || 8 + w * h * 4 != in.getTotalLength())
            {
                writeToLog ("Render result \"" + file.getFullPathName() + "\" declares " + juce::String (w) + " x "
                            + juce::String (h) + " pixels for " + juce::String (in.getTotalLength()) + " bytes");
                return {};
            }
        }

        std::unique_ptr<XImage> image;

        if (loadImageFile (file.getFullPathName(), image) != imageFileOk)
            return {};

        return image;
    }

    // Gives null when there is no completed job or no matching picture. x, y and z are written
    // only when a position is found along with a picture, so the caller should set them
    // beforehand.
    std::unique_ptr<XImage> loadRenderResult (const juce::Uuid& objectId, juce::uint8 layerIndex, bool whole,
                                              float& x, float& y, float& z)
    {
        auto* thread = RenderExecutionThread::getInstanceWithoutCreating();

        if (thread == nullptr || ! thread->lastJobCompleted())
            return {};

        auto* variation = RenderDocument::getCurrentVariation();

        if (thread->isFinalRender())
        {
            const juce::File file (getRenderResultsFolder() + "/" + getRenderResultFileName (objectId, whole ? -1 : (int) layerIndex));

            if (! file.existsAsFile())
                return {};

            auto image = readRenderResultFile (file);

            if (image == nullptr)
                return {};

            // The picture is returned even if the variation or the object no longer exists; the
            // position then keeps the caller's values.
            if (variation != nullptr)
            {
                juce::Array<IRenderSceneObject*> imageObjects;
                variation->collectImageObjects (imageObjects);

                if (auto* object = findById (imageObjects, objectId))
                    if (resultFilterOf (object) != nullptr)
                        object->getFinalRenderPosition (x, y, z);
            }

            return image;
        }

        if (variation == nullptr)
            return {};

        juce::Array<IRenderSceneObject*> objects;

        for (int i = 0; i < variation->getNumObjects(); ++i)
            objects.add (variation->getObject (i));

        auto* object = findById (objects, objectId);

        if (object == nullptr)
        {
            // The variation's own objects are searched first; the list is then reused for the
            // image objects it collects, in case the id is found there.
            objects.clearQuick();
            variation->collectImageObjects (objects);
            object = findById (objects, objectId);
        }

        auto* result = resultFilterOf (object);

        if (result == nullptr)
            return {};

        std::unique_ptr<XImage> image;

        if (whole)
        {
            if (auto* output = result->getOutputPin (0))
                image = output->getImage();
        }
        else if (auto* input = result->getInputPin ((int) layerIndex))
        {
            // layerIndex is the input pin's index, the same number the file names carry, so both
            // paths give the same layer. An unconnected input leaves image null.
            if (auto* source = input->getConnectedOutputPin())
                image = source->getImage();
        }

        if (image != nullptr)
        {
            // object can't be null here, as resultFilterOf would have given null and the function
            // returned. This is the object's present position, not the one recorded for a final
            // render.
            x = object->getX();
            y = object->getY();
            z = object->getZ();
        }

        return image;
    }
}
