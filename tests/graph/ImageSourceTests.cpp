/*
 * Checks the picture source of the render graph, from its property list through loading, sizing,
 * adjusting and tiling to its saved XML. A typical test writes a pattern to a file, gives the path
 * to the source, sets properties and asks the output pin for tiles or the whole picture. It then
 * compares those pixels with a picture built by calling the loader and kernels directly. The
 * fixture's setInt and setBool announce each change, while a bare setValue only stores the number,
 * so a load, an invalidate or an announced change has to follow before rendered pixels can be
 * expected to show it.
 */
#include "tests/kit/SourceTestEnvironment.h"
#include "graph/sources/ImageSourceFilter.h"
#include "graph/sources/PSDFileLoadingStrategy.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/PixelDigest.h"
#include "graph/RenderManager.h"
#include "kernels/ColourToneKernels.h"
#include "kernels/GeometricKernels.h"
#include "foundation/ImageFile.h"
#include "foundation/ImageFileExceptions.h"
#include "foundation/ImageFileOrientation.h"
#include "model/PropertyChangeContext.h"
#include <thread>

#include <sys/stat.h>

namespace quill
{
    namespace
    {
        using Index = BaseImageSourceFilter::PropertyIndex;

        /** An image source that counts its preparations and can cancel the render in the middle of one. */
        class CountingImageSource : public ImageSourceFilter
        {
        public:
            using ImageSourceFilter::ImageSourceFilter;

            // Counts first, then raises the cancel flag, then runs the real work. A preparation
            // that is cut short is therefore counted too, and the base class already finds the
            // render cancelled when it starts on the image.
            void finishImage (XImage& image) override
            {
                ++preparations;
                if (cancelDuringPreparation != nullptr)
                    cancelDuringPreparation->cancelled = true;
                ImageSourceFilter::finishImage (image);
            }

            // Atomic because tiles are requested from several test threads at once, and a
            // preparation can run on whichever of them asks first.
            std::atomic<int> preparations { 0 };
            // Not owned. Null means that preparations run through; otherwise the state pointed to
            // must outlive every preparation made while the pointer is set.
            test::TestPipelineState* cancelDuringPreparation = nullptr;
        };

        /** Records the moves and property notices a filter gives its listeners. */
        struct MoveListener : FilterListener
        {
            // A notice without a property is logged as "changed -", so a null pointer gives a
            // readable entry instead of being followed.
            void filterPropertyChanged (GenericFilter*, Property* p, PropertyChangeContext*) override { log.add ("changed " + (p != nullptr ? p->getName() : "-")); }
            void filterMovedBy (GenericFilter*, float dx, float dy) override { log.add ("by " + juce::String (dx) + " " + juce::String (dy)); }
            void filterMovedTo (GenericFilter*, float x, float y) override   { log.add ("to " + juce::String (x) + " " + juce::String (y)); }
            void filterSourceReplaced (GenericFilter*) override              { log.add ("replaced"); }
            juce::StringArray log;
        };

        // Keeps both kinds of notice in one list, so that a test can check their order as well as
        // their number: a reset, for example, must give "done" and then "pin Image".
        struct Observer : IFilterActionObserver
        {
            void actionPerformed (GenericFilter*) override              { log.add ("done"); }
            void outputPinChanged (GenericFilter*, OutputPin* p) override { log.add (p != nullptr ? "pin " + p->getName() : "pin -"); }
            juce::StringArray log;
        };

        // Decodes the file instead of returning the pattern it was written from, so that what JPEG
        // encoding changed is in the reference too. A failed load only marks the test as failed
        // and goes on, so the result can be null.
        std::unique_ptr<XImage> loadReference (const juce::File& file)
        {
            std::unique_ptr<XImage> image;
            EXPECT_EQ (loadImageFile (file.getFullPathName(), image), 0);
            return image;
        }
    }

    class ImageSourceTest : public test::SourceGraphTest<CountingImageSource>
    {
    protected:
        // The name is part of the messages the tests look for, as in "message 0 Source 16 Cannot
        // load image."
        ImageSourceTest() : SourceGraphTest ("Source") {}

        // Stores the value and then announces it, in that order, so that the source already reads
        // the new number when it reacts. Tests that want to change several values with one
        // reaction call setValue themselves and announce only the last.
        void setInt (int index, int value)
        {
            source->getProperty (index)->asIntProperty()->setValue (value);
            source->propertyChanged (index, nullptr);
        }

        // Works as setInt does, for the flip and mirror switches: first the value, then the
        // notice.
        void setBool (int index, bool value)
        {
            source->getProperty (index)->asBoolProperty()->setValue (value);
            source->propertyChanged (index, nullptr);
        }

        // Returns the file so that the test can decode it again as its reference. The load is
        // checked with EXPECT, so a test goes on after a failure here and its own checks fail as
        // well.
        juce::File usePattern (int w, int h, const juce::String& name = "pattern.png")
        {
            auto file = test::writeImageFile (test::makePattern (w, h), name);
            EXPECT_EQ (source->setImageFile (file.getFullPathName(), {}, {}, 0, nullptr), 0);
            return file;
        }
    };

    //==============================================================================
    TEST_F (ImageSourceTest, DeclaresItsThirteenProperties)
    {
        // The minimum, maximum and value are compared only for a property that asIntProperty
        // returns. For the others the numbers in the row are just there to fill it.
        struct Row { const char* name; const char* label; int type, group; int minimum, maximum, value; };
        // The position in this table is the property's index, so a new property needs its row at
        // the same place. An empty label, as for "Resize (%)", leaves the label unchecked.
        const std::vector<Row> rows {
            { "Image Path", "Image Path", 9, 1, 0, 0, 0 },
            { "Actual Size", "Size", 12, 1, 0, 0, 0 },
            { "Physical dimensions", "Physical dimensions", 12, 1, 0, 0, 0 },
            { "Resolution", "Resolution", 12, 1, 0, 0, 0 },
            { "Color Profile", "Color Profile", 12, 1, 0, 0, 0 },
            { "Rotation", "Rotation", 2, 2, -180, 180, 0 },
            { "Resize (%)", "", 1, 2, 1, 500, 100 },
            { "Brightness", "Brightness", 1, 2, -100, 100, 0 },
            { "Contrast", "Contrast", 1, 2, -100, 100, 0 },
            { "Gamma", "Gamma", 1, 2, -100, 100, 0 },
            { "Saturation", "Saturation", 1, 2, -100, 100, 0 },
            { "Flip Image", "Flip Image", 0, 2, 0, 1, 0 },
            { "Mirror Image", "Mirror Image", 0, 2, 0, 1, 0 },
        };

        // Stops the test on a wrong count, because the loop below uses each row's position as a
        // property index.
        ASSERT_EQ (source->getNumProperties(), (int) rows.size());

        for (int i = 0; i < (int) rows.size(); ++i)
        {
            SCOPED_TRACE (rows[(size_t) i].name);
            auto* p = source->getProperty (i);
            EXPECT_EQ (p->getName(), rows[(size_t) i].name);
            if (*rows[(size_t) i].label != 0)
                EXPECT_EQ (p->getLabel(), rows[(size_t) i].label);
            EXPECT_EQ (p->getTypeId(), rows[(size_t) i].type);
            EXPECT_EQ (p->getGroupId(), rows[(size_t) i].group);

            if (auto* v = p->asIntProperty())
            {
                EXPECT_EQ (v->getMinimum(), rows[(size_t) i].minimum);
                EXPECT_EQ (v->getMaximum(), rows[(size_t) i].maximum);
                EXPECT_EQ (v->getValue(), rows[(size_t) i].value);
            }
        }

        // Only the beginning is compared: the group of all formats and the start of the JPEG
        // entry. Formats may be added behind it without touching this test.
        EXPECT_TRUE (source->getProperty (Index::imagePathIndex)->asFileSourceProperty()->getValue().getWildcard()
                         .startsWith ("All graphics file formats|*.jpg;*.jpeg;*.png;*.bmp;*.tga;*.gif;*.tif;*.tiff;*.psd|JPEG files(.jpg, .jpeg)|"));
        EXPECT_EQ (source->getTypeIndex(), 0);
        EXPECT_EQ (source->getKind(), (int) GenericFilter::sourceKind);
        EXPECT_EQ (graph->getSourceFilter(), source.get());
    }

    TEST_F (ImageSourceTest, JpegRendersThroughTheGraphTileByTile)
    {
        auto file = usePattern (64, 48, "photo.jpg");
        auto reference = loadReference (file);
        ASSERT_NE (reference, nullptr);

        auto* pin = source->getOutputPin (0);
        ASSERT_EQ (pin->getOutputArea(), juce::Rectangle<int> (64, 48));

        // Tiles, the last ones cut by the picture's edge, put together give the loaded picture.
        XImage assembled (64, 48, true);
        // The tiles start at x = 0, 20, 40, 60 and y = 0, 20, 40, so the last column has only 4
        // pixels inside the picture and the last row only 8.
        for (int y = 0; y < 48; y += 20)
            for (int x = 0; x < 64; x += 20)
            {
                auto tile = pin->getResult (juce::Rectangle<int> (x, y, 20, 20));
                ASSERT_NE (tile, nullptr);
                // Always asks for 20 x 20 pixels, also for the tile at (60, 40), and leaves it to
                // the copy to stop at the edges.
                copyImageArea (&assembled, x, y, tile.get(), 0, 0, 20, 20, nullptr);
            }

        EXPECT_TRUE (test::samePixels (&assembled, reference.get()));
        EXPECT_EQ (source->getImageWidth(), 64);
        EXPECT_EQ (source->getImageHeight(), 48);
    }

    TEST_F (ImageSourceTest, PreparesAtTheRenderScale)
    {
        // The expected size is the picture's size times the render scale times the resize
        // percentage: 50 x 0.5 x 50 % is 12.5, and 30 gives 7.5, which become 12 and 7.
        struct Case { float scale; int resize; int w, h; };
        const std::vector<Case> cases {
            { 1.0f, 100, 50, 30 },     // exactly 100 %: the loaded pixels as they are
            { 0.5f, 100, 25, 15 },
            { 1.0f, 50,  25, 15 },
            { 0.5f, 50,  12, 7 },      // truncated
            { 0.3f, 100, 15, 9 },
        };

        auto file = test::writeImageFile (test::makePattern (50, 30), "scaled.png");
        auto reference = loadReference (file);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.scale) + " " + juce::String (c.resize));
            env.target.scale = c.scale;
            // Set without a notice, since the load that follows takes both this value and the
            // render scale. It has to stand before setImageFile for that reason.
            source->getProperty (Index::resizeIndex)->asIntProperty()->setValue (c.resize);
            ASSERT_EQ (source->setImageFile (file.getFullPathName(), {}, {}, 0, nullptr), 0);

            auto picture = renderWhole();
            ASSERT_NE (picture, nullptr);

            std::unique_ptr<XImage> expected;
            // The 100 % case compares with an untouched copy, so even a resampling to the same
            // size that altered one pixel would be noticed. The numbers are the size of the
            // pattern above and must change with it.
            if (c.w == 50 && c.h == 30)
                expected = XImage::copy (reference.get(), nullptr);
            else
                ASSERT_EQ (resizeKeepingAspect (reference.get(), c.w, c.h, AspectMode::asGiven, expected,
                                                juce::Graphics::highResamplingQuality), 0);

            EXPECT_TRUE (test::samePixels (picture.get(), expected.get()));
        }
    }

    // A JPEG at half size is halved as its rows are decoded: the pixels of the whole picture
    // halved, also where the sizing turns out to be something else.
    TEST_F (ImageSourceTest, HalfSizeJpegsAreTheWholePictureHalved)
    {
        // specW and specH are a size set by the user, with 0 for none; outW and outH are the size
        // the rendered picture must have. With 80 x 60 at 50 % the result is 40 x 30, whatever the
        // file's own size.
        struct Case { int w, h; float scale; int resize; int specW, specH; int outW, outH; bool turnedByExif; };
        const Case cases[] = {
            { 64, 48, 1.0f, 50, 0, 0, 32, 24, false },      // halved as decoded
            { 64, 48, 0.5f, 100, 0, 0, 32, 24, false },     // the render scale makes the half
            { 65, 47, 1.0f, 50, 0, 0, 32, 23, false },      // no exact halving: decoded whole, then resized
            { 64, 48, 1.0f, 50, 80, 60, 40, 30, false },    // a size of its own: loaded whole again and sized
            { 64, 48, 1.0f, 50, 0, 0, 24, 32, true },       // stored on its side: halved, then turned upright
        };

        // Numbers the files, so that each case loads a path of its own and not one the source
        // already holds.
        int n = 0;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h) + " at " + juce::String (c.scale) + " x "
                          + juce::String (c.resize) + " %" + (c.turnedByExif ? ", Exif orientation 6" : ""));
            auto file = test::writeImageFile (test::makePattern (c.w, c.h), "half" + juce::String (++n) + ".jpg");

            if (c.turnedByExif)
            {
                // An APP1 segment after SOI with the orientation a camera held on its side writes.
                const juce::uint8 exif[] = {
                    0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,
                    'I', 'I', 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00,
                    0x12, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00,
                    0x00, 0x00, 0x00, 0x00 };
                // The whole file is read into memory before anything is written, because the
                // longer version replaces it under the same name.
                juce::MemoryBlock plain, withExif;
                ASSERT_TRUE (file.loadFileAsData (plain));
                // Two bytes of the old file, then the new segment, then everything from offset 2
                // on. The coded picture itself stays as it was, so the pixels are the same and
                // only their orientation is new.
                withExif.append (plain.getData(), 2);
                withExif.append (exif, sizeof (exif));
                withExif.append (static_cast<const char*> (plain.getData()) + 2, plain.getSize() - 2);
                ASSERT_TRUE (file.replaceWithData (withExif.getData(), withExif.getSize()));
            }

            std::unique_ptr<XImage> reference;
            ImageFileInfo info;
            ASSERT_EQ (loadImageFile (file.getFullPathName(), reference, &info), 0);   // turned upright as the source turns it

            env.target.scale = c.scale;
            source->getProperty (Index::resizeIndex)->asIntProperty()->setValue (c.resize);
            ASSERT_EQ (source->setImageFile (file.getFullPathName(), {}, {}, 0, nullptr), 0);

            std::unique_ptr<XImage> expected = XImage::copy (reference.get(), nullptr);

            if (c.specW > 0)
            {
                // Set after the load, since a new path clears the size specification. The resize
                // value is then set once more to the same number, for the sake of its notice,
                // which makes the source look at the new size.
                source->getSizeSpec().set (c.specW, c.specH, 96, SizeSpec::pixel, true);
                setInt (Index::resizeIndex, c.resize);
                std::unique_ptr<XImage> sized;
                ASSERT_EQ (resizeKeepingAspect (expected.get(), c.specW, c.specH, AspectMode::asGiven, sized,
                                                juce::Graphics::highResamplingQuality), 0);
                expected = std::move (sized);
            }

            std::unique_ptr<XImage> halved;
            // With a size of its own the expected picture is resized twice, from 64 x 48 to 80 x
            // 60 and from there to 40 x 30. One direct step to 40 x 30 could give slightly
            // different pixels and would not match.
            ASSERT_EQ (resizeKeepingAspect (expected.get(), c.outW, c.outH, AspectMode::asGiven, halved,
                                            juce::Graphics::highResamplingQuality), 0);

            auto picture = renderWhole();
            ASSERT_NE (picture, nullptr);
            EXPECT_EQ (picture->getWidth(), c.outW);
            EXPECT_EQ (picture->getHeight(), c.outH);
            EXPECT_TRUE (test::samePixels (picture.get(), halved.get()));

            // The source still tells the picture's own upright size.
            EXPECT_EQ (source->getOriginalWidth(), c.turnedByExif ? c.h : c.w);
            EXPECT_EQ (source->getOriginalHeight(), c.turnedByExif ? c.w : c.h);
        }
    }

    TEST_F (ImageSourceTest, AdjustmentsRunInTheirOrderWithTheirConstants)
    {
        auto file = usePattern (40, 24);
        auto reference = loadReference (file);

        // The source keeps its values from case to case, so each case states all six, also those
        // that are zero or false.
        struct Case { int brightness, contrast, gamma, saturation; bool flip, mirror; };
        const std::vector<Case> cases {
            { 0, 10, 0, 0, false, false },
            { 0, 0, 100, 0, false, false },      // gamma 10
            { 0, 0, -100, 0, false, false },     // gamma 0.1
            { 20, -30, 40, -50, true, true },
            { -15, 0, 0, 60, false, true },
        };

        for (const auto& c : cases)
        {
            setInt (Index::brightnessIndex, c.brightness);
            setInt (Index::contrastIndex, c.contrast);
            setInt (Index::gammaIndex, c.gamma);
            setInt (Index::saturationIndex, c.saturation);
            setBool (Index::flipIndex, c.flip);
            setBool (Index::mirrorIndex, c.mirror);

            // Each case starts again from the untouched reference, since the kernels below change
            // the picture in place. Their order is part of what is tested: rounding and clipping
            // make gamma before brightness differ from brightness before gamma.
            auto expected = XImage::copy (reference.get(), nullptr);
            if (c.brightness != 0 || c.contrast != 0) adjustBrightnessContrast (expected.get(), c.brightness, c.contrast, nullptr);
            // The slider is an exponent of ten in hundredths: 40 gives 10 to the power 0.4, about
            // 2.51, and 0 would give 1. A slider at zero skips its kernel here, so the source must
            // leave the pixels alone as well.
            if (c.gamma != 0)      applyGamma (expected.get(), std::pow (10.0, c.gamma / 100.0), nullptr);
            if (c.saturation != 0) adjustHueSaturationLightness (expected.get(), 0, c.saturation, 0, false, nullptr);
            if (c.flip)            flipVertical (expected.get(), nullptr);
            if (c.mirror)          mirrorHorizontal (expected.get(), nullptr);

            EXPECT_TRUE (test::samePixels (renderWhole().get(), expected.get()))
                << c.brightness << " " << c.contrast << " " << c.gamma << " " << c.saturation;
        }
    }

    TEST_F (ImageSourceTest, WorkUnitsCountTheAdjustments)
    {
        usePattern (20, 10);
        const juce::Rectangle<int> area (20, 10);

        // The units start at 1 for the picture itself. Brightness with contrast adds 2, and gamma,
        // saturation, flip and mirror add 1 each, which makes 1 + 2 + 4 = 7 when everything is on.
        struct Case { int brightness, contrast, gamma, saturation; bool flip, mirror; int units; };
        const std::vector<Case> cases {
            { 0, 0, 0, 0, false, false, 1 },
            { 0, 10, 0, 0, false, false, 3 },   // contrast alone: the kernel runs once, as two units
            { 10, 0, 0, 0, false, false, 2 },
            { 10, 10, 10, 10, true, true, 7 },
        };

        for (const auto& c : cases)
        {
            // No notices are sent here: the count has to follow the stored values directly,
            // without a new preparation.
            source->getProperty (Index::brightnessIndex)->asIntProperty()->setValue (c.brightness);
            source->getProperty (Index::contrastIndex)->asIntProperty()->setValue (c.contrast);
            source->getProperty (Index::gammaIndex)->asIntProperty()->setValue (c.gamma);
            source->getProperty (Index::saturationIndex)->asIntProperty()->setValue (c.saturation);
            source->getProperty (Index::flipIndex)->asBoolProperty()->setValue (c.flip);
            source->getProperty (Index::mirrorIndex)->asBoolProperty()->setValue (c.mirror);
            // The area has 20 x 10 = 200 pixels, so contrast alone must give 600 and all the
            // adjustments together 1400.
            EXPECT_EQ (source->getWorkPixelCount (area), 200 * c.units);
        }
    }

    TEST_F (ImageSourceTest, RotationTurnsTheOutputAndKeepsTheCentre)
    {
        // Geometry needs no pixels: a size alone is enough for the output area and the position to
        // be worked out.
        source->setImageSize (200, 100);
        setInt (Index::rotationIndex, 90);
        EXPECT_EQ (source->getOutputRect (false), juce::Rectangle<int> (0, 0, 100, 200));

        // Turning a 200 x 100 picture about its centre moves its corner by (50, -50) on the canvas.
        EXPECT_FLOAT_EQ (source->getTransX(), 50.0f);
        EXPECT_FLOAT_EQ (source->getTransY(), 50.0f);

        // Turning back has to take the shift back as well, or each turn there and back would move
        // the picture a little further. The position is compared with a small tolerance because it
        // is the result of float sums.
        setInt (Index::rotationIndex, 0);
        EXPECT_TRUE (source->getRotationTransform().isIdentity());
        EXPECT_EQ (source->getOutputRect (false), juce::Rectangle<int> (0, 0, 200, 100));
        EXPECT_NEAR (source->getTransX(), 0.0f, 1e-3);
        EXPECT_NEAR (source->getTransY(), 0.0f, 1e-3);
    }

    TEST_F (ImageSourceTest, RotatedPictureFillsItsBoundsAndLeavesTheCornersClear)
    {
        usePattern (60, 40);
        setInt (Index::rotationIndex, 30);

        auto picture = renderWhole();
        ASSERT_NE (picture, nullptr);

        // The bounds of a 60 x 40 rectangle turned by 30 degrees.
        const double c = std::cos (juce::MathConstants<double>::pi / 6), s = std::sin (juce::MathConstants<double>::pi / 6);
        // About 51.96 + 20 = 71.96 pixels wide and 30 + 34.64 = 64.64 high. The tolerance of one
        // pixel leaves open which way the size is rounded.
        EXPECT_NEAR (picture->getWidth(), 60 * c + 40 * s, 1.0);
        EXPECT_NEAR (picture->getHeight(), 60 * s + 40 * c, 1.0);
        // The top eight bits of a pixel word are its alpha. The turned picture does not reach the
        // corners of its bounds, so they must be fully transparent, while the middle must be fully
        // opaque.
        EXPECT_EQ (picture->getPixelWord (0, 0) >> 24, 0u);
        EXPECT_EQ (picture->getPixelWord (picture->getWidth() - 1, picture->getHeight() - 1) >> 24, 0u);
        EXPECT_EQ (picture->getPixelWord (picture->getWidth() / 2, picture->getHeight() / 2) >> 24, 255u);
    }

    TEST_F (ImageSourceTest, QuarterTurnsMoveEveryPixelExactly)
    {
        // An odd size, so that half of it is not whole pixels: at 50 % the turn is built for
        // 30.5 x 20.5 and meets a 30 x 20 picture.
        usePattern (61, 41);

        // Counts the pixels that are not fully opaque. If a turn placed the picture half a pixel
        // off, its edge rows would be blended with the empty surroundings and turn up in this
        // number.
        const auto translucentPixels = [] (const XImage& image)
        {
            int n = 0;

            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    n += (image.getPixelWord (x, y) >> 24) < 255 ? 1 : 0;

            return n;
        };

        // Resized with and without resampling (the nearest pixel then).
        struct Case { int degrees, resize, orientation; bool resample; };
        // The orientation is the Exif code for the same turn: 6 stands for 90 degrees clockwise, 3
        // for 180 and 8 for 90 anticlockwise. It lets turnImageUpright, which moves whole pixels,
        // make the expected picture.
        const Case cases[] = { { 90, 100, 6, true }, { 180, 100, 3, true }, { -90, 100, 8, true },
                               { 90, 50, 6, true },  { 180, 50, 3, true },  { -90, 50, 8, true },
                               { 90, 50, 6, false }, { 180, 50, 3, false }, { -90, 50, 8, false } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.degrees) + " degrees at " + juce::String (c.resize) + " %"
                          + (c.resample ? "" : " without resampling"));

            source->getSizeSpec().set (61, 41, 96, SizeSpec::pixel, c.resample);
            // The rotation of the case before is taken back first, so that the upright picture is
            // rendered at this case's size and without any turn.
            setInt (Index::rotationIndex, 0);
            setInt (Index::resizeIndex, c.resize);
            auto upright = renderWhole();
            ASSERT_NE (upright, nullptr);

            // The opaque photograph stays opaque, resized or not, turned or not.
            EXPECT_EQ (translucentPixels (*upright), 0);

            setInt (Index::rotationIndex, c.degrees);
            auto turned = renderWhole();
            ASSERT_NE (turned, nullptr);
            EXPECT_EQ (translucentPixels (*turned), 0);

            // Turns the upright rendering in place, after its opacity has been checked. From here
            // on it is the expected picture and no longer the one that was rendered.
            ASSERT_EQ (turnImageUpright (upright, c.orientation), 0);
            EXPECT_TRUE (test::samePixels (turned.get(), upright.get()));
        }
    }

    TEST_F (ImageSourceTest, TilesMadeAsAskedForEqualTheWholePreparation)
    {
        // Several bands of rows, asked for from the bottom up in small tiles; the bands' adjustments
        // on one thread and side by side on four.
        usePattern (300, 260);

        // The same settings appear with one thread and with four, so that a difference caused by
        // sharing out the bands shows up as a case of its own.
        struct Case { int rotation, resize, brightness, contrast, gamma, saturation; bool flip, mirror; int threads; };
        const Case cases[] = { { 30, 50, 10, 15, 20, 25, false, false, 1 },
                               { 30, 100, 10, 15, 20, 25, false, false, 4 },
                               { -135, 100, 0, 0, -30, 0, true, false, 1 },
                               { -135, 100, 0, 0, -30, 0, true, false, 4 },
                               { 0, 70, -20, 0, 0, 40, false, true, 4 },
                               { 90, 50, 0, 30, 0, 0, true, true, 1 } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.rotation) + " degrees at " + juce::String (c.resize) + " %, threads "
                          + juce::String (c.threads));
            // Declared const and local to the loop body, so the thread count goes with the case
            // and the next one sets its own.
            const test::ScopedSideBySideThreads spread (c.threads);

            // The first element is spelled as a std::pair of two ints because the compiler takes
            // the list's element type from it; the plain braces after it could not tell it. That
            // is also why the index is cast to int.
            for (auto [index, value] : { std::pair { (int) Index::brightnessIndex, c.brightness }, { (int) Index::contrastIndex, c.contrast },
                                         { (int) Index::gammaIndex, c.gamma }, { (int) Index::saturationIndex, c.saturation } })
                source->getProperty (index)->asIntProperty()->setValue (value);

            source->getProperty (Index::flipIndex)->asBoolProperty()->setValue (c.flip);
            source->getProperty (Index::mirrorIndex)->asBoolProperty()->setValue (c.mirror);
            // The values above were stored silently. These two calls announce a change, and by the
            // second one every setting of the case is in place.
            setInt (Index::resizeIndex, c.resize);
            setInt (Index::rotationIndex, c.rotation);

            std::unique_ptr<XImage> whole;
            // Prepares the complete picture in one go, without the output pin. It is the measure
            // for the tiles, so it needs the same steps they go through: the adjustments and the
            // profile conversion.
            ASSERT_EQ (source->prepareImage (nullptr, whole, BaseImageSourceFilter::applyAdjustments | BaseImageSourceFilter::convertProfile), 0);
            ASSERT_NE (whole, nullptr);

            auto* pin = source->getOutputPin (0);
            // An output without an area counts as an empty rectangle, which the check below turns
            // into a failure before the loops divide it into tiles.
            const auto area = pin->getOutputArea().value_or (juce::Rectangle<int>());
            ASSERT_FALSE (area.isEmpty());

            int wrong = 0;

            // On several threads, all bands at once first (they are drawn side by side).
            if (c.threads > 1)
            {
                // With one thread this is left out, so that the small tiles below are the first to
                // ask the pin for this case's pixels and the bands really have to be made piece by
                // piece.
                auto all = renderWhole();
                ASSERT_NE (all, nullptr);
                EXPECT_TRUE (test::samePixels (all.get(), whole.get()));
            }

            // Rounds the last row down to a multiple of 24. For a height of 182 it begins at 181 /
            // 24 * 24 = 168, a tile with 14 rows left, and then goes up to 0.
            for (int y = (area.getHeight() - 1) / 24 * 24; y >= 0; y -= 24)
                for (int x = (area.getWidth() - 1) / 24 * 24; x >= 0; x -= 24)
                {
                    auto tile = pin->getResult (juce::Rectangle<int> (x, y, 24, 24));
                    ASSERT_NE (tile, nullptr);

                    // The last tiles can reach past the picture, so only pixels that exist in both
                    // the tile and the whole picture are compared.
                    for (int ty = 0; ty < tile->getHeight() && y + ty < whole->getHeight(); ++ty)
                        for (int tx = 0; tx < tile->getWidth() && x + tx < whole->getWidth(); ++tx)
                            wrong += tile->getPixelWord (tx, ty) != whole->getPixelWord (x + tx, y + ty) ? 1 : 0;
                }

            EXPECT_EQ (wrong, 0);
        }
    }

    TEST_F (ImageSourceTest, AFileRewrittenInPlaceIsLoadedAgain)
    {
        // An adjustment alone prepares from the picture kept from the last load, unless the file changed.
        auto file = usePattern (40, 30);
        setInt (Index::brightnessIndex, 10);
        // Renders once, so that the source has loaded the old picture and has something to keep.
        // Without it the second rendering would be a first load and prove nothing.
        ASSERT_NE (renderWhole(), nullptr);

        auto other = test::makePattern (40, 30);
        other.clear (other.getBounds(), juce::Colours::teal);
        {
            // A JUCE file stream appends to a file that exists, so the old one has to go first.
            // The braces close the stream again, which writes everything out before the file's
            // time is changed below.
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (other, out);
        }
        // The rewrite can fall into the same tick of the file clock as the first write. Five
        // seconds ahead make the change visible also where file times are coarse.
        file.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5));

        // A slider change with the same path, which could be served from the kept picture.
        // Brightness is back at 0, so that the new file's teal must come through exactly.
        setInt (Index::brightnessIndex, 0);
        auto picture = renderWhole();
        ASSERT_NE (picture, nullptr);
        EXPECT_EQ (picture->getPixelWord (5, 5), juce::Colours::teal.getARGB());
    }

    TEST_F (ImageSourceTest, SizeBudgetLowersResize)
    {
        ASSERT_EQ (RenderManager::getInstance()->getRenderSizeBudget(), 800);   // no display component here
        source->setImageSize (400, 200);
        {
            test::LogCapture capture;
            setInt (Index::resizeIndex, 300);
            EXPECT_EQ (source->getResizePercent(), 200);   // trunc (300 x 800 / 1200)
            EXPECT_TRUE (capture.contains ("lowered from 300 to 200 by the render size budget of 800 pixels (no display"));
        }

        // 400 pixels at 150 % are 600, which is within the 800, so the value is kept as it was
        // set.
        setInt (Index::resizeIndex, 150);
        EXPECT_EQ (source->getResizePercent(), 150);
    }

    TEST_F (ImageSourceTest, AHeadlessCallerStatesItsBudgetOrNone)
    {
        auto* manager = RenderManager::getInstance();
        source->setImageSize (400, 200);

        // At 300 % the longer side is 1200 pixels, above the usual 800, so the value can only
        // survive if the budget is really switched off.
        manager->setHeadlessRenderSizeBudget (RenderManager::noHeadlessBudget);
        setInt (Index::resizeIndex, 300);
        EXPECT_EQ (source->getResizePercent(), 300);   // 1200 pixels, nothing capped

        // 200 % would be 800 pixels. The log must name the 600 that was stated and must not claim
        // that no budget was given.
        manager->setHeadlessRenderSizeBudget (600);
        {
            test::LogCapture capture;
            setInt (Index::resizeIndex, 200);
            EXPECT_EQ (source->getResizePercent(), 150);   // trunc (200 x 600 / 800)
            EXPECT_TRUE (capture.contains ("budget of 600 pixels"));
            EXPECT_FALSE (capture.contains ("no budget stated"));
        }

        // The manager is one object for the whole program, so a budget left at 600 would reach the
        // tests that run after this one and expect 800.
        manager->setHeadlessRenderSizeBudget (RenderManager::defaultHeadlessBudget);
        EXPECT_EQ (manager->getRenderSizeBudget(), 800);
    }

    //==============================================================================
    TEST_F (ImageSourceTest, BrokenFilesReportCannotLoadAndNothingEscapes)
    {
        auto folder = test::makeTempFolder ("broken");
        auto garbage = folder.getChildFile ("garbage.jpg");
        garbage.replaceWithText ("this is no picture at all");
        auto psd = folder.getChildFile ("layers.psd");
        // Just the signature a PSD file begins with and nothing behind it: the extension and the
        // first bytes are right, and the reader runs out of data after them.
        psd.replaceWithText ("8BPS");
        test::ScriptedDialogService dialogs;   // the PSD loader reports its fault in a box
        ScopedDialogService dialogScope { dialogs };
        // Neither a pipe (which the PSD reader would wait on) nor a device is read.
        auto pipe = folder.getChildFile ("pipe.psd");
        // Opening a pipe for reading normally blocks until somebody opens it for writing. Nobody
        // does here, so a loader that tried would hang the test instead of failing it.
        ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

        // The PSD file has to stay last in this list, because the check at the end of the test
        // expects its path to be the one still set.
        for (auto& f : { pipe, juce::File ("/dev/zero"), garbage, psd })
        {
            SCOPED_TRACE (f.getFileName());
            // Emptied for each file, so that a message from the file before cannot satisfy the
            // check below. Choosing a broken file succeeds with 0; the fault comes out as message
            // 16 when the picture is prepared.
            listener.log.clear();
            EXPECT_NO_THROW ({
                ASSERT_EQ (source->setImageFile (f.getFullPathName(), {}, {}, 0, nullptr), 0);
                EXPECT_EQ (renderWhole(), nullptr);
                EXPECT_EQ (source->getOutputPin (0)->getResult (juce::Rectangle<int> (10, 10)), nullptr);
            });
            EXPECT_TRUE (listener.log.contains ("message 0 Source 16 Cannot load image.")) << listener.log.joinIntoString ("\n");
        }

        // The loader itself keeps its contract: an empty path is 1, a failed strategy throws.
        std::unique_ptr<XImage> image;
        // Called directly, loadImage reports its faults by code or exception. Through setImageFile
        // and the output pin the same garbage file gives only a message and a null picture.
        EXPECT_EQ (source->loadImage ({}, image, false, false), 1);
        EXPECT_THROW (source->loadImage (garbage.getFullPathName(), image, false, false), InvalidFileException);

        // A path that names no file changes nothing.
        EXPECT_EQ (source->setImageFile (folder.getChildFile ("missing.png").getFullPathName(), {}, {}, 0, nullptr), 5);
        // The refused path must not have replaced the last one that was accepted.
        EXPECT_EQ (source->getImagePath(), psd.getFullPathName());
    }

    TEST_F (ImageSourceTest, AMissingFileWithoutFindingIsCode16AndLeavesTheSourceAlone)
    {
        // Callers tell "cannot be read" (16) from "does not exist" (5) by this code: it stays 16.
        auto file = usePattern (32, 16);
        const auto before = source->getImagePath();
        IMageFileLoadingStrategy strategy;
        std::unique_ptr<XImage> image;
        // The random name makes sure that no file of that name exists anywhere, in case a search
        // were made for it.
        const auto missing = file.getSiblingFile ("gone-" + juce::Uuid().toString() + ".jpg").getFullPathName();
        // Calls the strategy itself, because setImageFile would answer 5 for this path. The checks
        // that follow make sure that the source keeps its path and its width of 32 although a load
        // ran on it.
        EXPECT_EQ (strategy.load (*source, missing, {}, 0, image, false), 16);
        EXPECT_EQ (image, nullptr);
        EXPECT_EQ (source->getImagePath(), before);
        EXPECT_EQ (source->getImageWidth(), 32);
    }

    TEST_F (ImageSourceTest, LoadingStrategiesFollowTheExactExtension)
    {
        struct Case { const char* path; const char* item; bool psd; bool layer; };
        // None of these files exists: the choice depends only on the extension and the item name.
        // An item matters for PSD files alone, so "a.jpg" with "Layer" still gets the ordinary
        // strategy.
        const std::vector<Case> cases {
            { "/x/a.psd", "",      true,  false },
            { "/x/a.psd", "Layer", true,  true },
            { "/x/a.PSD", "",      false, false },   // written in capitals: an ordinary image file
            { "/x/a.jpg", "Layer", false, false },
        };

        for (const auto& c : cases)
        {
            auto s = createLoadingStrategyForExtension (juce::File (c.path).getFileExtension(), c.item);
            // Gives null for any other strategy, which is how the ordinary image files are told
            // apart here.
            auto* psd = dynamic_cast<PSDFileLoadingStrategy*> (s.get());
            EXPECT_EQ (psd != nullptr, c.psd) << c.path;
            if (psd != nullptr)
                EXPECT_EQ (psd->loadsLayer(), c.layer);
            else
                EXPECT_NE (dynamic_cast<IMageFileLoadingStrategy*> (s.get()), nullptr);
        }
    }

    TEST_F (ImageSourceTest, PreparesOncePerChangeWhileManyWorkersAsk)
    {
        auto file = usePattern (64, 64);
        auto reference = loadReference (file);

        for (int round = 0; round < 8; ++round)
        {
            // Gives 10, -11, 12, -13 and so on up to -17, a new value in each round. A repeated
            // value might not count as a change, and the round would then find no preparation at
            // all.
            const int brightness = (round % 2 == 0 ? 1 : -1) * (10 + round);
            setInt (Index::brightnessIndex, brightness);
            // Set back after the change was announced and before the threads start, so that only
            // preparations caused by their requests are counted.
            source->preparations = 0;

            auto expected = XImage::copy (reference.get(), nullptr);
            adjustBrightnessContrast (expected.get(), brightness, 0, nullptr);

            std::atomic<int> wrong { 0 };
            std::vector<std::thread> workers;

            for (int t = 0; t < 4; ++t)
                workers.emplace_back ([&, t]
                {
                    for (int i = 0; i < 16; ++i)
                    {
                        // The four threads begin at tiles 0, 5, 10 and 15 and each goes through
                        // all sixteen, so they ask for different tiles at the same moment and for
                        // every tile four times. Tile 6, for example, lies at (32, 16).
                        const int tileIndex = (i + t * 5) % 16;
                        const juce::Rectangle<int> r ((tileIndex % 4) * 16, (tileIndex / 4) * 16, 16, 16);
                        auto tile = source->getOutputPin (0)->getResult (r);
                        if (tile == nullptr)
                        {
                            // A missing tile counts as one error and is not looked into. The
                            // threads only count; the checks wait until all of them have been
                            // joined.
                            ++wrong;
                            continue;
                        }
                        for (int y = 0; y < 16; ++y)
                            for (int x = 0; x < 16; ++x)
                                if (tile->getPixelWord (x, y) != expected->getPixelWord (r.getX() + x, r.getY() + y))
                                    ++wrong;
                    }
                });

            for (auto& w : workers)
                w.join();

            EXPECT_EQ (wrong.load(), 0) << "round " << round;
            // 64 requests from four threads must share a single preparation. More than one would
            // mean that threads prepared the same change side by side, none that they were given
            // old pixels.
            EXPECT_EQ (source->preparations.load(), 1) << "round " << round;
        }
    }

    TEST_F (ImageSourceTest, CancelledPreparationIsRedoneOnTheNextRequest)
    {
        auto file = usePattern (32, 32);
        auto reference = loadReference (file);
        test::TestPipelineState pipeline;

        source->getProperty (Index::gammaIndex)->asIntProperty()->setValue (50);
        source->invalidate();
        source->preparations = 0;
        // From now on the first preparation that reaches finishImage cancels the render it belongs
        // to.
        source->cancelDuringPreparation = &pipeline;

        // A cancelled preparation must give no tile at all, not one with the gamma missing or half
        // applied. The count below shows that the work was really begun.
        EXPECT_EQ (source->getOutputPin (0)->getResult (juce::Rectangle<int> (16, 16)), nullptr);
        EXPECT_EQ (source->preparations.load(), 1);

        // Both have to be taken back: the pointer, or the next preparation would cancel itself
        // again, and the flag, which is still up from the first one.
        source->cancelDuringPreparation = nullptr;
        pipeline.cancelled = false;

        auto expected = XImage::copy (reference.get(), nullptr);
        applyGamma (expected.get(), std::pow (10.0, 0.5), nullptr);
        EXPECT_TRUE (test::samePixels (renderWhole().get(), expected.get()));
        // The second preparation proves that nothing of the cancelled one was kept as a finished
        // picture.
        EXPECT_EQ (source->preparations.load(), 2);
    }

    //==============================================================================
    TEST_F (ImageSourceTest, InfoLabelsDescribeTheLoadedFile)
    {
        // The index must be that of a label, since the result of the cast is used without a look
        // at it.
        auto text = [this] (int i) { return dynamic_cast<LabelProperty*> (source->getProperty (i))->getText(); };

        EXPECT_EQ (text (Index::resolutionIndex), "96 DPI");
        EXPECT_EQ (text (Index::colorProfileIndex), "None");

        usePattern (192, 48);
        EXPECT_EQ (text (Index::actualSizeIndex), "192 x 48 pixel");
        EXPECT_EQ (text (Index::physicalDimensionsIndex), "2.00 x 0.50 inch");   // unit 3 at 96 pixels per inch
        EXPECT_EQ (text (Index::resolutionIndex), "96 DPI");

        // Changing the specification does not go through a property, so the labels are brought up
        // to date by the call below. At 300 pixels per inch 192 x 48 pixels are 0.64 x 0.16 inch.
        source->getSizeSpec().set (192, 48, 300, SizeSpec::inch, true);
        source->updateInfoLabels();
        EXPECT_EQ (text (Index::resolutionIndex), "300 DPI");
        EXPECT_EQ (text (Index::physicalDimensionsIndex), "0.64 x 0.16 inch");
    }

    TEST_F (ImageSourceTest, NewImagePathClearsWhatCameFromTheOldFile)
    {
        // Fills in everything that belongs to an old file: an embedded picture, a size
        // specification and an input profile. Each of them would falsify the new file's rendering
        // if it stayed.
        source->setSourceImage (std::make_unique<XImage> (5, 5, true), true);
        source->getSizeSpec().set (10, 10, 300, SizeSpec::inch, true);
        auto srgb = CMM::ICCProfileImpl::createSRGB();
        source->setInputProfile (srgb.get(), {});
        ASSERT_NE (source->getInputProfileName(), "None");

        usePattern (16, 8);

        // The old file's specification is gone; what is there now came from the new file.
        EXPECT_TRUE (! source->getSizeSpec().isValid() || (source->getSizeSpec().getWidth() == 16 && source->getSizeSpec().getHeight() == 8));
        // After the new path no trace of the old input may be left: the profile, the kept picture
        // and the embedded flag have to go together.
        EXPECT_EQ (source->getInputProfileName(), "None");
        EXPECT_EQ (source->getSourceImage(), nullptr);
        EXPECT_EQ (source->getSourceFlags() & SourceFilter::embeddedFlag, 0);
        EXPECT_EQ (source->getOutputPin (0)->getOutputArea(), juce::Rectangle<int> (16, 8));
    }

    //==============================================================================
    TEST_F (ImageSourceTest, ActionsResetAndClearTheCrop)
    {
        MoveListener moves;
        Observer observer;
        source->addFilterListener (&moves);

        juce::StringArray names;
        source->listActions (names);
        EXPECT_EQ (names, juce::StringArray ({ "Reset" }));

        source->setImageSize (400, 300);
        source->getProperty (Index::resizeIndex)->asIntProperty()->setValue (50);
        // Only with a crop in place is the second action offered, as the two lists before and
        // after this line show.
        source->setCropRect (100, 40, 80, 60);
        names.clear();
        source->listActions (names);
        EXPECT_EQ (names, juce::StringArray ({ "Reset", "Clear Crop IntRectangle" }));

        juce::String caption;
        // The start values differ from the expected 100, -1 and 0, so the checks below fail if the
        // call leaves one of them unwritten.
        int width = 0, first = 0, second = 1;
        IFilterActionHandler* handler = nullptr;
        ASSERT_TRUE (source->getActionButton ("Clear Crop IntRectangle", caption, width, first, second, handler));
        EXPECT_EQ (caption, "Remove Crop Rectangle");
        EXPECT_EQ (width, 100);
        EXPECT_EQ (first, -1);
        EXPECT_EQ (second, 0);
        EXPECT_FALSE (source->getActionButton ("Other", caption, width, first, second, handler));

        // Reset keeps Resize and the crop.
        source->getProperty (Index::brightnessIndex)->asIntProperty()->setValue (30);
        source->getProperty (Index::flipIndex)->asBoolProperty()->setValue (true);
        source->getProperty (Index::rotationIndex)->asIntProperty()->setValue (45);
        ASSERT_TRUE (handler->performAction ("Reset", 0, &observer));
        EXPECT_EQ (source->getIntValue (Index::brightnessIndex), 0);
        EXPECT_FALSE (source->getBoolValue (Index::flipIndex));
        EXPECT_EQ (source->getIntValue (Index::rotationIndex), 0);
        EXPECT_EQ (source->getResizePercent(), 50);
        EXPECT_EQ (source->getCropRect(), juce::Rectangle<int> (100, 40, 80, 60));
        EXPECT_EQ (observer.log, juce::StringArray ({ "done", "pin Image" }));

        moves.log.clear();
        ASSERT_TRUE (handler->performAction ("Clear Crop IntRectangle", 0, nullptr));
        // The crop began at (100, 40) in the picture, which at 50 % is (50, 20) in the output. The
        // filter is moved by that much when the full picture comes back.
        EXPECT_EQ (moves.log, juce::StringArray ({ "by 50 20" }));
        EXPECT_TRUE (source->getCropRect().isEmpty());
        EXPECT_FALSE (handler->performAction ("Other", 0, nullptr));

        // The listener lives on this test's stack, so it has to be taken out before the test
        // returns and the source is left with a dead pointer.
        source->removeFilterListener (&moves);
    }

    TEST_F (ImageSourceTest, RealtimeSlidersAndEditTitle)
    {
        // Rotation and Resize change the size of the output, while Gamma changes only the values
        // of its pixels.
        EXPECT_FALSE (source->supportsRealtime ("Rotation"));
        EXPECT_FALSE (source->supportsRealtime ("Resize (%)"));
        EXPECT_TRUE (source->supportsRealtime ("Gamma"));

        juce::String title;
        // With services that name an active object the same call answers 0 and builds a title such
        // as "Photo: Retouch".
        EXPECT_EQ (source->getEditTitle (title), 1);   // no active object
    }

    //==============================================================================
    TEST_F (ImageSourceTest, XmlKeepsEveryAttribute)
    {
        auto file = usePattern (30, 20);
        setInt (Index::rotationIndex, 30);
        source->setCropRect (1, 2, 30, 40);
        source->setTransX (12.5f);
        source->setTransY (-3.25f);

        // Written by the painting editor; kept as read while its recorder is not here.
        auto xml = juce::parseXML ("<filter name=\"Source\" retouched=\"1\"><retouch><macro steps=\"3\"/></retouch>"
                                   "<recallinfo tool=\"brush\"/></filter>");
        std::unique_ptr<juce::XmlElement> first;
        ASSERT_EQ (source->saveToXml (first), 0);

        // Asks only whether the attributes are there, because some of them, like the item names,
        // have nothing to say for this source and must be written all the same.
        for (auto* name : { "croprect_x", "croprect_y", "croprect_width", "croprect_height", "transX", "transY",
                            "originalWidth", "originalHeight", "enablefindingfile", "itemname", "itemdisplayname",
                            "retouched", "isembedded", "flags" })
            EXPECT_TRUE (first->hasAttribute (name)) << name;

        EXPECT_EQ (first->getStringAttribute ("transX"), "12.5");
        EXPECT_EQ (first->getIntAttribute ("croprect_height"), 40);
        EXPECT_EQ (first->getIntAttribute ("originalWidth"), 30);
        EXPECT_EQ (first->getIntAttribute ("enablefindingfile"), 1);
        ASSERT_NE (first->getChildByName ("rotationMatrix"), nullptr);
        ASSERT_NE (first->getChildByName ("sizespec"), nullptr);

        // Puts values into the saved XML that the first source never had. The copy can then only
        // write them again if it really read them.
        first->setAttribute ("itemname", "Layer 1");
        first->setAttribute ("itemdisplayname", "Top layer");
        first->setAttribute ("retouched", 1);
        // The element is copied because the parsed document keeps its own, and addChildElement
        // takes over what it is given.
        first->addChildElement (new juce::XmlElement (*xml->getChildByName ("retouch")));
        first->addChildElement (new juce::XmlElement (*xml->getChildByName ("recallinfo")));

        juce::ReferenceCountedObjectPtr<ImageSourceFilter> copy (new ImageSourceFilter ("Copy", {}));
        ASSERT_EQ (copy->loadFromXml (first.get()), 0);
        EXPECT_EQ (copy->getCropRect(), juce::Rectangle<int> (1, 2, 30, 40));
        EXPECT_FLOAT_EQ (copy->getTransY(), -3.25f);
        EXPECT_EQ (copy->getItemName(), "Layer 1");
        EXPECT_EQ (copy->getItemDisplayName(), "Top layer");
        EXPECT_EQ (copy->getImagePath(), file.getFullPathName());
        // The chooser's wildcard comes from the declaration, never from the file.
        EXPECT_EQ (copy->getProperty (Index::imagePathIndex)->asFileSourceProperty()->getValue().getWildcard(), copy->getFileWildcard());

        // The entries are compared as floats with a small tolerance, since the matrix has been
        // written out as text and read back.
        const auto m = copy->getRotationTransform(), n = source->getRotationTransform();
        for (auto [a, b] : { std::pair { m.mat00, n.mat00 }, { m.mat01, n.mat01 }, { m.mat02, n.mat02 },
                             { m.mat10, n.mat10 }, { m.mat11, n.mat11 }, { m.mat12, n.mat12 } })
            EXPECT_FLOAT_EQ (a, b);

        std::unique_ptr<juce::XmlElement> second;
        ASSERT_EQ (copy->saveToXml (second), 0);
        // The name is evened out so that it plays no part. The comparison of the whole text after
        // it covers the order of the elements too, so the copy has to write the retouch and
        // recallinfo elements last.
        second->setAttribute ("name", first->getStringAttribute ("name"));
        EXPECT_EQ (second->toString(), first->toString());
    }

    TEST_F (ImageSourceTest, MissingMatrixEntriesAreTheIdentitys)
    {
        struct Case { const char* matrix; juce::AffineTransform expected; };
        // An entry that is missing counts as 1 on the diagonal and 0 elsewhere, and names are
        // found in any mix of capitals. All cases go into the same source, so the last one also
        // shows that the 0.5 read just before has not stayed behind.
        const std::vector<Case> cases {
            { "",                                       {} },
            { "<rotationMatrix/>",                      {} },
            { "<rotationMatrix mat00=\"0.5\"/>",        { 0.5f, 0, 0, 0, 1, 0 } },   // translation stays 0
            { "<RotationMatrix MAT12=\"7\" mat01=\"2\"/>", { 1, 2, 0, 0, 1, 7 } },
        };

        for (const auto& c : cases)
        {
            auto xml = juce::parseXML (juce::String ("<filter name=\"S\">") + c.matrix + "</filter>");
            ASSERT_EQ (source->loadFromXml (xml.get()), 0);
            EXPECT_TRUE (source->getRotationTransform() == c.expected) << c.matrix;
        }
    }

    TEST_F (ImageSourceTest, MissingFileGivesABlankPictureOfTheSavedSizeWithinTheBudget)
    {
        struct Case { int w, h; int blankW, blankH; };
        // For the second case the longer side is brought down to the budget of 800 and the other
        // follows in proportion: 500000 x 800 / 1000000 = 400.
        const std::vector<Case> cases {
            { 40, 30, 40, 30 },
            { 1000000, 500000, 800, 400 },   // a hostile file cannot make the program allocate gigabytes
        };

        for (const auto& c : cases)
        {
            juce::ReferenceCountedObjectPtr<ImageSourceFilter> loaded (new ImageSourceFilter ("Source", {}));
            // Both the folder and the file have random names, so that a search cannot come across
            // a file that happens to fit.
            auto missing = "/nonexistent-" + juce::Uuid().toString() + "/gone-" + juce::Uuid().toString() + ".jpg";
            auto xml = juce::parseXML ("<filter name=\"Source\" originalWidth=\"" + juce::String (c.w) + "\" originalHeight=\""
                                       + juce::String (c.h) + "\"><propertySets><propertySet><property name=\"Image Path\" type=\"9\" value=\""
                                       + missing + "\"/></propertySet></propertySets></filter>");

            // Off the message thread the finder only searches; it never prompts.
            int code = -1;
            // The thread writes the code and is joined before it is read, so the plain int needs
            // no lock.
            std::thread loader ([&] { code = loaded->loadFromXml (xml.get()); });
            loader.join();

            ASSERT_EQ (code, 0);
            ASSERT_EQ (loaded->getImagePath(), missing);
            auto* blank = loaded->getSourceImage();
            ASSERT_NE (blank, nullptr);
            EXPECT_EQ (blank->getWidth(), c.blankW);
            EXPECT_EQ (blank->getHeight(), c.blankH);
            EXPECT_EQ (blank->getPixelWord (blank->getWidth() / 2, blank->getHeight() / 2), 0u);
            EXPECT_FALSE (loaded->isFindingEnabled());

            std::unique_ptr<juce::XmlElement> saved;
            ASSERT_EQ (loaded->saveToXml (saved), 0);
            // The fallback of 1 makes a missing attribute fail here. The search that found nothing
            // must be saved as switched off.
            EXPECT_EQ (saved->getIntAttribute ("enablefindingfile", 1), 0);
            // The original width is saved as it was read, 1000000 in the second case and not the
            // blank picture's 800. The document keeps the true size for the day the file is found
            // again.
            EXPECT_EQ (saved->getIntAttribute ("originalWidth"), c.w);
        }
    }
}

namespace quill
{
    namespace
    {
        /** A source that draws its own picture, as the text source does. */
        class DrawingSource : public BaseImageSourceFilter
        {
        public:
            DrawingSource() : BaseImageSourceFilter ("Drawn", {}) { initialize(); setSelfRendered (true); }

            int renderOwnImage (std::unique_ptr<XImage>& image) override
            {
                // The picture is handed over even when the drawing reports a failure, so the
                // caller has to go by the returned code and not by whether there is an image.
                image = std::make_unique<XImage> (test::makePattern (30, 20));
                return failWith;
            }

            // The code the drawing returns; 0 stands for success.
            int failWith = 0;
        };
    }

    TEST_F (ImageSourceTest, SelfRenderedPicturesGoThroughTheSamePreparation)
    {
        juce::ReferenceCountedObjectPtr<DrawingSource> drawn (new DrawingSource());
        // The fixture's own source leaves the graph first, so that the drawing one takes its place
        // as the source.
        graph->removeFilter (source.get());
        graph->addFilter (drawn.get());

        drawn->getProperty (Index::resizeIndex)->asIntProperty()->setValue (50);
        drawn->getProperty (Index::gammaIndex)->asIntProperty()->setValue (20);
        drawn->invalidate();

        auto area = drawn->getOutputPin (0)->getOutputArea();
        // 30 x 20 at 50 %. The check has to stop the test on failure, because the area is
        // dereferenced below to ask for the whole picture.
        ASSERT_EQ (area, juce::Rectangle<int> (15, 10));

        auto expected = std::make_unique<XImage> (test::makePattern (30, 20));
        std::unique_ptr<XImage> resized;
        // Resizing comes before the adjustments, as for a loaded file. Gamma 20 then becomes 10 to
        // the power 0.2, about 1.58.
        ASSERT_EQ (resizeKeepingAspect (expected.get(), 15, 10, AspectMode::asGiven, resized, juce::Graphics::highResamplingQuality), 0);
        applyGamma (resized.get(), std::pow (10.0, 0.2), nullptr);
        EXPECT_TRUE (test::samePixels (drawn->getOutputPin (0)->getResult (*area).get(), resized.get()));
        EXPECT_EQ (drawn->getOriginalWidth(), 30);
        ASSERT_NE (drawn->getSourceImage(), nullptr);   // the drawn picture is kept, not embedded
        EXPECT_FALSE (drawn->getFlagBit0());

        // A drawing that fails is reported like a load that fails.
        drawn->failWith = 7;
        // The drawn picture is kept by the source, so it is marked dirty before the invalidate, to
        // have it drawn again and the failure come out.
        drawn->setDirty();
        drawn->invalidate();
        EXPECT_TRUE (listener.log.contains ("message 0 Drawn 7 Cannot load image.")) << listener.log.joinIntoString ("\n");
    }
}

namespace quill
{
    TEST_F (ImageSourceTest, GeneratorInputPassesItsPictureAsItArrives)
    {
        juce::ReferenceCountedObjectPtr<test::TestGenerator> generator (new test::TestGenerator (40, 30));
        graph->addFilter (generator.get());
        generator->invalidate();   // as the factory does: the generator's output gets its area

        // What a style's owner feeds a source through: an input pin that is not one of the source's own.
        InputPin::Ptr feed (new InputPin (source.get(), "Feed"));
        feed->setType (PinType::image, 1);
        // The feed is connected before the source gets it, so that it already has something behind
        // it when the source first looks.
        ASSERT_EQ (graph->connectPins (generator->getOutputPin (0), feed.get()), 0);
        source->setGeneratorInput (feed.get());

        // Adjustments do not apply to a fed picture.
        source->getProperty (Index::brightnessIndex)->asIntProperty()->setValue (50);
        // An area of 100 pixels counts as 1, and the brightness of 50 adds nothing: a fed picture
        // costs the source no work of its own.
        EXPECT_EQ (source->getWorkPixelCount (juce::Rectangle<int> (10, 10)), 1);
        source->invalidate (juce::Rectangle<int> (40, 30));
        ASSERT_EQ (source->getOutputPin (0)->getOutputArea(), juce::Rectangle<int> (40, 30));

        // Begins away from the corner, so that a mix-up of tile and picture coordinates shows:
        // pixel (0, 0) of the tile must be the generator's (10, 5).
        const juce::Rectangle<int> r (10, 5, 20, 10);
        auto tile = source->getOutputPin (0)->getResult (r);
        ASSERT_NE (tile, nullptr);

        for (int y = 0; y < r.getHeight(); ++y)
            for (int x = 0; x < r.getWidth(); ++x)
                ASSERT_EQ (tile->getPixelWord (x, y), test::generatorPixel (r.getX() + x, r.getY() + y)) << x << "," << y;

        // Takes the feed away from the source before the test lets go of its own reference to the
        // pin.
        source->setGeneratorInput (nullptr);
    }
}

namespace quill
{
    namespace
    {
        /** Answers the canvas-size question as a test says and records what the source asked for. */
        struct RecordingServices : IImageSourceServices
        {
            // Puts this object in as the services for as long as it exists. As the first member it
            // is built before the log and destroyed after it, so no call may arrive during
            // construction or destruction.
            const ImageSourceServices::Scoped installation { *this };

            // The answer goes back through the options object. The log tells whether the source
            // offered to rescale the styles, which it decides before it asks.
            void askCanvasSizeQuestion (CanvasSizeOptions& o) override
            {
                log.add (juce::String ("ask ") + (o.offerRescaleStyles ? "offering rescale" : "plain"));
                o.rescaleStyles = answerRescale;
            }

            bool setCanvasSizeQuestionEnabled (bool e) override { log.add (juce::String ("question ") + (e ? "on" : "off")); return true; }
            void rescaleStyle (BaseImageSourceFilter&, int ow, int oh, int nw, int nh) override
            {
                log.add ("rescale " + juce::String (ow) + "x" + juce::String (oh) + " to " + juce::String (nw) + "x" + juce::String (nh));
            }
            void broadcastSourceChange (BaseImageSourceFilter&, Property* p) override { log.add ("broadcast " + p->getName()); }
            juce::String getProjectFolder() override { return {}; }
            // Having a name here is what lets the source build its edit title.
            std::optional<juce::String> getActiveObjectName() override { return juce::String ("Photo"); }
            // 0, the start value, sets no limit: the 60 x 40 file in the test below comes through
            // at its full size.
            int getMaximumImageSide() override { return maximumSide; }
            void convertImage (XImage&, CMM::ICCProfileImpl&, RenderContext*) override { log.add ("convert"); }
            juce::ReferenceCountedObjectPtr<CMM::ICCProfileImpl> createProfileByName (const juce::String&) override { return {}; }

            juce::StringArray log;
            bool answerRescale = false;
            int maximumSide = 0;
        };
    }

    TEST_F (ImageSourceTest, FileChangesAskAboutTheCanvasAndTellTheApplication)
    {
        RecordingServices services;
        MoveListener moves;
        source->addFilterListener (&moves);

        // A first file: the question offers the style rescale, listeners hear of the new path.
        auto first = usePattern (30, 20, "first.png");
        // The whole list is compared, so the order counts: the question is switched off before it
        // is asked and comes on again afterwards.
        EXPECT_EQ (services.log, juce::StringArray ({ "question off", "ask offering rescale", "question on" }));
        EXPECT_TRUE (moves.log.contains ("changed Image Path"));

        // The user rescales the style to the second file's size.
        services.log.clear();
        services.answerRescale = true;
        auto second = test::writeImageFile (test::makePattern (60, 40), "second.png");
        ASSERT_EQ (source->setImageFile (second.getFullPathName(), {}, {}, 2, nullptr), 0);
        EXPECT_TRUE (services.log.contains ("question on"));
        // The old size must be that of the first file, so the source has to remember it until the
        // new one is loaded and the question answered.
        EXPECT_TRUE (services.log.contains ("rescale 30x20 to 60x40")) << services.log.joinIntoString ("\n");

        // A file dropped by the editor (change kinds 1 and 2): no question, the source counts as replaced.
        services.log.clear();
        moves.log.clear();
        PropertyChangeContext dropped;
        dropped.setEditorCode (1);
        ASSERT_EQ (source->setImageFile (first.getFullPathName(), {}, {}, 0, &dropped), 0);
        // The log entries are "ask plain" or "ask offering rescale", and the list's own search
        // compares whole entries. Joined into one string, either form is found.
        EXPECT_FALSE (services.log.joinIntoString (" ").contains ("ask"));
        EXPECT_TRUE (services.log.contains ("broadcast Image Path"));
        EXPECT_TRUE (moves.log.contains ("replaced"));

        // Batch work clears both permissions: no question, no listener notices.
        services.log.clear();
        moves.log.clear();
        PropertyChangeContext batch;
        // The two permissions are separate: this one silences the question, the next one the
        // listeners.
        batch.setMayAsk (false);
        batch.setMayNotify (false);
        ASSERT_EQ (source->setImageFile (second.getFullPathName(), {}, {}, 0, &batch), 0);
        EXPECT_FALSE (services.log.joinIntoString (" ").contains ("ask"));
        EXPECT_FALSE (moves.log.contains ("changed Image Path"));
        EXPECT_FALSE (moves.log.contains ("replaced"));

        // Slider changes of the geometry go to the application as well.
        services.log.clear();
        setInt (Index::rotationIndex, 10);
        EXPECT_TRUE (services.log.contains ("broadcast Rotation"));

        juce::String title;
        EXPECT_EQ (source->getEditTitle (title), 0);
        EXPECT_EQ (title, "Photo: Retouch");
        source->removeFilterListener (&moves);
    }

    TEST_F (ImageSourceTest, PicturesAreLimitedToThePreferredSize)
    {
        RecordingServices services;
        // The longer side is brought down to 50, so 200 x 100 is kept as 50 x 25 pixels.
        services.maximumSide = 50;
        usePattern (200, 100);
        EXPECT_EQ (source->getOriginalWidth(), 50);
        EXPECT_EQ (source->getOriginalHeight(), 25);

        // The file's own size, read from its metadata, stays the size the source stands for.
        ASSERT_TRUE (source->getSizeSpec().isValid());
        // The pixels held are a quarter of the file's width, yet the output stays at 200 x 100.
        // The limit lowers the detail and not the size at which the picture appears.
        EXPECT_EQ (source->getImageWidth(), 200);
        EXPECT_EQ (source->getOutputPin (0)->getOutputArea(), juce::Rectangle<int> (200, 100));
    }

    TEST_F (ImageSourceTest, ExportedSourcesSaveTheirPreview)
    {
        usePattern (24, 12);
        source->setSourceOrGeneratorExportMode (2);
        // Renders before saving, so that there is a finished picture for the preview.
        renderWhole();

        std::unique_ptr<juce::XmlElement> xml;
        ASSERT_EQ (source->saveToXml (xml), 0);
        auto* thumbnail = xml->getChildByName ("thumbnail");
        ASSERT_NE (thumbnail, nullptr);
        EXPECT_EQ (thumbnail->getIntAttribute ("thumbWidth"), 24);
        EXPECT_EQ (thumbnail->getIntAttribute ("thumbHeight"), 12);

        source->setSourceOrGeneratorExportMode (0);
        // Saved into the same pointer as before: the call has to build a new element, since a
        // thumbnail left from the first save would be found here.
        ASSERT_EQ (source->saveToXml (xml), 0);
        EXPECT_EQ (xml->getChildByName ("thumbnail"), nullptr);
    }
}

namespace quill
{
    TEST_F (ImageSourceTest, GeometrySetBeforeTheFileShapesItsFirstPreparation)
    {
        // A style or project sets the rotation first and the file afterwards.
        source->getProperty (Index::rotationIndex)->asIntProperty()->setValue (90);
        // The rotation was stored without a notice while there was no picture yet. The load has to
        // pick it up by itself and turn 40 x 20 into 20 x 40 at once, with no second change to set
        // it off.
        usePattern (40, 20);

        EXPECT_EQ (source->getOutputPin (0)->getOutputArea(), juce::Rectangle<int> (20, 40));
        auto picture = renderWhole();
        ASSERT_NE (picture, nullptr);
        EXPECT_EQ (picture->getWidth(), 20);
        EXPECT_EQ (picture->getHeight(), 40);
        EXPECT_EQ (picture->getPixelWord (10, 20) >> 24, 255u);
    }
}
