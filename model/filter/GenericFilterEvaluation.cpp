/*
 * Decides how a filter's result gets computed, shared between threads and marked as out of date. A
 * request enters at calculate(), which clips it to the output area, then computes it, bypasses the
 * filter, or waits for a thread already computing the whole output. The threads meet through busy,
 * lastBusyResult and largeAreasInFlight, which are touched under busyLock here, with busyEnded to
 * wake the waiters. Changes travel the other way: property and connection events end in
 * invalidateArea(), which maps the changed area to this filter's outputs. The rest scales
 * size-dependent properties and times a simple pixel operation.
 */
#include "model/filter/GenericFilter.h"
#include "model/filter/FilterRenderEnvironment.h"
#include "model/filter/WorkInFlight.h"
#include "model/pins/ChangeWave.h"
#include "kernels/ColourToneKernels.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

namespace quill
{
    namespace
    {
        /** One waiting step of 9 ms; the message thread keeps its message loop running meanwhile. */
        bool carriesPixels (OutputPin* pin)
        {
            if (pin == nullptr)
                return false;

            auto kind = pin->getType().kind;
            return kind == PinType::image || kind == PinType::vectorField;
        }
    }

    //==============================================================================
    juce::Rectangle<int> GenericFilter::getRequiredArea (const Area& requested, int margin)
    {
        // With an 800 by 600 output at the origin, a request at (700, 500) of 200 by 200 and a
        // margin of 10 grows to (690, 490) of 220 by 220 and is clipped to 110 by 110. A filter
        // that does not render partially gets the whole output area whatever was requested. One
        // that does gets an empty rectangle when nothing was requested.
        auto* output = getOutputPinUnlocked (0);

        if (output == nullptr)
            return {};

        auto outputArea = output->getOutputArea();

        if (! outputArea.has_value())
            return {};

        juce::Rectangle<int> r;

        if (requested.has_value())
            r = requested->expanded (margin);

        if (! rendersPartially())
            r = *outputArea;

        r = r.getIntersection (*outputArea);
        return r.isEmpty() ? juce::Rectangle<int>() : r;
    }

    int GenericFilter::calculate (const Area& requested)
    {
        const auto required = getRequiredArea (requested, 0);
        RenderContext context (this, required, false, 0);

        bool mustWait = false, computesWhole = false;

        {
            const std::lock_guard<std::mutex> sl (busyLock);

            // Testing the flag and setting it is one step, so that of two threads arriving
            // together exactly one computes the whole output and the other waits.
            if (busy)
                mustWait = true;
            else if (bypassMode.load() == 0 && ! rendersPartially())
                busy = computesWhole = true;
        }

        if (mustWait)
            return waitForBusyFilter (context, requested);

        // busy is set only outside bypass mode, but a bypassed call still waits above if another
        // thread's full computation is running.
        if (bypassMode.load() != 0)
        {
            processBypassed (&context);
            return ok;
        }

        int result = failed;

        if (! computesWhole)
        {
            // The cast to 64 bits comes before the multiplication, because a product such as 50000
            // by 50000 would not fit an int.
            result = (juce::int64) required.getWidth() * required.getHeight() >= sharedAreaPixels
                         ? processSharingLargeArea (context, required)
                         : process (&context);
        }
        else
        {
            // Clears busy and publishes the result under one lock, so a waiter that finds busy
            // false also reads the matching result. The destructor runs on return and on exception
            // alike; without it an exception in process() would leave the other threads waiting.
            // It holds result by reference, so the change to "cancelled" below still reaches the
            // waiters.
            struct BusyScope
            {
                GenericFilter& f;
                int& result;
                ~BusyScope()
                {
                    {
                        const std::lock_guard<std::mutex> sl (f.busyLock);
                        f.busy = false;
                        f.lastBusyResult = result;
                    }
                    f.busyEnded.notify_all();
                }
            };

            BusyScope scope { *this, result };   // an exception leaves result "failed" for the waiters
            result = process (&context);

            if (result == ok && RenderContext::isCancelled (&context))
                result = cancelled;
        }

        if (result != ok)
            return result;

        // A computation that was cancelled before the rectangle became valid is not a success.
        if (requested.has_value() && RenderContext::isCancelled (&context))
            if (auto* output = getOutputPinUnlocked (0))
                if (output->isInvalidWithin (*requested))
                    return cancelled;

        return ok;
    }

    // Called by calculate() for filters that render partially, once the required rectangle reaches
    // sharedAreaPixels. Smaller rectangles go straight to process() and may be computed twice side
    // by side.
    int GenericFilter::processSharingLargeArea (RenderContext& context, juce::Rectangle<int> required)
    {
        // Two whole-picture stages that read one input ask it for the whole picture at once: the
        // later one waits for the rectangle being computed that holds its own, and takes the
        // pixels from the cache, instead of computing them a second time beside it. When they are
        // not there after it (cancelled, failed, or not stored), it computes them itself.
        auto* output = getOutputPinUnlocked (0);
        const bool onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
        // Reads the shared list, so busyLock must be held at each call; wait_for also runs its
        // predicate with the lock held. A rectangle contains itself, so an identical request
        // counts as held, while one that merely overlaps does not.
        const auto heldByAnother = [this, required]
        {
            return std::any_of (largeAreasInFlight.begin(), largeAreasInFlight.end(),
                                [required] (const juce::Rectangle<int>& r) { return r.contains (required); });
        };

        for (bool waited = false;; waited = true)
        {
            // The cache is consulted only after a wait, and before the lock is taken. If the
            // pixels are still invalid, the loop goes on and this thread may take over the
            // rectangle.
            if (waited)
            {
                if (RenderContext::isCancelled (&context))
                    return cancelled;
                if (output != nullptr && ! output->isInvalidWithin (required))
                    return ok;
            }

            std::unique_lock<std::mutex> sl (busyLock);
            if (! heldByAnother())
            {
                // Testing the list and adding to it happen under the same lock, so of two threads
                // with the same rectangle one registers and the other waits. Leaving the loop
                // releases the lock before process() runs.
                largeAreasInFlight.push_back (required);
                break;
            }
            if (onMessageThread)
            {
                // The message loop may run other code during the step, and busyLock is not
                // recursive, so it must be free by then.
                sl.unlock();
                waitOneStep();
            }
            else
            {
                busyEnded.wait_for (sl, std::chrono::milliseconds (9), [&heldByAnother] { return ! heldByAnother(); });
            }
        }

        const ScopedWorkInFlight<decltype (largeAreasInFlight)> scope { busyLock, busyEnded, largeAreasInFlight, required };
        return process (&context);
    }

    int GenericFilter::waitForBusyFilter (RenderContext& context, const Area& requested)
    {
        int result = ok;

        // Render workers wait to be told, so that the tiles that waited go on as soon as the
        // whole output is there (a sleep of a step held each of them up to 9 ms after it); the
        // message thread keeps its message loop running in steps.
        const bool onMessageThread = juce::MessageManager::existsAndIsCurrentThread();

        for (;;)
        {
            if (onMessageThread)
            {
                waitOneStep();
            }
            else
            {
                std::unique_lock<std::mutex> sl (busyLock);
                // The time limit matters even though the end of the work is notified: it brings
                // the thread back at least about every 9 ms to notice that its own render was
                // cancelled.
                busyEnded.wait_for (sl, std::chrono::milliseconds (9), [this] { return ! busy; });
            }

            if (RenderContext::isCancelled (&context))
                return cancelled;

            const std::lock_guard<std::mutex> sl (busyLock);

            // The flag is tested again under a new lock, because the wait may have timed out or
            // another thread may have started a new computation in between. In both cases the loop
            // waits on.
            if (! busy)
            {
                result = lastBusyResult;
                break;
            }
        }

        // The other thread's result is in the cache now, unless it failed or was cancelled; then
        // the waiter must not serve a blank tile as if it were the result.
        if (result != ok)
            return result;

        if (requested.has_value())
            if (auto* output = getOutputPinUnlocked (0))
                if (output->isInvalidWithin (*requested))
                    return isRenderCancelled() ? (int) cancelled : (int) failed;

        return ok;
    }

    void GenericFilter::setBusy (bool flag)
    {
        {
            const std::lock_guard<std::mutex> sl (busyLock);
            busy = flag;
        }
        // Waiters are notified after the lock is released, so a woken thread does not run straight
        // into a held mutex. Setting the flag wakes nobody, as there is nothing new to see.
        if (! flag)
            busyEnded.notify_all();
    }

    bool GenericFilter::isBusy()
    {
        const std::lock_guard<std::mutex> sl (busyLock);
        return busy;
    }

    int GenericFilter::process (RenderContext*)
    {
        return ok;
    }

    // Passes the chosen input through as the result. A connected input takes precedence; without
    // one, an image generator stores a blank image of the source filter's size. With neither an
    // input pin nor a generator it returns noBypassInput, and when no image can be obtained it
    // returns failed.
    int GenericFilter::processBypassed (RenderContext* context)
    {
        auto index = bypassInputIndex.load();
        auto* input = getInputPin (index);

        if (input == nullptr && ! isImageGenerator())
            return noBypassInput;

        // The cast gives null when the first output is not an image pin; the input is then still
        // computed, but nothing is stored.
        auto* output = dynamic_cast<ImageOutputPin*> (getOutputPin (0));

        if (input != nullptr && input->isConnected())
        {
            auto area = RenderContext::getArea (context);
            auto image = input->getResult (area);

            if (image == nullptr)
                return failed;

            if (! RenderContext::isCancelled (context))
                RenderContext::reportProgress (context, (juce::int64) image->getWidth() * image->getHeight());

            if (output != nullptr)
                output->storeImage (image.get(), area);

            return ok;
        }

        // The graph pointer is loaded once, so the null test and the use below work on the same
        // value even if another thread changes it.
        if (auto* g = graph.load(); g != nullptr && isImageGenerator())
        {
            if (auto* source = g->getSourceFilter())
            {
                if (auto* sourceOutput = source->getOutputPin (0))
                {
                    if (auto sourceArea = sourceOutput->getOutputArea())
                    {
                        XImage blank (sourceArea->getWidth(), sourceArea->getHeight(), true);

                        if (output != nullptr)
                            output->storeImage (&blank, juce::Rectangle<int> (sourceArea->getWidth(), sourceArea->getHeight()));

                        return ok;
                    }
                }
            }
        }

        return failed;
    }

    // A null pin or the first input maps an area to itself. Other inputs yield no area, which
    // onInputConnectionChanged() reads as "does not affect the outputs".
    GenericFilter::Area GenericFilter::getInputAreaForOutputArea (const Area& area, Pin* pin)
    {
        ScopedPinLock sl (pinLock);

        if (pin == nullptr || pin == pins.inputs[0].get())
            return area;

        return {};
    }

    int GenericFilter::getWorkPixelCount (const Area& area)
    {
        if (! area.has_value() || ! carriesPixels (getOutputPin (0)))
            return 0;

        // Counts what would really be computed: a 10 by 10 request to a filter that renders only
        // whole 800 by 600 outputs gives 480000.
        auto required = getRequiredArea (area, 0);
        return required.getWidth() * required.getHeight();
    }

    float GenericFilter::getRenderCost (const Area& area)
    {
        if (! area.has_value() || ! carriesPixels (getOutputPin (0)))
            return 0.0f;

        // The cost is in millions of requested pixels, not clipped to the output: 2000 by 1500
        // gives 3.0.
        return (float) ((double) area->getWidth() * (double) area->getHeight() / 1000000.0);
    }

    //==============================================================================
    void GenericFilter::invalidate (const Area& area, Pin* pin)
    {
        ChangeWave wave;
        invalidateArea (area, pin);
    }

    void GenericFilter::invalidateArea (const Area& area, Pin* pin)
    {
        ChangeWave wave;
        auto mode = bypassMode.load();

        Area mapped;

        // An active filter, or an image generator in bypass mode 1, uses its own area mapping.
        // Otherwise the output is a copy of the bypass input, so a change there, or one with no
        // pin named, keeps its area unchanged; for other pins mapped stays empty.
        if (mode == 0 || (mode == 1 && isImageGenerator()))
        {
            mapped = getInputAreaForOutputArea (area, pin);
        }
        else if (area.has_value())
        {
            auto* bypassPin = getNumInputPins() > 0 ? getInputPin (bypassInputIndex.load()) : nullptr;

            if (pin == nullptr || (bypassPin != nullptr && pin == bypassPin))
                mapped = area;
        }

        // A change that covers only part of the input's output area is a part of ours as well:
        // it joins the invalid list and leaves the rest of our results valid.
        bool partChange = false;

        // With a source area of 800 by 600, a changed area of 100 by 100 is a part and an equal
        // one is not. partChange can be true only when mapped holds a value, which the dereference
        // below relies on.
        if (area.has_value() && mapped.has_value())
            if (auto* input = dynamic_cast<InputPin*> (pin))
                if (auto source = input->getSource())
                    if (auto sourceArea = source->getOutputArea())
                        partChange = *sourceArea != *area;

        juce::ReferenceCountedArray<OutputPin> outputs;

        {
            // The list is copied under the lock and used after it is released. The copy holds
            // references, so the pins stay alive even if the filter drops them meanwhile, and the
            // calls on them do not run under pinLock.
            ScopedPinLock sl (pinLock);
            outputs = pins.outputs;
        }

        for (auto* output : outputs)
        {
            if (partChange)
                output->invalidatePart (*mapped);
            else
                output->invalidate (mapped);
        }
    }

    void GenericFilter::invalidateAll()
    {
        invalidate();
    }

    int GenericFilter::onPropertiesChanged (PropertyChangeContext*)
    {
        ChangeWave wave;
        ChangeWave::claimActivation (this);

        // Properties are validated first, then old results are invalidated, and the outputs are
        // activated last, so that whatever activate() sets off meets corrected properties and
        // results already marked invalid.
        validateProperties();
        invalidateArea ({}, nullptr);

        juce::ReferenceCountedArray<OutputPin> outputs;

        {
            ScopedPinLock sl (pinLock);
            outputs = pins.outputs;
        }

        for (auto* output : outputs)
            output->activate();

        return ok;
    }

    void GenericFilter::propertiesChanged (PropertyChangeContext* context)
    {
        onPropertiesChanged (context);
    }

    void GenericFilter::validate (Pin* pin)
    {
        if (pin != nullptr)
            validateProperties();
    }

    void GenericFilter::activate (Pin*)
    {
        auto code = onPropertiesChanged (nullptr);

        if (code != ok)
            notifyFilterMessage (0, code, "Cannot activate filter.");
    }

    void GenericFilter::inputsChanged (Pin* pin)
    {
        if (pin == nullptr)
            return;

        for (int i = 0, n = getNumInputPins(); i < n; ++i)
        {
            if (auto* input = getInputPin (i); input != nullptr && input->isConnected())
            {
                // One connected input is enough: this call names no pin or area and covers all
                // outputs, so the search ends here.
                invalidateArea ({}, nullptr);
                return;
            }
        }
    }

    void GenericFilter::pinDisconnected (Pin* pin)
    {
        if (pin == nullptr)
            return;

        ChangeWave wave;
        PinInfo info;
        pin->getPinInfo (&info);

        // Losing an input counts as a property change, which also activates the outputs; losing an
        // output only invalidates and validates.
        if (info.direction == Pin::inputDirection)
            onPropertiesChanged (nullptr);

        invalidateArea ({}, nullptr);
        validateProperties();
    }

    void GenericFilter::onInputConnectionChanged (InputPin* pin)
    {
        auto k = getKind();

        if (k == sourceKind || k == generatorKind)
            return;

        // The rectangle is only a probe; what counts is whether the mapping returns an area for
        // this pin, not which one.
        if (! getInputAreaForOutputArea (juce::Rectangle<int> (0, 0, 100, 100), pin).has_value())
            return;   // the input does not matter to the outputs

        juce::ReferenceCountedArray<OutputPin> outputs;

        {
            ScopedPinLock sl (pinLock);
            outputs = pins.outputs;
        }

        ChangeWave wave;

        for (auto* output : outputs)
            output->reset();
    }

    //==============================================================================
    void GenericFilter::propertiesUpdated (int code)
    {
        // Remembers the filters already told. Where branches split and join again, a filter is
        // told once, and a loop in the connections cannot recurse without end.
        std::set<GenericFilter*> visited;

        std::function<void (GenericFilter&)> visit = [&] (GenericFilter& f)
        {
            if (! visited.insert (&f).second)
                return;

            f.upstreamPropertiesUpdated (code);

            juce::ReferenceCountedArray<OutputPin> outputs;

            {
                ScopedPinLock sl (f.pinLock);
                outputs = f.pins.outputs;
            }

            for (auto* output : outputs)
                for (auto* input : output->getConnectedInputs())
                    if (auto* owner = input->getOwner())
                        visit (*owner);
        };

        visit (*this);
    }

    //==============================================================================
    void GenericFilter::scaleSizeDependentProperties (double factor, bool& anyScaled)
    {
        juce::Array<Property*> properties;

        if (getProperties (&properties, false) != 0)
            return;

        // Halves go to the even neighbour in the default rounding mode: 5 scaled by 0.5 gives 2,
        // and 7 gives 4.
        auto roundInt = [factor] (int v) { return (int) std::nearbyint ((double) v * factor); };

        for (auto* p : properties)
        {
            if (auto* d = p->asDoubleProperty(); d != nullptr && d->isSizeDependent())
            {
                // The limits are rounded outwards, so a scaled value stays within them: with a
                // factor of 1.5, a range of 1.5 to 10.2 becomes 2 to 16.
                d->setRange (std::floor (d->getMinimum() * factor), std::ceil (d->getMaximum() * factor));
                d->setValue (d->getValue() * factor);
                d->setDefault (d->getDefault() * factor);
                anyScaled = true;
            }
            else if (auto* i = p->asIntProperty(); i != nullptr && i->isSizeDependent())
            {
                i->setRange (roundInt (i->getMinimum()), roundInt (i->getMaximum()));
                i->setValue (roundInt (i->getValue()));
                i->setDefault (roundInt (i->getDefault()));
                anyScaled = true;
            }
        }
    }

    void GenericFilter::scaleSizeProperties (double factor)
    {
        bool anyScaled = false;
        scaleSizeDependentProperties (factor, anyScaled);

        if (anyScaled)
            invalidateArea ({}, nullptr);
    }

    void GenericFilter::adaptToCanvasSize (int referenceWidth, int referenceHeight)
    {
        auto* env = FilterRenderEnvironment::get();

        if (env == nullptr || ! env->hasCurrentProject())
            return;

        // A single -1 replaces both reference sizes, so a given width is not combined with a
        // default height.
        if (referenceWidth == -1 || referenceHeight == -1)
        {
            referenceWidth = 800;
            referenceHeight = 600;
        }

        auto scale = getTargetScale();
        auto longerReference = std::max (referenceWidth, referenceHeight);

        if (scale <= 0.0 || longerReference <= 0)
            return;   // no meaningful canvas to adapt to

        int width = 0, height = 0;
        getTargetSize (width, height);

        auto canvasWidth = std::nearbyint ((double) width / scale);
        auto canvasHeight = std::nearbyint ((double) height / scale);
        // Compares the longer sides, whatever the orientation. A 1600 by 900 target at scale 0.5
        // is a 3200 by 1800 canvas; against a reference of 800 by 600 the factor is 3200 / 800 =
        // 4.
        auto factor = std::max (canvasWidth, canvasHeight) / (double) longerReference;

        bool anyScaled = false;
        scaleSizeDependentProperties (factor, anyScaled);
    }

    //==============================================================================
    double GenericFilter::measureRenderSpeed()
    {
        XImage image (1000, 1000, false);
        fillImage (image, juce::Colours::white, nullptr);

        auto start = juce::Time::getHighResolutionTicks();

        for (int i = 0; i < 10; ++i)
            invertColours (&image, nullptr);

        auto seconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
        // Average milliseconds for one inversion of a million pixels, so higher means slower: 0.05
        // seconds for the ten runs gives 5.
        return seconds * 1000.0 / 10.0;
    }
}
