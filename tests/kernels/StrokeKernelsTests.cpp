/*
 * Draws small stroke scenes with the installed kernels and checks the pixels. The fixture holds
 * the kernels' installation for the length of one test. stampScene builds a stroke list,
 * renderInto draws it into a 64 x 48 image, and the outcome is compared either with a stored PNG,
 * within a tolerance, or byte for byte with another rendering of the same list.
 */
#include "kernels/StrokeKernelsInstaller.h"
#include "foundation/StrokeKernels.h"
#include "foundation/Strokes.h"
#include "foundation/XImage.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    // The stamp scenes of the foundation's golden images, drawn here with the real kernels.
    Strokes::Ptr stampScene (int drawType)
    {
        Strokes::Ptr list = new Strokes();
        auto s = std::make_unique<Stroke>();
        if (drawType == Stroke::sprayStamps)
        {
            for (auto [x, y] : { std::pair { 8.0f, 24.0f }, { 32.0f, 12.0f }, { 56.0f, 30.0f } })
                s->addPoint ({ x, y });
            s->setWidths (14, 14, 14);
            s->setColours (juce::Colour (0xFF803010), juce::Colour (0xFF803010), juce::Colour (0xFF803010));
            s->makeBristles (40, 1.5f);
        }
        else
        {
            for (auto [x, y] : { std::pair { 6.0f, 30.0f }, { 30.0f, 10.0f }, { 54.0f, 34.0f } })
                s->addPoint ({ x, y });
            s->setWidths (6, 16, 10);
            s->setColours (juce::Colour (0xFF2040C0), juce::Colour (0xFF20A0C0), juce::Colour (0xFF2040C0));
        }
        s->setDrawType (drawType);
        list->addStroke (std::move (s));
        return list;
    }

    // Encodes and decodes the picture in memory so that it takes the same losses as a golden file.
    // PNG keeps colours without premultiplied alpha, so converting a nearly transparent
    // premultiplied pixel there and back can shift its channels.
    juce::Image throughPng (const juce::Image& image)
    {
        juce::MemoryOutputStream out;
        juce::PNGImageFormat png;
        png.writeImageToStream (image, out);
        // The false makes the stream read out's buffer in place, so out has to stay alive and
        // unwritten until decoding ends.
        juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
        return png.decodeImage (in);
    }

    // Compares premultiplied channels, so a colour difference counts only as far as the pixel is
    // opaque: at alpha 4, full red against black is 4 against 0.
    int largestDifference (const juce::Image& a, const juce::Image& b)
    {
        int worst = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y).getPixelARGB(), q = b.getPixelAt (x, y).getPixelARGB();
                worst = std::max ({ worst, std::abs ((int) p.getAlpha() - (int) q.getAlpha()),
                                    std::abs ((int) p.getRed() - (int) q.getRed()),
                                    std::abs ((int) p.getGreen() - (int) q.getGreen()),
                                    std::abs ((int) p.getBlue() - (int) q.getBlue()) });
            }
        return worst;
    }

    struct InstalledKernels : ::testing::Test
    {
        void SetUp() override    { kernels = installStrokeKernels(); }
        void TearDown() override { kernels.reset(); }

        std::unique_ptr<StrokeKernels::Installed::Scoped> kernels;
    };
}

TEST_F (InstalledKernels, StampsMatchTheGoldenImages)
{
    ASSERT_NE (StrokeKernels::getColouredMask(), nullptr);
    ASSERT_NE (StrokeKernels::getBlur(), nullptr);

    for (auto [type, name] : { std::pair { (int) Stroke::sprayStamps, "spray" }, { (int) Stroke::softStamps, "soft" } })
    {
        XImage image (64, 48, true);
        stampScene (type)->renderInto (image, nullptr, nullptr);
        const auto golden = juce::ImageFileFormat::loadFrom (juce::File (QUILL_TEST_DATA).getChildFile ("strokes")
                                                                                       .getChildFile (juce::String (name) + ".png"));
        ASSERT_TRUE (golden.isValid()) << name;
        // Three steps of 255 in the worst channel of the worst pixel are allowed.
        EXPECT_LE (largestDifference (throughPng (image.getImage()), golden), 3) << name;
    }
}

TEST_F (InstalledKernels, SmearIsBlurred)
{
    auto strokes = stampScene (Stroke::softStamps);
    strokes->setSmearLength (4);
    XImage blurred (64, 48, true);
    strokes->renderInto (blurred, nullptr, nullptr);

    {
        // Installs the current mask kernel with a null blur. The getter runs before the new set
        // takes over, and the braces end this installation so that the later rendering has its
        // blur again.
        const StrokeKernels::Installed::Scoped maskOnly (StrokeKernels::Functions { StrokeKernels::getColouredMask(), nullptr });
        XImage unblurred (64, 48, true);
        strokes->renderInto (unblurred, nullptr, nullptr);
        EXPECT_NE (std::memcmp (blurred.getPixelData(), unblurred.getPixelData(), (size_t) blurred.getLineStride() * 48), 0);
    }

    // The blur is deterministic like the smear before it.
    XImage again (64, 48, true);
    strokes->renderInto (again, nullptr, nullptr);
    EXPECT_EQ (std::memcmp (blurred.getPixelData(), again.getPixelData(), (size_t) blurred.getLineStride() * 48), 0);
}
