#pragma once

#include "model/filter/GenericFilter.h"
#include "model/macro/RecallProps.h"
#include "model/result/BitmapEditorInterfaces.h"
#include "model/sources/FilterAction.h"
#include "painting/CloningSourceLocation.h"
#include "painting/MacroRecorderImpl.h"

namespace quill
{
    /** The filter of freehand painting (type 22, "Bitmap Editor"): its output is its input with
        what the user painted on it in the painting editor. The painting is kept as the filter's
        own macro, never as pixels, and replayed over the input at whatever size is rendered; the
        painted picture lives in one image-cache item of the filter, so that tiles are copies out
        of it and the whole painting is replayed once per change.

        Pins: "Input" (painted on), "Cloning source", "Reference image"; "Output".

        While a painting session of the editor is open on the filter, the editor's canvas is the
        result at the editor's size; a render of another size (a save during the session) replays
        instead, so that it never gets the editor's preview-size picture.

        Threads: process runs on render workers, several at once for different tiles; one of them
        rebuilds the cache while the others wait (processLock). The editor callbacks, the menu and
        the actions run on the message thread. */
    class BitmapEditorFilter : public GenericFilter,
                               public BitmapEditorChangeListener,
                               public MacroRecorderImpl,
                               public ICanRecordMacro,
                               public IEditableInBitmapEditor,
                               public IConnectedFilterInfo,
                               public IFilterAction,
                               public IFilterActionHandler
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<BitmapEditorFilter>;

        static constexpr int typeIndex = 22;
        static constexpr const char* className = "BitmapEditorFilter";

        /** Node menu commands. */
        enum MenuCommand { editCommand = 18, lockCommand = 19, autoCommitCommand = 20 };

        /** Bits of the rebuild flags. */
        enum { renderCacheStale = 1, editorImageStale = 2 };

        BitmapEditorFilter (const juce::String& name, const juce::String& description);
        ~BitmapEditorFilter() override;

        //==============================================================================
        void createPins() override;
        void declareProperties() override  {}   // the painting is the filter's only setting
        int saveToXml (std::unique_ptr<juce::XmlElement>& out) override;
        int loadFromXml (const juce::XmlElement* element) override;
        int process (RenderContext* context) override;
        int getWorkPixelCount (const Area& area) override;
        float getRenderCost (const Area& area) override;
        void aboutToBeRemoved() override;
        void upstreamPropertiesUpdated (int code) override;
        void invalidateArea (const Area& area, Pin* pin) override;

        /** The node menu: "Edit" (18, flag 1), "Lock"/"Unlock" (19, flag 0). */
        void getFilterActions (juce::Array<FilterActionEntry>& actions) override;
        /** 18 opens the painting editor, 19 toggles the lock, 20 the autocommit flag; true for 18. */
        bool performFilterAction (int actionId) override;
        bool handleNodeCommand (int commandId, PropertyChangeContext* context) override;
        IFilterAction* asFilterAction() override { return this; }

        //==============================================================================
        // The painting editor
        void bitmapChanged (IBitmapEditorControl* control, int flags, RecallProps* recallProps) override;
        void editingCancelled (IBitmapEditorControl* control) override;
        bool isEditedBy (IBitmapEditorControl* control) override;
        IMacroRecorder* getMacroRecorder (IBitmapEditorControl*) override  { return this; }

        /** 9 when no painted picture can be made, else 0 with the session set up. */
        int openInBitmapEditor (IBitmapEditorControl* control) override;

        /** 9 without input; 1 without an active object or selected layer; else 0 with
            "<object>-<layer>:<this filter>". */
        int getEditTitle (juce::String& title) override;

        // "Open Editor"
        bool getActionButton (const juce::String& name, juce::String& caption, int& width,
                              int& first, int& second, IFilterActionHandler*& handler) override;
        bool listActions (juce::StringArray& names) override;
        bool performAction (const juce::String& name, int argument, IFilterActionObserver* observer) override;

        //==============================================================================
        /** The painted picture for the editor: the input (or a blank picture) with the painting,
            replayed when stale; null when there is none. Message thread. */
        std::unique_ptr<XImage> getPaintedImage (RenderContext* context);

        /** A cleared picture of the graph source's size, else of the project canvas. */
        std::unique_ptr<XImage> makeBlankImage();

        /** The image feeding the cloning-source input over its whole area; null without one. */
        std::unique_ptr<XImage> getCloningImage();
        bool isCloningSourceConnected();
        /** The image feeding the reference input; 9 when it is not connected. */
        int getReferenceImage (std::unique_ptr<XImage>& image);
        /** The preview of the image feeding the input, or a blank picture. */
        std::unique_ptr<XImage> getInputImage();
        /** The layers below this filter's layer composited over the area (what shows through
            where its picture is transparent); null outside a layer. */
        std::unique_ptr<XImage> getLayersBeneathImage (juce::Rectangle<int> area);

        bool isLocked() const noexcept                   { return locked.load(); }
        bool isAutoCommit() const noexcept               { return autoCommit.load(); }
        bool isEditing() const noexcept                  { return editing.load(); }
        int getCacheItemId() const noexcept              { return cacheItemId; }
        CloningSourceLocation& getCloningLocation()      { return *cloningLocation; }
        RecallProps* getRecallProps() const noexcept     { return recallProps.get(); }

    private:
        OutputPin::Ptr sourceOf (int inputIndex);
        std::unique_ptr<XImage> renderInput (OutputPin& pin);
        juce::Rectangle<int> renderArea (OutputPin* input);
        std::unique_ptr<XImage> replayOnto (std::unique_ptr<XImage> work, juce::Rectangle<int> area, RenderContext* context);
        juce::File sideFile();
        void setFlags (int bits);

        std::atomic<bool> locked { false }, editing { false }, autoCommit { false };
        CloningSourceLocation::Ptr cloningLocation { new CloningSourceLocation() };
        RecallProps::Ptr recallProps;
        juce::CriticalSection cacheLock, flagLock, processLock;
        int flags = 0;
        const int cacheItemId;

        // A render of another size than the editor's while a session is open: the replay is kept
        // for the other tiles of that render (keyed on size and macro version).
        std::unique_ptr<XImage> offSizeRender;
        juce::int64 offSizeVersion = -1;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BitmapEditorFilter)
    };

    /** Installs the painting filter's class into the filter factory (type 22); answers the
        factory's count of refused entries. */
    int registerPaintingFilters();
}
