#pragma once

// A fixture for the style database tests: the style filters of the graph XML tests installed,
// a fresh database singleton, an empty styles folder and scripted boxes.

#include "tests/kit/GraphXmlTestSupport.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/TestSupport.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBBuiltInFilter.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBLoader.h"
#include "styledb/StyleDBPreset.h"
#include "foundation/FileFinder.h"
#include "foundation/ImageXml.h"
#include "foundation/InformationFile.h"

namespace quill::test
{
    /** A filled image, for thumbnails. */
    inline std::unique_ptr<XImage> makeImage (int w, int h, juce::uint32 argb)
    {
        auto image = std::make_unique<XImage> (w, h, false);
        image->getImage().clear (image->getBounds(), juce::Colour (argb));
        return image;
    }

    class StyleDBTest : public StyleTest
    {
    protected:
        void SetUp() override
        {
            StyleTest::SetUp();
            StyleDB::deleteInstance();
            stylesFolder = StyleDBLoader::getStylesFolder();
            stylesFolder.deleteRecursively();
            stylesFolder.createDirectory();
            FileFinder::getInstance()->addSearchFolder (stylesFolder.getFullPathName(), false);
        }

        void TearDown() override
        {
            StyleDB::deleteInstance();
            StyleTest::TearDown();
        }

        StyleDB& db() { return *StyleDB::getInstance(); }

        /** The element of the chain style (source -> invert -> result) with masks on it. */
        std::unique_ptr<juce::XmlElement> chainGraph (int inputMask = 1, int outputMask = 1)
        {
            auto graph = makeChain();
            auto element = write (*graph);
            element->setAttribute ("inputMask", inputMask);
            element->setAttribute ("outputMask", outputMask);
            return element;
        }

        /** A style item whose graph record is given (not read from a file). */
        StyleDBGraphicsStyle::Ptr makeStyle (const juce::String& name, const juce::String& fileName,
                                             int width = 800, int height = 600, bool withThumbnail = true)
        {
            StyleDBGraphicsStyle::Ptr style (new StyleDBGraphicsStyle (name, fileName, juce::Uuid()));
            style->setSystem (false);
            style->setDescription ("about " + name);
            GraphicsStyle::Ptr record (new GraphicsStyle (name, "about " + name,
                                                          withThumbnail ? makeImage (40, 30, 0xff204060) : nullptr,
                                                          chainGraph(), style->getUuid(), width, height, false));
            style->setGraphicsStyle (record.get());
            return style;
        }

        /** Writes the style's file into the styles folder and answers a fresh item of the same
            identifier that knows only the file name (as one read from the database file). */
        StyleDBGraphicsStyle::Ptr writeStyleFile (const juce::String& name, const juce::String& fileName,
                                                  int width = 800, int height = 600)
        {
            auto style = makeStyle (name, fileName, width, height);
            StyleDBLoader loader;
            EXPECT_EQ (0, loader.saveGraphicsStyle2File (*style, {}, {}, true));
            StyleDBGraphicsStyle::Ptr fresh (new StyleDBGraphicsStyle (name, fileName, style->getUuid()));
            fresh->setSystem (false);
            return fresh;
        }

        /** A preset element as a filter writes it, with one property value. */
        static std::unique_ptr<juce::XmlElement> presetValues (int amount)
        {
            auto element = std::make_unique<juce::XmlElement> ("filterPropertyPreset");
            auto* filter = element->createNewChildElement ("filters")->createNewChildElement ("filter");
            auto* property = filter->createNewChildElement ("propertySets")->createNewChildElement ("propertySet")
                                   ->createNewChildElement ("property");
            property->setAttribute ("name", "Amount");
            property->setAttribute ("value", amount);
            return element;
        }

        /** A preset item with a record and a file name, bound to the style. */
        StyleDBPreset::Ptr makePreset (const juce::String& name, const juce::String& fileName, StyleDBItem* style)
        {
            Preset::Ptr record (new Preset (presetValues (42), name, makeImage (20, 10, 0xff00ff00)));
            StyleDBPreset::Ptr preset (new StyleDBPreset (record.get()));
            preset->setFileName (fileName);
            preset->setStyle (style);
            return preset;
        }

        /** Writes an envelope of the root under the styles folder. */
        juce::File writeEnvelope (const juce::String& fileName, const juce::XmlElement& root, const char* kind)
        {
            auto file = stylesFolder.getChildFile (fileName);
            EXPECT_EQ (0, writeInformationFile (file.getFullPathName(), &root, kind));
            return file;
        }

        /** A root node "User" with "My Styles" and "Favorites", added to the database. */
        CategoryTreeItem* makeUserRoot()
        {
            auto* user = db().addCategory (nullptr, "User", nullptr);
            myStyles = db().addCategory (user, "My Styles", nullptr);
            favorites = db().addCategory (user, "Favorites", nullptr);
            return user;
        }

        juce::File stylesFolder;
        ScriptedDialogService dialogs;
        ScopedDialogService dialogScope { dialogs };
        CategoryTreeItem* myStyles = nullptr;
        CategoryTreeItem* favorites = nullptr;
    };
}
