#pragma once

// What the batch tests share: a listener that records every report as the panels would log it,
// and a project whose template object has a real image source and a one-filter style, with the
// render queue running and folders of small photographs.

#include "app/batch/BatchProcessingThread.h"
#include "app/batch/BatchProcessingInputThreadFolder.h"
#include "app/batch/RegexRenamingModel.h"
#include "app/savedialog/IProgressChangeListener.h"
#include "filters/BuiltInFilters.h"
#include "graph/catalogue/FilterFactory.h"
#include "foundation/ImageFile.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/kit/TestSupport.h"
#include <atomic>
#include <unistd.h>

namespace quill::test
{
    /** Records the reports of a batch from whichever thread they come. */
    class RecordingBatchListener : public IProgressChangeListener
    {
    public:
        void fileProgressChanged (double) override          {}
        void overallProgressChanged (double files) override { const juce::ScopedLock sl (lock); overall.add ((int) files); }
        void logProcessing (const juce::String& t) override { add ("Processing: " + t); }
        void logStatus (const juce::String& t) override     { add (t); }
        void logCreated (const juce::String& p) override    { add ("Created: " + p); }
        void logError (int code) override                   { add ("An error occurred: " + juce::String (code)); }
        void batchCompleted() override                      { completed = true; }
        void batchAborted() override                        { aborted = true; }
        void setTotalCount (double n) override              { total = (int) n; }
        void showResultImage (std::unique_ptr<XImage> image) override
        {
            const juce::ScopedLock sl (lock);
            shownSizes.add (image != nullptr ? juce::Point<int> (image->getWidth(), image->getHeight()) : juce::Point<int>());
        }

        juce::StringArray getLines() const                  { const juce::ScopedLock sl (lock); return lines; }
        /** The lines without the input thread's closing one, which may come between the worker's. */
        juce::StringArray getWorkerLines() const
        {
            auto l = getLines();
            l.removeString ("Processing: Source folder scan finished.");
            return l;
        }
        juce::Array<int> getOverall() const                 { const juce::ScopedLock sl (lock); return overall; }
        int countShown() const                              { const juce::ScopedLock sl (lock); return shownSizes.size(); }

        /** Called with every line as it is logged, on the reporting thread. */
        std::function<void (const juce::String&)> onLine;

        std::atomic<bool> completed { false }, aborted { false };
        std::atomic<int> total { -1 };

    private:
        void add (const juce::String& line)
        {
            {
                const juce::ScopedLock sl (lock);
                lines.add (line);
            }
            if (onLine)
                onLine (line);
        }

        juce::CriticalSection lock;
        juce::StringArray lines;
        juce::Array<int> overall;
        juce::Array<juce::Point<int>> shownSizes;
    };

    /** The template object: an image object loading its file through its own source, inverted. */
    class BatchEngineTest : public DocumentTest
    {
    protected:
        BatchEngineTest()
        {
            installBuiltInFilters();
            root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("quill-batch-" + juce::String ((int) getpid()) + "-" + juce::String::toHexString (juce::Random().nextInt64()));
            source = root.getChildFile ("in");
            target = root.getChildFile ("out");
            source.createDirectory();
            target.createDirectory();

            canvas().setSize (40, 30);
            object = makeImage (makeSmoothImage (40, 30), 0, 0, "template");
            GenericFilter::Ptr invert;
            EXPECT_EQ (0, createFilter (2, &invert));
            object->getGraphManager()->insertFilter (invert.get(), 5, 0);
            object->rebuildLayers();
            variation().addObject (object.get());

            RenderManager::getInstance()->startThread();
        }

        ~BatchEngineTest() override
        {
            auto* input = BatchProcessingInputThreadFolder::getInstance();
            auto* worker = BatchProcessingThread::getInstance();
            input->signalThreadShouldExit();
            worker->signalThreadShouldExit();
            runMessageLoopUntil ([&] { return ! input->isThreadRunning() && ! worker->isThreadRunning(); }, 10000);
            worker->clearQueue();
            worker->setRenamingModel (nullptr);
            RenderManager::getInstance()->stopThread (2000);
            root.deleteRecursively();
        }

        /** Writes a smooth picture of the size to the file (format by extension). */
        static void writePhoto (const juce::File& file, int w, int h)
        {
            auto image = makeSmoothImage (w, h);
            ASSERT_EQ (0, saveImageFile (image.get(), file.getFullPathName()));
        }

        /** Runs one batch as the panels start it, until its end (at most 60 s); true when it ended. */
        bool runBatch (std::unique_ptr<FileListProvider> provider, const juce::String& suffix, const juce::String& extension,
                       IRenamingPolicy* renaming = nullptr, juce::File targetFolder = {})
        {
            if (targetFolder == juce::File())
                targetFolder = target;
            auto* worker = BatchProcessingThread::getInstance();
            worker->setUseRenderArea (std::nullopt);
            worker->setRenamingModel (renaming);
            worker->setTotalCount (provider->getFileCount());
            worker->resetCounters();
            BatchProcessingInputThreadFolder::getInstance()->setUp (std::move (provider), targetFolder.getFullPathName(), suffix,
                                                                   extension, object.get(), &listener);
            worker->start();
            BatchProcessingInputThreadFolder::getInstance()->start();
            return runMessageLoopUntil ([this] { return listener.completed.load() || listener.aborted.load(); }, 60000);
        }

        /** The output file names in the target folder, sorted. */
        juce::StringArray outputNames() const
        {
            juce::StringArray names;
            for (auto& f : target.findChildFiles (juce::File::findFiles, false))
                names.add (f.getFileName());
            names.sort (false);
            return names;
        }

        juce::File root, source, target;
        Object2D::Ptr object;
        RecordingBatchListener listener;
    };
}
