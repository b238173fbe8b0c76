#include "tests/kit/GraphTestSupport.h"
#include "graph/RenderTargetRegistry.h"
#include "model/Property.h"
#include <atomic>
#include <thread>

using namespace quill;
using namespace quill::test;

namespace
{
    using GraphManagerTest = GraphTest;

    // The returned pointer shares ownership, so a caller that keeps it can still inspect the
    // filter after the graph has removed it.
    GenericFilter::Ptr makeJoin (int inputs, const juce::String& name)
    {
        return GenericFilter::Ptr (new TestJoin (inputs, name));
    }

    /** A filter with one property, for the whole-graph passes over properties. */
    class PropertyFilter : public TestJoin
    {
    public:
        PropertyFilter() : TestJoin (1, "WithProperty")
        {
            // The base's construction declared its (no) properties already; this one adds its own.
            property = addProperty (new Property (Property::intType, new FilterProperty<int> (0, 10, 3, "Amount"), true));
        }

        // Raw pointer to what addProperty returned, kept so that a test can reach the property
        // directly. Use it only while the filter is alive.
        Property* property = nullptr;
    };
}

//==============================================================================
TEST_F (GraphManagerTest, ANewGraphHoldsOnlyItsResultFilter)
{
    // Declared before the graph, so it is destroyed after it and the graph never holds a pointer
    // to a dead listener.
    RecordingListener listener;
    GraphManager::Ptr graph (new GraphManager (&listener));

    ASSERT_EQ (graph->getNumFilters(), 1);
    auto* result = graph->getFilter (0);
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (result->getName(), "Result");
    EXPECT_EQ (result->getKind(), GenericFilter::resultKind);
    EXPECT_EQ (graph->getResultFilter(), result);
    EXPECT_EQ (graph->getSourceFilter(), nullptr);
    EXPECT_EQ (result->getGraphManager(), graph.get());
    // The listener passed to the constructor is registered before the result filter goes in, so
    // even that first addition is reported.
    EXPECT_EQ (listener.log, juce::StringArray ({ "added Result" }));

    // An index outside 0 to getNumFilters() - 1 gives null rather than an error, and looking up a
    // null filter gives -1.
    EXPECT_EQ (graph->getFilter (-1), nullptr);
    EXPECT_EQ (graph->getFilter (1), nullptr);
    EXPECT_EQ (graph->indexOfFilter (result), 0);
    EXPECT_EQ (graph->indexOfFilter (nullptr), -1);
}

TEST (GraphManagerWithoutResultModule, StartsEmpty)
{
    // Must come before the graph, because the result filter is created during the graph's
    // construction. The override lasts until the end of the test.
    const GraphManager::InstalledResultFilterFactory::Scoped noResultModule (nullptr);
    GraphManager::Ptr graph (new GraphManager());
    EXPECT_EQ (graph->getNumFilters(), 0);
    EXPECT_EQ (graph->getResultFilter(), nullptr);
}

TEST_F (GraphManagerTest, AddingAndRemovingFilters)
{
    RecordingListener listener;
    GraphManager::Ptr graph (new GraphManager());
    graph->addListener (&listener);
    // The second registration and the null one must have no effect. The log further down holds one
    // "added Soft blur" line, where a listener registered twice would have two.
    graph->addListener (&listener);
    graph->addListener (nullptr);

    auto f = makeJoin (1, "Blur");
    // The codes here are 2 for a null filter, 0 for success and 1 for a filter already in this
    // graph. The refused second add must also leave the name alone, so "Other name" is not
    // applied.
    EXPECT_EQ (graph->addFilter (nullptr), 2);
    EXPECT_EQ (graph->addFilter (f.get(), "Soft blur"), 0);
    EXPECT_EQ (f->getName(), "Soft blur");
    EXPECT_EQ (f->getGraphManager(), graph.get());
    EXPECT_EQ (graph->addFilter (f.get(), "Other name"), 1);
    EXPECT_EQ (f->getName(), "Soft blur");
    EXPECT_EQ (listener.log, juce::StringArray ({ "added Soft blur" }));

    // Keeps its own name when none is given.
    auto g = makeJoin (1, "Sharpen");
    EXPECT_EQ (graph->addFilter (g.get()), 0);
    EXPECT_EQ (g->getName(), "Sharpen");
    ASSERT_EQ (graph->connectPins (f->getOutputPin (0), g->getInputPin (0)), 0);

    // The raw pointer is needed to set refuseGraphWith, which the base class pointer does not
    // offer. The filter's own code, 3, comes back from addFilter, and the filter must not remain
    // in the list.
    auto* refusingJoin = new TestJoin (1, "Refusing");
    refusingJoin->refuseGraphWith = 3;
    GenericFilter::Ptr refusing (refusingJoin);
    EXPECT_EQ (graph->addFilter (refusing.get()), 3);
    EXPECT_EQ (graph->indexOfFilter (refusing.get()), -1);

    juce::ReferenceCountedArray<GenericFilter> all;
    EXPECT_EQ (graph->getAllFilters (all), 0);
    // The result filter sits at index 0, followed by f and g in the order they were added. The
    // refused filter is not counted.
    ASSERT_EQ (all.size(), 3);
    EXPECT_EQ (all[1].get(), f.get());
    EXPECT_EQ (all[2].get(), g.get());

    auto absent = makeJoin (1, "Absent");
    // 13 means the filter is not in this graph, as distinct from 2 for null. Removing f a second
    // time below gives 13 as well.
    EXPECT_EQ (graph->removeFilter (absent.get()), 13);
    EXPECT_EQ (graph->removeFilter (nullptr), 2);

    listener.log.clear();
    EXPECT_EQ (graph->removeFilter (f.get()), 0);
    EXPECT_EQ (listener.log, juce::StringArray ({ "removed Soft blur" }));
    EXPECT_EQ (f->getGraphManager(), nullptr);
    EXPECT_FALSE (g->getInputPin (0)->isConnected());   // removal detaches all its pins
    EXPECT_EQ (graph->getNumFilters(), 2);
    EXPECT_EQ (graph->removeFilter (f.get()), 13);
}

TEST_F (GraphManagerTest, NotificationsCanBeSwitchedOff)
{
    RecordingListener listener;
    GraphManager::Ptr graph (new GraphManager (&listener));
    // Drops the "added Result" line from construction.
    listener.log.clear();
    graph->setNotificationsEnabled (false);

    GenericFilter::Ptr gen (new TestGenerator (20, 20));
    graph->addFilter (gen.get());
    // With notifications off, the invalidation, the computed result, the message and the removal
    // must all stay silent, as must the addition before them.
    gen->invalidate();
    gen->getOutputPin (0)->getResult (Rect (10, 10));
    gen->notifyFilterMessage (0, 4, "quiet");
    graph->removeFilter (gen.get());
    EXPECT_TRUE (listener.log.isEmpty());

    graph->setNotificationsEnabled (true);
    graph->addFilter (gen.get());
    gen->notifyFilterMessage (0, 4, "heard");
    // A message line holds the first argument, the filter's name, the second argument and the
    // text. The events from the silent phase are not delivered late.
    EXPECT_EQ (listener.log, juce::StringArray ({ "added Generator", "message 0 Generator 4 heard" }));

    graph->removeListener (&listener);
    gen->notifyFilterMessage (0, 4, "gone");
    // Still the two earlier lines, so "gone" did not reach the removed listener.
    EXPECT_EQ (listener.log.size(), 2);
}

TEST_F (GraphManagerTest, FirstOutputResultsReachTheListeners)
{
    RecordingListener listener;
    GraphManager::Ptr graph (new GraphManager (&listener));
    listener.log.clear();

    GenericFilter::Ptr gen (new TestGenerator (40, 40));
    graph->addFilter (gen.get());
    gen->invalidate();
    // Cleared again so that anything logged by adding or invalidating the generator is left out.
    listener.log.clear();

    // The two areas do not overlap: the first covers 0 to 19 on both axes and the second starts at
    // 20. Each request therefore needs a new result and gives its own line.
    gen->getOutputPin (0)->getResult (Rect (0, 0, 20, 20));
    gen->getOutputPin (0)->getResult (Rect (20, 20, 20, 20));
    EXPECT_EQ (listener.log, juce::StringArray ({ "output Generator", "output Generator" }));
}

TEST_F (GraphManagerTest, ConnectionsAreRefusedWhenTheyWouldCloseACycle)
{
    GraphManager::Ptr graph (new GraphManager());
    auto a = makeJoin (1, "A"), b = makeJoin (1, "B"), c = makeJoin (1, "C"), d = makeJoin (2, "D");

    for (auto* f : { a.get(), b.get(), c.get(), d.get() })
        ASSERT_EQ (graph->addFilter (f), 0);

    struct Case { const char* what; OutputPin* out; InputPin* in; int expected; };

    ASSERT_EQ (graph->connectPins (a->getOutputPin (0), b->getInputPin (0)), 0);
    ASSERT_EQ (graph->connectPins (b->getOutputPin (0), c->getInputPin (0)), 0);

    // This pin has a type but no owning filter, so the table can expect 2 for the missing owner
    // rather than 12 for a type mismatch.
    InputPin::Ptr orphan (new InputPin (nullptr, "Orphan"));
    orphan->setType (PinType::image, 1);

    // The rows run in order on one graph, so their order matters. C to D succeeds first, and
    // repeating it gives 10. A to D then adds a second path beside A-B-C-D, which is allowed
    // because both run the same way. Only D to A would lead back to its start, giving 11.
    const Case cases[] = {
        { "to its own input",           a->getOutputPin (0), a->getInputPin (0), 11 },
        { "C to A with A to B to C",    c->getOutputPin (0), a->getInputPin (0), 11 },
        { "B to A",                     b->getOutputPin (0), a->getInputPin (0), 11 },
        { "null output",                nullptr,             d->getInputPin (0), 2 },
        { "null input",                 c->getOutputPin (0), nullptr,            2 },
        { "input without owner",        c->getOutputPin (0), orphan.get(),       2 },
        { "unrelated filters",          c->getOutputPin (0), d->getInputPin (0), 0 },
        { "again",                      c->getOutputPin (0), d->getInputPin (0), 10 },
        { "a diamond is no cycle",      a->getOutputPin (0), d->getInputPin (1), 0 },
        { "D to A after the diamond",   d->getOutputPin (0), a->getInputPin (0), 11 },
    };

    for (auto& c2 : cases)
        EXPECT_EQ (graph->connectPins (c2.out, c2.in), c2.expected) << c2.what;

    // The pins' own codes come through.
    auto curveUser = makeJoin (1, "Curves");
    // The type is changed before connecting, so the pins disagree and the refusal is 12.
    curveUser->getInputPin (0)->setType (PinType::curve, 8);
    graph->addFilter (curveUser.get());
    EXPECT_EQ (graph->connectPins (a->getOutputPin (0), curveUser->getInputPin (0)), 12);

    // The first argument is the filter asked about and the second the possible ancestor. C is
    // reached from A through B, so swapping them gives false.
    EXPECT_TRUE (GraphManager::isDownstreamOf (c.get(), a.get()));
    EXPECT_FALSE (GraphManager::isDownstreamOf (a.get(), c.get()));
}

TEST_F (GraphManagerTest, SourceAndResultFilters)
{
    GraphManager::Ptr graph (new GraphManager());
    EXPECT_EQ (graph->connectSourceToResult (0), 1);   // no source yet

    GenericFilter::Ptr source (new TestGenerator (50, 40, GenericFilter::sourceKind));
    GenericFilter::Ptr second (new TestGenerator (50, 40, GenericFilter::sourceKind));
    source->invalidate();
    graph->addFilter (source.get(), "Source");
    graph->addFilter (second.get(), "Second source");
    // With two source filters in the graph, the one added first is returned.
    EXPECT_EQ (graph->getSourceFilter(), source.get());

    EXPECT_EQ (graph->connectSourceToResult (0), 0);
    auto* result = graph->getResultFilter();
    ASSERT_EQ (result->getNumInputPins(), 1);
    EXPECT_EQ (result->getInputFilter (0), source.get());

    // The result filter goes back to the front after it was re-added at the end.
    GenericFilter::Ptr keep (result);
    // The extra reference in keep is what lets the result filter outlive its removal and be added
    // again.
    graph->removeFilter (result);
    graph->addFilter (keep.get());
    // After the removal the list is source, second, and the re-added filter lands at index 2.
    // Moving it first swaps indices 0 and 2 and does not shift the rest, giving result, second,
    // source.
    EXPECT_EQ (graph->indexOfFilter (keep.get()), 2);
    EXPECT_EQ (graph->moveResultFilterFirst(), 0);
    EXPECT_EQ (graph->indexOfFilter (keep.get()), 0);
    EXPECT_EQ (graph->getFilter (2), source.get());   // exchanged with the filter that was first

    EXPECT_EQ (graph->findFilterByGlobalId (second->getGlobalId()), second.get());
    // A default-constructed juce::Uuid is random, so it matches no filter.
    EXPECT_EQ (graph->findFilterByGlobalId (juce::Uuid()), nullptr);
}

TEST_F (GraphManagerTest, FilterWithFreeOutput)
{
    GraphManager::Ptr graph (new GraphManager());
    GenericFilter::Ptr result (graph->getResultFilter());
    // Leaves the graph empty, so the search has nothing to find and must return null.
    graph->removeFilter (result.get());
    EXPECT_EQ (graph->findFilterWithFreeOutput(), nullptr);

    GenericFilter::Ptr gen (new TestGenerator (20, 20));
    auto inv = makeJoin (1, "Invert");
    graph->addFilter (gen.get());
    graph->addFilter (inv.get());
    ASSERT_EQ (graph->connectPins (gen->getOutputPin (0), inv->getInputPin (0)), 0);

    // The generator's output feeds the invert filter, which leaves the latter as the one with an
    // unconnected output.
    EXPECT_EQ (graph->findFilterWithFreeOutput(), inv.get());
}

TEST_F (GraphManagerTest, RenderScaleAndTargetSize)
{
    GraphManager::Ptr graph (new GraphManager());
    GenericFilter::Ptr f (new TestInvert());
    graph->addFilter (f.get());

    // Nothing registered, no project canvas: the default context.
    int w = -1, h = -1;
    // Both values start at -1, so reading 0 proves that they were written.
    graph->getTargetSize (w, h);
    EXPECT_EQ (w, 0);
    EXPECT_EQ (h, 0);
    EXPECT_DOUBLE_EQ (graph->getRenderScale(), 1.0);

    {
        RenderTargetContextFixedImpl threadTarget (640, 480, 0.5f);
        // Declared after the target it registers, so it is unregistered before that target is
        // destroyed.
        ThreadRenderTargetRegistry::Scope scope (&threadTarget);
        EXPECT_DOUBLE_EQ (graph->getRenderScale(), 0.5);
        EXPECT_DOUBLE_EQ (f->getTargetScale(), 0.5);
        graph->getTargetSize (w, h);
        EXPECT_EQ (w, 640);

        // The graph's own context comes first.
        RenderTargetContextFixedImpl own (200, 100, 0.25f);
        graph->setRenderTargetContext (&own);
        EXPECT_DOUBLE_EQ (graph->getRenderScale(), 0.25);
        f->getTargetSize (w, h);
        EXPECT_EQ (w, 200);
        EXPECT_EQ (h, 100);
        // The graph outlives this block, so its pointer to the local context has to be cleared
        // before the context goes out of scope.
        graph->setRenderTargetContext (nullptr);
    }

    EXPECT_DOUBLE_EQ (graph->getRenderScale(), 1.0);
}

TEST_F (GraphManagerTest, SizeDependentsAreInvalidatedAfterASourceChange)
{
    GraphManager::Ptr graph (new GraphManager());
    GenericFilter::Ptr source (new TestGenerator (30, 30, GenericFilter::sourceKind));
    GenericFilter::Ptr gen (new TestGenerator (30, 30));
    auto plain = makeJoin (1, "Plain");

    for (auto* f : { source.get(), gen.get(), plain.get() })
        graph->addFilter (f);

    source->invalidate();
    gen->invalidate();
    ASSERT_EQ (graph->connectPins (source->getOutputPin (0), plain->getInputPin (0)), 0);

    auto version = [] (GenericFilter::Ptr& f) { return f->getOutputPin (0)->getVersion(); };
    // Read after all invalidating and connecting, so that any difference comes from
    // updateSizeDependents alone.
    auto sourceVersion = version (source), genVersion = version (gen), plainVersion = version (plain);

    graph->updateSizeDependents();
    EXPECT_EQ (version (source), sourceVersion);
    // Only the generator, which has no input to take a size from, moves on by one version. The
    // source and the filter fed by it keep theirs.
    EXPECT_EQ (version (gen), genVersion + 1);
    EXPECT_EQ (version (plain), plainVersion);
}

TEST_F (GraphManagerTest, WholeGraphPassesOverExportsAndProperties)
{
    GraphManager::Ptr graph (new GraphManager());
    auto* pf = new PropertyFilter();
    GenericFilter::Ptr f (pf);
    graph->addFilter (f.get());

    f->setSourceOrGeneratorExportMode (1);
    f->setSourceOrGeneratorExportedName ("Input");
    f->getInputPin (0)->setExported (true);
    f->getInputPin (0)->setExportedName ("In");
    f->getOutputPin (0)->setExported (true);
    pf->property->setExported (true);
    pf->property->setAltName ("Strength");

    EXPECT_EQ (graph->clearPinAndFilterExports(), 0);
    EXPECT_EQ (f->getSourceOrGeneratorExportMode(), 0);
    EXPECT_TRUE (f->getSourceOrGeneratorExportedName().isEmpty());
    EXPECT_FALSE (f->getInputPin (0)->isExported());
    EXPECT_TRUE (f->getInputPin (0)->getExportedName().isEmpty());
    EXPECT_FALSE (f->getOutputPin (0)->isExported());
    // Clearing pin and filter exports leaves property exports alone; those have their own pass,
    // checked next.
    EXPECT_TRUE (pf->property->isExported());

    EXPECT_EQ (graph->unexportAllProperties(), 0);
    EXPECT_FALSE (pf->property->isExported());

    EXPECT_EQ (graph->resetAlternativeNames(), 0);
    // Resetting replaces "Strength" with the property's own name, "Amount", not with an empty
    // string.
    EXPECT_EQ (pf->property->getAltName(), "Amount");
}

TEST_F (GraphManagerTest, DestroyingTheGraphDetachesFiltersHeldElsewhere)
{
    RecordingListener listener;
    GenericFilter::Ptr kept (new TestJoin (1, "Kept"));

    {
        GraphManager::Ptr graph (new GraphManager (&listener));
        graph->addFilter (kept.get());
        // Removes the lines logged while building the graph, so the check after the block sees
        // only what its destruction reports.
        listener.log.clear();
    }

    EXPECT_TRUE (listener.log.isEmpty());            // no notifications from a dying graph
    EXPECT_EQ (kept->getGraphManager(), nullptr);    // no pointer to it either
    kept->notifyFilterMessage (0, 1, "safe");        // and so nothing reaches freed memory
    EXPECT_DOUBLE_EQ (kept->getTargetScale(), 1.0);
}

TEST_F (GraphManagerTest, ResultsStoredByManyWorkersReachTheListenersWhileListenersComeAndGo)
{
    // 128 / 16 gives 8 tiles per side, so 64 tiles are shared among 8 workers.
    constexpr int side = 128, tile = 16, tilesPerSide = side / tile, workers = 8;
    RecordingListener stays, comesAndGoes;
    GraphManager::Ptr graph (new GraphManager (&stays));
    GenericFilter::Ptr gen (new TestGenerator (side, side));
    graph->addFilter (gen.get());
    gen->invalidate();
    stays.log.clear();

    std::atomic<int> next { 0 };
    std::vector<std::thread> pool;
    for (int t = 0; t < workers; ++t)
        pool.emplace_back ([&]
        {
            // The atomic increment hands each index to exactly one worker, so no tile is requested
            // twice. Index 19, for example, is column 3 and row 2, which gives a tile at x 48, y
            // 32. A worker stops at its first index of 64 or more.
            for (int i; (i = next++) < tilesPerSide * tilesPerSide;)
                EXPECT_NE (gen->getOutputPin (0)->getResult (Rect ((i % tilesPerSide) * tile, (i / tilesPerSide) * tile, tile, tile)), nullptr);
        });

    // Runs until every tile has been handed out, and for at least 50 rounds even if the workers
    // finish early. Tiles may still be in progress when it ends.
    for (int round = 0; next.load() < tilesPerSide * tilesPerSide || round < 50; ++round)
    {
        graph->addListener (&comesAndGoes);
        graph->removeListener (&comesAndGoes);
    }
    // The log may be read only after this, since workers can still be reporting until they are
    // joined.
    for (auto& t : pool)
        t.join();

    // One report for every tile stored, to the listener that stayed; none lost to the changes.
    EXPECT_EQ (stays.log.size(), tilesPerSide * tilesPerSide);
    for (auto& line : stays.log)
        EXPECT_EQ (line, "output Generator");
}
