#pragma once

#include "graph/RenderScene.h"
#include "model/SizeSpec.h"
#include "foundation/XImage.h"
#include <atomic>

namespace quill
{
    class Project;

    /** The canvas of a project: its size in pixels (with the unit and resolution the user chose),
        the background behind the objects (transparent, a colour, or an image fitted or tiled) and
        the preview scale at which the compositing view renders (1 = full size).

        Render threads read size, scale and background while the message thread changes them: the
        size lock guards size, resolution, unit and preview scale, the background lock the
        background image. A setter holds the size lock only while it stores, then takes the
        background lock to rebuild.

        Saved as the element "canvas" inside projects and styles.
    */
    class CanvasSetup : public IRenderCanvasSetup
    {
    public:
        /** 800 x 600 pixels at 96 pixels per inch, an opaque white background, preview scale unset. */
        explicit CanvasSetup (Project* owner = nullptr);
        ~CanvasSetup() override;

        /** The largest side a canvas read from a file may have. */
        static constexpr int maximumSide = 65535;

        //==============================================================================
        int getWidth() const;
        int getHeight() const;
        /** 1 when forced to 1:1 or unset, else the scale. */
        float getPreviewScale() override;
        /** The truncated size times the effective preview scale. */
        float getScaledWidth() override;
        float getScaledHeight() override;

        juce::Colour getColour() const                      { const juce::ScopedLock sl (backgroundLock); return colour; }
        void setColour (juce::Colour c);
        int getBackgroundType() override                    { return type.load(); }
        void setBackgroundType (int newType);
        juce::File getBackgroundFile() const                { const juce::ScopedLock sl (backgroundLock); return backgroundFile; }
        SizeSpec getSize() const                            { return SizeSpec (size); }

        /** How a ".psd" background is imported: the import mode and whether an alpha channel is forced. */
        int getPsdImportMode() const                        { const juce::ScopedLock sl (backgroundLock); return psdImportMode; }
        bool isPsdAlphaForced() const                       { const juce::ScopedLock sl (backgroundLock); return psdForceAlpha; }
        void setPsdImportSettings (int mode, bool forceAlpha)
        {
            const juce::ScopedLock sl (backgroundLock);
            psdImportMode = mode;
            psdForceAlpha = forceAlpha;
        }

        void setSize (int width, int height);
        void setSizeAndResolution (int width, int height, int unit, double resolution);
        void setSizeAndPreviewScale (juce::Rectangle<int> sizeRect, float scale);

        /** Stores min (scale, 1) (clearing the forced-1:1 flag below 1), lowers it by the render
            budget over the owner's estimate, rebuilds the background, fits the view, refreshes the
            sources and posts the canvas-changed notice. Answers the stored scale. */
        float setPreviewScale (float scale);

        /** Fits the canvas into a viewport of that visible size: nothing below 1 pixel. */
        void applyPreviewScale (int visibleWidth, int visibleHeight);

        /** The background at the preview-scaled size, built on demand under the background lock. */
        const XImage* getBackgroundImage() override;

        /** For image backgrounds: the loaded file (a 100 x 100 cleared picture when it cannot be
            read); null for other types or a missing file. */
        XImage* getBackgroundSource();
        void setBackgroundSource (const juce::File& file, std::unique_ptr<XImage> image);

        int saveToXml (juce::XmlElement& parent) const;
        int loadFromXml (const juce::XmlElement& parent);

        //==============================================================================
        static bool isPreviewScaleForced1to1() noexcept     { return forced1to1.load(); }
        static void setPreviewScaleForced1to1 (bool on) noexcept { forced1to1.store (on); }
        static void setCanvasChangedNotification (bool on) noexcept { notifyCanvasChanges.store (on); }

        juce::CriticalSection& getSizeLock() const noexcept { return sizeLock; }

    private:
        void rebuildBackground();
        float effectiveScaleLocked() const;

        Project* project;
        SizeSpec size;
        std::atomic<int> type { colourBackground };
        juce::Colour colour { 0xFFFFFFFFu };
        juce::File backgroundFile;
        int psdImportMode = 0;
        bool psdForceAlpha = false;
        std::unique_ptr<XImage> backgroundImage, backgroundSource;
        float previewScale = 0;
        mutable juce::CriticalSection backgroundLock;
        mutable juce::CriticalSection sizeLock;

        static inline std::atomic<bool> forced1to1 { false }, notifyCanvasChanges { true };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CanvasSetup)
    };

    /** A new cleared picture of that size: 1 the transparency checkerboard, 2 the colour, 3 the
        source scaled to the size (none without a source), 4 the source tiled from the top-left
        corner, other types cleared. */
    std::unique_ptr<XImage> createCanvasBackground (int type, int width, int height, juce::Colour colour, const XImage* source);

    /** Keeps style sizes proportional to the canvas: at the end of the outermost scope, unless told
        not to rescale, a changed canvas size (or force) rescales every style of the current
        variation by max (new w, new h) / max (old w, old h). Scopes nest on one process-wide stack;
        message thread. */
    class CanvasSizeChangeWatcher
    {
    public:
        explicit CanvasSizeChangeWatcher (bool force = false);
        ~CanvasSizeChangeWatcher();

        /** Keeps the styles' scale when this scope ends. */
        void setNoRescale() noexcept                        { noRescale = true; }

        /** The innermost open watcher, or null. */
        static CanvasSizeChangeWatcher* getInnermost();

    private:
        int width = 0, height = 0;
        bool noRescale = false, force = false;

        JUCE_DECLARE_NON_COPYABLE (CanvasSizeChangeWatcher)
    };
}
