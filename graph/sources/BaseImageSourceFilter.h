#pragma once

#include <atomic>

// Source filters live in two libraries. The base every source shares (SourceFilter, in
// model/sources) needs only the filter model. The sources here load and prepare a picture, and
// for that they use the render pipeline: the render manager's preview size budget, a failed load
// in a final render retried after the image cache was swapped out, render suspension around
// their actions and the GraphManager's update of size-dependent filters; so they sit in the graph
// library, above the model.

#include "model/sources/SourceFilter.h"
#include "model/sources/FilterAction.h"
#include "model/result/BitmapEditorInterfaces.h"
#include "model/LabelProperty.h"
#include "graph/sources/ImageSourceServices.h"
#include "graph/sources/SourceRetouch.h"
#include <vector>

namespace quill
{
    /** The source filter that brings one picture into a graph: it holds the file path, loads the
        file, keeps the picture's original size and resolution, shows read-only information about
        it and offers the pre-processing adjustments (rotation, resize, brightness, contrast, gamma,
        saturation, flip, mirror) and a crop rectangle; its output is one image pin.

        Preparation: the picture is prepared once per change for the whole output at the render
        scale (target scale x Resize), in the fixed order resize, colour conversion, brightness and
        contrast, gamma, saturation, flip, mirror, rotation, and stored in the image cache; tiles
        are then served from the cache. Every invalidation raises a change counter, which process
        reads and resets under the processing lock, so that of several tile workers exactly one
        prepares and the others wait for it and serve the cached picture.

        For the tiles, process loads and sizes the picture at once (from a kept copy when only
        adjustments or the rotation changed), then adjusts, turns and stores it band by band of
        rows as tiles are asked for, so that the first tile comes before the whole picture is
        done. The pixels are those of the whole preparation: the adjustments work pixel by pixel
        and the turn is drawn through the same transform, clipped to the band.

        Failures to load (a missing or damaged file, including a loader that throws) are reported
        to the graph as "Cannot load image." with the loader's code (16 for a thrown load); nothing
        escapes to the tile worker.

        The property reactions, the actions and the file prompt run on the message thread.
        Subclasses supply the loading (loadImage) and may render their own picture (renderOwnImage).
    */
    class BaseImageSourceFilter : public SourceFilter,
                                  public IFilterAction,
                                  public IFilterActionHandler,
                                  public IConnectedFilterInfo,
                                  public ISupportsRealtimeSliders,
                                  public IRetouchableSourceFilter,
                                  public IEditableInBitmapEditor,
                                  public BitmapEditorChangeListener,
                                  public ICanRecordMacro
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<BaseImageSourceFilter>;

        /** Positions of the thirteen properties in the list. */
        enum PropertyIndex
        {
            imagePathIndex = 0, actualSizeIndex, physicalDimensionsIndex, resolutionIndex, colorProfileIndex,
            rotationIndex, resizeIndex, brightnessIndex, contrastIndex, gammaIndex, saturationIndex,
            flipIndex, mirrorIndex, numBaseProperties
        };

        /** Preparation flags. */
        enum PreparationFlags { applyAdjustments = 1, convertProfile = 2 };

        BaseImageSourceFilter (const juce::String& name, const juce::String& description);
        ~BaseImageSourceFilter() override;

        //==============================================================================
        void createPins() override;
        void declareProperties() override;
        void propertyChanged (int index, PropertyChangeContext* context) override;

        int saveToXml (std::unique_ptr<juce::XmlElement>& out) override;
        int loadFromXml (const juce::XmlElement* element) override;

        int process (RenderContext* context) override;
        Area getInputAreaForOutputArea (const Area& area, Pin* pin) override;
        int getWorkPixelCount (const Area& area) override;
        void invalidateArea (const Area& area, Pin* pin) override;
        IFilterAction* asFilterAction() override { return this; }

        //==============================================================================
        // Source operations

        /** 5 when no file exists at the path (nothing changes); else stores the names and flags
            (bits 16 to 19 cleared), sets Image Path and, unless a bit of 16 to 19 was given, runs
            the Image Path reaction with the context. 0. */
        int setImageFile (const juce::String& path, const juce::String& itemName,
                          const juce::String& itemDisplayName, int flags, PropertyChangeContext* context) override;
        juce::String getImagePath() override;

        int getSourceWidth() override  { return getImageWidth(); }
        int getSourceHeight() override { return getImageHeight(); }

        /** The size specification's width or height (truncated) while it is valid, else the
            original size. */
        int getImageWidth();
        int getImageHeight();

        void setResizePercent (int percent) override;
        int getResizePercent();
        void setCropRect (int x, int y, int width, int height) override;
        juce::Rectangle<int> getCropRect() const noexcept { return cropRect; }
        void setTransX (float x) override  { transX = x; }
        float getTransX() override         { return transX; }
        void setTransY (float y) override  { transY = y; }
        float getTransY() override         { return transY; }
        void relocateMissingFile() override;
        void refreshGeometry() override;
        float getEffectiveScale() override;

        /** The original size and the stored size of the source. */
        void setSourceSize (int width, int height) override { setImageSize (width, height); }
        void setImageSize (int width, int height);
        int getOriginalWidth() const noexcept  { return originalWidth; }
        int getOriginalHeight() const noexcept { return originalHeight; }

        juce::String getItemName() override        { return itemName; }
        juce::String getItemDisplayName() override { return itemDisplayName.isNotEmpty() ? itemDisplayName : itemName; }

        /** The source filter's setter; then dirty, and a non-null image's size is the original size. */
        void setSourceImage (std::unique_ptr<XImage> image, bool embedded) override;

        /** Loads the file (finding it when missing, not probing); null on failure. With `check`, a
            loaded image without pixels empties the path (uncounted) and gives null; otherwise the
            info labels are updated. */
        std::unique_ptr<XImage> loadPreviewImage (bool check);

        void getInfoText (ImageFileInfo& info) override { info.formatText = infoText; }
        void applyImageFileInfo (const ImageFileInfo* info) override;
        bool hasNoMetadata() override { return noMetadata; }
        juce::String getFileWildcard() override { return {}; }
        juce::String getFileFilter() { return getFileWildcard(); }

        int prepareImage (RenderContext* context, std::unique_ptr<XImage>& image, int preparationFlags) override;
        void setDirty() override { dirty = true; }
        std::unique_ptr<XImage> createThumbnail (int size) override;
        void transformSize (float& width, float& height) override;
        void refreshInfoLabels() override;

        /** Loads the picture: 0 with a new image. The base loads nothing (1). */
        virtual int loadImage (const juce::String& path, std::unique_ptr<XImage>& image, bool findIfMissing, bool probeOnly);

        /** Draws the filter's own picture (self-rendered sources); 8 here. */
        virtual int renderOwnImage (std::unique_ptr<XImage>& image);

        /** A last step on the sized picture; nothing here. */
        virtual void finishImage (XImage& image);

        /** True when loadImage's picture depends on nothing but the file, the item name and the
            source flags, so that a sized copy of it may be kept for the next preparation. False
            here. */
        virtual bool loadsOnlyTheFile() const { return false; }

        //==============================================================================
        // Geometry

        /** The rectangle (0, 0, w, h) of the prepared output; w and h the original size times
            Resize (and the target scale unless `withoutTargetScale`), rotated. */
        juce::Rectangle<int> getOutputRect (bool withoutTargetScale);

        /** The prepared picture's size, answered from a cache until the picture changes. */
        int getProcessedSize (int& width, int& height);

        void rebuildRotation();
        void keepCentreOnResize();
        juce::AffineTransform getRotationTransform() const noexcept { return rotation; }

        void updateInfoLabels();

        bool isFindingEnabled() const noexcept { return enableFindingFile; }
        void setSelfRendered (bool b) noexcept { selfRendered = b; }
        int getLastPreparedWidth() const noexcept  { return (int) lastPreparedWidth; }
        int getLastPreparedHeight() const noexcept { return (int) lastPreparedHeight; }

        //==============================================================================
        // Actions and the painting editor's questions

        bool getActionButton (const juce::String& name, juce::String& caption, int& width,
                              int& first, int& second, IFilterActionHandler*& handler) override;
        bool listActions (juce::StringArray& names) override;
        bool performAction (const juce::String& name, int argument, IFilterActionObserver* observer) override;
        int getEditTitle (juce::String& title) override;
        bool supportsRealtime (const juce::String& propertyName) override;

        //==============================================================================
        // Retouching in the painting editor: the strokes are recorded and replayed over every
        // later preparation of the picture.

        int startRetouch() override                     { return retouch->startRetouch (*this); }
        bool hasRetouch() override                      { return retouch->hasRetouch(); }
        int discardRetouch() override                   { return retouch->discardRetouch(); }

        /** Prepares the painting editor on the picture: 0, 1 without a picture, or the source's code. */
        int openInBitmapEditor (IBitmapEditorControl* control) override { return retouch->editInBitmapEditor (control, *this); }
        void bitmapChanged (IBitmapEditorControl* control, int flags, RecallProps* settings) override
        {
            retouch->bitmapChanged (control, flags, settings);
        }
        bool isEditedBy (IBitmapEditorControl* control) override { return retouch->isEditedBy (control); }
        IMacroRecorder* getMacroRecorder (IBitmapEditorControl*) override { return retouch->getRecorder(); }

        /** The tool settings of the last retouch, or null. */
        RecallProps* getRetouchToolSettings()           { return retouch->getToolSettings(); }

        /** Replays the retouch onto a prepared picture over the rectangle at that output size;
            false when the picture was left as it was. */
        bool applyRetouch (XImage& image, juce::Rectangle<int> rect, int width, int height, RenderContext* context)
        {
            return retouch->applyRetouch (image, rect, width, height, context);
        }

        /** Typed access to the properties. */
        int getIntValue (int index);
        bool getBoolValue (int index);

    protected:
        /** The Image Path value's path replaced without counting a change. */
        void setImagePathUncounted (const juce::String& path);

    private:
        /** The undo snapshot's side file of the retouch's strokes; none outside a snapshot. */
        juce::File retouchSideFile();

        /** What a preparation delivers: the whole picture; the upright picture whose pixel-wise
            adjustments and rotation are still to be done, band by band as tiles are asked for; or
            the upright picture, only for its size. */
        enum class PreparationGoal { wholePicture, lazyPicture, sizeOnly };

        /** The pixel-wise adjustments a lazy picture still applies, in this order. */
        struct PendingAdjustments
        {
            int brightness = 0, contrast = 0, gamma = 0, saturation = 0;
        };

        /** A prepared picture of which only the bands asked for so far were adjusted, turned and
            stored into the cache item; dropped when every band is stored or the next change comes.
            Read and written under the processing lock. */
        struct LazyPicture
        {
            std::unique_ptr<XImage> upright;         // flipped and mirrored; the output itself without a drawn turn
            std::unique_ptr<XImage> band;            // one band of rows of the drawn rotation at a time
            juce::Image turned;                      // what the rotation is drawn into: its size, the band's rows
            juce::AffineTransform rotation;          // as it was when the picture was prepared
            PendingAdjustments adjustments;
            std::vector<bool> adjustedBands, storedBands;
            int bandsToStore = 0;
        };

        /** The loaded picture at its render size, with what it was loaded and sized for: a change
            of an adjustment or the rotation prepares from a copy of it instead of decoding again. */
        struct SizedPicture
        {
            juce::String path, item;
            int sourceFlags = 0;
            juce::Time modified;
            juce::int64 fileSize = 0;
            float scale = 0;
            SizeSpec::Snapshot spec;
            std::unique_ptr<XImage> picture;
        };

        int prepareImageUnchecked (RenderContext* context, std::unique_ptr<XImage>& image, int flags,
                                   PreparationGoal goal = PreparationGoal::wholePicture,
                                   PendingAdjustments* pending = nullptr);

        /** How the picture being prepared was had, which says what its sizing still does. */
        struct PictureOrigin
        {
            bool nothing = false;          ///< no picture, no path: nothing to prepare
            bool sized = false;            ///< the kept picture, already at its render size
            bool loadedFromPath = false;   ///< decoded from the file: its sized copy is kept
            bool halvedOnLoad = false;     ///< halved as it was decoded
        };

        /** The adjustments as a preparation read them, before it had the picture. */
        struct PreparationAdjustments
        {
            PendingAdjustments pixelWise;
            bool flip = false, mirror = false;
        };

        // The steps of prepareImageUnchecked, in their order; a step that fails has told the
        // filter's listeners and answers its code.
        /** The held, drawn, kept or loaded picture (at the scale, in percent), or nothing. */
        int obtainPicture (const juce::String& path, float scale, std::unique_ptr<XImage>& picture, PictureOrigin& origin);
        /** The picture at its render size, by the size specification and the scale. */
        int sizePicture (const juce::String& path, float scale, std::unique_ptr<XImage>& picture, PictureOrigin& origin);
        /** The picture converted from its input profile, unless this one conversion is skipped. */
        void convertPictureProfile (XImage& picture, RenderContext* context);
        /** Brightness and contrast, gamma and saturation, in that order. */
        int adjustPicturePixels (XImage& picture, RenderContext* context, const PendingAdjustments& adjustments);
        /** Flip, then mirror. */
        int flipAndMirrorPicture (XImage& picture, RenderContext* context, const PreparationAdjustments& adjustments);
        /** Hands the picture out and notes its size (the turned one for an upright picture). */
        int handOverPrepared (std::unique_ptr<XImage>& out, std::unique_ptr<XImage> picture, bool upright);

        bool takeSizedPicture (const juce::String& path, float scale, std::unique_ptr<XImage>& picture);
        void keepSizedPicture (const juce::String& path, float scale, const XImage& picture);
        void forgetSizedPicture();
        void startLazyPicture (std::unique_ptr<XImage> upright, const PendingAdjustments& adjustments);
        int adjustUprightRows (int top, int bottom);
        int makeRowsReady (int top, int bottom);

        /** The size rotateImage gives a picture of the size under a rotation transform. */
        static juce::Point<int> getRotatedSize (const juce::AffineTransform& rotation, int width, int height);

        /** The bounding box of (0, 0, width, height) under a transform. */
        static juce::Rectangle<float> boundsUnder (const juce::AffineTransform& t, float width, float height);
        int loadWithLowMemoryRetry (const juce::String& path, std::unique_ptr<XImage>& image);
        int rotateImage (std::unique_ptr<XImage>& image);
        juce::Rectangle<float> transformedBounds (float width, float height) const;
        void tellListenersMovedTo();
        void setIntValue (int index, int value);

        /** The render manager's largest side of a prepared picture (800, or 65000 in plug-in mode,
            without one). */
        static int renderSizeBudget();
        /** Says, for the log, when the budget is the headless default that no caller stated. */
        static juce::String budgetOrigin();

        /** Rounds to the nearest integer, halves to even. */
        static int roundEven (float v);

        bool enableFindingFile = true;
        std::atomic<int> changeCounter { 0 };   // changed under changeLock; read alone to skip it
        juce::String infoText;
        bool selfRendered = false;
        bool noMetadata = false;
        // Written by whichever render thread prepared the picture last (several may at once).
        std::atomic<float> lastPreparedWidth { 0 }, lastPreparedHeight { 0 };
        juce::String itemName, itemDisplayName;
        float transX = 0, transY = 0;
        int originalWidth = 0, originalHeight = 0;
        int lastOutputWidth = 0, lastOutputHeight = 0, lastOutputX = 0, lastOutputY = 0;
        juce::Rectangle<int> cropRect;
        juce::AffineTransform rotation;
        int processedWidth = 0, processedHeight = 0;
        std::atomic<bool> dirty { true };
        juce::CriticalSection processingLock, changeLock;
        std::unique_ptr<LazyPicture> lazy;
        std::unique_ptr<SizedPicture> sized;
        juce::CriticalSection sizedLock;
        std::unique_ptr<SourceRetouch> retouch;

        /** Set while the painting editor's picture is prepared on this thread: at scale 1 whatever
            the view's scale, without touching what render threads prepare meanwhile. */
        static inline thread_local bool preparingAtFullScale = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BaseImageSourceFilter)
    };
}
