/*
 * Builds a small layered object with a layer panel, a property page and an undo backend that keeps
 * notes instead of project states. While the fixture lives, undo scopes opened by the panel reach
 * the recorder, which counts nesting and stores one step when the outermost scope closes with a
 * change. SetUp creates the graph before it looks up the result filter, and the recorder reads
 * opacities through that pointer.
 */
#pragma once

// The Style Layers panel over a 32 x 24 image object with three layers (Invert on one of them),
// a property page and a recorder of the undo steps.

#include "tests/ui/browsers/BrowserTestSupport.h"
#include "tests/kit/DocumentObjects.h"
#include "document/ObjectFactories.h"
#include "filters/BuiltInFilters.h"
#include "graph/GraphManager.h"
#include "graph/RenderSuspendGuard.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/result/ResultFilter.h"
#include "ui/browsers/LayerBrowser.h"
#include "ui/properties/PropertyPage.h"

namespace quill::test
{
    inline namespace layerfixture
    {
        /** Writes each outermost step down with layer 1's opacity from when it (or the scope it
            copied from) opened. */
        class OpacityRecorder : public IProjectUndoBackend
        {
        public:
            // Bound to the fixture's pointer itself, which is still null at this moment, so the
            // recorder sees the filter once SetUp assigns it.
            explicit OpacityRecorder (ResultFilter*& r) : result (r) {}
            struct Snapshot : ProjectStateSaverData { int opacity = -1; };
            struct Step { juce::String description; int opacityBefore; };

            // Gives -1 when there is no result filter yet or it has fewer than two layers.
            int now() const  { return result != nullptr && result->getNumLayers() > 1 ? result->getLayerOpacity (1) : -1; }
            bool openSaver (ProjectStateSaver& s, bool) override
            {
                ++depth;
                auto d = std::make_unique<Snapshot>();
                d->opacity = now();
                s.data = std::move (d);
                return true;
            }
            void closeSaver (ProjectStateSaver& s) override
            {
                // The depth drops even for a scope without changes. With two nested scopes it goes
                // 2, 1, 0, and only the close that reaches 0 can add a step.
                if (--depth == 0 && ! s.isNoChange())
                    steps.push_back ({ s.getDescription(), static_cast<Snapshot*> (s.data.get())->opacity });
            }
            void takeDetachedSnapshot (ProjectStateSaver& s, bool) override
            {
                // Leaves the depth alone, so a detached snapshot never becomes a step by itself.
                auto d = std::make_unique<Snapshot>();
                d->opacity = now();
                s.data = std::move (d);
            }
            void suspendRendering (ProjectStateSaver&) override {}
            void copySnapshot (ProjectStateSaver& to, const ProjectStateSaver& from) override
            {
                // Copies the stored opacity rather than reading the current one, so a scope opened
                // late can carry an earlier value. The source must already hold a Snapshot.
                auto d = std::make_unique<Snapshot>();
                d->opacity = static_cast<Snapshot*> (from.data.get())->opacity;
                to.data = std::move (d);
            }
            bool isOutermost (const ProjectStateSaver&) const override  { return depth == 1; }

            ResultFilter*& result;
            std::vector<Step> steps;
            int depth = 0;
            // Declared last, so it is destroyed before the fields that the callbacks use.
            InstalledProjectUndoBackend::Scoped installation { *this };
        };

        struct LayerBrowserTest : BrowserTest
        {
            static void SetUpTestSuite()
            {
                registerObjectFactories();
                ASSERT_EQ (0, installBuiltInFilters());
            }

            void SetUp() override
            {
                BrowserTest::SetUp();
                object = makeImageObject (std::make_unique<XImage> (32, 24, true));
                auto* graph = object->getGraphManager();
                // Three layers: the source again on top of layer 0, twice; Invert on layer 0.
                ASSERT_EQ (0, graph->addSourceLayer (-1, 0));
                ASSERT_EQ (0, graph->addSourceLayer (-1, 0));
                invert = makeInvert();
                ASSERT_EQ (0, graph->insertFilterAfter (graph->getSourceFilter(), 0, 0, invert.get(), "Invert", 1));
                object->rebuildLayersAndRefresh();
                // Fetched after the rebuild; a scope opened before this line would have recorded
                // -1.
                result = dynamic_cast<ResultFilter*> (graph->getResultFilter());
                browser.setSize (300, 400);
                page.setSize (300, 500);
                browser.setPropertyPage (&page);
            }

            void TearDown() override
            {
                // The panel lets go of the object before the base class destroys the settings
                // store.
                browser.clear();
                // The suspend count is static, so a suspension left over from one test would
                // otherwise reach the next.
                RenderSuspendGuard::exchangeSuspendCount (0);
                BrowserTest::TearDown();
            }

            static GenericFilter::Ptr makeInvert()
            {
                GenericFilter::Ptr f;
                // EXPECT rather than ASSERT, because googletest's fatal assertions cannot be used
                // in a function that returns a value.
                EXPECT_EQ (0, createFilter (2, &f));
                return f;
            }

            Object2D::Ptr object;
            GenericFilter::Ptr invert;
            ResultFilter* result = nullptr;
            OpacityRecorder undo { result };
            PropertyPage page { nullptr, true, nullptr };
            // Members are destroyed in reverse order, so the panel goes before the page, the
            // recorder and the object it works with.
            LayerBrowser browser;
        };
    }
}
