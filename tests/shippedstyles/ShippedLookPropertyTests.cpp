// The properties a shipped look's page offers, each set to two far values on the look as a user
// applies it: each must visibly change the picture. Some act only with another property set or
// on a picture of a kind; the table below says which and how they are tried.
#include "tests/shippedstyles/ShippedLooks.h"
#include "tests/kit/RenderTargets.h"
#include "tests/kit/SourceTestEnvironment.h"
#include "filters/BuiltInFilters.h"
#include "foundation/Premultiply.h"
#include "graph/GraphManager.h"
#include "graph/RenderTargetRegistry.h"
#include "graph/catalogue/FilterFactory.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "model/PaletteProperty.h"
#include "model/Property.h"
#include "model/pins/OutputPin.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleFactories.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace quill::test
{
    namespace
    {
        /** The photograph with its right third transparent, as a picture cut out of its background. */
        std::unique_ptr<XImage> cutOut (const XImage& photo)
        {
            auto image = std::make_unique<XImage> (photo.getWidth(), photo.getHeight(), true);
            for (int y = 0; y < photo.getHeight(); ++y)
                for (int x = 0; x < photo.getWidth(); ++x)
                    image->setPixelWord (x, y, x < photo.getWidth() * 2 / 3 ? photo.getPixelWord (x, y) : 0u);
            return image;
        }

        // A visible change: on at least 1 % of the pixels some channel moves by more than 12 levels,
        // with the look laid over white or over black (so that a change of transparency counts too).
        constexpr float levels = 12.0f;
        constexpr double share = 0.01;

        /** The share of the pixels that differ visibly. */
        double changedShare (const XImage& a, const XImage& b)
        {
            int changed = 0;
            for (int y = 0; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                {
                    const auto p = juce::Colour (unpremultiplyARGB (a.getPixelWord (x, y)));
                    const auto q = juce::Colour (unpremultiplyARGB (b.getPixelWord (x, y)));
                    bool moved = false;
                    for (const float ground : { 0.0f, 255.0f })
                    {
                        auto over = [ground] (juce::Colour c, juce::uint8 v)
                        { return (float) v * c.getFloatAlpha() + ground * (1.0f - c.getFloatAlpha()); };
                        moved = moved || std::abs (over (p, p.getRed()) - over (q, q.getRed())) > levels
                                      || std::abs (over (p, p.getGreen()) - over (q, q.getGreen())) > levels
                                      || std::abs (over (p, p.getBlue()) - over (q, q.getBlue())) > levels;
                    }
                    changed += moved ? 1 : 0;
                }
            return (double) changed / ((double) a.getWidth() * a.getHeight());
        }

        /** How a property is tried where the rule for its kind does not do: with another property
            set first, on the cut-out picture, or between two values of its own. */
        struct Row
        {
            const char* property;
            const char* why;
            std::vector<std::pair<const char*, double>> with = {};   // other properties set first (enumerations by item)
            std::optional<std::pair<double, double>> values = {};     // in place of the range's ends
            bool onCutOut = false;
        };

        // The properties, on every look that offers them, that the rule for their kind does not
        // try fairly. Angles go round: a range's two ends can be one angle, and a screen of
        // dots repeats itself every 90 degrees, so they are tried 45 degrees apart; a hue's range
        // of -180 to 180 ends where it began, so it is tried a third of a turn apart (Cartoon's
        // at its ends moved 0.4 % of the pixels, at 0 and 120 most of them); a screen moved
        // by its whole spacing is the same screen. The watercolours' turbulence at the look's
        // strength moves their washes a little, under the smoothed photograph's colour: it is
        // switched and colorized at its full strength.
        const std::vector<Row>& table()
        {
            static const std::vector<Row> rows {
                { "Hue", "a hue: the range's ends are one hue", {}, std::pair { 0.0, 120.0 } },
                { "Angle 1", "an angle", {}, std::pair { 0.0, 45.0 } },
                { "Angle 2", "an angle", {}, std::pair { 0.0, 45.0 } },
                { "Rotation", "an angle", {}, std::pair { 0.0, 45.0 } },
                { "Element rotation", "an angle; a round dot looks the same at every angle", { { "Aspect ratio", 40 } }, std::pair { 0.0, 45.0 } },
                { "Direction (degrees)", "an angle", {}, std::pair { 0.0, 45.0 } },
                { "Direction rotation", "an angle", {}, std::pair { 0.0, 45.0 } },
                { "Move elements - X", "a shift by a share of the spacing: all of it is none", {}, std::pair { 0.0, 50.0 } },
                { "Move elements - Y", "a shift by a share of the spacing: all of it is none", {}, std::pair { 0.0, 50.0 } },
                { "Preserve transparency", "acts where the picture is transparent", {}, {}, true },
                { "Dot type", "a dot's shape shows in cells of a few pixels", { { "Cell size", 25 } } },
                { "Monochrome contrast", "acts in monochrome", { { "Monochrome mode", 1 } } },
                { "Monochrome color", "acts in monochrome", { { "Monochrome mode", 1 } } },
                { "Use paint turbulence", "shows at a strong turbulence", { { "Turbulence Strength", 100 } } },
                { "Turbulence Strength", "acts with turbulence", { { "Use paint turbulence", 1 } } },
                { "Colorized Turbulence", "acts with turbulence, shows at a strong one", { { "Use paint turbulence", 1 }, { "Turbulence Strength", 100 } } },
                { "Turbulence palette", "the colours of colorized turbulence", { { "Use paint turbulence", 1 }, { "Colorized Turbulence", 1 } } },
            };
            return rows;
        }

        const Row* rowFor (const juce::String& property)
        {
            for (auto& row : table())
                if (property == row.property)
                    return &row;
            return nullptr;
        }
    }

    class ShippedLookPropertyTest : public ShippedLooksFixture
    {
    protected:
        /** The shipped looks, the styles of the "Photo" folder's categories. */
        static std::vector<StyleDBGraphicsStyle*> shippedLooks()
        {
            std::vector<StyleDBGraphicsStyle*> all;
            auto* photo = StyleDB::getInstance()->findCategoryByPath ("Photo");
            for (int c = 0; photo != nullptr && c < photo->getNumChildren(); ++c)
                for (int i = 0; i < photo->getChild (c)->getNumChildren(); ++i)
                    if (auto* style = dynamic_cast<StyleDBGraphicsStyle*> (photo->getChild (c)->getChild (i)->getItem()))
                        all.push_back (style);
            return all;
        }

        /** A look applied to a picture as the main window applies it, rendered again after every
            change made on its page. */
        struct Applied
        {
            Applied (StyleDBGraphicsStyle& style, const XImage& picture)
                : env (picture.getWidth(), picture.getHeight()), scope (&env.target), bounds (picture.getBounds())
            {
                graph->setRenderTargetContext (&env.target);
                GenericFilter::Ptr source;
                if (createFilter (0, &source) != 0)
                    return;
                graph->addFilter (source.get());
                const auto file = writeImageFile (picture.getImage(), "picture.png");
                if (dynamic_cast<BaseImageSourceFilter&> (*source).setImageFile (file.getFullPathName(), {}, {}, 0, nullptr) != 0)
                    return;
                auto factory = style.createStyleFactory();
                if (factory == nullptr || graph->applyStyleFromFactory (factory.get(), &look, {}) != 0)
                    look = nullptr;
            }

            std::unique_ptr<XImage> render()
            {
                return graph->getResultFilter()->getOutputPin (0)->getResult (bounds);
            }

            /** The page's copies of the look's properties. */
            juce::OwnedArray<Property> page()
            {
                juce::OwnedArray<Property> copies;
                look->getPropertiesLocked (&copies, false);
                return copies;
            }

            /** A changed copy taken back from the page, as the page gives it. */
            void take (juce::OwnedArray<Property>& copies)   { look->updatePropertiesFrom (&copies, nullptr); }

            TestRenderEnvironment env;
            ThreadRenderTargetRegistry::Scope scope;
            juce::Rectangle<int> bounds;
            GraphManager::Ptr graph { new GraphManager() };
            GenericFilter::Ptr look;
        };
    };

    // One run a look, so that the looks render side by side.
    class ShippedLookPropertyByLookTest : public ShippedLookPropertyTest,
                                          public ::testing::WithParamInterface<const char*>
    {
    };

    namespace
    {
        /** Sets a copy to a number: ints, floats and doubles take it, bools take it as 0 / 1,
            colours as 0xAARRGGBB and enumerations as the item's index. */
        bool setNumber (Property& p, double value)
        {
            if (auto* i = p.asIntProperty())
                i->setValue ((int) value);
            else if (auto* f = p.asFloatProperty())
                f->setValue ((float) value);
            else if (auto* d = p.asDoubleProperty())
                d->setValue (value);
            else if (auto* b = p.asBoolProperty())
                b->setValue (value != 0.0);
            else if (auto* c = p.asColourProperty())
                c->setValue (juce::Colour ((juce::uint32) value));
            else if (auto* e = p.asEnumProperty())
            {
                auto items = e->getValue();
                items.setSelected ((int) value);
                e->setValue (items);
            }
            else
                return false;
            return true;
        }

        /** The two ends of a number's range. */
        std::optional<std::pair<double, double>> rangeOf (const Property& p)
        {
            if (auto* i = p.asIntProperty())
                return std::pair { (double) i->getMinimum(), (double) i->getMaximum() };
            if (auto* f = p.asFloatProperty())
                return std::pair { (double) f->getMinimum(), (double) f->getMaximum() };
            if (auto* d = p.asDoubleProperty())
                return std::pair { d->getMinimum(), d->getMaximum() };
            if (p.asBoolProperty() != nullptr)
                return std::pair { 0.0, 1.0 };
            return {};
        }
    }

    TEST_P (ShippedLookPropertyByLookTest, EveryPropertyItsPageOffersVisiblyChangesItsPicture)
    {
        // Cartoon's "Hue" from 0 to 120 changed 260 of 240 000 pixels of a photograph. Stated
        // bound: each property at two far values (a number at its range's two ends, a switch off
        // and on, a colour black and white, a palette of darks and one of lights, a brush family
        // and another; an enumeration at the look's own item and at the item most unlike it)
        // changes the look's picture visibly, as `changedShare` measures it, on the sample
        // photograph at 240 x 160, with the table's other properties set first. The size is the
        // goldens' and keeps Dabbed at seconds under the sanitizers; a larger picture does not
        // judge fairer: at 600 x 400 (the 240 000 pixels, lengths scaled with it) the
        // same properties fell short and more besides (Watercolour's colours and palette method
        // moved 0.9 and 1.0 %), an edge's few pixels being a smaller share of a larger picture.
        const auto photo = samplePhoto();
        ASSERT_NE (photo, nullptr);
        const auto cutOutPhoto = cutOut (*photo);

        auto* style = StyleDB::getInstance()->findStyleByName (GetParam());
        ASSERT_NE (style, nullptr);
        const auto lookName = style->getNameCopy();
        for (const bool cut : { false, true })
        {
            Applied applied (*style, cut ? *cutOutPhoto : *photo);
            ASSERT_NE (applied.look, nullptr) << lookName;

            const auto listed = applied.page();
            for (int index = 0; index < listed.size(); ++index)
            {
                const auto& property = *listed[index];
                if (! property.isListed() || property.getTypeId() == Property::labelType)
                    continue;
                const auto name = property.getName();
                const auto* row = rowFor (name);
                if ((row != nullptr && row->onCutOut) != cut)
                    continue;
                SCOPED_TRACE ((lookName + ": " + name + (row != nullptr ? juce::String (" (") + row->why + ")" : juce::String())).toStdString());

                // The other properties it needs, then each value in turn.
                auto copies = applied.page();
                if (row != nullptr)
                    for (auto& [other, value] : row->with)
                    {
                        const int at = Property::findPropertyIndexByName (copies, other, Property::byName);
                        ASSERT_GE (at, 0) << other << " is not on the page";
                        ASSERT_TRUE (setNumber (*copies[at], value)) << other;
                    }
                applied.take (copies);

                // An enumeration's own item comes first, and every other is held against it.
                std::vector<std::function<void (Property&)>> values;
                bool againstOwn = false;
                if (auto* e = property.asEnumProperty())
                {
                    againstOwn = true;
                    const int selected = e->getValue().getSelectedIndex();
                    values.push_back ([selected] (Property& p) { setNumber (p, selected); });
                    for (int i = 0; i < e->getValue().getNumItems(); ++i)
                        if (i != selected)
                            values.push_back ([i] (Property& p) { setNumber (p, i); });
                }
                else if (property.asColourProperty() != nullptr)
                {
                    for (auto colour : { juce::Colours::black, juce::Colours::white })
                        values.push_back ([colour] (Property& p) { p.asColourProperty()->setValue (colour); });
                }
                else if (property.asPaletteProperty() != nullptr)
                {
                    for (juce::uint32 tone : { 0xff101010u, 0xfff0f0f0u })
                        values.push_back ([tone] (Property& p)
                        {
                            auto palette = XPalette::createFromColours ({ juce::Colour (tone), juce::Colour (tone).withRotatedHue (0.3f).withSaturation (0.5f) });
                            p.asPaletteProperty()->setValue (PaletteProperty (palette.get()));
                        });
                }
                else if (property.getTypeId() == Property::brushFamilyType)
                {
                    for (auto* family : { "Chalk_01", "Paint_Brush_01" })
                        values.push_back ([family] (Property& p) { p.asStringProperty()->setValue (family); });
                }
                else
                {
                    auto ends = row != nullptr && row->values.has_value() ? row->values : rangeOf (property);
                    ASSERT_TRUE (ends.has_value()) << "no rule for a property of type " << property.getTypeId();
                    for (double v : { ends->first, ends->second })
                        values.push_back ([v] (Property& p) { setNumber (p, v); });
                }

                std::vector<std::unique_ptr<XImage>> pictures;
                for (auto& set : values)
                {
                    auto page = applied.page();
                    set (*page[index]);
                    applied.take (page);
                    pictures.push_back (applied.render());
                    ASSERT_NE (pictures.back(), nullptr);
                }

                // Back to the look's own values before the next property.
                auto reset = applied.page();
                for (int i = 0; i < reset.size(); ++i)
                    reset[i]->assignValueFrom (listed[i]);
                applied.take (reset);

                // An enumeration's two far values are its own item and the one most unlike it.
                double changed = 0.0;
                if (againstOwn)
                    for (size_t i = 1; i < pictures.size(); ++i)
                        changed = std::max (changed, changedShare (*pictures[0], *pictures[i]));
                else
                    changed = changedShare (*pictures[0], *pictures[1]);
                EXPECT_GE (changed, share) << "changes " << changed * 100.0 << " % of the pixels";
            }
        }
    }

    INSTANTIATE_TEST_SUITE_P (Looks, ShippedLookPropertyByLookTest, ::testing::ValuesIn (shippedLookNames), lookRunName);

    TEST_F (ShippedLookPropertyTest, EveryLookIsTriedAndEveryRowOfTheTableIsOnAPage)
    {
        std::set<juce::String> shipped, tried (std::begin (shippedLookNames), std::end (shippedLookNames));
        for (auto* style : shippedLooks())
            shipped.insert (style->getNameCopy());
        EXPECT_EQ (shipped, tried) << "the test tries the shipped looks";

        // A row that names a property no page offers any more is out of date.
        const auto photo = samplePhoto();
        ASSERT_NE (photo, nullptr);
        std::set<juce::String> offered;
        for (auto* style : shippedLooks())
        {
            Applied applied (*style, *photo);
            ASSERT_NE (applied.look, nullptr) << style->getNameCopy();
            for (auto* property : applied.page())
                if (property->isListed())
                    offered.insert (property->getName());
        }
        for (auto& row : table())
            EXPECT_EQ (1u, offered.count (row.property)) << row.property << " is on no look's page";
    }

    TEST_F (ShippedLookPropertyTest, NoLookOffersTwoPropertiesOfOneName)
    {
        // The page names each row after its property and labels it so: two of one name read as
        // one and the user cannot tell them apart (Pencil Sketch offered two "Contrast" and
        // three "Required Luminosity").
        const auto photo = samplePhoto();
        ASSERT_NE (photo, nullptr);
        for (auto* style : shippedLooks())
        {
            Applied applied (*style, *photo);
            ASSERT_NE (applied.look, nullptr) << style->getNameCopy();
            std::map<juce::String, int> names, labels;
            for (auto* property : applied.page())
                if (property->isListed())
                {
                    ++names[property->getAltName()];
                    ++labels[property->getLabel()];
                }
            for (auto& [name, count] : names)
                EXPECT_EQ (count, 1) << style->getNameCopy() << " offers " << count << " properties named \"" << name << "\"";
            for (auto& [label, count] : labels)
                EXPECT_EQ (count, 1) << style->getNameCopy() << " labels " << count << " properties \"" << label << "\"";
        }
    }
}
