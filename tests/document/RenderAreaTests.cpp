/*
 * Checks the render area of a project and the names that image objects take from their source. The
 * area passes through armed and drawing to set, with its corners written just before the last
 * step. It is then read back at full size and through helpers that apply the canvas preview scale.
 */
#include "tests/document/DocumentTestSupport.h"
#include "document/StockImageTitles.h"

using namespace quill;
using namespace quill::test;

namespace
{
    using RenderAreaTest = DocumentTest;

    void draw (RenderArea& area, juce::Point<float> from, juce::Point<float> to, int w, int h)
    {
        area.setMode (RenderArea::armed, 0, 0);
        area.setMode (RenderArea::drawing, 0, 0);
        area.cornerLT = from;
        area.cornerRB = to;
        area.setMode (RenderArea::set, w, h);
    }
}

TEST_F (RenderAreaTest, DrawnEitherWayScaledAndOnlyWhenSet)
{
    auto& area = project->getRenderArea();
    EXPECT_EQ (getCurrentRenderRectangle(), juce::Rectangle<int>());

    // The corners arrive bottom right first and must be swapped. Coordinates lose their fraction
    // before the size is taken: 120 - 20 gives a height of 100, where 120.2 - 20.9 = 99.3 would
    // give 99.
    draw (area, { 210.7f, 120.2f }, { 10.5f, 20.9f }, 100, 50);
    EXPECT_EQ (*area.getRectangle(), juce::Rectangle<int> (10, 20, 200, 100));

    // At preview scale 0.5 the same rectangle is reported at half size.
    canvas().setPreviewScale (0.5f);
    EXPECT_EQ (getCurrentRenderRectangle(), juce::Rectangle<int> (5, 10, 100, 50));
    EXPECT_EQ (*getCurrentRenderArea(), juce::Rectangle<int> (5, 10, 100, 50));

    // The offset is subtracted in full-size pixels, although the preview scale is still 0.5: x is
    // 10 - 4.5 = 5.5, cut to 5, and y is 20 + 3 = 23.
    moveRenderArea ({ 4.5f, -3.0f });
    EXPECT_EQ (*area.getRectangle(), juce::Rectangle<int> (5, 23, 200, 100));

    // Armed or drawing: no rectangle for the renders; the corners do not move a set one.
    for (int mode : { RenderArea::armed, RenderArea::drawing, RenderArea::none })
    {
        area.setMode (mode, 0, 0);
        EXPECT_EQ (getCurrentRenderRectangle(), juce::Rectangle<int>()) << mode;
        EXPECT_FALSE (area.getRectangle().has_value());
    }

    // A project without the element keeps its record.
    juce::XmlElement noArea ("project");
    EXPECT_EQ (area.readXml (noArea), 5);
}

TEST_F (RenderAreaTest, ImageObjectsTakeTheStockTitleOrTheFileName)
{
    struct Titles : IStockImageTitles
    {
        juce::String getStockImageTitle (const juce::File& f) override { return f.getFileName() == "stock.jpg" ? "Sunset over the bay" : juce::String(); }
    } titles;
    // Declared after titles, so it is destroyed first and the object it installs outlives the
    // installation.
    const StockImageTitles::Scoped installation (titles);

    for (auto [name, expected, userSupplied] : { std::tuple { "stock.jpg", "Sunset over the bay", true },
                                                 std::tuple { "holiday.jpg", "holiday.jpg", false } })
    {
        auto file = makeTempFolder ("names").getChildFile (name);
        file.replaceWithText ("x");
        Object2D::Ptr o (new Object2D());
        o->declarePropertiesNow();
        o->getImageSource()->setImageFile (file.getFullPathName(), {}, {}, 0x10000, nullptr);
        o->takeNameFromSource();
        EXPECT_EQ (o->getName(), expected);
        EXPECT_EQ (o->isNameUserSupplied(), userSupplied);
    }
}
