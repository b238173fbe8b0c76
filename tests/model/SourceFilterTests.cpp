/*
 * Drives a minimal concrete source through its defaults, flags, size rules, input profile and XML
 * form. The usual path is a generated pattern handed to setImage(), written by save(), read by
 * loadFromXml() into a second, empty source and compared with samePixels(), so that whatever
 * arrives must have come through the element. The undo test depends on shared state besides: the
 * installed document state tells the filter whether it is saving or restoring, and the embedded
 * cache then carries the image instead of the XML.
 */
#include "model/sources/SourceFilter.h"
#include "model/sources/SourceFilterServices.h"
#include "foundation/EmbeddedCache.h"
#include "foundation/ImageXml.h"
#include <gtest/gtest.h>

namespace quill
{
    namespace
    {
        /** The least source: a held image and nothing to load. */
        class PlainSource : public SourceFilter
        {
        public:
            // initialize() is called here and not left to the base constructor, since virtual
            // calls made while the base is being built would not reach the overrides of this
            // class.
            PlainSource() : SourceFilter ("Plain", "a source") { initialize(); }

            void createPins() override
            {
                auto* pin = new ImageOutputPin (this, "Image");
                pin->setType (PinType::image, 1);
                addOutputPin (pin);
            }

            void declareProperties() override {}
            int setImageFile (const juce::String&, const juce::String&, const juce::String&, int, PropertyChangeContext*) override { return 5; }
            juce::String getImagePath() override { return {}; }
            void setSourceSize (int w, int h) override { setStoredSize (w, h); }
        };

        std::unique_ptr<XImage> pattern (int w, int h)
        {
            auto image = std::make_unique<XImage> (w, h, false);
            // The low byte carries the position: (2, 1) gives 2 x 40 + 1 x 3 = 83, or 0xFF000053.
            // Two pixels can share a value only from 40 rows apart (three columns weigh as much as
            // 40 rows), so in the small images used here a shifted copy does not pass as equal.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    image->setPixelWord (x, y, 0xFF000000u | (juce::uint32) (x * 40 + y * 3));
            return image;
        }

        bool samePixels (const XImage* a, const XImage* b)
        {
            // Two null images count as different, so a missing result cannot pass as a match. The
            // sizes are compared first because the loops read b within a's bounds.
            if (a == nullptr || b == nullptr || a->getWidth() != b->getWidth() || a->getHeight() != b->getHeight())
                return false;
            for (int y = 0; y < a->getHeight(); ++y)
                for (int x = 0; x < a->getWidth(); ++x)
                    if (a->getPixelWord (x, y) != b->getPixelWord (x, y))
                        return false;
            return true;
        }

        std::unique_ptr<juce::XmlElement> save (SourceFilter& f)
        {
            std::unique_ptr<juce::XmlElement> out;
            // An ASSERT macro returns without a value and would not compile in this function, so a
            // failed save is recorded and the caller goes on with whatever out holds.
            EXPECT_EQ (f.saveToXml (out), 0);
            return out;
        }

        struct UndoState : ISourceDocumentState
        {
            // Takes a reference to the object itself, so declaring an UndoState is enough to
            // install it, and it has to stay alive and in place while the filters are used.
            const SourceDocumentState::Scoped installation { *this };
            bool isSavingState() override    { return saving; }
            bool isRestoringState() override { return restoring; }
            juce::Point<int> getCanvasSize() override { return { 640, 480 }; }
            bool saving = false, restoring = false;
        };
    }

    TEST (SourceFilter, StartsAsAnEmptySource)
    {
        juce::ReferenceCountedObjectPtr<PlainSource> f (new PlainSource());
        EXPECT_EQ (f->getKind(), (int) GenericFilter::sourceKind);
        EXPECT_TRUE (f->isImageGenerator());
        EXPECT_EQ (f->getSourceImage(), nullptr);
        EXPECT_EQ (f->getImageCopy(), nullptr);
        EXPECT_EQ (f->getFlags(), 0);
        EXPECT_EQ (f->getImageInfoValue(), 3);
        EXPECT_EQ (f->getInputProfileName(), "None");
        EXPECT_EQ (f->copyInputProfile(), nullptr);
        EXPECT_EQ (f->getSourceWidth(), 0);   // no document: no canvas

        // Starts with an image so that the null below proves prepareImage() emptied it.
        std::unique_ptr<XImage> out = pattern (1, 1);
        EXPECT_EQ (f->prepareImage (nullptr, out, 3), 8);
        EXPECT_EQ (out, nullptr);

        int w = -1, h = -1;
        f->getImageSize (w, h);
        EXPECT_EQ (w, 0);
        EXPECT_EQ (h, 0);
    }

    TEST (SourceFilter, FlagsDropBits16To19AndFollowTheEmbeddedImage)
    {
        juce::ReferenceCountedObjectPtr<PlainSource> f (new PlainSource());
        // 0x7F0005 has bits 16 to 22 set besides the 5; clearing 16 to 19 (0xF0000) leaves
        // 0x700005.
        f->setFlags (0x7F0005);
        EXPECT_EQ (f->getFlags(), 0x700005);
        EXPECT_TRUE (f->getFlagBit0());

        // The second argument decides bit 0: false turns 0x700005 into 0x700004 with the other
        // bits kept, and true sets it again further down.
        f->setImage (pattern (3, 2), false);
        EXPECT_FALSE (f->getFlagBit0());
        EXPECT_EQ (f->getFlags(), 0x700004);

        f->setImage (pattern (5, 4), true);
        EXPECT_TRUE (f->getFlagBit0());

        int w = 0, h = 0;
        f->setStoredSize (100, 50);
        f->getImageSize (w, h);
        EXPECT_EQ (w, 5);   // the held image wins over the stored size
        EXPECT_EQ (h, 4);

        auto copy = f->getImageCopy();
        EXPECT_TRUE (samePixels (copy.get(), f->getImage()));
        EXPECT_NE (copy.get(), f->getImage());
    }

    TEST (SourceFilter, PsdResolutionGivesTheSizeSpecification)
    {
        struct Case { int resolution, resolutionUnit, widthUnit; double dpi; int unit; };
        // The spec's unit follows widthUnit alone, while resolutionUnit 2 converts the resolution
        // from per centimetre to per inch. The last case mixes the two: 72 stays 72 although the
        // width is in centimetres. With widthUnit 3 the given 300 is dropped in favour of 96.
        const std::vector<Case> cases {
            { 300, 1, 1, 300, SizeSpec::inch },
            { 28,  2, 2, 71,  SizeSpec::centimetre },   // 28 x 2.54 = 71.12, rounded
            { 300, 1, 3, 96,  SizeSpec::pixel },
            { 72,  1, 2, 72,  SizeSpec::centimetre },
        };

        for (const auto& c : cases)
        {
            juce::ReferenceCountedObjectPtr<PlainSource> f (new PlainSource());
            PSDResolutionValues r { c.resolution, c.resolutionUnit, c.widthUnit };
            f->setSizeFromPsdResolution (&r, 640, 480);
            EXPECT_TRUE (f->getSizeSpec().isValid());
            EXPECT_DOUBLE_EQ (f->getSizeSpec().getResolution(), c.dpi);
            EXPECT_EQ (f->getSizeSpec().getUnit(), c.unit);
            EXPECT_DOUBLE_EQ (f->getSizeSpec().getWidth(), 640);
            EXPECT_TRUE (f->getSizeSpec().getResample());
        }

        juce::ReferenceCountedObjectPtr<PlainSource> f (new PlainSource());
        f->setSizeFromPsdResolution (nullptr, 10, 10);
        EXPECT_FALSE (f->getSizeSpec().isValid());
    }

    TEST (SourceFilter, InputProfileIsNamedAndCopied)
    {
        juce::ReferenceCountedObjectPtr<PlainSource> f (new PlainSource());
        auto srgb = CMM::ICCProfileImpl::createSRGB();

        // The profile's own description wins over the name passed beside it. With a null profile
        // the name is not used either: further down "Given" still reads back as "None".
        f->setInputProfile (srgb.get(), "ignored");
        EXPECT_EQ (f->getInputProfileName(), srgb->getDescription());
        EXPECT_EQ (f->getInputProfile(), srgb.get());

        auto copy = f->copyInputProfile();
        ASSERT_NE (copy, nullptr);
        EXPECT_NE (copy.get(), srgb.get());
        EXPECT_NE (dynamic_cast<CMM::QLMICCProfile*> (copy.get()), nullptr);
        EXPECT_EQ (copy->getDescription(), srgb->getDescription());

        f->setInputProfile (nullptr, "Given");
        EXPECT_EQ (f->getInputProfileName(), "None");
    }

    TEST (SourceFilter, WithoutImageSavesNoImageChildrenEvenWithAProfile)
    {
        juce::ReferenceCountedObjectPtr<PlainSource> f (new PlainSource());
        auto srgb = CMM::ICCProfileImpl::createSRGB();
        f->setInputProfile (srgb.get(), {});
        f->setFlags (4);

        auto xml = save (*f);
        // The default of -1 tells a missing attribute from a written 0.
        EXPECT_EQ (xml->getIntAttribute ("isembedded", -1), 0);
        EXPECT_EQ (xml->getIntAttribute ("flags", -1), 4);
        EXPECT_NE (xml->getChildByName ("sizespec"), nullptr);
        EXPECT_EQ (xml->getChildByName ("embeddedsource"), nullptr);
        EXPECT_EQ (xml->getChildByName ("inputprofile"), nullptr);
        EXPECT_EQ (xml->getChildByName ("thumbnail"), nullptr);
    }

    TEST (SourceFilter, EmbeddedImageAndProfileRoundTrip)
    {
        juce::ReferenceCountedObjectPtr<PlainSource> f (new PlainSource());
        auto srgb = CMM::ICCProfileImpl::createSRGB();
        f->setImage (pattern (7, 3), true);
        f->setInputProfile (srgb.get(), {});
        f->getSizeSpec().set (7, 3, 300, SizeSpec::inch, false);

        auto xml = save (*f);
        EXPECT_EQ (xml->getIntAttribute ("isembedded"), 1);
        ASSERT_NE (xml->getChildByName ("embeddedsource"), nullptr);
        ASSERT_NE (xml->getChildByName ("inputprofile"), nullptr);

        juce::ReferenceCountedObjectPtr<PlainSource> g (new PlainSource());
        ASSERT_EQ (g->loadFromXml (xml.get()), 0);
        EXPECT_TRUE (samePixels (g->getImage(), f->getImage()));
        EXPECT_EQ (g->getInputProfileName(), srgb->getDescription());
        EXPECT_TRUE (g->getSizeSpec().equals (f->getSizeSpec()));
        EXPECT_EQ (g->getFlags(), f->getFlags());
    }

    TEST (SourceFilter, WhichChildGivesTheHeldImageOnLoad)
    {
        // The two differ in size, 4 x 4 against 6 x 2, so samePixels() also tells which child the
        // image came from.
        auto thumb = pattern (4, 4), embedded = pattern (6, 2);

        auto element = [&] (const char* isEmbedded, bool withThumb, bool withEmbedded)
        {
            auto e = std::make_unique<juce::XmlElement> ("filter");
            if (isEmbedded != nullptr)
                e->setAttribute ("isembedded", isEmbedded);
            if (withThumb)
                ImageXml::writeImage (e->createNewChildElement ("thumbnail"), thumb.get());
            if (withEmbedded)
                ImageXml::writeImage (e->createNewChildElement ("embeddedsource"), embedded.get());
            return e;
        };

        struct Case { const char* isEmbedded; bool thumb, embedded; const XImage* expected; };
        const std::vector<Case> cases {
            { "0",     false, true,  embedded.get() },   // the embedded child counts even when not flagged
            { "0",     true,  false, thumb.get() },      // the thumbnail stays the held image
            { "1",     true,  false, nullptr },          // flagged but missing: no image
            { nullptr, false, false, nullptr },
            { "true",  false, true,  embedded.get() },
        };

        for (const auto& c : cases)
        {
            juce::ReferenceCountedObjectPtr<PlainSource> f (new PlainSource());
            // The element is a temporary destroyed at the end of this statement, so the image
            // compared below must belong to the filter and not to the XML.
            ASSERT_EQ (f->loadFromXml (element (c.isEmbedded, c.thumb, c.embedded).get()), 0);

            if (c.expected == nullptr)
                EXPECT_EQ (f->getImage(), nullptr);
            else
                EXPECT_TRUE (samePixels (f->getImage(), c.expected));
        }
    }

    TEST (SourceFilter, UndoSnapshotsKeepTheImageInTheEmbeddedCache)
    {
        UndoState undo;
        juce::ReferenceCountedObjectPtr<PlainSource> f (new PlainSource());
        f->setImage (pattern (5, 5), true);
        // The width comes from the canvas of the installed document state, not from the held
        // image, which is 5 wide; without a document the first test gets 0.
        EXPECT_EQ (f->getSourceWidth(), 640);

        // The flag has to be up while saveToXml() runs: it is what makes the element say an image
        // is embedded and yet carry no embeddedsource child, unlike in the round-trip test.
        undo.saving = true;
        auto xml = save (*f);
        undo.saving = false;

        EXPECT_EQ (xml->getIntAttribute ("isembedded"), 1);
        EXPECT_EQ (xml->getChildByName ("embeddedsource"), nullptr);

        juce::ReferenceCountedObjectPtr<PlainSource> g (new PlainSource());
        undo.restoring = true;
        ASSERT_EQ (g->loadFromXml (xml.get()), 0);   // the global id comes with the element
        undo.restoring = false;
        EXPECT_TRUE (samePixels (g->getImage(), f->getImage()));

        // The cache is one instance for the whole process, so its entries would otherwise outlive
        // this test and reach the next ones.
        EmbeddedCache::getInstance()->clear();
    }
}
