/*
 * Rebuilds the index of local stock images on a background thread while the message thread keeps
 * its loop turning behind a wait dialog. The command deletes the index file, starts the thread and
 * polls it until it ends; progress comes back through an atomic value. The thread goes through the
 * folders in order and gives each image either the data of its side-car or data fetched from the
 * service. A media id is indexed once, so folder order and the sort inside a folder decide which
 * file wins. Exceptions are kept on the thread and looked at after it has ended.
 */
#include "stock/FotoliaLocalIndexBuilder.h"
#include "stock/FotoliaCommand.h"
#include "stock/FotoliaException.h"
#include "stock/FotoliaLocalIndex.h"
#include "stock/FotoliaStock.h"
#include "stock/SearchResultItem.h"
#include "stock/StockFiles.h"
#include "core/Log.h"
#include "foundation/ImageFile.h"
#include "stock/StockWaitDialog.h"
#include <set>

namespace quill::fotolia
{
    namespace
    {
        // One image file with what its name tells: id and licence name are parsed from the name,
        // the kind is looked up from the licence name and serves as its rank.
        struct FoundFile
        {
            juce::File file;
            juce::String licenceName;
            int licenceKind = 0;
            int mediaId = 0;
        };

        /** The recognised stock images of one folder (not its sub-folders), by media id and, within
            one, highest licence first. */
        std::vector<FoundFile> findStockFiles (const juce::File& folder, juce::Thread& thread)
        {
            std::vector<FoundFile> found;
            for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.jpg", juce::File::findFiles))
            {
                // Leaves a partial list, which is harmless: build() tests the same flag before it
                // touches the first file.
                if (thread.threadShouldExit())
                    break;
                const auto file = entry.getFile();
                FoundFile f;
                // The parser fills the id and the licence name; `f` is new for each entry, so a
                // name that fails to parse leaves nothing behind for the next one.
                if (file.getFileName().containsIgnoreCase ("thumbnail") || ! parseStockFileName (file, f.mediaId, f.licenceName))
                    continue;
                f.file = file;
                f.licenceKind = StockFiles::lookupLicenceKind (f.licenceName);
                found.push_back (f);
            }
            // build() indexes the first usable file of an id, so this order picks the licence.
            // With (id 7, kind 1), (id 5, kind 1), (id 7, kind 3) the result is 5/1, 7/3, 7/1. The
            // file name breaks ties, so the outcome does not hang on the order in which the
            // directory is read.
            std::stable_sort (found.begin(), found.end(), [] (const FoundFile& a, const FoundFile& b)
            {
                if (a.mediaId != b.mediaId)
                    return a.mediaId < b.mediaId;
                if (a.licenceKind != b.licenceKind)
                    return a.licenceKind > b.licenceKind;
                return a.file.getFileName() < b.file.getFileName();
            });
            return found;
        }
    }

    // Folders and key are copied for the thread's own use; the index is held by reference and must
    // outlive the thread.
    IndexFileBuilderThread::IndexFileBuilderThread (FotoliaLocalIndex& i, const juce::StringArray& f, const juce::String& key)
        : juce::Thread ("indexfilebuilder"), index (i), folders (f), apiKey (key)
    {
    }

    IndexFileBuilderThread::~IndexFileBuilderThread()
    {
        // -1 waits without a time limit, so the thread is not killed in the middle of a write, and
        // it has ended before the members it uses are destroyed.
        stopThread (-1);
    }

    void IndexFileBuilderThread::report (double progress)
    {
        // Loaded once, so that the null test and the call use the same pointer.
        if (auto* l = listener.load())
            l->indexProgress (progress);
    }

    void IndexFileBuilderThread::run()
    {
        // `failure` is a plain member: read it only once the thread has ended. `numIndexed` is
        // atomic and can be read meanwhile.
        failure = nullptr;
        numIndexed = 0;
        // Nobody above run() could catch an exception, so all are held here. Handlers are tried
        // from top to bottom; the general ones must stay last or the specific messages would not
        // be logged.
        try
        {
            build();
        }
        catch (const MaximumNumberOfSourceFoldersInIndexFileExceededException&)
        {
            writeToLog ("The local index takes at most five folders: the build ended.");
            failure = std::current_exception();
        }
        catch (const IndexFileFormatOutOfDateException&)
        {
            writeToLog ("The local index file is of an older format: the build ended.");
            failure = std::current_exception();
        }
        catch (const CantCreateMetaDataFolderException&)
        {
            writeToLog ("A folder for stock side-cars cannot be created: the build ended.");
            failure = std::current_exception();
        }
        catch (const std::exception& e)
        {
            writeToLog (juce::String ("The local index build ended: ") + e.what());
            failure = std::current_exception();
        }
        catch (...)
        {
            writeToLog ("The local index build ended on an error.");
            failure = std::current_exception();
        }
    }

    void IndexFileBuilderThread::build()
    {
        auto& indexFile = index.getIndexFile();
        // Ids that need no more work: those the index reports at the start and those added below.
        // A later folder's copy or a lower licence of the same id is passed over.
        std::set<int> known;
        indexFile.collectMediaIds (known);
        indexFile.setSourceFolders (folders);

        const int n = folders.size();
        double progress = 0.0;
        for (int i = 0; i < n && ! threadShouldExit(); ++i)
        {
            const juce::File folder (folders[i]);
            if (! folder.isDirectory())
            {
                writeToLog ("A stock folder to index is not there or cannot be read: " + folders[i]);
            }
            else
            {
                const auto found = findStockFiles (folder, *this);
                for (const auto& f : found)
                {
                    if (threadShouldExit())
                        break;
                    // An id becomes known only after its image was indexed. If the highest
                    // licence's file fails, the next file of that id, or one in a later folder,
                    // still gets its turn.
                    if (known.count (f.mediaId) == 0)
                    {
                        // A fresh item per image: nothing of an earlier one carries over.
                        SearchResultItem::Ptr item (new SearchResultItem (f.mediaId, 0));
                        item->setLocalFolder (folders[i]);
                        const auto sideCar = item->getMetadataFilePathIfAny();
                        if (sideCar.existsAsFile())
                        {
                            juce::String error;
                            auto root = StockFiles::readSideCar (sideCar, error);
                            if (root != nullptr && item->readMetadata (*root))
                            {
                                // Set again because readMetadata() has just filled the item; the
                                // scanned folder must hold whatever was read.
                                item->setLocalFolder (folders[i]);
                                // No image is passed, so no thumbnail is written on this path.
                                index.addImage (*item, folders[i], item->findDownloadedFile(), nullptr);
                                known.insert (f.mediaId);
                                ++numIndexed;
                            }
                            else
                            {
                                writeToLog ("A stock side-car cannot be read, its image is not indexed: " + sideCar.getFullPathName());
                            }
                        }
                        else
                        {
                            FotoliaGetMediaDataCommand command (*item, 30, apiKey, true);
                            bool fetched = false;
                            // A failed fetch costs this image only; an exception of another type
                            // leaves build() and ends the whole run.
                            try { fetched = command.call(); }
                            catch (const XmlException&) { fetched = false; }
                            if (fetched)
                            {
                                // Only the name tells how the file was got: "comp" in any case
                                // means not purchased, every other licence name means purchased.
                                const bool purchased = ! f.licenceName.equalsIgnoreCase ("comp");
                                // A subscription name counts as the highest licence even when it
                                // is not the last in the item's own list.
                                const bool highest = item->isLastLicenceName (f.licenceName)
                                                     || f.licenceName.containsIgnoreCase ("Subscription");
                                // Linux keeps no creation time (JUCE answers the inode change time):
                                // the file's modification time stands for the purchase time.
                                if (saveStockImageInfo (*item, purchased, f.licenceName, highest, f.file.getLastModificationTime()))
                                {
                                    // The side-car is written by now. An image that cannot be
                                    // decoded is still indexed, just without a thumbnail.
                                    std::unique_ptr<XImage> image;
                                    if (loadImageFile (f.file.getFullPathName(), image) != 0)
                                        image.reset();
                                    index.addImage (*item, folders[i], f.file, image.get());
                                    known.insert (f.mediaId);
                                    ++numIndexed;
                                }
                            }
                        }
                    }
                    // Each folder has a share of 1/n, split evenly over its files, skipped ones
                    // included. With 2 folders and 4 files in the first, each file adds 0.125 and
                    // the folder ends at 0.5.
                    progress += 1.0 / n / (double) found.size();
                    report (progress);
                    juce::Thread::sleep (pauseMs);
                }
            }
            // Set exactly, not added: this drops the rounding errors of the sums and moves on past
            // folders that are missing or empty.
            progress = (double) (i + 1) / n;
            report (progress);
        }
    }

    //==============================================================================
    FotoliaLocalIndexBuilder::FotoliaLocalIndexBuilder (FotoliaLocalIndex& i, const juce::String& downloadFolder,
                                                        const juce::StringArray& additionalFolders)
        : index (i), thread (i, [&]
          {
              // The download folder comes first, so its copy of an image is preferred to one in an
              // additional folder.
              juce::StringArray all (downloadFolder);
              all.addArray (additionalFolders);
              return all;
          }(), FotoliaStock::getInstance() != nullptr ? FotoliaStock::getInstance()->getApiKey() : juce::String())
    {
    }

    FotoliaLocalIndexBuilder::~FotoliaLocalIndexBuilder()
    {
        // On the message thread the loop must keep running here, or a builder thread that waits
        // for a message would never end. Any other thread just sleeps between the tests.
        thread.signalThreadShouldExit();
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        while (thread.isThreadRunning())
        {
            if (mm != nullptr && mm->isThisTheMessageThread())
                mm->runDispatchLoopUntil (waitStepMs);
            else
                juce::Thread::sleep (waitStepMs);
        }
    }

    void FotoliaLocalIndexBuilder::abortRequested (bool& handled)
    {
        // Only sets a flag; run() goes on waiting until the thread has seen it and returned.
        thread.signalThreadShouldExit();
        handled = false;
    }

    void FotoliaLocalIndexBuilder::run (juce::Component* parent)
    {
        {
            // The callback captures `this`; the enclosing block destroys the dialog before a
            // failure is thrown on.
            auto wait = showStockWaitDialog (TRANS ("Please wait while building the local index file for downloaded Fotolia content."),
                                             parent, [this] (bool& handled) { abortRequested (handled); });
            (void) index.getIndexFile().deleteFile();   // logs a failure itself

            // Reset before the start, so that neither the last run's value is shown nor a first
            // report overwritten.
            progressValue = 0.0;
            thread.setListener (this);
            thread.startThread();
            auto* mm = juce::MessageManager::getInstance();
            while (thread.isThreadRunning())
            {
                mm->runDispatchLoopUntil (waitStepMs);
                if (wait != nullptr)
                    wait->setProgress (progressValue.load());
            }
            // Cleared only after the thread has ended, so no report can be under way.
            thread.setListener (nullptr);
        }
        if (auto failure = thread.getFailure())
        {
            // Rethrowing is the way to learn the type behind an exception_ptr. The thread has
            // already logged the failure, so the other types are dropped here.
            try { std::rethrow_exception (failure); }
            catch (const IndexFileFormatOutOfDateException&) { throw; }
            catch (...) {}
        }
    }
}
