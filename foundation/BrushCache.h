#pragma once

#include "base/Singleton.h"
#include "base/ServiceSlot.h"
#include "foundation/XImage.h"
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

namespace quill
{
    class RenderContext;

    /** Every brush tip image loaded once, under its name, for the life of the program.

        Tips are stored full-size and upright: a tip wider than high is stored turned a quarter
        turn clockwise. The loaders below look tips up here, load the missing ones and hand out
        resized copies, which the callers own.

        The loaders serialise every lookup and insertion with the cache's lock, and a tip is
        loaded once however many threads ask for it. The lock is never held while a file is
        searched for (the search may ask the user) or decoded: a thread that wants a tip another
        thread is loading waits for it outside the lock, and on the message thread keeps the
        message loop running while it waits.
    */
    class BrushCache : public Singleton<BrushCache>
    {
    public:
        virtual ~BrushCache();

        /** The cached image of that name, or null. Takes no lock: for the loaders. */
        const XImage* getImage (const juce::String& name) const;

        /** Stores an image under the name, replacing (and deleting) an earlier one. Takes no lock. */
        void putImage (const juce::String& name, std::unique_ptr<XImage> image);

        /** Lists the tip names that begin with a prefix ("brush_" + family), in the brush
            library's order. */
        using TipLister = std::function<juce::StringArray (const juce::String& prefix)>;

        /** The brush library's listing, when installed; by default the embedded resources with
            the prefix are listed. */
        struct TipListing : ServiceSlot<TipListing, TipLister> {};

        /** The listing in use, for the prefix. */
        static juce::StringArray listTips (const juce::String& prefix);

        /** What finding a tip ended in. */
        enum class Outcome { loaded, notFound, notDecodable };

        /** The upright cached tip of that name, loading it when missing (the cache owns it). */
        const XImage* obtainTip (const juce::String& name, Outcome& outcome);

        /** A tip turned upright: wider than high turns a quarter turn clockwise (the pixel at
            (x, y) of a W x H tip goes to (H - 1 - y, x)); others are returned as they are. */
        static std::unique_ptr<XImage> makeUpright (std::unique_ptr<XImage> tip);

    private:
        friend class Singleton<BrushCache>;
        BrushCache() = default;

        std::unique_ptr<XImage> loadTip (const juce::String& name, Outcome& outcome);
        void waitForOtherLoader (std::unique_lock<std::mutex>& lk);

        std::map<std::string, std::unique_ptr<XImage>> images;
        std::mutex lock;
        std::condition_variable tipFinished;
        std::set<std::string> loading;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrushCache)
    };

    /** The tips of a list of names, resized copies appended to `results`. A name whose part
        between its first "-" and its last "." is "demo" is skipped; a name that cannot be found
        ends the call; one that cannot be decoded is skipped; cancellation ends the call between
        two names. With a width or height given, keepAspect derives the width from the height
        (or the height from the width when only the width is given); both 0 keep the tip's size.
        A distortion other than 0 reshapes the copy. */
    void loadBrushTipsByName (const juce::StringArray& names, int width, int height,
                              std::vector<std::unique_ptr<XImage>>& results, bool keepAspect,
                              float distortion, RenderContext* context);

    /** The tips of a brush family ("brush_" + family + ...), in the listing's order. `resultNames`
        receives every listed name. A width or height below 1 keeps the tips' sizes. */
    void loadBrushFamilyTips (const juce::String& family, int width, int height,
                              std::vector<std::unique_ptr<XImage>>& results, bool keepAspect,
                              juce::StringArray& resultNames, float distortion, RenderContext* context);

    /** loadBrushFamilyTips without the names and without distortion. */
    void loadBrushTipImages (const juce::String& family, int width, int height,
                             std::vector<std::unique_ptr<XImage>>& results, bool keepAspect,
                             RenderContext* context);
}
