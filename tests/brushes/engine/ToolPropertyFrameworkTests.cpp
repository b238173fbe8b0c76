/*
 * Tests the machinery beneath the tool panels with a small sample group, then checks the real
 * brush groups against tables of expected rows. A setter changes a property, the group notifies
 * its listeners, and the owning model passes the event on to its own. Recorders attached at both
 * levels turn that flow into lists of strings, so order and repetition matter in the comparisons.
 * Models join the listener lists of groups that may outlive them and have to leave again when
 * destroyed. The brush tests also cover rows that appear and disappear with other values, chooser
 * entries in the shared registry, and palettes sampled from images.
 */
#include "ToolPropertyTestSupport.h"
#include "foundation/XPalette.h"
#include "model/FilterInfo.h"
#include "model/PropertyChangeContext.h"

using namespace quill;
using namespace quill::test;

namespace
{
    /** A one-group model over a small group with an int, a float and an enumeration. */
    class SampleSet : public ToolPropertySet
    {
    public:
        SampleSet() : ToolPropertySet ("Sample") {}
        // The setters below work through the pointers assigned here, so this has to run before any
        // of them is called.
        void declareProperties() override
        {
            // The numbers are the initial value, the minimum and the maximum: Count starts at 1
            // within 0 to 10.
            count = declareInt ("Count", "Count", 1, 0, 10);
            level = declareFloat ("Level", "Level", 0.5f, 0, 1);
            // The items carry the values 3 and 7, while the last argument is an index. Index 0
            // selects "A", so the initial value reads as 3.
            choice = declareEnum ("Choice", "Choice", {}, { { "a", "A", 3 }, { "b", "B", 7 } }, 0);
        }
        void setCount (int v)        { setIntValue (count, v); }
        void setLevel (float v)      { setFloatValue (level, v); }
        // Takes an item's value, not its index.
        void setChoice (int v)       { selectEnumValue (choice, v); }

        // These stay null until declareProperties has run.
        Property* count = nullptr;
        Property* level = nullptr;
        Property* choice = nullptr;
    };

    class SampleModel : public ListeningToolPropertiesModel
    {
    public:
        // Shared groups go to the base class, which adds them to the model alongside the group
        // created in the body.
        explicit SampleModel (const juce::Array<ToolPropertySet*>& shared = {}) : ListeningToolPropertiesModel ("Sample", shared)
        {
            // The tests use the group's properties straight after the model is built, so they must
            // be declared by the time construction ends.
            group = addOwnGroup (new SampleSet());
        }
        // Empty because no test here saves a SampleModel.
        void saveSettings (IPropertySet&, int, juce::StringPairArray*) override {}
        SampleSet* group;
    };
}

TEST (ToolPropertyFramework, NotificationFindingAndListeners)
{
    juce::ReferenceCountedObjectPtr<SampleModel> model (new SampleModel());
    ChangeRecorder groupListener;
    model->group->addListener (&groupListener);
    ModelRecorder recorder;
    model->addListener (&recorder);
    // Adding the same recorder again must have no effect; otherwise the single notification below
    // would be recorded twice.
    model->addListener (&recorder);

    // An index outside the list still notifies, with an empty name; once per listener.
    model->group->propertyChanged (17, nullptr);
    EXPECT_EQ (groupListener.names, juce::StringArray (""));
    EXPECT_EQ (recorder.events, juce::StringArray ("property "));

    // Typed setters notify only on a change; enumeration setters always.
    groupListener.names.clear();
    // Count already is 1 and Level already is 0.5, so only the step to 4 is announced for these
    // two. Choice already has 3 selected, yet both calls announce it.
    model->group->setCount (1);
    model->group->setCount (4);
    model->group->setLevel (0.5f);
    model->group->setChoice (3);
    model->group->setChoice (3);
    EXPECT_EQ (groupListener.names, juce::StringArray ("Count", "Choice", "Choice"));
    // The property counts real changes, here only the step from 1 to 4.
    EXPECT_EQ (model->group->count->getChangeCounter(), 1);

    // Finding: unknown names leave the out group alone and read 0.
    HasProperties* group = reinterpret_cast<HasProperties*> (0x1);
    // The group pointer starts as a marker address that is only compared, not dereferenced. A
    // failed lookup must leave it alone, so callers cannot detect failure from the group and have
    // to test the returned property.
    EXPECT_EQ (model->findProperty ("Nothing", group), nullptr);
    EXPECT_EQ (group, reinterpret_cast<HasProperties*> (0x1));
    EXPECT_EQ (model->getIntValue ("Nothing"), 0);
    EXPECT_EQ (model->findProperty ("Count", group), model->group->count);
    EXPECT_EQ (group, static_cast<HasProperties*> (model->group));
    EXPECT_EQ (model->getIntValue ("Count"), 4);
    // An enumeration reads as the selected item's value, 3, and not as its index, 0.
    EXPECT_EQ (model->getIntValue ("Choice"), 3);
    EXPECT_FLOAT_EQ (model->getFloatValue ("Level"), 0.5f);

    // A value no item has selects nothing, which reads as 0.
    model->group->setChoice (5);
    // 5 matches neither 3 nor 7. The selection becomes -1 rather than staying on the old item, and
    // the 0 read below cannot be told apart from an item whose value is 0.
    EXPECT_EQ (model->group->choice->asEnumProperty()->getValue().getSelectedIndex(), -1);
    EXPECT_EQ (model->getIntValue ("Choice"), 0);

    // The group describes itself by its title; locking calls lockChanged after storing.
    FilterInfo info;
    EXPECT_EQ (model->group->getDescriptor (&info), 0);
    EXPECT_EQ (info.name, "Sample");
    model->group->setLocked (true);
    EXPECT_TRUE (model->group->isLocked());
    // The listener goes out of scope before the model does, so it is taken off the group's list
    // first.
    model->group->removeListener (&groupListener);
}

TEST (ToolPropertyFramework, AModelLeavesItsGroupsNotifiersWhenDestroyed)
{
    // A shared group outlives the models that show it: a change after a model is gone must not
    // reach it (that called freed memory).
    SampleSet::Ptr shared (new SampleSet());
    // A group made outside a model declares its properties itself, which setCount at the end of
    // this test relies on.
    shared->declarePropertiesNow();
    juce::ReferenceCountedObjectPtr<SampleSet> own;
    {
        juce::ReferenceCountedObjectPtr<SampleModel> model (new SampleModel (juce::Array<ToolPropertySet*> { shared.get() }));
        // Holds a second reference to the model's own group, so its listener list can still be
        // examined after the model is gone.
        own = model->group;
        // The one listener is the model, which joined the shared group's list during construction.
        EXPECT_EQ (shared->getNumListeners(), 1);
        juce::Array<HasProperties*> sets;
        model->getPropertySets (sets);
        EXPECT_EQ (titlesOf (sets), juce::StringArray ("Sample", "Sample"));
    }
    EXPECT_EQ (shared->getNumListeners(), 0);
    EXPECT_EQ (own->getNumListeners(), 0);
    // With the listener list empty, this change must run through without touching the destroyed
    // model.
    static_cast<SampleSet*> (shared.get())->setCount (9);
}

TEST (ToolPropertyFramework, BrushSizeConverterScalesBySmallerSides)
{
    // The smaller sides are 500 and 1000, so the size is scaled by 500 / 1000 and 10 becomes 5.
    EXPECT_FLOAT_EQ (BrushSizeConverter (500, 800, 2000, 1000).convert (10.0f), 5.0f);
    // With a side of 0 there is no usable ratio, and the size comes back unscaled instead of being
    // divided by zero.
    EXPECT_FLOAT_EQ (BrushSizeConverter (500, 800, 0, 1000).convert (10.0f), 10.0f);
}

//==============================================================================
namespace
{
    // One expected property. The doubles serve several kinds: a number for int and float, zero or
    // non-zero for bool, and the selected index for an enumeration. Limits are compared only for
    // int and float, and a palette row is checked only for name, type, listing and caption.
    struct Row { const char* name; const char* caption; int type; double initial, minimum, maximum; bool listed; };

    void expectRows (ToolPropertySet& group, std::initializer_list<Row> rows)
    {
        // Checked first so that the loop cannot ask for a property past the end. A fatal failure
        // here leaves only this helper; the calling test goes on with its next group.
        ASSERT_EQ (group.getNumProperties(), (int) rows.size()) << group.getTitle();
        int i = 0;
        for (auto& row : rows)
        {
            auto* p = group.getProperty (i++);
            // Adds the row's name to failure messages, since every row shares the same lines
            // below.
            SCOPED_TRACE (row.name);
            EXPECT_EQ (p->getName(), juce::String (row.name));
            EXPECT_EQ (p->getTypeId(), row.type);
            EXPECT_EQ (p->isListed(), row.listed);
            // A null caption skips the comparison, whereas an empty one demands an empty label.
            if (row.caption != nullptr)
                EXPECT_EQ (p->getValue()->getDeclaredLabel(), juce::String (row.caption));
            if (auto* f = p->asFloatProperty())
            {
                EXPECT_FLOAT_EQ (f->getValue(), (float) row.initial);
                EXPECT_FLOAT_EQ (f->getMinimum(), (float) row.minimum);
                EXPECT_FLOAT_EQ (f->getMaximum(), (float) row.maximum);
            }
            else if (auto* n = p->asIntProperty())
            {
                EXPECT_EQ (n->getValue(), (int) row.initial);
                EXPECT_EQ (n->getMinimum(), (int) row.minimum);
                EXPECT_EQ (n->getMaximum(), (int) row.maximum);
            }
            else if (auto* b = p->asBoolProperty())
            {
                EXPECT_EQ (b->getValue(), row.initial != 0);
            }
            else if (auto* e = p->asEnumProperty())
            {
                // Compares the index, not the value. Blending Mode expects 0, which is its first
                // item, Normal, with the value 25.
                EXPECT_EQ (e->getValue().getSelectedIndex(), (int) row.initial);
            }
        }
    }

    juce::String itemsOf (int kind, const juce::String& name)
    {
        auto* entry = PropertyRegistry::getInstance()->findItem (kind, name, {});
        if (entry == nullptr)
            return "none";
        juce::StringArray items;
        for (int i = 0; i < entry->getNumImageListItems(); ++i)
        {
            auto* item = entry->getImageListItem (i);
            // Gives "value name/caption" for each item. The thumbnail size is added once at the
            // end, as in "0 Manual/Manual, ... @50x67".
            items.add (juce::String (item->getValue()) + " " + item->getName() + "/" + item->getCaption());
        }
        return items.joinIntoString (", ") + " @" + juce::String (entry->getThumbnailWidth()) + "x" + juce::String (entry->getThumbnailHeight());
    }
}

TEST (BrushPropertyGroups, RowsInDeclarationOrderWithTheirRanges)
{
    BrushPropertiesModel::Ptr model (new BrushPropertiesModel ("Brush", {}));
    expectRows (*model->getBrushTypeSet(), { { "Brush Type", "Brush Type", 1, 1, 1, 4, true },
                                             { "Eraser", "Eraser", 0, 0, 0, 1, true } });
    expectRows (*model->getBasicSettingsSet(), { { "Size", "Size", 2, 10, 0, 2500, true },
                                                 { "Opacity", "Opacity", 2, 100, 0, 100, true },
                                                 { "Roundness", "Roundness", 2, 0, -100, 100, true },
                                                 { "Blending Mode", "", 7, 0, 0, 0, true } });
    expectRows (*model->getAngleSet(), { { "Angle Type", "Angle Type", 1, 1, 0, 2, true },
                                         { "Base Angle", "Base Angle", 2, 0, 0, 360, true } });
    expectRows (*model->getDynamicsSet(), { { "Spacing", "Spacing", 2, 30, 1, 200, true },
                                            { "Size Jitter", "Size Jitter", 2, 0, 0, 100, true },
                                            { "Angle Jitter", "Angle Jitter", 2, 0, 0, 100, true },
                                            { "Scatter", "Scatter", 2, 0, 0, 500, true },
                                            { "Pick Stroke Direction", "Pick Local Values", 0, 0, 0, 1, true },
                                            { "Always Paint at the Mouse Position", "Always Paint at the Mouse Position", 0, 0, 0, 1, true } });
    // The last three rows start unlisted because Use Palette is off by default; they are still
    // declared and count towards the eight.
    expectRows (*model->getColorDynamicsSet(), { { "Hue Jitter", "Hue Jitter", 2, 0, 0, 100, true },
                                                 { "Saturation Jitter", "Saturation Jitter", 2, 0, 0, 100, true },
                                                 { "Brightness Jitter", "Brightness Jitter", 2, 0, 0, 100, true },
                                                 { "Opacity Jitter", "Opacity Jitter", 2, 0, 0, 100, true },
                                                 { "Color Dynamics Use Palette", "Use Palette", 0, 0, 0, 1, true },
                                                 { "Color Dynamics Num Palette Colors", "Palette Colors", 1, 5, 0, 32, false },
                                                 { "Palette Source", "Palette Source", 7, 1, 0, 0, false },
                                                 { "Color Dynamics Palette", "Palette", 10, 0, 0, 0, false } });
    expectRows (*model->getSmoothingSet(), { { "Path Smoothing", "Path Smoothing", 0, 0, 0, 1, true } });
    // Clone Mode starts at 9, plain colour, so the three rows that only matter for cloning start
    // unlisted.
    expectRows (*model->getCloneModeSet(), { { "Clone Mode", "Clone Mode", 1, 9, 9, 11, true },
                                             { "Clone Mode Saturation", "Saturation", 1, 0, -100, 100, false },
                                             { "Clone Mode Contrast", "Contrast", 1, 0, -100, 1000, false },
                                             { "Clone Mode Cloning Source", "Cloning Source", 7, 0, 0, 0, false } });

    EXPECT_TRUE (model->getBasicSettingsSet()->getSizeProperty()->getValue()->isSizeDependent());
    // This row's label is empty in the table above, so its text has to be carried by the
    // description.
    EXPECT_EQ (model->getBasicSettingsSet()->getProperty (3)->getValue()->getDescription(), "Blending Mode");
    // The same number is the first part of the key under which the registry holds this chooser.
    EXPECT_EQ (model->getBrushTypeSet()->getProperty (0)->getRegistryId(), 103);

    // The enumerations' values.
    auto values = [] (Property* p)
    {
        juce::StringArray v;
        auto e = p->asEnumProperty()->getValue();
        for (int i = 0; i < e.getNumItems(); ++i)
            v.add (e.getItem (i)->name + "=" + juce::String (e.getItem (i)->value));
        return v.joinIntoString (" ");
    };
    // Item values are neither consecutive nor in step with their positions: in the cloning source
    // list below, the item at index 1 has the value 2. Code that sets or stores these has to use
    // values.
    EXPECT_EQ (values (model->getBasicSettingsSet()->getProperty (3)), "Normal=25 Darken=28 Lighten=29");
    EXPECT_EQ (values (model->getColorDynamicsSet()->getProperty (6)),
               "custom=0 maininput=1 cloningsource=2 referenceimage=3 mainsource=4");
    EXPECT_EQ (values (model->getCloneModeSet()->getProperty (3)), "inputfilter=0 manuallyselected=2 mainsource=1");

    // Each chooser's registry entry is filled once, however many models are made.
    BrushPropertiesModel::Ptr second (new BrushPropertiesModel ("Brush", {}));
    // Two models exist by now. If the second one filled the entry again, the three items would
    // appear twice.
    EXPECT_EQ (itemsOf (103, "Brush Type"), "1 Algorithmic brush/Algorithmic, 2 Scanned brush/Scanned, 4 Brush-family/Brush Family @50x67");
    EXPECT_EQ (itemsOf (105, "Angle Type"), "0 Manual/Manual, 1 Mouse path/Mouse path, 2 Auto angle/Auto angle @50x67");
    // Every chooser picture ships, at the rows' thumbnail size.
    for (auto [kind, name] : { std::pair (103, "Brush Type"), std::pair (105, "Angle Type"), std::pair (108, "Clone Mode") })
    {
        auto* entry = PropertyRegistry::getInstance()->findItem (kind, name, {});
        ASSERT_NE (entry, nullptr);
        for (int i = 0; i < entry->getNumImageListItems(); ++i)
        {
            auto* image = entry->getImageListItem (i)->getImage();
            ASSERT_NE (image, nullptr) << name << " " << i;
            EXPECT_EQ (image->getWidth(), 50);
            EXPECT_EQ (image->getHeight(), 67);
        }
    }
    EXPECT_EQ (itemsOf (108, "Clone Mode"),
               "9 Color/Color, 10 Clone stroke start color/Clone (start color), 11 Clone color under the mouse/Clone (continuous) @50x67");
}

TEST (BrushPropertyGroups, SettersDependentRowsAndTheBrushButton)
{
    BrushPropertiesModel::Ptr model (new BrushPropertiesModel ("Brush", {}));
    BrushEditorStandIn editor;
    model->addBrushListener (&editor);
    // Added twice on purpose: the button and type checks below each expect a single event.
    model->addBrushListener (&editor);

    auto* basic = model->getBasicSettingsSet();
    // Fractions are stored as percentages. 1.7 would be 170 and is held at the maximum of 100.
    basic->setOpacityFraction (1.7f);
    EXPECT_FLOAT_EQ (basic->getOpacity(), 100.0f);
    // Roundness runs from -100 to 100, so the sign has to survive: -0.25 becomes -25.
    basic->setRoundnessFraction (-0.25f);
    EXPECT_FLOAT_EQ (basic->getRoundness(), -25.0f);
    // 28 is the value of the Darken item, not an index.
    basic->setBlendingMode (28);
    EXPECT_EQ (basic->getBlendingMode(), 28);
    EXPECT_TRUE (basic->supportsRealtime ("Opacity"));
    EXPECT_FALSE (basic->supportsRealtime ("Size"));

    // The setter takes radians and the property holds degrees, so pi becomes 180.
    model->setBaseAngle (juce::MathConstants<float>::pi);
    EXPECT_FLOAT_EQ (model->getAngleSet()->getBaseAngle(), 180.0f);

    // "Auto angle" is offered only while the clone group is shown.
    auto* angle = model->getAngleSet();
    EXPECT_TRUE (angle->isImageListItemAvailable ("Angle Type", 2));
    model->getCloneModeSet()->setShown (false);
    EXPECT_FALSE (angle->isImageListItemAvailable ("Angle Type", 2));
    // Only the automatic choice depends on the clone group; item 1, the mouse path, stays
    // available while that group is hidden.
    EXPECT_TRUE (angle->isImageListItemAvailable ("Angle Type", 1));

    // Cloning rows come and go with the mode.
    auto* clone = model->getCloneModeSet();
    // Mode 10 clones from a source and needs the saturation, contrast and source rows. Mode 9
    // paints a plain colour, so only the mode row remains.
    model->setCloneMode (10);
    EXPECT_EQ (listedNames (*clone), juce::StringArray ("Clone Mode", "Clone Mode Saturation", "Clone Mode Contrast", "Clone Mode Cloning Source"));
    model->setCloneMode (9);
    EXPECT_EQ (listedNames (*clone), juce::StringArray ("Clone Mode"));

    // Palette rows come and go with Use Palette.
    auto* colours = model->getColorDynamicsSet();
    colours->setUsePalette (true);
    // Eight is every row of the group. Without the palette five remain: the four jitters and the
    // Use Palette switch.
    EXPECT_EQ (listedNames (*colours).size(), 8);
    colours->setUsePalette (false);
    EXPECT_EQ (listedNames (*colours).size(), 5);

    // "Select brush": a 150-pixel button whose run ends in selectBrushRequested, once per listener.
    auto* action = model->getBrushTypeSet()->asFilterAction();
    ASSERT_NE (action, nullptr);
    juce::String caption;
    // Each starting value differs from the expected result, so a field the call did not fill in
    // would show up. That is why flags starts at 1.
    int width = 0, position = 0, flags = 1;
    IFilterActionHandler* handler = nullptr;
    ASSERT_TRUE (action->getActionButton ("Select brush", caption, width, position, flags, handler));
    EXPECT_EQ (caption, "Select brush");
    EXPECT_EQ (width, 150);
    EXPECT_EQ (position, -1);
    EXPECT_EQ (flags, 0);
    EXPECT_TRUE (handler->performAction ("Select brush", 0, nullptr));
    EXPECT_EQ (editor.events, juce::StringArray ("select brush"));

    // A brush type change reaches the brush listeners, then the groups change.
    ModelRecorder recorder;
    model->addListener (&recorder);
    model->setBrushType (4);
    // The type is already 4, so the repeat must add no further "groups" event.
    model->setBrushType (4);
    // Index 0 still holds the "select brush" event from the button above.
    EXPECT_EQ (editor.events[1], "type 4");
    EXPECT_EQ (recorder.events, juce::StringArray ("groups"));
    model->setEraser (true);
    // Setting the eraser and toggling it back are two changes, so Eraser is announced twice and
    // ends up false.
    model->toggleEraser();
    EXPECT_FALSE (model->getBrushTypeSet()->isEraser());
    EXPECT_EQ (recorder.events, juce::StringArray ("groups", "property Eraser", "property Eraser"));
}

TEST (BrushPropertyGroups, ColourDynamicsPaletteFollowsItsSourceOrTheUser)
{
    BrushPropertiesModel::Ptr model (new BrushPropertiesModel ("Brush", {}));
    auto* colours = model->getColorDynamicsSet();
    ImageSourceStandIn images;
    // Two colours of very different sizes: the sample is nearest-neighbour, 200 x 200.
    images.addStripes (1, { juce::Colour (0xffff0000), juce::Colour (0xff0000ff) }, 300, 7);
    images.addStripes (2, { juce::Colour (0xff00ff00), juce::Colour (0xffffffff) }, 3, 3);
    // Source 1 is the default selection, so the images have to be in place before Use Palette and
    // the count are set.
    model->setImageSource (&images);

    ChangeRecorder listener;
    colours->addListener (&listener);
    colours->setUsePalette (true);

    // A new count refreshes from the selected source (1): the palette changes, not the count.
    listener.names.clear();
    // The count goes from its default of 5 to 2 and causes a new extraction. Listeners hear of the
    // resulting palette only.
    colours->setPaletteColourCount (2);
    EXPECT_EQ (listener.names, juce::StringArray ("Color Dynamics Palette"));
    auto palette = colours->getPaletteCopy();
    ASSERT_NE (palette, nullptr);
    juce::Array<juce::Colour> expected { juce::Colour (0xffff0000), juce::Colour (0xff0000ff) };
    auto got = palette->getColours();
    ASSERT_EQ (got.size(), 2);
    // Median cut gives the centres of its histogram bins: near, not at, the image's colours.
    auto near = [&got] (juce::Colour c)
    {
        // Accepts a match when each channel is off by at most 7, in whatever order the colours
        // come, because neither exact values nor their order is promised.
        for (auto g : got)
            if (std::abs (g.getRed() - c.getRed()) < 8 && std::abs (g.getGreen() - c.getGreen()) < 8
                && std::abs (g.getBlue() - c.getBlue()) < 8)
                return true;
        return false;
    };
    EXPECT_TRUE (near (expected[0]) && near (expected[1])) << got[0].toString() << " " << got[1].toString();
    // A palette extracted by the group itself leaves the source selected; the switch to custom
    // further down happens for a user's edit.
    EXPECT_EQ (colours->getPaletteSource(), 1);

    // The sample takes every second column of a 400-pixel-wide image: odd columns never count.
    {
        auto striped = std::make_unique<XImage> (400, 4, true);
        // Even columns are red and odd ones blue. Reducing 400 columns to 200 gives a step of 2,
        // so columns 0, 2, 4 up to 398 are read and blue is skipped altogether.
        for (int x = 0; x < 400; ++x)
            for (int y = 0; y < 4; ++y)
                striped->setPixelWord (x, y, (x % 2 == 0 ? juce::Colour (0xffff0000) : juce::Colour (0xff0000ff)).getARGB());
        images.images[4] = std::move (striped);
        juce::Array<juce::Colour> sampled;
        colours->extractPalette (sampled, 4);
        ASSERT_FALSE (sampled.isEmpty());
        // Extracted colours are near the image's rather than equal, so a little blue is tolerated.
        // A single blue column in the sample could produce an entry that is far above 8.
        for (auto c : sampled)
            EXPECT_LT (c.getBlue(), 8) << c.toString();
    }

    // A source without an image changes nothing.
    listener.names.clear();
    // No image was added under 3. The setter stays silent even though the selection was changed,
    // and the two colours from before remain.
    colours->setPaletteSource (3);
    EXPECT_TRUE (listener.names.isEmpty());
    EXPECT_EQ (colours->getPaletteCopy()->getColours().size(), 2);

    // An edit in the panel (with a context) makes the palette custom, its count the palette's.
    auto edited = XPalette::createFromColours ({ juce::Colour (0xff101010), juce::Colour (0xff202020), juce::Colour (0xff303030) });
    PropertyChangeContext panel (colours);
    colours->setPalette (edited.get(), &panel);
    // 0 is the value of the "custom" item.
    EXPECT_EQ (colours->getPaletteSource(), 0);
    EXPECT_EQ (colours->getPaletteColourCount(), 3);
    // Only the final event is fixed, so notices about the source or the count may come before it.
    EXPECT_EQ (listener.names.strings.getLast(), "Color Dynamics Palette");

    // Nothing moves while notifications are off.
    listener.names.clear();
    // Cleared so that the check below can tell whether an image was asked for at all, and not just
    // whether listeners were told.
    images.requests.clear();
    colours->setNotificationsEnabled (false);
    colours->setPaletteSource (1);
    colours->setUsePalette (false);
    EXPECT_TRUE (listener.names.isEmpty());
    EXPECT_TRUE (images.requests.isEmpty());
    // Property 5 is the palette colour count. Use Palette has just been switched off, yet the row
    // is still listed, because the dependent rows are not updated while notifications are off.
    EXPECT_TRUE (colours->getProperty (5)->isListed());
    colours->setNotificationsEnabled (true);
    colours->removeListener (&listener);
}
