/*
 * Exercises connections between filter pins, the result codes they answer, and the lock that
 * guards a pin. A connection is recorded at both ends: the output lists its inputs, and the input
 * points at its one output. Connecting through the output sets both records, while connecting
 * through the input sets the input's record alone, and several tests rest on that difference.
 * PinHolder supplies the pins, often in pairs with one holder as source and the other as target.
 */
#include "tests/kit/FilterTestFilters.h"
#include "model/pins/VirtualInputPin.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>
#include <thread>

using namespace quill;
using namespace quill::test;

namespace
{
    /** A filter with one input and outputs of the kinds a test wants. */
    class PinHolder : public CountingFilter
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<PinHolder>;

        // initialize() has to run here and not in the base constructor: while a base class is
        // being constructed, a virtual call does not reach the override, so the createPins() below
        // would be passed over.
        PinHolder() : CountingFilter ("Holder", {}) { initialize(); }

        void createPins() override
        {
            InputPin::Ptr in (new InputPin (this, "Image"));
            in->setType (PinType::image, 1);
            addInputPin (in.get());

            ImageOutputPin::Ptr image (new ImageOutputPin (this, "Image out"));
            image->setType (PinType::image, 1);
            addOutputPin (image.get());

            OutputPin::Ptr curve (new DataOutputPin (this, PinType::curve, 8));
            addOutputPin (curve.get());

            OutputPin::Ptr normals (new DataOutputPin (this, PinType::image, 7));
            addOutputPin (normals.get());
        }

        // The indices follow the order in which createPins() adds the outputs: image 0, curve 1,
        // normals 2. A pin inserted between them would shift the accessors.
        InputPin* in() { return getInputPin (0); }
        OutputPin* imageOut() { return getOutputPin (0); }
        OutputPin* curveOut() { return getOutputPin (1); }
        OutputPin* normalMapOut() { return getOutputPin (2); }
    };

    bool lists (OutputPin* output, InputPin* input)
    {
        juce::Array<Pin*> list;
        output->getConnections (&list);
        return list.contains (input);
    }
}

//==============================================================================
TEST (PinConnection, ResultCodesOfConnectAndDisconnect)
{
    struct Case
    {
        const char* what;
        // The casts to Pin* in the table choose the overload that connects an input to a source;
        // without the cast, an InputPin* picks the output-side one.
        std::function<int (PinHolder& a, PinHolder& b)> run;
        int expected;
        bool connectedAfter;
    };

    // Codes in the table: 12 for differing kinds, 6 when both pins are inputs, 2 for null, 10 for
    // an input already listed, 11 for disconnect() on an output, 9 for an input with no
    // connection, 1 for an input the output does not list. Two rows leave a state that is easy to
    // miss: the refused curve output still costs the input its earlier image connection, and an
    // input that connected by itself stays connected after disconnect() answers 1.
    const Case cases[] = {
        { "image input to curve output", [] (PinHolder& a, PinHolder& b) { return a.curveOut()->connect (b.in()); }, 12, false },
        { "curve output replaces an image connection",
          [] (PinHolder& a, PinHolder& b) { a.imageOut()->connect (b.in()); return a.curveOut()->connect (b.in()); }, 12, false },
        { "same kind, other format", [] (PinHolder& a, PinHolder& b) { return a.normalMapOut()->connect (b.in()); }, 0, true },
        { "input to input", [] (PinHolder& a, PinHolder& b) { return b.in()->connect (static_cast<Pin*> (a.in())); }, 6, false },
        { "output-side connect on an input", [] (PinHolder& a, PinHolder& b) { return b.in()->connect (a.in()); }, 6, false },
        { "null source", [] (PinHolder&, PinHolder& b) { return b.in()->connect (static_cast<Pin*> (nullptr)); }, 2, false },
        { "null input", [] (PinHolder& a, PinHolder&) { return a.imageOut()->connect (static_cast<InputPin*> (nullptr)); }, 2, false },
        { "already listed", [] (PinHolder& a, PinHolder& b) { a.imageOut()->connect (b.in()); return a.imageOut()->connect (b.in()); }, 10, true },
        { "disconnect on an output", [] (PinHolder& a, PinHolder& b) { a.imageOut()->connect (b.in()); return a.imageOut()->disconnect(); }, 11, true },
        { "disconnect unconnected", [] (PinHolder&, PinHolder& b) { return b.in()->disconnect(); }, 9, false },
        { "disconnect connected", [] (PinHolder& a, PinHolder& b) { a.imageOut()->connect (b.in()); return b.in()->disconnect(); }, 0, false },
        { "disconnect twice", [] (PinHolder& a, PinHolder& b) { a.imageOut()->connect (b.in()); b.in()->disconnect(); return b.in()->disconnect(); }, 9, false },
        { "connected by the input alone", [] (PinHolder& a, PinHolder& b) { b.in()->connect (static_cast<Pin*> (a.imageOut())); return b.in()->disconnect(); }, 1, true },
        { "removeConnection of an unlisted input", [] (PinHolder& a, PinHolder& b) { return a.imageOut()->removeConnection (b.in()); }, 1, false },
        { "removeConnection of null", [] (PinHolder& a, PinHolder&) { return a.imageOut()->removeConnection (nullptr); }, 2, false },
    };

    for (auto& c : cases)
    {
        // A fresh pair per row keeps connections from leaking into the next; the state checked is
        // that of b's input, also for rows that act on an output.
        PinHolder::Ptr a (new PinHolder()), b (new PinHolder());
        EXPECT_EQ (c.run (*a, *b), c.expected) << c.what;
        EXPECT_EQ (b->in()->isConnected(), c.connectedAfter) << c.what;
    }
}

TEST (PinConnection, BothEndsAgreeAfterConnectAndDisconnect)
{
    PinHolder::Ptr a (new PinHolder()), b (new PinHolder());
    auto* out = a->getOutputPin (0);
    auto* in = b->getInputPin (0);

    ASSERT_EQ (out->connect (in), 0);
    EXPECT_TRUE (lists (out, in));
    EXPECT_EQ (in->getConnectedOutputPin(), out);
    EXPECT_TRUE (out->isConnected());

    juce::Array<Pin*> sources;
    EXPECT_EQ (in->getConnections (&sources), 0);
    EXPECT_EQ (sources.size(), 1);
    EXPECT_EQ (in->getConnections (nullptr), 2);

    ASSERT_EQ (in->disconnect(), 0);
    EXPECT_FALSE (lists (out, in));
    EXPECT_FALSE (out->isConnected());
    EXPECT_EQ (in->getConnectedOutputPin(), nullptr);
    EXPECT_EQ (in->getConnections (&sources), 9);

    // An input that moves to another source leaves the first one's list.
    PinHolder::Ptr c (new PinHolder());
    ASSERT_EQ (out->connect (in), 0);
    ASSERT_EQ (c->getOutputPin (0)->connect (in), 0);
    // An input has one source at a time, so the second connect() takes it off the first output's
    // list by itself, with no disconnect() in between.
    EXPECT_FALSE (lists (out, in));
    EXPECT_TRUE (lists (c->getOutputPin (0), in));
}

TEST (PinConnection, UnconnectedInputAnswersNothing)
{
    PinHolder::Ptr b (new PinHolder());
    auto* in = b->getInputPin (0);

    EXPECT_EQ (in->getResult (Rect (0, 0, 10, 10)), nullptr);
    EXPECT_EQ (in->getPreviewImage(), nullptr);
    EXPECT_FALSE (in->hasArea());

    // Connected, a null rectangle still answers nothing.
    GenericFilter::Ptr gen (new TestGenerator (20, 20));
    gen->invalidate();
    ASSERT_EQ (link (*gen, 0, *b, 0), 0);
    EXPECT_EQ (in->getResult (std::nullopt), nullptr);
    EXPECT_NE (in->getResult (Rect (0, 0, 10, 10)), nullptr);
    EXPECT_TRUE (in->hasArea());
}

TEST (PinConnection, TypeCompatibility)
{
    PinHolder::Ptr a (new PinHolder());

    // The second argument makes the match strict: with false only the kind counts, with true the
    // format too. The image output has format 1, so format 7 passes the loose check and fails the
    // strict one, while a curve fails even the loose one.
    EXPECT_TRUE (a->imageOut()->isTypeCompatible ({ PinType::image, 7 }, false));
    EXPECT_FALSE (a->imageOut()->isTypeCompatible ({ PinType::image, 7 }, true));
    EXPECT_TRUE (a->imageOut()->isTypeCompatible ({ PinType::image, 1 }, true));
    EXPECT_FALSE (a->imageOut()->isTypeCompatible ({ PinType::curve, 1 }, false));

    PinType type;
    EXPECT_EQ (a->curveOut()->getType (&type), 0);
    EXPECT_EQ (type.kind, PinType::curve);
    EXPECT_EQ (type.format, 8);
    EXPECT_EQ (a->curveOut()->getType (nullptr), 2);

    PinInfo info;
    EXPECT_EQ (a->in()->getPinInfo (&info), 0);
    EXPECT_EQ (info.owner, a.get());
    EXPECT_EQ (info.direction, 0);
    EXPECT_EQ (info.name, "Image");
    EXPECT_EQ (a->in()->getPinInfo (nullptr), 2);
}

TEST (PinConnection, PinsOfADestroyedFilterDoNothing)
{
    GenericFilter::Ptr gen (new TestGenerator (20, 20));
    gen->invalidate();

    // Declared outside the block, so this reference keeps the pin object alive when its filter
    // goes at the end of it.
    InputPin::Ptr in;
    OutputPin::Ptr genOut (gen->getOutputPin (0));

    {
        PinHolder::Ptr b (new PinHolder());
        ASSERT_EQ (link (*gen, 0, *b, 0), 0);
        in = b->getInputPin (0);
    }

    // The upstream output still holds the input; the owner is gone.
    ASSERT_NE (in, nullptr);
    EXPECT_EQ (in->getOwner(), nullptr);
    // With no owner these calls have nobody to pass the news on to and must simply return. The
    // disconnect() still answers 0, because the generator and its output are alive to be unlinked
    // from.
    in->invalidate (Rect (0, 0, 5, 5));
    in->reset();
    EXPECT_EQ (in->disconnect(), 0);

    // And an input does not keep pointing at the output of a filter that is gone.
    PinHolder::Ptr c (new PinHolder());
    {
        GenericFilter::Ptr other (new TestGenerator (10, 10));
        other->invalidate();
        ASSERT_EQ (link (*other, 0, *c, 0), 0);
    }
    EXPECT_FALSE (c->in()->isConnected());
    EXPECT_EQ (c->in()->getResult (Rect (0, 0, 5, 5)), nullptr);
}

TEST (PinConnection, VirtualInputWithoutInnerFilterAnswersTwoOnSuccess)
{
    PinHolder::Ptr owner (new PinHolder()), source (new PinHolder());
    VirtualInputPin::Ptr pin (new VirtualInputPin (owner.get(), nullptr, "Exported"));
    pin->setType (PinType::image, 1);
    owner->addInputPin (pin.get());

    ASSERT_EQ (source->imageOut()->connect (pin.get()), 0);
    // With no inner filter the answer is 2 although the pin has been disconnected, as the next
    // line shows; the second call's 9 confirms it. A non-zero code here is therefore no sign that
    // the connection still stands.
    EXPECT_EQ (pin->disconnect(), 2);
    EXPECT_FALSE (pin->isConnected());
    EXPECT_EQ (pin->disconnect(), 9);
}

TEST (PinConnection, VirtualInputTellsItsInnerFilter)
{
    PinHolder::Ptr owner (new PinHolder()), source (new PinHolder());
    GenericFilter::Ptr inner (new TestJoin (1, "Inner"));
    auto* join = static_cast<TestJoin*> (inner.get());

    VirtualInputPin::Ptr pin (new VirtualInputPin (owner.get(), inner.get(), "Exported"));
    pin->setType (PinType::image, 1);
    owner->addInputPin (pin.get());
    ASSERT_EQ (source->imageOut()->connect (pin.get()), 0);

    // Counts are compared with a value read just before each call, since connecting may already
    // have raised them. Invalidations need only go up, but propertiesChanged() must reach the
    // inner filter exactly once.
    auto before = join->invalidateCount.load();
    pin->inputsChanged();
    EXPECT_GT (join->invalidateCount.load(), before);

    before = join->propertiesChangedCount.load();
    pin->propertiesChanged();
    EXPECT_EQ (join->propertiesChangedCount.load(), before + 1);

    before = join->invalidateCount.load();
    EXPECT_EQ (pin->disconnect(), 0);
    EXPECT_GT (join->invalidateCount.load(), before);
}

//==============================================================================
// Connect holds the output pin and takes the input pin; disconnect holds the input pin and takes
// the output pin. Both take the pair in one fixed order, so threads that connect through the
// output pin while others disconnect and reconnect through the input pin all finish.
TEST (PinConnection, ConnectAndDisconnectFromTwoThreadsDoNotDeadlock)
{
    PinHolder::Ptr a (new PinHolder()), b (new PinHolder());
    auto* out = a->getOutputPin (0);
    auto* in = b->getInputPin (0);

    std::atomic<int> ready { 0 }, done { 0 };
    // Both threads spin until the other has arrived, so the two loops overlap instead of running
    // one after the other.
    auto startTogether = [&] { ++ready; while (ready.load() < 2) {} };

    std::thread connector ([&]
    {
        startTogether();
        for (int i = 0; i < 20000; ++i)
            out->connect (in);
        ++done;
    });

    std::thread reconnector ([&]
    {
        startTogether();
        for (int i = 0; i < 20000; ++i)
        {
            in->disconnect();
            in->connect (static_cast<Pin*> (out));   // connected, but not listed by the output
        }
        ++done;
    });

    connector.join();
    reconnector.join();
    EXPECT_EQ (done.load(), 2);
    // Each thread's last call is a connect, so the input ends connected whichever finishes last.
    EXPECT_TRUE (in->isConnected());
}

//==============================================================================
TEST (PinLock, ReentrantAndOwnerRecordNests)
{
    PinHolder::Ptr a (new PinHolder());
    auto& lock = a->in()->getLock();

    EXPECT_EQ (lock.getHolder(), nullptr);

    {
        ScopedLockOwner outer (lock);
        EXPECT_FALSE (outer.isNested());
        EXPECT_TRUE (lock.isHeldByCurrentThread());

        {
            ScopedLockOwner inner (lock);
            EXPECT_TRUE (inner.isNested());
        }

        EXPECT_TRUE (lock.isHeldByCurrentThread());   // the inner scope left the owner set
    }

    EXPECT_EQ (lock.getHolder(), nullptr);           // the outer one cleared it

    {
        ScopedPinLock first (lock);
        ScopedPinLock second (lock);                  // passes straight through
        EXPECT_TRUE (lock.isHeldByCurrentThread());
    }

    EXPECT_FALSE (lock.isHeldByCurrentThread());
}

TEST (PinLock, OtherThreadIsNotTakenForTheHolder)
{
    PinHolder::Ptr a (new PinHolder());
    auto& lock = a->in()->getLock();

    ScopedPinLock held (lock);
    // Both start at the wrong answer, so the test can pass only if the thread really wrote them.
    std::atomic<bool> sawHolder { true }, tryLocked { true };

    std::thread other ([&]
    {
        sawHolder = lock.isHeldByCurrentThread();
        // The try must come back at once: the test thread keeps the lock until after join(), so a
        // try that waited would never end.
        ScopedPinTryLock attempt (lock);
        tryLocked = attempt.isLocked();
    });

    other.join();
    EXPECT_FALSE (sawHolder.load());
    EXPECT_FALSE (tryLocked.load());
}

TEST (PinLock, MessageThreadKeepsItsLoopRunningWhileItWaits)
{
    ASSERT_TRUE (juce::MessageManager::existsAndIsCurrentThread());

    PinHolder::Ptr a (new PinHolder());
    auto& lock = a->in()->getLock();

    std::atomic<bool> holding { false }, release { false }, messageRan { false };

    std::thread worker ([&]
    {
        ScopedPinLock sl (lock);
        holding = true;

        while (! release.load())
            juce::Thread::sleep (1);
    });

    // Without this wait the test thread could take the lock first and would have nothing to wait
    // for.
    while (! holding.load())
        juce::Thread::sleep (1);

    // The worker lets go only once a message posted to the message thread has run, which can
    // only happen while the message thread waits for the lock.
    juce::MessageManager::callAsync ([&] { messageRan = true; release = true; });

    {
        // Here the test thread waits with its message loop running: the message sets release, the
        // worker leaves its loop and drops the lock, and the wait ends. A plain blocking wait
        // would hang, since the message could not run.
        ScopedPinLock sl (lock);
        EXPECT_TRUE (lock.isHeldByCurrentThread());
    }

    worker.join();
    EXPECT_TRUE (messageRan.load());
}
