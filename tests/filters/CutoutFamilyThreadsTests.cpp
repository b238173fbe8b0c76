// The cut-paper and cartoon chains (the edge-preserving blur, then the cut of the whole picture)
// render the same bytes whatever the render order's thread setting, which the whole-picture stages
// follow: the digests are those of the one-thread form, on a photograph and on a picture of hard
// edges, odd size and translucent parts large enough that every stage splits.
#include "tests/kit/PixelDigest.h"
#include "tests/filters/PaletteGraph.h"
#include "graph/RenderOrderGenerator.h"

using namespace quill;
using quill::test::pixelDigest;
using quill::test::ScopedSideBySideThreads;
using test::PaletteGraph;

namespace
{
    struct ScopedRenderThreads
    {
        explicit ScopedRenderThreads (int n) : before (RenderOrderGenerator::getInstance()->getNumThreads())
        {
            RenderOrderGenerator::getInstance()->setNumThreads (n);
        }
        ~ScopedRenderThreads()      { RenderOrderGenerator::getInstance()->setNumThreads (before); }
        int before;
    };

    struct Chain
    {
        const char* name;
        double blurRadius;              // 0: no blur before the cut
        int colours, form, edges;       // the cut's settings
        juce::uint64 catDigest, edgesDigest, largeDigest;
    };
}

TEST_F (FilterTest, CutoutChainsGiveTheOneThreadBytesOnAnyNumberOfThreads)
{
    const juce::File cat ("/usr/lib/python3/dist-packages/skimage/data/chelsea.png");
    ASSERT_TRUE (cat.existsAsFile());
    const auto edges = test::writeFilterPhoto ("hard-edges-601x457.png", 601, 457);
    const auto large = test::writeFilterPhoto ("hard-edges-1203x811.png", 1203, 811);   // the cut's working copy is drawn down

    // The settings of the shipped Cutout, Smooth Cutout and Cartoon.
    const Chain chains[] {
        { "cutout", 0.0, 8, 2, 6, 18253980967429693266ull, 5684015026237952927ull, 10048917012555356485ull },
        { "smooth cutout", 6.0, 6, 5, 24, 11370013896658967129ull, 14605754980329506215ull, 13336768417908057756ull },
        { "cartoon", 4.0, 8, 3, 8, 11577383493562381407ull, 2293548501741117423ull, 23432070892490305ull },
    };
    for (const auto& photo : { cat, edges, large })
        for (const auto& chain : chains)
        {
            SCOPED_TRACE (photo.getFileName() + " " + chain.name);
            PaletteGraph g (photo);
            GenericFilter* input = g.source.get();
            if (chain.blurRadius > 0)
            {
                auto& blur = g.add (13);
                g.connect (*g.source, blur, 0);
                test::setNumber (blur, 0, chain.blurRadius);
                input = &blur;
            }
            auto& cut = g.add (99);
            g.connect (*input, cut, 0);
            test::setNumber (cut, 0, chain.colours);
            test::setNumber (cut, 1, chain.form);
            test::setNumber (cut, 2, chain.edges);
            g.show (cut);

            for (int threads : { 1, 2, 3, 8 })
            {
                ScopedRenderThreads scoped (threads);
                for (auto& f : g.filters)
                    f->invalidate();
                const auto image = PaletteGraph::render (cut);
                ASSERT_NE (nullptr, image);
                EXPECT_EQ (photo == cat ? chain.catDigest : photo == edges ? chain.edgesDigest : chain.largeDigest, pixelDigest (*image))
                    << threads << " threads";
            }
        }
}
