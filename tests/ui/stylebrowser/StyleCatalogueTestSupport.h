#pragma once

// The list view's, the information panel's and the frame's fixture: a catalogue of user
// categories and styles (one style in two categories, names beginning with "(" and "-", a
// preset), the settings store, and scripted boxes.

#include "tests/styledb/StyleDBTestSupport.h"
#include "tests/kit/ScriptedDialogService.h"
#include "ui/stylebrowser/NonHierarchicalStyleBrowser.h"
#include "core/AppProperties.h"
#include <gtest/gtest.h>
#include <unistd.h>

namespace quill::test
{
    class StyleCatalogueTest : public StyleDBTest
    {
    protected:
        void SetUp() override
        {
            StyleDBTest::SetUp();
            createAppProperties();
            user = makeUserRoot();
            photo = db().addCategory (nullptr, "Photo", nullptr);
            db().setFileName ("catalogue-test-" + juce::String ((int) getpid()) + ".xml");

            oil = addStyle ("Oil Painting", myStyles);
            soil = addStyle ("Soil", photo);
            myStyles->addChild (new CategoryTreeItem (soil->getItem()));   // the same style in a second category
            addStyle ("Watercolor", photo);
            addStyle ("(Sketch)", photo);
            addStyle ("-Charcoal", photo);
            preset = makePreset ("Oil preset", "oil_preset.preset", oil->getItem());
            oil->addChild (new CategoryTreeItem (preset.get()));
        }

        void TearDown() override
        {
            juce::File (StyleDBLoader::getStyleDBFolder()).getChildFile (db().getFileName()).deleteFile();
            destroyAppProperties();
            getMainSettingsFile().deleteFile();
            StyleDBTest::TearDown();
        }

        CategoryTreeItem* addStyle (const juce::String& name, CategoryTreeItem* category)
        {
            auto style = makeStyle (name, name.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") + ".style");
            styles.add (style);
            return category->addChild (new CategoryTreeItem (style.get()));
        }

        /** The captions of a grid's cells in order, joined by commas. */
        static juce::String captionsOf (StyleThumbnailBrowser& grid)
        {
            juce::StringArray out;
            for (int i = 0; i < grid.getNumThumbnails(); ++i)
                out.add (grid.getCell (i)->getCaption());
            return out.joinIntoString (",");
        }

        /** Runs the message loop until the list shows the captions (or 5 seconds passed). */
        static bool listShows (NoneHierachicalStyleBrowser& list, const juce::String& captions)
        {
            runMessageLoopUntil ([&]
            {
                const juce::ScopedLock sl (list.getModel().lock);
                return list.getModel().commands.empty() && captionsOf (list.getGrid()) == captions;
            }, 5000);
            return captionsOf (list.getGrid()) == captions;
        }

        static constexpr const char* everything = "-Charcoal,Oil Painting,(Sketch),Soil,Watercolor";

        CategoryTreeItem* user = nullptr;
        CategoryTreeItem* photo = nullptr;
        CategoryTreeItem* oil = nullptr;
        CategoryTreeItem* soil = nullptr;
        juce::ReferenceCountedArray<StyleDBGraphicsStyle> styles;
        StyleDBPreset::Ptr preset;
        ScriptedDialogService dialogs;
        ScopedDialogService dialogInstallation { dialogs };
    };
}
