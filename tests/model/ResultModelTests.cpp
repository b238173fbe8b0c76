/*
 * Exercises the parts of the result model that notify others or get saved: a mask map and its
 * factory, the properties of a layer, a layer reference with its undo step, and a source of layer
 * events. The listener tests register recording listeners, some of them twice or as null, send
 * notifications and compare what was recorded, order included. In both, one listener removes
 * itself while it is being told, and the next one must still be reached. Maps come from a stub
 * class, made directly or through a factory installed for a short time.
 */
#include "model/result/AlphaMap.h"
#include "tests/kit/StubAlphaMap.h"
#include "model/result/LayerProperties.h"
#include "model/result/LayerReference.h"
#include "model/result/ResultFilterEventSource.h"
#include "foundation/BlendModes.h"
#include <gtest/gtest.h>

using namespace quill;
using quill::test::StubAlphaMap;

namespace
{
    // Several listeners write into one log, so a single comparison shows who was told and in which
    // order.
    struct RecordingMapListener : public AlphaMapListener
    {
        explicit RecordingMapListener (juce::StringArray& l, const juce::String& n) : log (l), name (n) {}
        // The entry is logged before onChange runs, so a listener that removes itself there still
        // leaves its trace. The test for an empty onChange is needed because calling an empty
        // std::function throws.
        void alphaMapChanged (AlphaMap*) override           { log.add (name + " changed"); if (onChange) onChange(); }
        void alphaMapPaintRequested (AlphaMap*) override    { log.add (name + " paint"); }
        void alphaMapResetToAutomatic (AlphaMap*) override  { log.add (name + " reset"); }
        juce::StringArray& log;
        juce::String name;
        std::function<void()> onChange;
    };
}

//==============================================================================
TEST (ResultAlphaMap, StateAndListeners)
{
    AlphaMap::Ptr map (new StubAlphaMap());
    EXPECT_EQ (map->getSourceKind(), AlphaMap::notMasked);
    EXPECT_TRUE (map->isEnabled());
    EXPECT_FALSE (map->getMaskChanged());
    EXPECT_EQ (map->getImage(), nullptr);
    // With no image there is no size to match, so the answer is "different".
    EXPECT_TRUE (map->isSizeDifferent (4, 4));

    map->setMaskImageAndKind (std::make_unique<XImage> (4, 3, true), AlphaMap::automatic);
    EXPECT_EQ (map->getSourceKind(), AlphaMap::automatic);
    EXPECT_FALSE (map->isSizeDifferent (4, 3));
    // Width and height are compared separately: 3 x 4 differs from 4 x 3 although the pixel count
    // is the same.
    EXPECT_TRUE (map->isSizeDifferent (3, 4));

    // A worker that took the image keeps it while the editor replaces it.
    auto shared = map->getSharedImage();
    map->setMaskImage (std::make_unique<XImage> (8, 8, true));
    // Reads the first image after the map has replaced it; shared is what keeps it alive.
    EXPECT_EQ (shared->getWidth(), 4);
    EXPECT_EQ (map->getImage()->getWidth(), 8);
    map->setMaskImage (nullptr);
    EXPECT_EQ (map->getImage(), nullptr);

    juce::StringArray log;
    RecordingMapListener a (log, "a"), b (log, "b");
    map->addListener (&a);
    // Four calls leave two listeners, as the repeated and the null one are ignored. A duplicate
    // kept in the list would log "a changed" twice.
    map->addListener (&a);
    map->addListener (nullptr);
    map->addListener (&b);
    EXPECT_EQ (map->getNumListeners(), 2);

    // A listener may remove itself while it is told.
    a.onChange = [&] { map->removeListener (&a); };
    // a drops out during this call, yet b is told in the same round. The two later notifications
    // reach b alone, which makes four log entries.
    map->notifyChanged();
    map->notifyPaintRequested();
    map->notifyResetToAutomatic();
    EXPECT_EQ (log, juce::StringArray ({ "a changed", "b changed", "b paint", "b reset" }));

    // The listeners are declared after map and are destroyed before it, so the list is emptied
    // while they still exist.
    map->clearListeners();
    EXPECT_EQ (map->getNumListeners(), 0);
}

TEST (ResultAlphaMap, MadeByTheInstalledFactoryOnly)
{
    // Without a factory create() gives null. This check relies on no earlier test having left one
    // installed.
    EXPECT_EQ (AlphaMap::create(), nullptr);

    // Declared outside the block, so the map outlives the factory that made it.
    AlphaMap::Ptr made;
    {
        // Installed for this block only: the last check of the test sees null again.
        const AlphaMap::Factory::Scoped factory ([] { return AlphaMap::Ptr (new StubAlphaMap()); });
        made = AlphaMap::create();
    }

    ASSERT_NE (made, nullptr);
    EXPECT_TRUE (made->isEnabled());
    EXPECT_FALSE (made->getMaskChanged());
    EXPECT_EQ (AlphaMap::create(), nullptr);
}

//==============================================================================
TEST (ResultLayerProperties, TheBlendModeChoices)
{
    EnumProperty modes;
    addBlendModeItems (modes);

    const juce::StringArray expected { "Normal", "Dissolve", "Darken", "Multiply", "ColorBurn", "LinearBurn", "Lighten",
                                       "Screen", "ColorDodge", "LinearDodge", "Overlay", "SoftLight", "HardLight",
                                       "VividLight", "LinearLight", "PinLight", "Difference", "Exclusion", "Hue",
                                       "Saturation", "Color", "Luminosity", "Xor" };
    ASSERT_EQ (modes.getNumItems(), 23);

    for (int i = 0; i < 23; ++i)
    {
        EXPECT_EQ (modes.getItem (i)->name, expected[i]);
        EXPECT_EQ (modes.getItem (i)->description, expected[i]);
        // The value is -1 for each item, so only the position tells the modes apart: index 0,
        // "Normal", is mode 1 and index 22, "Xor", is mode 23. An item inserted in the middle
        // would shift the modes after it.
        EXPECT_EQ (modes.getItem (i)->value, -1);
        EXPECT_EQ (BlendModes::getChoiceName (i + 1), expected[i]);   // position + 1 is the blend mode
    }

    EXPECT_EQ (makeBlendModeEnumeration().getSelectedIndex(), 0);
}

TEST (ResultLayerProperties, TheEightPropertiesOfALayer)
{
    auto group = createLayerPropertyGroup();
    ASSERT_EQ (group.size(), 8u);

    for (int k = 0; k < 8; ++k)
    {
        // The LayerProperty constants serve as indexes into the group below, so the order of
        // creation has to match getName().
        EXPECT_EQ (group[(size_t) k]->getName(), LayerProperty::getName (k)) << k;
        EXPECT_EQ (group[(size_t) k]->getAltName(), LayerProperty::getName (k)) << k;
        EXPECT_FALSE (group[(size_t) k]->getValue()->isSizeDependent()) << k;
    }

    // One past the last property gives an empty name.
    EXPECT_EQ (LayerProperty::getName (8), "");
    EXPECT_EQ (group[LayerProperty::name]->getValue()->getDescription(), "Layer name");
    EXPECT_EQ (group[LayerProperty::alphaMap]->getValue()->getDescription(), "Mask");
    EXPECT_EQ (group[LayerProperty::useAlphaMap]->getValue()->getDescription(), "Use Mask");
    EXPECT_EQ (group[LayerProperty::locked]->getValue()->getDescription(), "If the layer is locked it is protected against changes");
    EXPECT_EQ (group[LayerProperty::opacity]->asIntProperty()->getOriginalDefault(), 100);
    EXPECT_EQ (group[LayerProperty::blendingMode]->asEnumProperty()->getValue().getSelectedName(), "Normal");
    EXPECT_EQ (group[LayerProperty::alphaMap]->asObjectProperty()->getValue(), nullptr);

    // The saved form reads back into a fresh group.
    std::unique_ptr<juce::XmlElement> saved;
    // 35 differs from the default of 100, so a read that did nothing would be noticed.
    group[LayerProperty::opacity]->asIntProperty()->setValue (35);
    // saved starts as null and is passed itself, so the write can put a new element into it. 0
    // means success for writing and reading.
    ASSERT_EQ (group[LayerProperty::opacity]->writeXml (saved), 0);
    auto fresh = createLayerPropertyGroup();
    ASSERT_EQ (fresh[LayerProperty::opacity]->readXml (saved.get()), 0);
    EXPECT_EQ (fresh[LayerProperty::opacity]->asIntProperty()->getValue(), 35);
}

//==============================================================================
TEST (ResultEditingContext, LayerReferencesAndTheirUndoStep)
{
    // Mirrors its own lifetime in a flag outside, so the test can see when the reference destroys
    // its undo step.
    struct Scope : public IUndoScope
    {
        explicit Scope (bool& o) : open (o) { open = true; }
        // The override compiles only if the base destructor is virtual, which deleting through an
        // IUndoScope pointer needs.
        ~Scope() override { open = false; }
        bool& open;
    };

    bool open = false;
    LayerReference::Ptr mask (new LayerReference (LayerReference::imageMask));
    EXPECT_TRUE (mask->namesImageMask());
    // The image mask is not a numbered layer, so its index reads -1.
    EXPECT_EQ (mask->getLayerIndex(), -1);
    EXPECT_FALSE (LayerReference (2).namesImageMask());

    mask->setUndoStep (std::make_unique<Scope> (open));
    EXPECT_TRUE (open && mask->hasUndoStep());
    // Closing destroys the scope, which clears open, and also leaves the reference without a step.
    mask->closeUndoStep();
    EXPECT_FALSE (open || mask->hasUndoStep());
    mask->closeUndoStep();   // nothing held: nothing happens
}

TEST (ResultEditingContext, ResultFilterListenersMayLeaveWhileTheyAreTold)
{
    // Leaves after its first event if source is set. For staying it remains null, so that one
    // keeps listening.
    struct Listener : public IResultFilterListener
    {
        void resultFilterLayerChanged (GenericFilter*, int layer) override
        {
            layers.add (layer);
            if (source != nullptr)
                source->removeResultFilterListener (this);
        }
        juce::Array<int> layers;
        ResultFilterEventSource* source = nullptr;
    };

    ResultFilterEventSource events;
    Listener leaving, staying;
    leaving.source = &events;
    events.addResultFilterListener (&leaving);
    // If this second registration were kept, one removal could leave an entry behind and leaving
    // would be told again.
    events.addResultFilterListener (&leaving);
    events.addResultFilterListener (&staying);
    events.addResultFilterListener (nullptr);
    EXPECT_EQ (events.getNumResultFilterListeners(), 2);

    // The removal happens while the listeners are being told: staying must still get 3, and
    // leaving must not get 4.
    events.notifyLayerChanged (nullptr, 3);
    events.notifyLayerChanged (nullptr, 4);
    EXPECT_EQ (leaving.layers, juce::Array<int> ({ 3 }));
    EXPECT_EQ (staying.layers, juce::Array<int> ({ 3, 4 }));
}
