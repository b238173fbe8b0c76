/*
 * Records painting operations as numbered macro items, and saves, loads and replays them. The
 * record methods build an item and pass it to numberAndAppend(), which creates the macro on first
 * use, appends under the lock and raises the version. play() takes a snapshot under that lock and
 * runs a MacroPlayer on it, while saveToXml() and loadFromXml() move the items through a byte
 * stream. A process-wide set of drawing ids, with a lock of its own, is updated as recorders come,
 * go or take over a saved id.
 */
#include "painting/MacroRecorderImpl.h"
#include "document/Project.h"
#include "foundation/MemoryBlockText.h"
#include "base/ResultCodes.h"
#include "foundation/ScopedWaitCursor.h"
#include "foundation/XmlHelpers.h"
#include "io/SafeFileWriter.h"
#include "painting/MacroPlayer.h"
#include "painting/BitmapEditorFilter.h"
#include "painting/PaintingRecallProps.h"
#include "painting/PaintingEditorTools.h"
#include "painting/BitmapEditorToolFactory.h"
#include "graph/catalogue/FilterFactory.h"
#include <mutex>
#include <set>

namespace quill
{
    namespace
    {
        // The drawing ids of the live recorders.
        struct LiveIds
        {
            // Must be held for every access to ids, which all recorders of the process share.
            std::mutex lock;
            // One entry per live recorder. Removal goes through an iterator, which takes out a
            // single entry, where erasing by value would remove all equal ones.
            std::multiset<juce::String> ids;
        };

        // Created on first use and never deleted, so a recorder destroyed during process shutdown
        // can still lock it.
        LiveIds& liveIds()
        {
            static auto* ids = new LiveIds();
            return *ids;
        }

        // A project of version 2 is read without the stream header, one of version 3 with it.
        constexpr int firstVersionWithHeader = 3;
    }

    // drawingId already holds a fresh random id here, since the default constructor of juce::Uuid
    // generates one.
    MacroRecorderImpl::MacroRecorderImpl()
    {
        const std::lock_guard<std::mutex> sl (liveIds().lock);
        liveIds().ids.insert (drawingId.toString());
    }

    MacroRecorderImpl::~MacroRecorderImpl()
    {
        auto& live = liveIds();
        const std::lock_guard<std::mutex> sl (live.lock);
        if (auto found = live.ids.find (drawingId.toString()); found != live.ids.end())
            live.ids.erase (found);
    }

    void MacroRecorderImpl::takeDrawingId (const juce::Uuid& id)
    {
        if (id == drawingId || id.isNull())
            return;

        auto& live = liveIds();
        const std::lock_guard<std::mutex> sl (live.lock);

        // Another live recorder holds it (the copy of a painted object read back): two paintings
        // under one id would share their undo side files, so this one keeps its own.
        if (live.ids.count (id.toString()) > 0)
            return;

        // The test above and this swap share one lock, so no other recorder can claim the id in
        // between.
        if (auto found = live.ids.find (drawingId.toString()); found != live.ids.end())
            live.ids.erase (found);
        drawingId = id;
        live.ids.insert (drawingId.toString());
    }

    // The pointer is set once and later loads refill the same macro, so the returned reference
    // stays valid as long as the recorder keeps it. Only publishing the pointer needs the lock,
    // because render threads read it under the lock.
    Macro& MacroRecorderImpl::getOrCreateMacro()
    {
        if (macro == nullptr)
        {
            Macro::Ptr created (new Macro());
            const juce::ScopedLock sl (lock);
            macro = created;
        }
        return *macro;
    }

    int MacroRecorderImpl::numberAndAppend (MacroItem* item)
    {
        // Taken before anything else: it owns the newly made item and keeps it alive until the
        // index has been returned.
        const MacroItem::Ptr held (item);
        auto& m = getOrCreateMacro();
        const juce::ScopedLock sl (lock);
        m.appendItem (item);
        // With the counter at 7 the item gets index 7 and the counter moves on to 8.
        item->index = itemCounter++;
        // Raised after the append and still under the lock, so a thread that sees the new version
        // and then takes a snapshot finds the item in it.
        changed();
        return item->index;
    }

    int MacroRecorderImpl::recordStrokeBegin (int brushType, const juce::String& toolName, const juce::String& category,
                                              const juce::String& brushName, juce::Colour colour, float brushSize,
                                              float transparency, float roundness, float imageWidth, float imageHeight,
                                              int keyState, CloningSourceLocation* cloningSource,
                                              const juce::StringArray* activeBrushes)
    {
        // While the recorder is marked as playing nothing is recorded, or a replay could add to
        // the macro. The test comes before the item is made, so there is nothing to release. The
        // result -1 stands apart from real indices, which start at 0.
        if (replaying.load())
            return -1;

        auto* item = new MacroStrokeBegin();
        item->brushType = brushType;
        item->tool = toolName;
        item->category = category;
        item->brush = brushName;
        item->colour = colour;
        item->brushSize = brushSize;
        item->transparency = transparency;
        item->roundness = roundness;
        item->imageWidth = imageWidth;
        item->imageHeight = imageHeight;
        item->keyState = keyState;
        item->cloningSource = cloningSource;
        // The list is copied, so the caller's array need not outlive the call.
        if (activeBrushes != nullptr)
            item->activeBrushes = *activeBrushes;
        return numberAndAppend (item);
    }

    int MacroRecorderImpl::recordStrokeSegment (float time, float x, float y, const StrokeState* state)
    {
        if (replaying.load())
            return -1;

        auto* item = new MacroStrokeSegment();
        item->time = time;
        item->x = x;
        item->y = y;
        // Without a state the item keeps the one it was constructed with.
        if (state != nullptr)
        {
            item->state = *state;
            item->state.activeBrushes = nullptr;   // points into a replay; never kept
        }
        return numberAndAppend (item);
    }

    int MacroRecorderImpl::recordStrokeEnd (float x, float y)
    {
        if (replaying.load())
            return -1;

        auto* item = new MacroStrokeEnd();
        item->x = x;
        item->y = y;
        return numberAndAppend (item);
    }

    int MacroRecorderImpl::recordInvertImage()
    {
        if (replaying.load())
            return -1;
        return numberAndAppend (new MacroInvertImageItem());
    }

    void MacroRecorderImpl::recordStartSubsegment (float x, float y)
    {
        auto* item = new MacroStartSubsegmentItem();
        item->x = x;
        item->y = y;
        numberAndAppend (item);
    }

    // Null as long as no macro exists, like the two getters below, so callers have to test the
    // result.
    std::unique_ptr<MacroList> MacroRecorderImpl::getItemsOfLastStroke()
    {
        return macro != nullptr ? macro->getItemsOfLastStroke() : nullptr;
    }

    std::unique_ptr<MacroList> MacroRecorderImpl::getItemsOfLastSession()
    {
        return macro != nullptr ? macro->getItemsOfLastSession() : nullptr;
    }

    std::unique_ptr<MacroList> MacroRecorderImpl::getAllItems()
    {
        return macro != nullptr ? macro->getAllItems() : nullptr;
    }

    // Items given back are not numbered here and itemCounter stays as it is. Without a macro the
    // call does nothing.
    void MacroRecorderImpl::addItems (const MacroList& items)
    {
        if (macro == nullptr)
            return;
        const juce::ScopedLock sl (lock);
        macro->addItems (items);
        changed();
    }

    // itemCounter is not turned back, so numbers are not handed out twice: after recording 0 to 4
    // and removing 3 and 4, the next item gets 5.
    void MacroRecorderImpl::removeItems (const MacroList& items)
    {
        if (macro == nullptr)
            return;
        const juce::ScopedLock sl (lock);
        macro->removeItems (items);
        changed();
    }

    void MacroRecorderImpl::beginSession()
    {
        auto& m = getOrCreateMacro();
        // A marker is added only after real items, so repeated calls with nothing recorded in
        // between leave a single one and an empty macro gets none. It bypasses numberAndAppend()
        // and uses up no index.
        if (m.size() > 0 && dynamic_cast<BitmapEditorSessionMarker*> (m.getItem (m.size() - 1)) == nullptr)
        {
            const juce::ScopedLock sl (lock);
            m.appendItem (new BitmapEditorSessionMarker());
            changed();
        }
    }

    bool MacroRecorderImpl::hasItemsInRect (juce::Rectangle<int> area)
    {
        const juce::ScopedLock sl (lock);
        if (macro == nullptr)
            return false;
        // An empty area asks about the whole painting, and there a canvas mode without any items
        // already counts as content.
        if (area.isEmpty())
            return macro->size() > 0 || macro->getCanvasMode() != 0;
        return macro->hasItemsInRect (&area);
    }

    int MacroRecorderImpl::play (XImage& image, juce::Rectangle<int> area, int width, int height, bool noClear,
                                 RenderContext* context)
    {
        Macro::Ptr snapshot;
        {
            const juce::ScopedLock sl (lock);
            if (macro == nullptr)
                return ResultCode::ok;
            snapshot = macro->createSnapshot();
        }

        // An empty area means no offset. Otherwise its origin is subtracted after scaling: with
        // the area at (100, 50), a scaled point (130, 80) lands at (30, 30). The player keeps a
        // pointer to the local area, which outlives it.
        MacroPlayer player (image, nullptr, area.isEmpty() ? nullptr : &area, snapshot.get(), width, height);
        return player.play (noClear ? MacroPlayer::keepTarget : 0, context);
    }

    Macro::Ptr MacroRecorderImpl::createSnapshot()
    {
        const juce::ScopedLock sl (lock);
        return macro != nullptr ? macro->createSnapshot() : nullptr;
    }

    juce::MemoryBlock MacroRecorderImpl::writeStream()
    {
        auto& m = getOrCreateMacro();
        juce::MemoryBlock block;
        {
            const juce::ScopedLock sl (lock);
            // Present only while writing. Being declared after the lock, it is destroyed before
            // the lock is released, so no snapshot is taken while it is in force.
            const ScopedCanvasModeItem canvasItem (m);
            // Reserves room ahead to avoid regrowing: a memory size of 5000 gives 5064 bytes, one
            // of 100 gives the minimum of 1024.
            block.ensureSize ((size_t) juce::jmax ((juce::int64) 1024, m.getMemorySize() + 64));
            juce::MemoryOutputStream out (block, false);
            m.writeToStream (out, itemCounter);
            out.flush();
            // Cuts the reserved block down to the bytes written, or the saved stream would carry
            // unused space at its end.
            block.setSize (out.getDataSize());
        }
        return block;
    }

    int MacroRecorderImpl::saveToXml (juce::XmlElement& parent, const juce::File& binaryFile)
    {
        // Nothing to save is a success and adds no element. A canvas mode without items is still
        // saved, since it decides how the target is filled.
        if (macro == nullptr || (macro->size() == 0 && macro->getCanvasMode() == 0))
            return ResultCode::ok;

        const auto stream = writeStream();
        auto element = std::make_unique<juce::XmlElement> ("macro");
        element->setAttribute ("drawingid", drawingId.toString());

        if (binaryFile != juce::File())
        {
            element->setAttribute ("binary", 1);
            // On a failed write the element is discarded and the parent stays unchanged.
            if (! SafeFileWriter::writeFile (binaryFile, stream))
                return ResultCode::failed;
        }
        else
        {
            element->setAttribute ("binary", 0);
            element->addTextElement (encodeMemoryBlockText (stream));
        }

        // The parent takes ownership, hence the release.
        parent.addChildElement (element.release());
        return ResultCode::ok;
    }

    int MacroRecorderImpl::loadFromXml (const juce::XmlElement& parent, const juce::File& binaryFile)
    {
        const ScopedWaitCursor waitCursor;

        // The old content goes first, so the early returns below leave an empty painting and not
        // the previous one. The existing macro is emptied in place, not replaced.
        if (macro != nullptr)
        {
            const juce::ScopedLock sl (lock);
            macro->clear();
            macro->setCanvasMode (0, juce::Colour ((juce::uint32) 0));
        }
        changed();

        const auto* element = getChildByNameIgnoringCase (&parent, "macro");
        if (element == nullptr)
            return ResultCode::ok;

        if (const auto id = getAttributeIgnoringCase (element, "drawingid"); id.isNotEmpty())
            takeDrawingId (juce::Uuid (id));

        auto& m = getOrCreateMacro();
        juce::MemoryBlock data;

        if (getIntAttributeIgnoringCase (element, "binary", 0) != 0)
        {
            // A missing or unreadable side file leaves the painting empty.
            if (binaryFile != juce::File())
                binaryFile.loadFileAsData (data);
        }
        else if (! decodeMemoryBlockText (element->getAllSubText().trim(), data))
        {
            return ResultCode::parseError;
        }

        const int projectVersion = Project::getVersionBeingRead();
        MacroStreamContext context;
        context.stateVersion = projectVersion;

        // Read aside, then taken over in place under the lock: replays may be walking the macro.
        juce::MemoryInputStream in (data, false);
        int counter = 0;
        Macro::Ptr read (new Macro());
        read->readFromStream (in, context, projectVersion >= firstVersionWithHeader, counter);
        {
            const juce::ScopedLock sl (lock);
            m.clear();
            m.addItems (*read->getAllItems());
            m.setCanvasMode (read->getCanvasMode(), read->getCanvasColour());
        }
        // Recording goes on from the number that reading the stream delivered.
        itemCounter = counter;
        // Raised a second time because a replay may have run between the clearing and the takeover
        // and seen an empty painting.
        changed();
        return ResultCode::ok;
    }

    //==============================================================================
    PaintingServices::PaintingServices()
        : factory ([] () -> std::unique_ptr<IMacroRecorder> { return std::make_unique<MacroRecorderImpl>(); }),
          recallFactory (std::function<RecallProps::Ptr()> ([] { return RecallProps::Ptr (new PaintingRecallProps()); }))
    {
        // Both factories are already installed when this body runs, as members are constructed
        // first.
        registerMacroItemFactories();
        registerPaintingEditorTools();
        registerPaintingFilters();
    }

    // This body runs before the two scoped factories are released, since members are destroyed
    // after it.
    PaintingServices::~PaintingServices()
    {
        unregisterFilterClass (BitmapEditorFilter::typeIndex);
        BitmapEditorToolFactory::getInstance().removeTool ("Rectangle Fill");
    }
}
