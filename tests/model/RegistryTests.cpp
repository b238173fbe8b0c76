/*
 * Checks that the property registry keeps one entry per id and name, that an entry holds its
 * images and stores the model its builder makes, and that a thumbnail provider turns settings into
 * a file name. Both registry tests work on the one shared instance, so they open with a scope
 * object that resets it before and after. The thumbnail test writes a real PNG into a temporary
 * folder, makes that folder known to the shared file finder and reads the picture back through the
 * provider.
 */
#include "tests/kit/ModelTestSupport.h"

#include "foundation/FileFinder.h"
#include "foundation/XImage.h"
#include "model/PropertyRegistry.h"
#include "model/ThumbnailProvider.h"
#include "tests/kit/TestSupport.h"

#include <gtest/gtest.h>

using namespace quill;

namespace
{
    // Counts builds in a variable of the test, because the item takes over the builder and the
    // test can no longer ask it.
    struct CountingBuilder : public SelectorModelBuilder
    {
        explicit CountingBuilder (int& builds) : buildCount (builds) {}

        // Makes a new object on each call, so two equal model pointers mean that the item stored
        // the first one.
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> buildModel() override
        {
            ++buildCount;
            return new juce::DynamicObject();
        }

        juce::String getCaption() override { return "Textures"; }
        int getMode() override             { return 12; }
        int getThumbnailSize() override    { return 100; }
        juce::String getSelectorId() override { return {}; }

        // The registry may still hold the builder when the test's counter has gone out of scope,
        // so a destructor must not touch this reference.
        int& buildCount;
    };

    /** Each test works on a registry of its own. */
    struct RegistryScope
    {
        // Without a reset at both ends, entries of one test would show up in the item counts of
        // another.
        RegistryScope()  { PropertyRegistry::resetForTesting(); }
        ~RegistryScope() { PropertyRegistry::resetForTesting(); }
    };
}

TEST (PropertyRegistry, EntriesAreKeyedByIdAndNameIgnoringCase)
{
    RegistryScope scope;
    auto* registry = PropertyRegistry::getInstance();
    ASSERT_NE (registry, nullptr);
    EXPECT_EQ (PropertyRegistry::getInstance(), registry);

    auto* brushType = registry->getOrCreateItem (103, "Brush Type", PropertyRegistryItem::imageRow);
    EXPECT_EQ (registry->getOrCreateItem (103, "BRUSH TYPE", PropertyRegistryItem::graphicSelector), brushType);
    EXPECT_EQ (brushType->getKind(), PropertyRegistryItem::imageRow) << "an existing entry keeps its kind";
    EXPECT_EQ (registry->getNumItems(), 1);

    auto* pressure = registry->getOrCreateItem (111, "PressureHandling", PropertyRegistryItem::imageRow);
    // A known name under a new id is a new entry: 103, 111 and 104 make three.
    auto* otherId = registry->getOrCreateItem (104, "Brush Type", PropertyRegistryItem::imageRow);
    EXPECT_NE (otherId, brushType);
    EXPECT_EQ (registry->getNumItems(), 3);

    // The third argument is a second name to try when the first is not found. It is looked up
    // under the same id only: "PressureHandling" exists under 111, so the search under 103 still
    // gives null.
    EXPECT_EQ (registry->findItem (111, "pressurehandling", {}), pressure);
    EXPECT_EQ (registry->findItem (111, "Unknown", {}), nullptr);
    EXPECT_EQ (registry->findItem (111, "Unknown", "PressureHandling"), pressure);
    EXPECT_EQ (registry->findItem (103, "Unknown", "PressureHandling"), nullptr);

    // The registry keeps the references; clearing releases them.
    juce::ReferenceCountedObjectPtr<PropertyRegistryItem> held (pressure);
    // One reference is the registry's, the other is held's. Without held, clear() would delete the
    // entry, since the raw pointer pressure counts for nothing.
    EXPECT_EQ (held->getReferenceCount(), 2);
    registry->clear();
    EXPECT_EQ (registry->getNumItems(), 0);
    EXPECT_EQ (held->getReferenceCount(), 1);
}

TEST (PropertyRegistry, ItemsKeepImagesAndBuildTheirModelOnce)
{
    RegistryScope scope;
    auto* item = PropertyRegistry::getInstance()->getOrCreateItem (103, "Brush Type", PropertyRegistryItem::imageRow);

    XImage picture (24, 16, true);
    // A single distinctive pixel shows later that the contents were copied, not just the size.
    picture.setPixelWord (3, 2, 0xff112233);
    ImageListItem::Ptr algorithmic (new ImageListItem (1, "Algorithmic brush", "Algorithmic brush", &picture));
    item->addImageListItem (algorithmic.get());
    item->addImageListItem (new ImageListItem (2, "Scanned brush", "Scanned brush", nullptr));
    // A null item is dropped, so the count stays at 2.
    item->addImageListItem (nullptr);

    ASSERT_EQ (item->getNumImageListItems(), 2);
    EXPECT_EQ (algorithmic->getReferenceCount(), 2);
    auto* copy = item->getImageListItem (0)->getImage();
    ASSERT_NE (copy, nullptr);
    // The list item has an image of its own, so it does not depend on picture, which lives on the
    // stack.
    EXPECT_NE (copy, &picture);
    EXPECT_EQ (copy->getWidth(), 24);
    EXPECT_EQ (copy->getHeight(), 16);
    EXPECT_EQ (copy->getPixelWord (3, 2), 0xff112233u);
    EXPECT_EQ (item->getImageListItem (1)->getValue(), 2);
    EXPECT_EQ (item->getImageListItem (1)->getImage(), nullptr);

    // Without a builder there is no model, every time.
    EXPECT_EQ (item->getSelectorModel(), nullptr);
    EXPECT_EQ (item->getSelectorModel(), nullptr);
    EXPECT_EQ (item->getBuilderCaption(), "");
    EXPECT_EQ (item->getBuilderCount(), 0);

    int builds = 0;
    auto* textures = PropertyRegistry::getInstance()->getOrCreateItem (7, "Texture", PropertyRegistryItem::graphicSelector);
    textures->setModelBuilder (std::make_unique<CountingBuilder> (builds));
    auto model = textures->getSelectorModel();
    ASSERT_NE (model, nullptr);
    EXPECT_EQ (textures->getSelectorModel(), model);
    EXPECT_EQ (builds, 1);
    EXPECT_EQ (textures->getBuilderCaption(), "Textures");
    EXPECT_EQ (textures->getBuilderCount(), 12);

    juce::ReferenceCountedObjectPtr<QuickListItem> pick (new QuickListItem ("a", "b", "c"));
    EXPECT_EQ (pick->texts[2], "c");
}

TEST (ThumbnailProvider, JoinsTheSettingsIntoAFileNameAndFallsBackToABlankImage)
{
    auto folder = quill::test::makeTempFolder ("thumbs");
    juce::Image picture (juce::Image::ARGB, 12, 8, true);
    picture.setPixelAt (1, 1, juce::Colours::red);
    {
        // The inner block closes the stream, so the file is complete before the provider reads it.
        juce::FileOutputStream out (folder.getChildFile ("texture_Paper_01.png"));
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat().writeImageToStream (picture, out);
    }
    ASSERT_NE (FileFinder::getInstance(), nullptr);
    FileFinder::getInstance()->addSearchFolder (folder.getFullPathName(), false);

    juce::PropertySet settings;
    // The name is prefix, selection and extension joined: "texture_Paper_" + "01" + ".png" gives
    // texture_Paper_01.png, the file written above.
    settings.setValue ("resourceprefix", "texture_Paper_");
    settings.setValue ("itemselection", "01");
    settings.setValue ("extension", ".png");

    SimpleResourceThumbnailProvider provider;
    auto found = provider.getThumbnail (settings, 64, 48);
    ASSERT_NE (found, nullptr);
    // A picture that is found keeps its own 12 x 8; the requested 64 x 48 does not scale it.
    EXPECT_EQ (found->getWidth(), 12);
    EXPECT_EQ (found->getHeight(), 8);
    EXPECT_EQ (found->getPixelWord (1, 1), 0xffff0000u);

    // There is no file for "02", so the result is a transparent image of the requested size and
    // not null.
    settings.setValue ("itemselection", "02");
    auto missing = provider.getThumbnail (settings, 64, 48);
    ASSERT_NE (missing, nullptr);
    EXPECT_EQ (missing->getWidth(), 64);
    EXPECT_EQ (missing->getHeight(), 48);
    EXPECT_EQ (missing->getPixelWord (10, 10), 0u);

    auto nothing = provider.getThumbnail (juce::PropertySet(), 5, 7);
    EXPECT_EQ (nothing->getWidth(), 5);
    EXPECT_EQ (nothing->getHeight(), 7);
}
