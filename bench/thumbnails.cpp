// The thumbnail grid, the style thumbnails' queue and loader, the project browser and the recent
// images' thumbnails.

#include "ui/thumbnails/ThumbnailBrowserWheelThread.h"
#include "ui/thumbnails/StyleThumbnailLoaderThread.h"
#include "ui/thumbnails/ProjectBrowser.h"
#include "ui/thumbnails/RecentlyOpenedImageList.h"
#include "document/Project.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    // Fills a w x h picture with a gradient along the diagonal, orange at the top left and steel
    // blue at the bottom right. The caller owns the result.
    std::unique_ptr<XImage> picture (int w, int h)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0, 0, juce::Colours::steelblue, (float) w, (float) h, false));
        g.fillAll();
        return std::make_unique<XImage> (image);
    }

    juce::File scratch (const juce::String& name)
    {
        // The process id keeps two runs at the same time out of each other's folders. The caller
        // deletes the folder when done.
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("quillmont-bench-" + juce::String ((int) getpid()) + "-" + name);
        // A folder left under the same name is emptied first, so the benchmark never starts with
        // old projects or cached thumbnails.
        f.deleteRecursively();
        f.createDirectory();
        return f;
    }

    /** One wheel notch over 500 cells of 200 pixels, down then up (each with its layout pass). */
    void BM_WheelOver500Cells (benchmark::State& state)
    {
        // Declared before the components so that it is destroyed after them: JUCE must stay
        // initialised as long as they exist.
        const juce::ScopedJuceInitialiser_GUI juce;
        ThumbnailBrowserWheelThread::setThreadAllowed (false);
        ThumbnailBrowser browser (nullptr, 0);
        browser.setMaxColumns (99);
        browser.setCellSize (200, false, false);
        auto image = picture (320, 240);
        for (int i = 0; i < 500; ++i)
            browser.addThumbnail (new ThumbnailComponent (image.get(), "cell " + juce::String (i)));
        // 99 columns of 200 pixels would need 19800 pixels, so at this width the cap set above
        // does not limit the grid.
        browser.setSize (1000, 800);
        browser.wheelMoved ({}, 0.0f, -1.0f);

        // The sign flips each iteration, so the grid swings between two positions however many
        // iterations run. With a fixed sign it would reach its end, and later iterations would
        // scroll nothing.
        float delta = -0.5f;
        for (auto _ : state)
        {
            browser.wheelMoved ({}, 0.0f, delta);
            delta = -delta;
            benchmark::DoNotOptimize (browser.getScrollOffset());
        }
        ThumbnailBrowserWheelThread::resetForTests();
    }
    BENCHMARK (BM_WheelOver500Cells)->Unit (benchmark::kMicrosecond);

    // A style whose thumbnail comes from memory, so no file reading or decoding is timed. It
    // remembers only whether it has been given a picture, not the picture itself.
    struct StyleItem : StyleDBItem
    {
        StyleItem() : StyleDBItem ("bench") {}
        std::unique_ptr<IThumbnailRequest> requestThumbnail (IThumbnailLoaderListener* l) override
        {
            // Null means that the thumbnail is already there and nothing needs queueing. The
            // request holds a plain pointer to this item, so the item must outlive it.
            return has ? nullptr : std::make_unique<ThumbnailRequest> (this, l);
        }
        std::unique_ptr<XImage> loadFileThumbnail() override       { return std::make_unique<XImage> (96, 96, true); }
        void setThumbnail (const XImage* image, bool) override      { has = image != nullptr; }
        void getItemInfo (StyleItemInfo&) override                  {}
        bool has = false;
    };

    struct Cell : IThumbnailLoaderListener
    {
        void thumbnailLoaded (const XImage*, IThumbnailRequest* r) override { r->setStarted(); ++loaded; }
        int loaded = 0;
    };

    /** 200 requests of 200 items queued and served by the loader's passes (without its sleeps). */
    void BM_Serve200QueuedRequests (benchmark::State& state)
    {
        auto* queue = ThumbnailRequestQueue::getInstance();
        StyleThumbnailLoaderThread loader;
        loader.setQueueHeadPriorityQuery ([] { return 0; });
        Cell cell;
        for (auto _ : state)
        {
            // New items each iteration: one that already has its thumbnail would return no
            // request. The array also keeps them alive until the queue is drained, and creating
            // and freeing them is part of the measured time.
            juce::ReferenceCountedArray<StyleDBItem> items;
            for (int i = 0; i < 200; ++i)
            {
                auto* item = new StyleItem();
                items.add (item);
                auto request = item->requestThumbnail (&cell);
                // The queue takes the concrete type, while requestThumbnail returns the interface.
                // The cast holds because StyleItem creates no other kind of request.
                queue->add (std::unique_ptr<ThumbnailRequest> (static_cast<ThumbnailRequest*> (request.release())));
            }
            // The passes run on the benchmark's own thread until the loader reports idle, before
            // the items are released.
            while (loader.runOnePass() != StyleThumbnailLoaderThread::Pass::idle) {}
        }
        // A total over all iterations, not a count per iteration: 3 iterations with every request
        // delivered give 600.
        state.counters["delivered"] = cell.loaded;
    }
    BENCHMARK (BM_Serve200QueuedRequests)->Unit (benchmark::kMicrosecond);

    struct Host : ProjectBrowserHost
    {
        void startNewProject() override                                {}
        void openProjectFile (const juce::File&) override              {}
        juce::RecentlyOpenedFilesList& getRecentProjectList() override { return list; }
        void saveRecentProjectList() override                          {}
        juce::RecentlyOpenedFilesList list;
    };

    /** The project browser's reload of 20 recent projects, until every tile is in (the loader's
        9 ms pause after each project is part of it: about 190 ms of the time). */
    void BM_ReloadTwentyProjects (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        const auto folder = scratch ("projects");
        Host host;
        // JUCE's list keeps 10 files by default, which would drop half of the 20 projects.
        host.list.setMaxNumberOfItems (50);
        for (int i = 0; i < 20; ++i)
        {
            Project p;
            p.setName ("Project " + juce::String (i));
            p.setThumbnail (picture (200, 150));
            const auto file = folder.getChildFile ("p" + juce::String (i) + ".prj");
            p.saveToFile (file.getFullPathName());
            host.list.addFile (file);
        }
        ProjectBrowser browser (host);
        browser.setSize (800, 600);
        for (auto _ : state)
        {
            browser.reload();
            // Waits at most a minute, so a reload that stalls ends the iteration rather than
            // hanging the run.
            browser.waitUntilLoaded (60000);
        }
        state.counters["tiles"] = browser.getGrid().getNumThumbnails();
        folder.deleteRecursively();
    }
    // A fixed count also spares the setup: the library would otherwise call the function
    // repeatedly to find a count, saving 20 projects each time.
    BENCHMARK (BM_ReloadTwentyProjects)->Unit (benchmark::kMillisecond)->Iterations (5);

    /** Adding a 50-megapixel JPEG to the recent images: decoding it, fitting it into 40 x 40 and
        saving the cache file. */
    void BM_RecentThumbnailOf50MegapixelJpeg (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        const auto folder = scratch ("recent");
        const auto photo = folder.getChildFile ("big.jpg");
        {
            // 8660 x 5774 is 50,002,840 pixels. The enclosing block closes the stream, and so
            // writes out its buffer, before the list reads the file.
            auto image = picture (8660, 5774);
            juce::FileOutputStream out (photo);
            juce::JPEGImageFormat().writeImageToStream (image->getImage(), out);
        }
        RecentlyOpenedImageList list (folder.getChildFile ("Thumbnails"));
        for (auto _ : state)
            list.addFile (photo);
        // Reports 1 only if the cache file is really on disk, which shows that the timed calls got
        // as far as saving it.
        state.counters["cached"] = list.getThumbnailFile (photo).existsAsFile() ? 1 : 0;
        folder.deleteRecursively();
    }
    BENCHMARK (BM_RecentThumbnailOf50MegapixelJpeg)->Unit (benchmark::kMillisecond)->Iterations (3);
}
