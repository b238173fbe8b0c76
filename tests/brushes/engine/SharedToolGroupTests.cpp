/*
 * Exercises the property groups shared between tools, namely canvas, tablet, guides, colour picker
 * and rectangle fill, on their own and inside a brush model. Values are set through group setters
 * or loaded from a settings object, and the tests then compare the recorded writes and
 * notifications in exact order. Several groups keep percentages while their settings hold
 * fractions, so expected numbers differ by a factor of 100 between the two. Locking makes a group
 * skip loads, and a group that is shared with a model must survive that model. The last test
 * reaches the groups through the row container and the lockable interface, as a panel would.
 */
#include "ToolPropertyTestSupport.h"
#include "brushes/engine/properties/CanvasSetPropertiesModel.h"
#include "brushes/engine/properties/SmallToolProperties.h"
#include "brushes/engine/properties/TabletProperties.h"
#include "tests/kit/ModelTestSupport.h"
#include "core/AppProperties.h"
#include "ui/editor/ProperySetItf.h"

using namespace quill;
using namespace quill::test;

TEST (CanvasProperties, PriorValuesLetTheEditorSeeAChangeOnce)
{
    CanvasSetPropertiesModel::Ptr canvas (new CanvasSetPropertiesModel());
    // A group created without a model has to be told to declare its properties before they are
    // fetched by index.
    canvas->declarePropertiesNow();
    juce::StringArray seen;
    ChangeRecorder listener;
    listener.onChange = [&] (const juce::String& name)
    {
        // Each entry reads "name mode/prior mode", taken at the moment of the notification. This
        // shows what a listener sees during the call rather than afterwards.
        seen.add (name + " " + juce::String (canvas->getMode()) + "/" + juce::String (canvas->getPriorMode()));
    };
    canvas->addListener (&listener);

    // A panel edit: the value changes, then the change is notified with the prior value still old.
    canvas->getProperty (0)->asIntProperty()->setValue (1);
    canvas->propertyChanged (0, nullptr);
    // The prior mode catches up once the first notification has gone out. The repeat therefore
    // reports 1/1, which a listener reads as no change.
    canvas->propertyChanged (0, nullptr);
    EXPECT_EQ (seen, juce::StringArray ("CanvasMode 1/0", "CanvasMode 1/1"));
    // Property 2 is ShowProjectCanvas. It is listed in mode 1 and disappears from the list once
    // the load below selects mode 2.
    EXPECT_TRUE (canvas->getProperty (2)->isListed());

    // A load sets both, so the editor makes no undo step of it.
    seen.clear();
    BITMAPEDITORUSERPARAMS settings;
    settings.setInt ("canvas.mode", 2);
    settings.setColour ("canvas.color", juce::Colour (0xff336699));
    settings.setBool ("canvas.showprojectcanvas", false);
    canvas->loadSettings (settings);
    // The first entry already reads 2/2, so the prior mode must be stored before the first
    // notification of a load is sent.
    EXPECT_EQ (seen, juce::StringArray ("CanvasMode 2/2", "CanvasColor 2/2", "ShowProjectCanvas 2/2"));
    EXPECT_EQ (canvas->getPriorColour(), juce::Colour (0xff336699));
    EXPECT_FALSE (canvas->getProperty (2)->isListed());

    RecordingPropertySet saved;
    juce::StringPairArray captions;
    // The captions argument is optional, as other calls pass null. When given, it receives a
    // caption under each settings key.
    canvas->saveSettings (saved, 0, &captions);
    EXPECT_EQ (saved.writes, juce::StringArray ("int canvas.mode 2", "colour canvas.color ff336699", "bool canvas.showprojectcanvas false"));
    EXPECT_EQ (captions["canvas.color"], "Canvas Color");

    // A locked canvas keeps its values.
    canvas->setLocked (true);
    settings.setInt ("canvas.mode", 0);
    canvas->loadSettings (settings);
    EXPECT_EQ (canvas->getMode(), 2);
    // The listener is a local declared after the canvas and is destroyed before it, so it has to
    // leave the group's list first.
    canvas->removeListener (&listener);
}

TEST (TabletProperties, KeysRangesAndTrackingSpeed)
{
    TabletPropertiesModel::Ptr model (new TabletPropertiesModel());
    auto* tablet = model->getGroup();

    RecordingPropertySet saved;
    model->saveSettings (saved, 0, nullptr);
    // Ranges are written as fractions of their percentages: a size output limit of 1000 appears as
    // 10 and a transparency minimum of 10 as 0.1. The tracking speed is written as a sampling
    // frequency, so speed 10 appears as 1.
    EXPECT_EQ (saved.writes, juce::StringArray ({ "int tabletproperties.pressurehandling 0", "float tabletproperties.inputmin 0",
                                                  "float tabletproperties.inputmax 1", "float tabletproperties.sizeoutputmin 0",
                                                  "float tabletproperties.sizeoutputmax 10", "float tabletproperties.transparencyoutputmin 0.1",
                                                  "float tabletproperties.transparencyoutputmax 1", "int tabletproperties.pressuresmoothing 4",
                                                  "int tabletproperties.samplingfrequency 1" }));

    struct Case { int speed; int frequency; };
    // The frequency falls by 2 for each step of speed, that is 21 - 2 * speed: speed 10 gives 1,
    // speed 5 gives 11 and speed 1 gives 19.
    for (auto c : { Case { 10, 1 }, Case { 1, 19 }, Case { 5, 11 } })
    {
        tablet->setTrackingSpeed (c.speed);
        EXPECT_EQ (tablet->getSamplingFrequency(), c.frequency);
    }
    // The way back must accept frequencies no speed produces. 0 and 40 lie outside 1 to 19 and are
    // held to speeds 10 and 1, while 12 lies between speed 5 (11) and speed 4 (13) and gives 5.
    for (auto c : { Case { 1, 19 }, Case { 10, 1 }, Case { 10, 0 }, Case { 1, 40 }, Case { 5, 12 } })
        EXPECT_EQ (TabletProperties::trackingSpeedForFrequency (c.frequency), c.speed) << c.frequency;

    // An empty pressure range maps to the output minimum instead of dividing by zero.
    EXPECT_FLOAT_EQ (TabletProperties::mapPressure (0.5f, 0.2f, 0.2f, 0.1f, 1.0f), 0.1f);
    // Pressure 0.5 is halfway through the input range 0 to 1, so it lands halfway through the
    // output range 0 to 10.
    EXPECT_FLOAT_EQ (TabletProperties::mapPressure (0.5f, 0.0f, 1.0f, 0.0f, 10.0f), 5.0f);
    // Pressure 2.0 lies above the input maximum of 0.5 and is held at the output maximum of 1
    // instead of being extrapolated to 4.
    EXPECT_FLOAT_EQ (TabletProperties::mapPressure (2.0f, 0.0f, 0.5f, 0.0f, 1.0f), 1.0f);

    // The application's keys round-trip through the settings store; smoothing is not among them.
    auto* store = createAppProperties();
    ASSERT_NE (store, nullptr);
    tablet->setPressureHandling (2);
    tablet->setInputRange (10, 90);
    tablet->setTransparencyOutputRange (20, 80);
    tablet->setTrackingSpeed (3);
    model->saveToApplicationSettings();
    // The store holds fractions as well, so the lower input limit of 10 percent is kept as 0.1.
    EXPECT_EQ (store->getValue ("bitmapeditor.tablet.inputlimits.min"), "0.1");
    // Speed 3 is stored as its frequency, 21 - 2 * 3 = 15.
    EXPECT_EQ (store->getValue ("bitmapeditor.tablet.samplefrequency"), "15");
    EXPECT_FALSE (store->getAllProperties().getAllKeys().joinIntoString (" ").containsIgnoreCase ("smoothing"));
    // saveSettings writes nine keys above; without smoothing, eight remain.
    EXPECT_EQ (store->getAllProperties().size(), 8);

    TabletPropertiesModel::Ptr fresh (new TabletPropertiesModel());
    ModelRecorder recorder;
    // The recorder is attached before the load so that it catches the notifications the load
    // sends.
    fresh->addListener (&recorder);
    fresh->loadFromApplicationSettings();
    auto* loaded = fresh->getGroup();
    EXPECT_EQ (loaded->getPressureHandling(), 2);
    EXPECT_FLOAT_EQ (loaded->getInputRange()->getLower(), 10.0f);
    EXPECT_FLOAT_EQ (loaded->getInputRange()->getUpper(), 90.0f);
    EXPECT_FLOAT_EQ (loaded->getTransparencyOutputRange()->getLower(), 20.0f);
    EXPECT_FLOAT_EQ (loaded->getSizeOutputRange()->getUpper(), 1000.0f);
    EXPECT_FLOAT_EQ (loaded->getInputRange()->getMaximum(), 100.0f);
    EXPECT_EQ (loaded->getTrackingSpeed(), 3);
    // Only values that differ from a fresh model's defaults are announced. The size output range
    // was stored with its default limits, so it is missing from this list.
    EXPECT_EQ (recorder.events, juce::StringArray ("property PressureHandling", "property InputRange",
                                                   "property TransparencyOutputRange", "property Trackingspeed"));

    // Crossed limits from a damaged store keep the range.
    store->setValue ("bitmapeditor.tablet.inputlimits.min", 0.9);
    store->setValue ("bitmapeditor.tablet.inputlimits.max", 0.2);
    fresh->loadFromApplicationSettings();
    EXPECT_FLOAT_EQ (loaded->getInputRange()->getLower(), 10.0f);
    destroyAppProperties();
}

TEST (SmallToolProperties, PickerFillAndGuides)
{
    juce::ReferenceCountedObjectPtr<ColorPickerPropertiesModel> picker (new ColorPickerPropertiesModel());
    juce::ReferenceCountedObjectPtr<RectangleFillPropertiesModel> fill (new RectangleFillPropertiesModel());
    juce::ReferenceCountedObjectPtr<VisualGuidesPropertiesModel> guides (new VisualGuidesPropertiesModel());
    picker->getGroup()->setRadius (7);

    RecordingPropertySet saved;
    // All three models write into the same recorder, so the expected list also fixes the order of
    // the calls.
    picker->saveSettings (saved, 0, nullptr);
    fill->saveSettings (saved, 0, nullptr);
    guides->saveSettings (saved, 0, nullptr);
    // The guides model writes its state as "whichguide" and leaves out the colour mode. The
    // group's own saveSettings further down uses "guidestate" for the same 3 and includes the
    // colour mode. The two key sets are not interchangeable.
    EXPECT_EQ (saved.writes, juce::StringArray ("int radius 7", "float transparency 1", "int whichguide 3", "float guideopacity 0.25"));
    EXPECT_EQ (picker->getGroup()->getTitle(), "Base Properties");

    // The group's own keys, with their captions, skipped while locked.
    auto* group = guides->getGroup();
    saved.writes.clear();
    juce::StringPairArray captions;
    group->saveSettings (saved, 0, &captions);
    EXPECT_EQ (saved.writes, juce::StringArray ("int guidestate 3", "float guideopacity 0.25", "int guidecolormode 6"));
    EXPECT_EQ (captions.getDescription(), "guidestate = Visual Guide State, guideopacity = Visual Guide Opacity, "
                                          "guidecolormode = Visual Guide Color Mode, ");

    BITMAPEDITORUSERPARAMS settings;
    settings.setInt ("guidestate", 5);
    settings.setInt ("guidecolormode", 8);
    settings.setDouble ("guideopacity", 0.5);
    // The same settings are loaded twice, first locked and then unlocked, so the lock alone
    // explains why the state stays at 3 the first time.
    group->setLocked (true);
    group->loadSettings (settings);
    EXPECT_EQ (group->getState(), 3);
    group->setLocked (false);
    group->loadSettings (settings);
    EXPECT_EQ (group->getState(), 5);
    EXPECT_EQ (group->getColourMode(), 8);
    // The setting 0.5 is a fraction; the group holds it as 50 percent.
    EXPECT_FLOAT_EQ (group->getGuideOpacity(), 50.0f);

    // Off disables opacity and colour mode; either guide enables them.
    for (int state : { 3, 4, 3, 5 })
    {
        // State 3 is off. Returning to it between 4 and 5 checks that each guide enables the rows
        // again after they were disabled.
        group->setState (state);
        EXPECT_EQ (group->isPropertyEnabled ("Guide Opacity"), state != 3) << state;
        EXPECT_EQ (group->isPropertyEnabled ("Color Mode"), state != 3) << state;
    }

    // The guide's and the canvas's and the tablet's choosers show their pictures.
    CanvasSetPropertiesModel::Ptr canvas (new CanvasSetPropertiesModel());
    canvas->declarePropertiesNow();
    TabletPropertiesModel::Ptr tablet (new TabletPropertiesModel());
    // Registry entries are looked up by number and name together, so both must match what the
    // group uses for its chooser.
    for (auto [kind, name] : { std::pair (112, "State"), std::pair (113, "Color Mode"), std::pair (110, "CanvasMode"), std::pair (111, "PressureHandling") })
    {
        auto* entry = PropertyRegistry::getInstance()->findItem (kind, name, {});
        ASSERT_NE (entry, nullptr) << name;
        EXPECT_EQ (entry->getNumImageListItems(), 3);
        for (int i = 0; i < entry->getNumImageListItems(); ++i)
            EXPECT_NE (entry->getImageListItem (i)->getImage(), nullptr) << name << " " << i;
    }

    EmptySetProperties empty;
    empty.declarePropertiesNow();
    EXPECT_EQ (empty.getTitle(), "Settings");
    EXPECT_EQ (empty.getNumProperties(), 0);
}

TEST (SmallToolProperties, SharedGroupsSaveAndLoadAfterTheBrushKeys)
{
    CanvasSetPropertiesModel::Ptr canvas (new CanvasSetPropertiesModel());
    canvas->declarePropertiesNow();
    VisualGuidesProperties::Ptr guides (new VisualGuidesProperties());
    guides->declarePropertiesNow();
    // Lives outside the inner block so that it outlasts the model it listens to.
    ModelRecorder recorder;
    {
        BrushPropertiesModel::Ptr model (new BrushPropertiesModel ("Brush", { canvas.get(), guides.get() }));
        model->addListener (&recorder);
        RecordingPropertySet saved;
        model->saveSettings (saved, 0, nullptr);
        // The brush keys take positions 0 to 33. The shared groups follow in the order they were
        // passed: three canvas keys from 34 and three guide keys from 37, which makes 40. A new
        // brush key shifts all of these numbers.
        EXPECT_EQ (saved.writes[34], "int canvas.mode 0");
        EXPECT_EQ (saved.writes[37], "int guidestate 3");
        EXPECT_EQ (saved.writes.size(), 40);

        BITMAPEDITORUSERPARAMS settings;
        settings.setInt ("canvas.mode", 1);
        settings.setInt ("guidestate", 4);
        // One load on the model reaches its own groups and both shared ones, and a change in a
        // shared group is passed on to the model's listeners.
        model->loadSettings (settings, nullptr, nullptr);
        EXPECT_EQ (canvas->getMode(), 1);
        EXPECT_EQ (guides->getState(), 4);
        EXPECT_TRUE (recorder.events.contains ("property CanvasMode"));
    }

    // The model is gone; the shared groups change without reaching it.
    recorder.events.clear();
    canvas->setMode (2);
    guides->setState (5);
    // The model listened to both groups while it lived; a count of zero shows that its destruction
    // removed those entries.
    EXPECT_EQ (canvas->getNumListeners(), 0);
    EXPECT_EQ (guides->getNumListeners(), 0);
}

TEST (ToolPropertyPanels, RowsAndTheLockHeaderThroughTheirInterfaces)
{
    BrushPropertiesModel::Ptr brushes (new BrushPropertiesModel ("Brush", {}));
    TabletPropertiesModel::Ptr tablet (new TabletPropertiesModel());

    // One row per property by its kind: the ranges get object rows, the palette a palette row.
    test::RecordingContainer container;
    // The casts give two different group classes one common pointer type, so a single loop can
    // build the rows of both.
    for (auto* group : { static_cast<ToolPropertySet*> (tablet->getGroup()), static_cast<ToolPropertySet*> (brushes->getColorDynamicsSet()) })
        for (int i = 0; i < group->getNumProperties(); ++i)
            group->getProperty (i)->createEditorRow (container);
    EXPECT_TRUE (container.calls.contains ("createObject:InputRange"));
    EXPECT_TRUE (container.calls.contains ("createObject:TransparencyOutputRange"));
    EXPECT_TRUE (container.calls.contains ("createPalette:Color Dynamics Palette"));
    EXPECT_TRUE (container.calls.contains ("createInt:PressureHandling:0"));
    for (auto* name : { "InputRange", "SizeOutputRange", "TransparencyOutputRange" })
    {
        auto* entry = PropertyRegistry::getInstance()->findItem (0, name, {});
        ASSERT_NE (entry, nullptr) << name;
        EXPECT_EQ (entry->getKind(), PropertyRegistryItem::rangeEditor);
    }

    // The header finds the lockable side of a group and locks it; a load then passes it by.
    juce::Array<HasProperties*> sets;
    brushes->getPropertySets (sets);
    // The list holds plain HasProperties pointers, so the lockable side is found by a dynamic cast
    // across to another base. Index 1 must be the basic settings group, as the check on
    // getBasicSettingsSet below confirms.
    auto* lockable = dynamic_cast<ILockablePropertyGroup*> (sets[1]);
    ASSERT_NE (lockable, nullptr);
    lockable->setLocked (true);
    EXPECT_TRUE (brushes->getBasicSettingsSet()->isLocked());
    BITMAPEDITORUSERPARAMS settings;
    settings.setFloat ("brushSizeInFinalImageSys", 99.0f);
    brushes->loadSettings (settings, nullptr, nullptr);
    // The size keeps its default of 10 while locked. The same settings are loaded again after
    // unlocking and give 99.
    EXPECT_FLOAT_EQ (brushes->getBasicSettingsSet()->getSize(), 10.0f);
    lockable->setLocked (false);
    brushes->loadSettings (settings, nullptr, nullptr);
    EXPECT_FLOAT_EQ (brushes->getBasicSettingsSet()->getSize(), 99.0f);
}
