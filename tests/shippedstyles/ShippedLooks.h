#pragma once

// What the tests of the shipped looks share: the shipped database as a first run loads it, the
// looks by name, one test run a look, and the program's sample photograph.
#include "tests/kit/ScriptedDialogService.h"
#include "filters/BuiltInFilters.h"
#include "foundation/EmbeddedResources.h"
#include "foundation/XImage.h"
#include "graph/RenderExecutionThread.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBLoader.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace quill::test
{
    /** The program's sample photograph at 240 x 160, as the looks' goldens take it. */
    inline std::unique_ptr<XImage> samplePhoto()
    {
        const void* data = nullptr;
        int size = 0;
        if (! findEmbeddedResource ("sample.jpg", data, size))
            return nullptr;
        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        XImage full (image.convertedToFormat (juce::Image::ARGB));
        return scaleImageToFit (&full, 240, 160);
    }

    /** The shipped looks by name, for the tests run once a look (so that ctest renders the looks
        side by side); a test holds the list to the database's looks. */
    inline constexpr const char* shippedLookNames[] {
        "Watercolour", "Crisp Watercolour", "Cutout", "Smooth Cutout", "Dabbed", "Brush Strokes", "Impasto", "Mosaic",
        "Pencil Sketch", "Sketch", "Grey Pencil", "Pen and Ink",
        "Hatching", "Cross-Hatching", "Etched", "Black and White",
        "Colour Halftone", "Dot Halftone", "Raster", "Manga Dots", "Manga Lines",
        "Cartoon", "Bold Cartoon", "Comic Print",
        "Grey", "Equalized", "Negative", "Soft Focus", "Motion"
    };

    /** A look's run's name: the look's name with '_' for every character but letters and digits. */
    inline std::string lookRunName (const ::testing::TestParamInfo<const char*>& info)
    {
        auto name = std::string (info.param);
        std::replace_if (name.begin(), name.end(), [] (char c) { return ! std::isalnum ((unsigned char) c); }, '_');
        return name;
    }

    /** The shipped database, loaded afresh for every test as on a first run (no database file). */
    class ShippedLooksFixture : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            ASSERT_EQ (0, installBuiltInFilters());
            RenderExecutionThread::getInstance();   // sources size their output only with a pipeline
        }

        void SetUp() override
        {
            StyleDB::deleteInstance();
            juce::File (StyleDBLoader::getStyleDBFolder()).getChildFile ("StyleDatabase.xml").deleteFile();
            ASSERT_EQ (0, StyleDBLoader().loadOrCreateDatabase ("StyleDatabase.xml"));
        }

        void TearDown() override        { StyleDB::deleteInstance(); }

        /** Category and style of every shipped look, in the database's order (the categories are
            the folders of the "Photo" folder). */
        static std::vector<std::pair<juce::String, StyleDBGraphicsStyle*>> looks()
        {
            std::vector<std::pair<juce::String, StyleDBGraphicsStyle*>> all;
            auto* photo = StyleDB::getInstance()->findCategoryByPath ("Photo");
            if (photo == nullptr)
                return all;
            for (int c = 0; c < photo->getNumChildren(); ++c)
            {
                auto* category = photo->getChild (c);
                for (int i = 0; i < category->getNumChildren(); ++i)
                    if (auto* style = dynamic_cast<StyleDBGraphicsStyle*> (category->getChild (i)->getItem()))
                        all.push_back ({ category->getCaption(), style });
            }
            return all;
        }

        /** The shipped look of that name, or null. */
        static StyleDBGraphicsStyle* look (const juce::String& name)
        {
            for (auto& [category, style] : looks())
                if (style->getNameCopy() == name)
                    return style;
            return nullptr;
        }

        ScriptedDialogService dialogs;
        ScopedDialogService dialogScope { dialogs };
    };
}
