#pragma once

#include "psd/PSDFile.h"

namespace quill
{
    /** Reads a PSD file into the file model. */
    class IPSDFileLoader
    {
    public:
        virtual ~IPSDFileLoader() = default;

        /** Reads the file with the read mode (0 merged image and every layer, 1 merged image only,
            2 only the layer whose block name is the selector). The file model comes back even
            when reading failed; wasLoadFailed() tells. */
        virtual std::unique_ptr<PSDFile> load (int readMode, const juce::String& layerSelector) = 0;

        /** Reads again with the flags in read mode 1 and answers a copy of the merged image, or
            null when the read failed or the file has none. */
        virtual std::unique_ptr<XImage> reloadMergedImage (int flags) = 0;

        /** True from the start of a read until it completed. */
        virtual bool wasLoadFailed() const = 0;
    };

    /** The loader of one path. A format fault is reported in a warning box titled "Quillmont"
        naming what went wrong and where it was found; on the message thread the box goes through
        the dialog service, on any other thread (an image source loading on a render worker) the
        fault is only written to the log. */
    class PSDFileLoader : public IPSDFileLoader
    {
    public:
        /** Loader flags: bit 0 forces the merged image's first extra channel to be alpha. */
        enum Flags { forceAlpha = 1 };

        PSDFileLoader (juce::String path, int flags);

        std::unique_ptr<PSDFile> load (int readMode, const juce::String& layerSelector) override;
        std::unique_ptr<XImage> reloadMergedImage (int flags) override;
        bool wasLoadFailed() const override             { return failed; }

        /** The text of the box for a format fault (file and line of where it was detected). */
        static juce::String describeFault (const char* kind, const char* sourceFile, int line);

    private:
        void report (const juce::String& text) const;

        juce::String path;
        int flags;
        bool failed = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PSDFileLoader)
    };
}
