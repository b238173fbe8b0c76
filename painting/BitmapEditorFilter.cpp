/*
 * Renders a recorded painting over an input picture and hands the result out in tiles. A replay
 * fills one image-cache item, and process cuts its tiles from that item until a change upstream or
 * a reload marks it stale. Two stale bits are set together but cleared apart, one by process and
 * one by getPaintedImage. openInBitmapEditor starts a session, during which bitmapChanged writes
 * the editor's canvas into the same cache item and process replays only when a different size is
 * wanted. processLock serialises rebuilds, cacheLock guards storing and reading the item, and
 * flagLock guards the stale bits.
 */
#include "painting/BitmapEditorFilter.h"
#include "model/PreviewRendering.h"
#include "core/Log.h"
#include "document/CanvasSetup.h"
#include "document/DocumentState.h"
#include "document/Object.h"
#include "graph/GraphManager.h"
#include "graph/result/ResultFilter.h"
#include "model/PropertyChangeContext.h"
#include "document/undo/UndoSnapshotFiles.h"
#include "filters/BitmapEditorImageCache.h"
#include "base/ResultCodes.h"
#include "foundation/ScopedWaitCursor.h"
#include "foundation/XmlHelpers.h"
#include "graph/RenderSuspendGuard.h"
#include "imagecache/ImageCacheManager.h"
#include "graph/catalogue/FilterFactory.h"
#include "model/result/ResultFilterEnvironment.h"
#include "model/sources/SourceFilter.h"
#include "painting/MacroPlayer.h"
#include "painting/BitmapEditorControl.h"

namespace quill
{
    namespace
    {
        // The filter has to take its own reference to the pin, because the local Ptr lets go of it
        // at the end of its block.
        void addImagePin (GenericFilter& filter, const juce::String& name, bool output)
        {
            if (output)
            {
                ImageOutputPin::Ptr pin (new ImageOutputPin (&filter, name));
                pin->setType (PinType::image, 1);
                filter.addOutputPin (pin.get());
            }
            else
            {
                InputPin::Ptr pin (new InputPin (&filter, name));
                pin->setType (PinType::image, 1);
                filter.addInputPin (pin.get());
            }
        }

        // Answers true only when the item exists and its size could be read. Both sizes are zeroed
        // first, so a missing item compares unequal to any real picture.
        bool cachedSize (int id, int& w, int& h)
        {
            auto& cache = *ImageCacheManager::getInstance();
            w = h = 0;
            return cache.containsItem (id) && cache.getItemSize (id, w, h);
        }

        // Serves as the untranslated key of the action. Names are compared with this text and only
        // the button's caption is translated, so the lookup works in every language.
        const char* const openEditorAction = "Open Editor";
    }

    //==============================================================================
    BitmapEditorFilter::BitmapEditorFilter (const juce::String& name, const juce::String& description)
        : GenericFilter (name, description),
          cacheItemId (OutputPin::nextImageCacheId())
    {
        setTypeIndex (typeIndex);
        setKind (filterKind);
        initialize();
    }

    BitmapEditorFilter::~BitmapEditorFilter()
    {
        if (auto* env = getResultFilterEnvironment())
            if (auto* control = env->getBitmapEditorControl())
            {
                // The listener goes first here, so that closing the session cannot call back into
                // an object that is being destroyed.
                control->removeChangeListener (this);
                if (isEditedBy (control))
                    control->beginSession (nullptr, nullptr);
            }

        // The id was drawn for this filter alone in the constructor, so no other owner would free
        // the picture.
        ImageCacheManager::getInstance()->removeItem (cacheItemId);
    }

    // The order of the calls fixes the indices used elsewhere: sourceOf (0) is the painted input,
    // 1 the cloning source and 2 the reference image. Reordering them would silently swap their
    // roles.
    void BitmapEditorFilter::createPins()
    {
        addImagePin (*this, TRANS ("Input"), false);
        addImagePin (*this, TRANS ("Cloning source"), false);
        addImagePin (*this, TRANS ("Reference image"), false);
        addImagePin (*this, TRANS ("Output"), true);
    }

    //==============================================================================
    juce::File BitmapEditorFilter::sideFile()
    {
        // Inside an undo snapshot the stream goes into a side file deleted with its step.
        if (! SnapshotState::isSavingState() && ! SnapshotState::isRestoringState())
            return {};
        // Saving and restoring must arrive at the same file, so the path depends only on the
        // snapshot id, the filter's id and a fixed name. Outside a snapshot the empty file
        // returned above is passed to the macro code instead.
        return UndoSnapshotFiles::getSideFile (SnapshotState::getSnapshotId(), getGlobalId(), "painting");
    }

    // The code returned is the base class's alone. A painting that cannot be written is logged,
    // and the flags and tool settings are still saved.
    int BitmapEditorFilter::saveToXml (std::unique_ptr<juce::XmlElement>& out)
    {
        const int code = GenericFilter::saveToXml (out);
        if (out == nullptr)
            return code;

        if (const int macroCode = MacroRecorderImpl::saveToXml (*out, sideFile()); macroCode != 0)
            writeToLog ("The painting of \"" + getName() + "\" could not be written (error " + juce::String (macroCode) + ").");

        out->setAttribute ("autocommit", autoCommit.load() ? 1 : 0);
        out->setAttribute ("locked", locked.load() ? 1 : 0);
        cloningLocation->saveToXml (*out);

        if (recallProps != nullptr)
        {
            // The child is attached only if the settings were written without error; otherwise the
            // unique_ptr frees it and the element is left out. Once attached, it belongs to the
            // parent element.
            auto child = std::make_unique<juce::XmlElement> ("recallinfo");
            if (recallProps->saveToXml (*child) == 0)
                out->addChildElement (child.release());
        }

        return code;
    }

    // Reads what saveToXml wrote. A painting that fails to load is logged and does not change the
    // returned code, so the rest of the filter's state is still restored.
    int BitmapEditorFilter::loadFromXml (const juce::XmlElement* element)
    {
        const int code = GenericFilter::loadFromXml (element);
        if (element == nullptr)
            return code;

        if (const int macroCode = MacroRecorderImpl::loadFromXml (*element, sideFile()); macroCode != 0)
            writeToLog ("The painting of \"" + getName() + "\" could not be read (error " + juce::String (macroCode)
                        + "); the filter shows its input.");

        // An absent attribute keeps the present value, while a present one counts as true for any
        // number but 0. With locked="0" a locked filter becomes unlocked; with no such attribute
        // it stays locked.
        auto flag = [element] (const char* name, bool fallback)
        {
            return hasAttributeIgnoringCase (element, name) ? getIntAttributeIgnoringCase (element, name, 0) != 0 : fallback;
        };
        autoCommit = flag ("autocommit", autoCommit.load());
        locked = flag ("locked", locked.load());
        cloningLocation->loadFromXml (*element);

        // Cleared before the lookup, so that loading an element without tool settings does not
        // leave those of the earlier state behind.
        recallProps = nullptr;
        if (const auto* child = getChildByNameIgnoringCase (element, "recallinfo"))
        {
            auto props = RecallProps::create();
            if (props != nullptr && props->loadFromXml (*child) == 0)
                recallProps = props;
            else
                writeToLog ("The painting tool settings of \"" + getName() + "\" could not be read; they are not kept.");
        }

        // The macro may be a different one now, so neither the tiles nor the editor may reuse the
        // cached picture.
        setFlags (renderCacheStale | editorImageStale);
        return code;
    }

    //==============================================================================
    OutputPin::Ptr BitmapEditorFilter::sourceOf (int inputIndex)
    {
        if (auto* in = getInputPin (inputIndex))
            return in->getSource();
        return {};
    }

    // Only adds bits. Each reader clears its own bit under the same lock, so a change reported
    // from another thread is not lost between the read and the write.
    void BitmapEditorFilter::setFlags (int bits)
    {
        const juce::ScopedLock sl (flagLock);
        flags |= bits;
    }

    // The whole area the painting is replayed over, not the tile asked for. Without a sized input
    // it is the target size at origin 0, with negative sizes raised to 0: -1 by 600 becomes 0 by
    // 600, which the callers detect with isEmpty.
    juce::Rectangle<int> BitmapEditorFilter::renderArea (OutputPin* input)
    {
        if (input != nullptr)
            if (auto area = input->getOutputArea())
                return *area;

        int w = 0, h = 0;
        getTargetSize (w, h);
        return { juce::jmax (0, w), juce::jmax (0, h) };
    }

    // Takes over the picture and paints the macro on it. The picture comes back unchanged when
    // there is nothing to replay, and null comes back when there was no picture or playback
    // failed, so callers must test the result before storing it.
    std::unique_ptr<XImage> BitmapEditorFilter::replayOnto (std::unique_ptr<XImage> work, juce::Rectangle<int> area,
                                                           RenderContext* context)
    {
        // Playback reads a snapshot rather than the live macro, because workers replay while the
        // message thread may still be recording strokes.
        auto snapshot = hasItemsInRect ({}) ? createSnapshot() : nullptr;

        if (snapshot == nullptr || work == nullptr)
            return work;

        std::unique_ptr<XImage> cloning;
        // Fetched over the same area as the picture being painted, so that both have matching
        // coordinates. It stays null when nothing is connected.
        if (auto src = sourceOf (1))
            cloning = src->getResult (area);

        // The playing state must be switched off again on every path, so no return may be added
        // between the two setPlaying calls.
        setPlaying (true);
        MacroPlayer player (*work, cloning.get(), &area, snapshot.get(), area.getWidth(), area.getHeight());
        const int code = player.play (0, context);
        setPlaying (false);
        // After a failure the partly painted picture is freed here and never reaches a cache.
        return code == 0 ? std::move (work) : nullptr;
    }

    // Runs in three stages: make sure a picture of the whole area exists, cut the wanted tile out
    // of it, and store the tile in the output pin. The answer is 0 even after a cancel, but then
    // no tile is stored.
    int BitmapEditorFilter::process (RenderContext* context)
    {
        const auto wanted = RenderContext::getArea (context);
        if (! wanted.has_value() || wanted->isEmpty())
            return 0;

        auto input = sourceOf (0);
        const auto area = renderArea (input.get());
        std::unique_ptr<XImage> tile;

        if (editing.load())
        {
            int w = 0, h = 0;
            // During a session the cache item holds the editor's canvas, which can serve the
            // render only if the sizes agree. With a canvas of 800 by 600, a render at 800 by 600
            // is cut from the cache, while one at 3200 by 2400 goes through the replay below.
            const bool editorSized = cachedSize (cacheItemId, w, h) && w == area.getWidth() && h == area.getHeight();

            if (! editorSized && ! area.isEmpty())
            {
                // Not the editor's size: replay, once for all the tiles of this render.
                const juce::ScopedLock pl (processLock);
                // The first worker to get the lock replays; those that waited find a picture of
                // the right size and macro version and skip this block. A new stroke changes the
                // version and so forces another replay.
                if (offSizeRender == nullptr || offSizeRender->getBounds() != area.withZeroOrigin() || offSizeVersion != getVersion())
                {
                    auto work = input != nullptr ? input->getResult (area) : makeBlankImage();
                    if (RenderContext::isCancelled (context))
                        return 0;
                    offSizeRender = replayOnto (std::move (work), area, context);
                    offSizeVersion = getVersion();
                    if (RenderContext::isCancelled (context))
                    {
                        // A cancelled replay may be incomplete, and its size and version would
                        // match for the next tile, so it must not be kept.
                        offSizeRender.reset();
                        return 0;
                    }
                }

                // The kept picture starts at 0, 0 but stands for the whole area, so both the area
                // and the wanted tile are passed to the crop.
                if (offSizeRender != nullptr)
                    tile = cropImageToArea (context, offSizeRender.get(), area, *wanted);
            }
        }
        else
        {
            // Taken before the stale bit is read. A worker that waited here then sees the bit
            // cleared and the cache filled, and goes straight on to cutting its tile.
            const juce::ScopedLock pl (processLock);
            // Outside a session the cache item serves all tiles, so the extra full-size picture is
            // freed. It is touched only under processLock.
            offSizeRender.reset();

            int w = 0, h = 0;
            bool rebuild = ! cachedSize (cacheItemId, w, h);

            {
                const juce::ScopedLock fl (flagLock);
                // The sizes are compared only when an input is connected. If the item is 800 by
                // 600 and the input's area is now 1600 by 1200, the picture is rebuilt even though
                // no bit was set.
                rebuild = rebuild || (flags & renderCacheStale) != 0
                            || (input != nullptr && (w != area.getWidth() || h != area.getHeight()));
                // Cleared in the same locked step as the test and before the replay starts. A
                // change that arrives during the replay sets the bit again, and the next render
                // picks it up.
                flags &= ~renderCacheStale;
            }

            if (rebuild && ! area.isEmpty())
            {
                std::unique_ptr<XImage> work;
                if (input != nullptr)
                {
                    work = input->getResult (area);
                }
                else if (auto* canvas = getCurrentCanvasSetup(); canvas != nullptr && canvas->getBackgroundImage() != nullptr)
                {
                    // With no input the painting lies on the canvas background, copied from its
                    // top left corner without scaling.
                    work = std::make_unique<XImage> (area.getWidth(), area.getHeight(), true);
                    copyImageArea (work.get(), 0, 0, canvas->getBackgroundImage(), 0, 0, area.getWidth(), area.getHeight(), nullptr);
                }
                else
                {
                    work = std::make_unique<XImage> (area.getWidth(), area.getHeight(), true);
                }

                if (RenderContext::isCancelled (context))
                    return 0;

                // Without a macro, or with an empty one, the input passes through.
                work = replayOnto (std::move (work), area, context);

                if (RenderContext::isCancelled (context))
                {
                    // The bit was cleared above, so it is set again; otherwise the next render
                    // would take the old cached picture for a current one.
                    setFlags (renderCacheStale);
                    return 0;
                }

                if (work != nullptr)
                {
                    // Held only while the item is replaced, not during the replay, so that other
                    // users of the item wait as briefly as possible.
                    const juce::ScopedLock cl (cacheLock);
                    storeImageInCache (cacheItemId, *work);
                }
            }

            if (RenderContext::isCancelled (context))
                return 0;
        }

        if (tile == nullptr)
        {
            // Keeps bitmapChanged and getPaintedImage from replacing the item between the check
            // and the copy.
            const juce::ScopedLock cl (cacheLock);
            if (ImageCacheManager::getInstance()->containsItem (cacheItemId))
                tile = ImageCacheManager::getInstance()->getImageArea (cacheItemId, wanted->getX(), wanted->getY(),
                                                                       wanted->getWidth(), wanted->getHeight());
        }

        // With no picture at all the tile is a cleared one, so the output still receives an image
        // of the wanted size.
        if (tile == nullptr)
            tile = std::make_unique<XImage> (wanted->getWidth(), wanted->getHeight(), true);

        if (RenderContext::isCancelled (context))
            return 0;

        if (auto* out = dynamic_cast<ImageOutputPin*> (getOutputPin (0)))
            out->storeImage (tile.get(), *wanted);
        return 0;
    }

    // Adds the estimate for the whole output area, whatever tile was asked for, because a rebuild
    // always replays the entire painting.
    int BitmapEditorFilter::getWorkPixelCount (const Area& area)
    {
        int count = GenericFilter::getWorkPixelCount (area);
        if (auto m = createSnapshot())
            if (auto whole = getOutputPin (0) != nullptr ? getOutputPin (0)->getOutputArea() : Area())
                count += m->estimateUnits (*whole);
        return count;
    }

    // Scales the base cost by the average estimate per macro item. With a base of 2, an estimate
    // of 300 and 4 items the answer is 2 * 300 / 4 = 150. The size test also prevents a division
    // by zero for an empty macro.
    float BitmapEditorFilter::getRenderCost (const Area& area)
    {
        const float base = GenericFilter::getRenderCost (area);
        if (auto m = createSnapshot(); m != nullptr && m->size() > 0)
            if (auto whole = getOutputPin (0) != nullptr ? getOutputPin (0)->getOutputArea() : Area())
                return base * (float) m->estimateUnits (*whole) / (float) m->size();
        return base;
    }

    void BitmapEditorFilter::aboutToBeRemoved()
    {
        if (auto* env = getResultFilterEnvironment())
            if (auto* control = env->getBitmapEditorControl())
            {
                // Unlike in the destructor, the listener is still registered while the session
                // closes, so a callback made during the closing reaches a filter that is still
                // whole.
                if (isEditedBy (control))
                    control->beginSession (nullptr, nullptr);
                control->removeChangeListener (this);
            }
        editing = false;
        GenericFilter::aboutToBeRemoved();
    }

    // Code 0 counts only while the filter is unlocked, and codes other than 0 and 1 are ignored.
    void BitmapEditorFilter::upstreamPropertiesUpdated (int code)
    {
        // 1: the preview scale changed, which even a locked painting follows.
        if (code == 1 || (code == 0 && ! locked.load()))
        {
            // Both bits are needed: process and getPaintedImage each clear their own, so setting
            // one would leave the other user with the old picture.
            setFlags (renderCacheStale | editorImageStale);
            invalidate();
        }
    }

    // The base class is told in every case; the lock only stops the painted picture from being
    // marked stale.
    void BitmapEditorFilter::invalidateArea (const Area& area, Pin* pin)
    {
        // A change arriving through an input makes the painted picture stale, unless locked.
        if (pin != nullptr && ! locked.load())
        {
            // The pin may be one of this filter's inputs or the output feeding it, so both forms
            // are checked. Input 2, the reference image, is left out because the replay does not
            // read it.
            auto* in = dynamic_cast<InputPin*> (pin);
            if ((in != nullptr && indexOfInputPin (in) >= 0 && indexOfInputPin (in) <= 1)
                || pin == sourceOf (0).get() || pin == sourceOf (1).get())
                setFlags (renderCacheStale | editorImageStale);
        }
        GenericFilter::invalidateArea (area, pin);
    }

    //==============================================================================
    void BitmapEditorFilter::getFilterActions (juce::Array<FilterActionEntry>& actions)
    {
        actions.add ({ TRANS ("Edit"), editCommand, 1 });
        actions.add ({ locked.load() ? TRANS ("Unlock") : TRANS ("Lock"), lockCommand, 0 });
    }

    // The result tells the caller whether the editor was asked for, so the two toggles answer
    // false although they did their work.
    bool BitmapEditorFilter::performFilterAction (int actionId)
    {
        switch (actionId)
        {
            case editCommand:
                if (auto* env = getResultFilterEnvironment())
                    env->openInPaintingEditor (this);
                return true;

            case lockCommand:
            {
                const RenderSuspendGuard guard (false, true);
                locked = ! locked.load();
                if (locked.load())
                {
                    setFlags (renderCacheStale | editorImageStale);
                    invalidate();
                }
                return false;
            }

            case autoCommitCommand:
                autoCommit = ! autoCommit.load();
                return false;

            default:
                return false;
        }
    }

    bool BitmapEditorFilter::handleNodeCommand (int commandId, PropertyChangeContext*)
    {
        return performFilterAction (commandId);
    }

    bool BitmapEditorFilter::getActionButton (const juce::String& name, juce::String& caption, int& width,
                                              int& first, int& second, IFilterActionHandler*& handler)
    {
        if (name != openEditorAction)
            return false;
        caption = TRANS (openEditorAction);
        width = 100;
        first = -1;
        second = 2 | 4;
        handler = this;
        return true;
    }

    bool BitmapEditorFilter::listActions (juce::StringArray& names)
    {
        names.add (openEditorAction);
        return true;
    }

    bool BitmapEditorFilter::performAction (const juce::String& name, int, IFilterActionObserver*)
    {
        if (name != openEditorAction)
            return false;
        if (auto* env = getResultFilterEnvironment())
            env->openInPaintingEditor (this);
        return true;
    }

    //==============================================================================
    bool BitmapEditorFilter::isEditedBy (IBitmapEditorControl* control)
    {
        return control != nullptr && control->getEditedObjectId() == getGlobalId();
    }

    // Keeps the filter's output in step with the editor. Calls are dropped when no session is open
    // or when the editor has moved on to another object, as its canvas would then overwrite this
    // filter's picture.
    void BitmapEditorFilter::bitmapChanged (IBitmapEditorControl* control, int changeFlags, RecallProps* props)
    {
        if (! editing.load() || ! isEditedBy (control))
            return;

        if (auto* canvas = control->getCanvasImage())
        {
            {
                // The lock ends before invalidate is called, so a render started by it does not
                // have to wait for this thread.
                const juce::ScopedLock cl (cacheLock);
                storeImageInCache (cacheItemId, *canvas);
            }
            invalidate (juce::Rectangle<int> (canvas->getWidth(), canvas->getHeight()));
        }

        if (auto* previews = PreviewRendering::get())
        {
            // A commit takes precedence: if both bits are set, only the full preview refresh is
            // requested.
            if ((changeFlags & BitmapEditorChange::committed) != 0)
                previews->refreshPreview();
            else if ((changeFlags & BitmapEditorChange::pictureChanged) != 0)
                previews->refreshPropertyPanePreview();
        }

        if ((changeFlags & BitmapEditorChange::withRecallProps) != 0 && props != nullptr)
            recallProps = props;

        // Comes last, because the final canvas has to be stored while the session still counts as
        // open. Afterwards process goes on using that canvas until a stale bit or a different size
        // makes it replay.
        if ((changeFlags & BitmapEditorChange::sessionEnds) != 0)
            editing = false;
    }

    // The canvas is not stored here, so the cache item keeps whatever picture was written to it
    // last.
    void BitmapEditorFilter::editingCancelled (IBitmapEditorControl* control)
    {
        if (! isEditedBy (control))
            return;
        control->removeChangeListener (this);
        editing = false;
    }

    std::unique_ptr<XImage> BitmapEditorFilter::makeBlankImage()
    {
        int w = 0, h = 0;

        if (auto* graph = getGraphManager())
            if (auto* source = graph->getSourceFilter())
                if (auto* pin = source->getOutputPin (0))
                    if (auto area = pin->getOutputArea())
                    {
                        w = area->getWidth();
                        h = area->getHeight();
                    }

        // Both sizes are taken from the canvas even if only one was unusable, so a source of 800
        // by 0 never lends its width to the canvas height.
        if ((w <= 0 || h <= 0))
            if (auto* canvas = getCurrentCanvasSetup())
            {
                w = canvas->getWidth();
                h = canvas->getHeight();
            }

        // Callers have to expect null, which means that neither the graph's source nor the canvas
        // has a usable size.
        if (w <= 0 || h <= 0)
            return nullptr;
        return std::make_unique<XImage> (w, h, true);
    }

    std::unique_ptr<XImage> BitmapEditorFilter::getPaintedImage (RenderContext* context)
    {
        bool stale;
        {
            const juce::ScopedLock fl (flagLock);
            stale = (flags & editorImageStale) != 0;
            // Cleared together with the read, so that a change reported while the picture is being
            // made asks for a new replay on the next call.
            flags &= ~editorImageStale;
        }

        auto input = sourceOf (0);
        // Rendered before cacheLock is taken, so that workers cutting tiles do not wait for the
        // filters upstream.
        auto base = input != nullptr ? renderInput (*input) : nullptr;
        if (base == nullptr)
            base = makeBlankImage();
        if (base == nullptr)
            return nullptr;

        const juce::Rectangle<int> area (base->getWidth(), base->getHeight());
        const juce::ScopedLock cl (cacheLock);

        int w = 0, h = 0;
        // The cached picture may come from a render of another size, so it is reused only if it
        // matches the base picture exactly.
        const bool missing = ! cachedSize (cacheItemId, w, h) || w * h == 0
                               || w != area.getWidth() || h != area.getHeight();

        if (stale || missing)
        {
            auto painted = replayOnto (std::move (base), area, context);
            if (painted == nullptr)
                return nullptr;
            storeImageInCache (cacheItemId, *painted);
        }

        // The caller gets a copy of its own, so painting on it does not alter the cached picture.
        return ImageCacheManager::getInstance()->getImageCopy (cacheItemId);
    }

    std::unique_ptr<XImage> BitmapEditorFilter::getCloningImage()
    {
        if (auto src = sourceOf (1))
            return src->renderNow();
        return nullptr;
    }

    bool BitmapEditorFilter::isCloningSourceConnected()
    {
        return sourceOf (1) != nullptr;
    }

    // Answering ok means only that a pin is connected. The picture can still be null, so callers
    // must check both.
    int BitmapEditorFilter::getReferenceImage (std::unique_ptr<XImage>& image)
    {
        auto src = sourceOf (2);
        if (src == nullptr)
            return ResultCode::notConnected;
        image = src->renderNow();
        return ResultCode::ok;
    }

    // Tries the pin's normal result first, then asks a source filter to prepare its picture
    // directly. Null means both ways failed, and the callers then fall back on a blank picture.
    std::unique_ptr<XImage> BitmapEditorFilter::renderInput (OutputPin& pin)
    {
        // A picture nothing has rendered yet has no area: its filter gives it one first. It is
        // computed here, on this thread: the painting tab opens while rendering is suspended.
        if (! pin.getOutputArea().has_value())
            if (auto* owner = pin.getOwner())
                owner->invalidate();
        // The area is read again because the invalidate above may have supplied it.
        if (auto whole = pin.getOutputArea())
            if (auto image = pin.getResult (whole))
                return image;

        // A source that no render has sized yet (the picture just opened) prepares its picture.
        if (auto* source = dynamic_cast<SourceFilter*> (pin.getOwner()))
        {
            RenderContext context (nullptr, std::nullopt, false, 3);
            std::unique_ptr<XImage> image;
            if (source->prepareImage (&context, image, 1 | 2) == 0 && image != nullptr)
                return image;
        }
        return nullptr;
    }

    // Gives the editor the picture without the painting, at the size getPaintedImage starts from,
    // since both use renderInput with the same blank fallback.
    std::unique_ptr<XImage> BitmapEditorFilter::getInputImage()
    {
        if (auto src = sourceOf (0))
            if (auto image = renderInput (*src))
                return image;
        return makeBlankImage();
    }

    // The order matters throughout: the painted picture is made first, so that a failure returns
    // before the control or the editing flag has been touched.
    int BitmapEditorFilter::openInBitmapEditor (IBitmapEditorControl* control)
    {
        if (control == nullptr)
            return ResultCode::notConnected;

        const ScopedWaitCursor waitCursor;
        auto painted = getPaintedImage (nullptr);
        if (painted == nullptr)
            return ResultCode::notConnected;

        editing = true;
        // Must be read before beginSession, which makes this filter the edited object; the view
        // decision at the end would otherwise always see the same id.
        const auto previousId = control->getEditedObjectId();

        control->beginSession (this, nullptr);
        control->addChangeListener (this);

        auto unpainted = getInputImage();
        // The control takes over the painted picture, while the unpainted one is only lent and is
        // freed when this method returns.
        const bool sizeChanged = control->setImage (painted.release(), true, false, unpainted.get());

        if (auto* editor = dynamic_cast<BitmapEditorControl*> (control))
        {
            // Where the painting is transparent the editor shows what the layers beneath show.
            if (const auto* canvas = editor->getCanvasImage())
                editor->setUnderlayImage (getLayersBeneathImage (juce::Rectangle<int> (canvas->getWidth(), canvas->getHeight())));
            // Passed on even when it is null, so that the editor is also told when no cloning
            // source is connected.
            editor->setCloningSourceObject (getCloningImage(), cloningLocation.get());
            std::unique_ptr<XImage> reference;
            if (getReferenceImage (reference) == 0 && reference != nullptr)
                editor->setReferenceImage (std::move (reference), true);
        }

        control->activatePaintTool();
        control->focusEditor();
        control->restoreToolSettings (recallProps.get(), 0);

        // The pane's preview shows the whole picture being painted, and stays on it.
        if (auto* active = CurrentDocument::getActiveObject())
            if (auto* result = active->getResultFilter())
            {
                PropertyChangeContext context (this);
                context.setPreviewPin (result->getOutputPin (0));
                context.setPreviewFlag (true);
            }

        // The argument is true only if this same filter was already being edited and its picture
        // kept its size. Coming from another object, or after a resize, it is false.
        control->resetView (previousId == getGlobalId() && ! sizeChanged);
        return ResultCode::ok;
    }

    // Looks for the first layer whose input chain contains this filter and composites what lies
    // below it. A filter used by several layers is therefore placed in the lowest-numbered one.
    std::unique_ptr<XImage> BitmapEditorFilter::getLayersBeneathImage (juce::Rectangle<int> area)
    {
        auto* graph = dynamic_cast<GraphManager*> (getGraphManager());
        auto* result = graph != nullptr ? dynamic_cast<ResultFilter*> (graph->getResultFilter()) : nullptr;
        if (result == nullptr)
            return nullptr;
        for (int layer = 0; layer < result->getNumLayers(); ++layer)
        {
            juce::ReferenceCountedArray<GenericFilter> chain;
            result->collectInputFilters (layer, chain);
            if (chain.contains (this))
                return result->compositeLayersBelow (layer, area);
        }
        return nullptr;
    }

    int BitmapEditorFilter::getEditTitle (juce::String& title)
    {
        if (sourceOf (0) == nullptr)
            return ResultCode::notConnected;

        auto* env = getResultFilterEnvironment();
        const auto objectName = env != nullptr ? env->getActiveObjectName() : std::nullopt;
        const auto layerName = env != nullptr ? env->getCurrentLayerName() : std::nullopt;

        // The name tests also cover a missing environment, since both names are then empty and env
        // is not dereferenced.
        if (! objectName.has_value() || ! layerName.has_value() || env->getSelectedLayerIndex() < 0)
            return ResultCode::failed;

        // The layer's filters in the order they apply (the last of the list, nearest the source,
        // first), each followed by ">", the last ">" dropped.
        auto text = *objectName + "-" + *layerName + ":";
        const auto filters = env->getSelectedLayerFilterNames();
        // Walks the list backwards. For object "Tree", layer "Base" and the list "Blur",
        // "Painting" the text grows to "Tree-Base:Painting>Blur>" and is then cut to
        // "Tree-Base:Painting>Blur". With an empty list the cut removes the colon instead, leaving
        // "Tree-Base".
        for (int i = filters.size(); --i >= 0;)
            text << filters[i] << ">";
        title = text.dropLastCharacters (1);
        return ResultCode::ok;
    }

    //==============================================================================
    int registerPaintingFilters()
    {
        // Being static, the table stays valid after the call. Each entry pairs a type index and
        // class name with a function that creates the filter, so a new painting filter needs only
        // one more entry; the count is taken from the array.
        static const FilterClassRegistration classes[] = {
            { BitmapEditorFilter::typeIndex, BitmapEditorFilter::className,
              [] (const juce::String& name, const juce::String& description) -> GenericFilter*
              { return new BitmapEditorFilter (name, description); } }
        };
        return registerFilterClasses (classes, (int) std::size (classes));
    }
}
