#pragma once

#include "base/Singleton.h"
#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"
#include <atomic>
#include <vector>

namespace quill
{
    /** The tiles of one render job, in the order they are to be computed. The generator appends
        under the list's lock; the caller owns the list. */
    class RenderTileList
    {
    public:
        RenderTileList() = default;

        /** Appends a tile. */
        void add (juce::Rectangle<int> tile);

        /** Takes the first tile off the list; false when the list is empty. */
        bool takeFirst (juce::Rectangle<int>& tile);

        int size() const;
        bool isEmpty() const                    { return size() == 0; }
        juce::Rectangle<int> operator[] (int index) const;

        /** A copy of all tiles in order. */
        std::vector<juce::Rectangle<int>> getTiles() const;

        void clear();

    private:
        juce::CriticalSection lock;
        std::vector<juce::Rectangle<int>> tiles;
        size_t first = 0;      // tiles before it were taken

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderTileList)
    };

    /** Cuts a render job into tiles and orders them, and says how many tile workers run at once.

        Its values live in the settings store under "renderordergenerator."; the preferences page
        changes them through the setters, which act on the next job. Tile sizes and the worker
        count are never below 1, whatever the store holds.
    */
    class RenderOrderGenerator : public Singleton<RenderOrderGenerator>
    {
    public:
        /** The order algorithms, as stored. */
        enum Algorithm
        {
            linear  = 1,    ///< row by row
            spiral  = 2,    ///< centre tile first, then rings around it
            random  = 3,    ///< a random permutation of the row-by-row tiles
            stripes = 4,    ///< full-height columns or full-width rows
            automatic = 5   ///< a grid of blocks sized by the number of processors
        };

        /** Tells whether the render job started last is a final render; the render pipeline
            installs it. With none installed no job is final. */
        class IFinalRenderQuery
        {
        public:
            virtual ~IFinalRenderQuery() = default;
            virtual bool isFinalRender() = 0;
        };

        /** Reads the settings (in the order preview height, preview width, final height, final
            width, algorithm, worker count) with their defaults. */
        RenderOrderGenerator();
        ~RenderOrderGenerator();

        /** The installed final-render query. */
        struct FinalRenderQuery : ServiceSlot<FinalRenderQuery, IFinalRenderQuery> {};

        /** Appends the tiles of a width x height job in the configured order; an unknown
            algorithm appends none. */
        void createRenderOrder (int width, int height, RenderTileList& tiles) const;

        /** The tile size for the current job: the final size while the last started job is final
            or the current project's preview scale is above 0.8, else the preview size. */
        int getTileWidth() const;
        int getTileHeight() const;

        /** The worker count, at least 1. */
        int getNumThreads() const noexcept          { return juce::jmax (1, numThreads.load()); }
        int getAlgorithm() const noexcept           { return algorithm.load(); }

        int getPreviewTileWidth() const noexcept    { return previewWidth.load(); }
        int getPreviewTileHeight() const noexcept   { return previewHeight.load(); }
        int getFinalTileWidth() const noexcept      { return finalWidth.load(); }
        int getFinalTileHeight() const noexcept     { return finalHeight.load(); }

        /** A value of at least 128 becomes the current size; the value is stored in any case. */
        void setPreviewTileWidth (int value);
        void setPreviewTileHeight (int value);
        void setFinalTileWidth (int value);
        void setFinalTileHeight (int value);

        /** Set the current value and store it. */
        void setAlgorithm (int value);
        void setNumThreads (int value);

        /** The labels of the algorithms as the preferences page shows them, by stored value
            ("Linear" is 1); empty for an unknown value. */
        static juce::String getAlgorithmLabel (int algorithm);

        //==============================================================================
        // The orders themselves, for a job of width x height (every tile non-empty, inside the
        // job, together covering it without overlap). Tile sizes below 1 are taken as 1.

        static void appendLinear (int width, int height, int tileWidth, int tileHeight, RenderTileList& tiles);
        static void appendSpiral (int width, int height, int tileWidth, int tileHeight, RenderTileList& tiles);
        static void appendRandom (int width, int height, int tileWidth, int tileHeight, RenderTileList& tiles);
        static void appendStripes (int width, int height, int tileWidth, int tileHeight, RenderTileList& tiles);
        static void appendAuto (int width, int height, int numProcessors, RenderTileList& tiles);

        /** The settings keys. */
        static constexpr const char* previewHeightKey = "renderordergenerator.defaultrender.height";
        static constexpr const char* previewWidthKey  = "renderordergenerator.defaultrender.width";
        static constexpr const char* finalHeightKey   = "renderordergenerator.finalrender.height";
        static constexpr const char* finalWidthKey    = "renderordergenerator.finalrender.width";
        static constexpr const char* algorithmKey     = "renderordergenerator.algorithm";
        static constexpr const char* numThreadsKey    = "renderordergenerator.numthreads";

    private:
        bool useFinalSize() const;

        // Set on the message thread, read by render threads.
        std::atomic<int> previewHeight { 256 }, previewWidth { 256 }, finalHeight { 1024 }, finalWidth { 1024 };
        std::atomic<int> algorithm { automatic };
        std::atomic<int> numThreads { 1 };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderOrderGenerator)
    };
}
