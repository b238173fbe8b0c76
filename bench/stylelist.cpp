// The style browser's list view on 3,000 styles: the time from typing to the first cell and the
// longest stall of the message thread while typing; and the shut-down stop of the browser threads
// with the list builder and the thumbnail loader both busy.

#include "ui/stylebrowser/StyleBrowserFrame.h"
#include "ui/thumbnails/StyleThumbnailLoaderThread.h"
#include "ui/thumbnails/ThumbnailBrowserWheelThread.h"
#include "ui/thumbnails/ThumbnailRequestQueue.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleItemInfo.h"
#include <benchmark/benchmark.h>

using namespace quill;

namespace
{
    struct ListItem : StyleDBItem
    {
        explicit ListItem (const juce::String& name) : StyleDBItem (name) {}
        void getItemInfo (StyleItemInfo& info) override     { info.name = getNameCopy(); }
    };

    /** A style whose file thumbnail takes 200 ms: the loader is busy with it. */
    struct SlowItem : StyleDBItem
    {
        explicit SlowItem (juce::WaitableEvent& s) : StyleDBItem ("Slow"), started (s) {}
        void getItemInfo (StyleItemInfo&) override {}
        std::unique_ptr<IThumbnailRequest> requestThumbnail (IThumbnailLoaderListener* listener) override
        {
            return std::make_unique<ThumbnailRequest> (this, listener);
        }
        std::unique_ptr<XImage> loadFileThumbnail() override
        {
            started.signal();
            juce::Thread::sleep (200);
            return std::make_unique<XImage> (40, 30, true);
        }
        juce::WaitableEvent& started;
    };

    CategoryTreeItem* makeCatalogue (int styles)
    {
        StyleDB::deleteInstance();
        auto& db = *StyleDB::getInstance();
        auto* big = db.addCategory (db.addCategory (nullptr, "Root", nullptr), "Big", nullptr);
        for (int i = 0; i < styles; ++i)
            big->addChild (new CategoryTreeItem (new ListItem ("Style " + juce::String (i).paddedLeft ('0', 5))));
        return big;
    }

    /** Records the longest gap between the ticks of a 1 ms timer: how long the message thread
        could not run. */
    struct StallMeter : juce::Timer
    {
        StallMeter()                { last = juce::Time::getMillisecondCounterHiRes(); startTimer (1); }
        void timerCallback() override
        {
            const double now = juce::Time::getMillisecondCounterHiRes();
            longest = juce::jmax (longest, now - last);
            last = now;
        }
        double last = 0, longest = 0;
    };

    void pumpUntil (std::function<bool()> done, int ms)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
        while (! done() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    /** Each iteration types a few texts in a row; the time counted runs from the last one to its
        first cell. */
    void BM_ListFirstCellAfterTyping (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        makeCatalogue (3000);
        double longestStall = 0;
        {
            NoneHierachicalStyleBrowser list;
            list.setSize (800, 600);
            list.startBuilding();
            pumpUntil ([&] { return list.getGrid().getNumThumbnails() > 0; }, 5000);
            // One round first: the first cells' captions load the fonts.
            list.getSearchField().setText ("Style 1", false);
            list.textEditorTextChanged (list.getSearchField());
            pumpUntil ([&] { return list.getGrid().getNumThumbnails() > 5; }, 5000);
            int round = 0;
            for (auto _ : state)
            {
                StallMeter meter;
                // Typing: a few texts in a row, the last one counted.
                for (auto* text : { "S", "St", "Sty", "Style 0" })
                {
                    list.getSearchField().setText (text, false);
                    list.textEditorTextChanged (list.getSearchField());
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
                }
                const double typed = juce::Time::getMillisecondCounterHiRes();
                list.getSearchField().setText ("Style 0" + juce::String (round++ % 3), false);
                list.textEditorTextChanged (list.getSearchField());
                pumpUntil ([&]
                {
                    const juce::ScopedLock sl (list.getModel().lock);
                    return list.getModel().commands.empty() && list.getGrid().getNumThumbnails() > 0;
                }, 5000);
                state.SetIterationTime ((juce::Time::getMillisecondCounterHiRes() - typed) / 1000.0);
                longestStall = juce::jmax (longestStall, meter.longest);
            }
            state.counters["longest_stall_ms"] = longestStall;
            state.counters["cells"] = list.getGrid().getNumThumbnails();
        }
        BrowserBuilderThread::deleteInstance();
        StyleDB::deleteInstance();
    }
    BENCHMARK (BM_ListFirstCellAfterTyping)->Unit (benchmark::kMillisecond)->Iterations (20)->UseManualTime();

    /** The list filling 3,000 cells and the loader inside a slow thumbnail when the shut-down
        step runs. */
    void BM_StopAllThreadsWithBothBusy (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        auto* big = makeCatalogue (3000);
        for (auto _ : state)
        {
            state.PauseTiming();
            ThumbnailRequestQueue::getInstance()->resetForTests();
            ThumbnailBrowserWheelThread::resetForTests();
            StyleThumbnailLoaderThread::resetInstanceForTests();
            auto frame = std::make_unique<StyleBrowserFrame> (8);
            frame->setSize (800, 600);
            frame->buildAndRestoreSettings();
            frame->showListView();
            pumpUntil ([&] { return frame->getFlatBrowser().getGrid().getNumThumbnails() >= 3; }, 5000);
            juce::WaitableEvent loading;
            StyleDBItem::Ptr slow (new SlowItem (loading));
            frame->getInfoPanel().showItem (big->addChild (new CategoryTreeItem (slow.get())));
            loading.wait (5000);   // the loader is inside the slow thumbnail now
            state.ResumeTiming();

            StyleBrowserFrame::stopAllThreads();

            state.PauseTiming();
            pumpUntil ([] { return false; }, 50);
            frame.reset();
            state.ResumeTiming();
        }
        ThumbnailRequestQueue::getInstance()->resetForTests();
        ThumbnailBrowserWheelThread::resetForTests();
        StyleThumbnailLoaderThread::resetInstanceForTests();
        StyleDB::deleteInstance();
    }
    BENCHMARK (BM_StopAllThreadsWithBothBusy)->Unit (benchmark::kMillisecond)->Iterations (5);
}
