// Copying one object's style onto another.

#include "shell/StyleCopying.h"
#include "filters/BuiltInFilters.h"
#include "graph/catalogue/FilterFactory.h"
#include "tests/document/DocumentTestSupport.h"

namespace quill::test
{
    class StyleCopying : public DocumentTest {};

    TEST_F (StyleCopying, TheTargetKeepsItsOwnSourceAndGetsTheStyle)
    {
        // The filters are installed before createFilter asks for one by number.
        installBuiltInFilters();
        auto styled = makeImage (makeFilledImage (30, 20, 0xff808080), 0, 0, "styled");
        // Three extra filters make this graph longer than that of the plain image, so equal counts
        // after the copy show that filters were really carried over.
        for (int f = 0; f < 3; ++f)
        {
            GenericFilter::Ptr filter;
            ASSERT_EQ (0, createFilter (10, &filter));
            styled->getGraphManager()->insertFilter (filter.get(), 5, 0);
        }
        styled->rebuildLayers();
        // This is a newly generated id, so the target can get the same one only through the copy.
        const juce::Uuid style;
        styled->setAppliedPresetOrStyle (style);

        auto plain = makeImage (makeFilledImage (7, 5, 0xff102030), 0, 0, "plain");
        // The pointer is kept to check identity: the source filter must be the same object
        // afterwards, not an equal one.
        auto* ownSource = plain->getGraphManager()->getSourceFilter();

        juce::Array<Object*> found;
        gatherStyledObjects ({ styled.get(), plain.get() }, found);
        EXPECT_EQ (juce::Array<Object*> ({ styled.get() }), found);

        ASSERT_EQ (0, copyStyleFromObject (plain.get(), styled.get()));
        EXPECT_EQ (styled->getGraphManager()->getNumFilters(), plain->getGraphManager()->getNumFilters());
        EXPECT_EQ (ownSource, plain->getGraphManager()->getSourceFilter()) << "the target's source stays";
        // The two images differ in size, 30 x 20 and 7 x 5, so a source taken over from the styled
        // object would show here.
        EXPECT_EQ (juce::Point<int> (7, 5), plain->getSourcePixelSize());
        EXPECT_EQ (style, plain->getAppliedPresetOrStyleId());
        EXPECT_NE (styled->getGraphManager(), plain->getGraphManager());

        // Success is 0; a missing style source is reported as 1.
        EXPECT_EQ (1, copyStyleFromObject (plain.get(), nullptr));
    }
}
