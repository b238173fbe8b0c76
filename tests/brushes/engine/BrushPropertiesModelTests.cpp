#include "ToolPropertyTestSupport.h"
#include "foundation/XPalette.h"
#include "ui/editor/ProperySetItf.h"

using namespace quill;
using namespace quill::test;

namespace
{
    // The 34 lines a new model with no editor attached writes, in saving order; the tests rely on
    // positions, such as 3 for baseAngle and 4 for cloningMode. The palette line holds only the
    // length of its text, so a listing can't tell apart two palettes whose texts are equally long.
    const char* const defaultSave[] = {
        "float brushSizeInFinalImageSys 10", "float transparency 1", "int angleType 1", "float baseAngle 0",
        "int cloningMode 9", "float minSize 0", "float maxSize 2500", "bool smooth false", "float currMass 0.1",
        "float currDrag 0.9", "double initWidth 1.5", "bool fixedAngle true", "bool extendToMouse false",
        "float spacing 0.3", "float anglejitter 0", "float sizejitter 0", "float scatter 0", "float huejitter 0",
        "float saturationjitter 0", "float brightnessjitter 0", "float opacityjitter 0", "float roundness 0",
        "bool usepalette false", "int numpalettecolors 5", "int palettesource 1", "string palette <96 characters>",
        "bool brush.eraser false", "int brush.blendingmode 25", "bool brush.pickdiratscatterpos false",
        "bool brush.paintatscattermousepos false", "int brushselection.type 0", "string brushselection.item \"\"",
        "string brushselection.category \"\"", "colour brushcolor ff000000"
    };

    // Saves into a new recorder each time, so a listing never holds lines of an earlier save.
    // Captions are collected only when an array is passed.
    juce::StringArray saveListing (BrushPropertiesModel& model, juce::StringPairArray* captions = nullptr)
    {
        RecordingPropertySet settings;
        model.saveSettings (settings, 0, captions);
        return settings.writes;
    }
}

TEST (BrushPropertiesModel, SavesItsKeyTableInOrder)
{
    BrushPropertiesModel::Ptr model (new BrushPropertiesModel ("Brush", {}));
    juce::StringPairArray captions;
    EXPECT_EQ (saveListing (*model, &captions), juce::StringArray (defaultSave, juce::numElementsInArray (defaultSave)));
    // Fewer captions than keys: 34 keys are written but 26 have a caption, and minSize is one of
    // the 8 without.
    EXPECT_EQ (captions.size(), 26);
    EXPECT_EQ (captions["brushSizeInFinalImageSys"], "Brush Size");
    EXPECT_EQ (captions["cloningMode"], "Cloning Mode");
    EXPECT_EQ (captions["brush.eraser"], "Eraser Mode");
    EXPECT_FALSE (captions.containsKey ("minSize"));

    // Cloning adds its three keys after the mode; angles are saved in radians.
    model->setCloneMode (11);
    // Set after the mode is switched to 11, the mode whose saved listing includes these values;
    // they take positions 5 to 7 and push minSize from 5 to 8.
    model->getCloneModeSet()->setSaturation (-20);
    model->getCloneModeSet()->setCloningSource (2);
    model->setBaseAngle (juce::MathConstants<float>::halfPi);
    auto listing = saveListing (*model);
    EXPECT_EQ (listing[3], "float baseAngle " + juce::String (juce::MathConstants<float>::halfPi));
    EXPECT_EQ (listing[4], "int cloningMode 11");
    EXPECT_EQ (listing[5], "int saturation -20");
    EXPECT_EQ (listing[6], "int cloningsource 2");
    EXPECT_EQ (listing[7], "int contrast 0");

    // The same keys reach the settings store's form.
    juce::PropertySet store;
    ProperySetItf storeSet (store);
    model->setCloneMode (9);
    model->saveSettings (storeSet, 0, nullptr);
    // Going back to mode 9 drops the three cloning keys, so the count is 34 again. An equal count
    // also shows that no two keys collide in the store, which keeps one value per key.
    EXPECT_EQ (store.getAllProperties().size(), juce::numElementsInArray (defaultSave));
    EXPECT_EQ (store.getValue ("transparency"), "1");
    EXPECT_EQ (store.getValue ("initWidth"), "1.5");
    EXPECT_EQ (store.getValue ("fixedAngle"), "1");
    EXPECT_EQ (store.getValue ("brush.blendingmode"), "25");
    // Read back through the adapter and compared as a float, so the check does not depend on how
    // 0.3 is spelled in the store.
    EXPECT_FLOAT_EQ (storeSet.getFloat ("spacing", 0), 0.3f);
    EXPECT_FALSE (store.containsKey ("saturation"));
}

TEST (BrushPropertiesModel, LoadsKeysRespectingLocksAndTheBrushLock)
{
    BrushPropertiesModel::Ptr source (new BrushPropertiesModel ("Brush", {}));
    source->setOpacityAndSize (0.4f, 33.0f);
    source->setAngleType (0);
    source->setBaseAngle (1.0f);
    source->setCloneMode (10);
    source->getCloneModeSet()->setContrast (300);
    source->getDynamicsSet()->setSpacingFraction (0.75f);
    source->getDynamicsSet()->setScatterFraction (2.0f);
    source->getColorDynamicsSet()->setHueJitterFraction (0.5f);
    source->getBasicSettingsSet()->setRoundnessFraction (0.5f);
    source->getBasicSettingsSet()->setBlendingMode (29);
    source->setEraser (true);
    BrushEditorStandIn sourceEditor;
    // Attached before saving, because type, item, category and colour come from the editor;
    // without one the defaults would be saved, as in the table above.
    source->addBrushListener (&sourceEditor);
    BITMAPEDITORUSERPARAMS saved;
    source->saveSettings (saved, 0, nullptr);
    const auto savedListing = saveListing (*source);

    // Save, load into a fresh model, save: the same listing.
    {
        BrushPropertiesModel::Ptr fresh (new BrushPropertiesModel ("Brush", {}));
        BrushEditorStandIn editor;
        // The editor starts out different from the saved brush, so the colour and type seen below
        // can only have come from the load.
        editor.colour = juce::Colours::white;
        editor.type = 0;
        editor.category = editor.item = {};
        ModelRecorder recorder;
        fresh->addBrushListener (&editor);
        fresh->addListener (&recorder);
        fresh->loadSettings (saved, nullptr, nullptr);
        EXPECT_EQ (editor.colour, juce::Colour (0xff112233));
        // The start and end calls must enclose everything else the editor is told during a load.
        EXPECT_EQ (editor.events[0], "load started");
        EXPECT_EQ (editor.events.strings.getLast(), "load ended");
        EXPECT_TRUE (editor.events.contains ("type 2"));
        EXPECT_TRUE (recorder.events.contains ("brush 2 Ink/Pen"));
        editor.type = 2; editor.category = "Ink"; editor.item = "Pen";
        EXPECT_EQ (saveListing (*fresh), savedListing);
    }

    // The same through the settings store's form.
    {
        juce::PropertySet store;
        ProperySetItf storeSet (store);
        source->saveSettings (storeSet, 0, nullptr);
        BrushPropertiesModel::Ptr fresh (new BrushPropertiesModel ("Brush", {}));
        BrushEditorStandIn editor;
        fresh->addBrushListener (&editor);
        fresh->loadSettings (storeSet, nullptr, nullptr);
        EXPECT_EQ (saveListing (*fresh), savedListing);
    }

    // Locked groups keep every value; "lockbrush" keeps the brush and its colour.
    {
        BrushPropertiesModel::Ptr fresh (new BrushPropertiesModel ("Brush", {}));
        BrushEditorStandIn editor;
        editor.colour = juce::Colours::white;
        ModelRecorder recorder;
        fresh->addBrushListener (&editor);
        fresh->addListener (&recorder);
        // Taken with the white editor attached, so the colour line also has to stay the same after
        // the load.
        const auto before = saveListing (*fresh);
        fresh->getBasicSettingsSet()->setLocked (true);
        fresh->getAngleSet()->setLocked (true);
        fresh->getCloneModeSet()->setLocked (true);
        fresh->getDynamicsSet()->setLocked (true);
        fresh->getColorDynamicsSet()->setLocked (true);
        BITMAPEDITORUSERPARAMS locked;
        // Works on a copy, since the lockbrush key must not get into the saved settings that the
        // next block loads again.
        locked.assignFrom (saved);
        locked.setBool ("lockbrush", true);
        fresh->loadSettings (locked, nullptr, nullptr);
        EXPECT_EQ (editor.colour, juce::Colours::white);
        // The whole event list is compared: a locked group may not even announce a change, and no
        // brush selection may be reported.
        EXPECT_EQ (recorder.events, juce::StringArray ("property Eraser"));
        auto after = saveListing (*fresh);
        // Only the eraser (the brush type group is not locked) and nothing else moved.
        int differing = 0;
        // Compares by position, which works because the clone mode stays at 9 and adds no keys.
        // The eraser is entry 26, false before the load and true after it.
        for (int i = 0; i < before.size(); ++i)
            if (before[i] != after[i])
                EXPECT_EQ (after[i], "bool brush.eraser true") << ++differing;
        EXPECT_EQ (before.size(), after.size());
    }

    // The cloning lock of the model leaves the clone group alone too.
    {
        BrushPropertiesModel::Ptr fresh (new BrushPropertiesModel ("Brush", {}));
        fresh->setCloningLocked (true);
        fresh->loadSettings (saved, nullptr, nullptr);
        // The saved mode is 10, so 9 shows that the default was kept.
        EXPECT_EQ (fresh->getCloneModeSet()->getCloneMode(), 9);
        // The scatter shows that the other groups were still loaded: the saved fraction 2.0 reads
        // as 200 in the property's own percent scale.
        EXPECT_FLOAT_EQ (fresh->getDynamicsSet()->getFloat ("Scatter"), 200.0f);
    }
}

TEST (BrushPropertiesModel, LoadEdgeCases)
{
    // One row of the table: settings fills an empty parameter set, and check looks at the model
    // and the remaining events after the load. Neither selection row writes a type, so a missing
    // type counts as 0.
    struct Case { const char* what; std::function<void (BITMAPEDITORUSERPARAMS&)> settings; std::function<void (BrushPropertiesModel&, ModelRecorder&)> check; };
    const Case cases[] = {
        { "a type-0 selection needs both texts", [] (auto& s) { s.setString ("brushselection.item", "Pen"); },
          [] (auto&, auto& r) { EXPECT_TRUE (r.events.isEmpty()); } },
        { "a type-0 selection with both texts is reported", [] (auto& s) { s.setString ("brushselection.item", "Pen"); s.setString ("brushselection.category", "Ink"); },
          [] (auto&, auto& r) { EXPECT_EQ (r.events, juce::StringArray ("brush 0 Ink/Pen")); } },
        { "the converter maps the size", [] (auto& s) { s.setFloat ("brushSizeInFinalImageSys", 40.0f); },
          [] (auto& m, auto&) { EXPECT_FLOAT_EQ (m.getBasicSettingsSet()->getSize(), 20.0f); } },
        { "a different palette text is set", [] (auto& s) {
              s.setBool ("usepalette", true);
              s.setInt ("palettesource", 0);
              // Differs from the new model's own palette text, so the colours must come from this
              // text and not from an image.
              s.setString ("palette", XPalette::createFromColours ({ juce::Colours::red, juce::Colours::blue })->createXmlText()); },
          [] (auto& m, auto&) {
              EXPECT_EQ (m.getColorDynamicsSet()->getPaletteCopy()->getColours(), juce::Array<juce::Colour> ({ juce::Colours::red, juce::Colours::blue }));
              EXPECT_EQ (m.getColorDynamicsSet()->getPaletteSource(), 0); } },
        { "a blending mode no item has reads 0", [] (auto& s) { s.setInt ("brush.blendingmode", 3); },
          [] (auto& m, auto&) { EXPECT_EQ (m.getBasicSettingsSet()->getBlendingMode(), 0); } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        BrushPropertiesModel::Ptr model (new BrushPropertiesModel ("Brush", {}));
        ModelRecorder recorder;
        BITMAPEDITORUSERPARAMS settings;
        c.settings (settings);
        model->addListener (&recorder);
        // Halves brush sizes, so a saved 40 loads as 20. It is passed for every row, also for
        // those that set no size.
        BrushSizeConverter halve (100, 100, 200, 400);
        model->loadSettings (settings, nullptr, &halve);
        // Takes out property events that a load can send besides the brush selection, so that the
        // selection rows can compare the whole list. Without this, the row expecting no events
        // could fail on an unrelated property.
        recorder.events.removeString ("property Color Dynamics Use Palette");
        recorder.events.removeString ("property Color Dynamics Palette");
        recorder.events.removeString ("property Palette Source");
        recorder.events.removeString ("property Blending Mode");
        recorder.events.removeString ("property Clone Mode Cloning Source");
        recorder.events.removeString ("property Size");
        c.check (*model, recorder);
    }
}

TEST (BrushPropertiesModel, AnEqualPaletteTextRefreshesFromTheCloningStateSource)
{
    // State 0 should take the palette from image 1 and state 1 from image 2; the two images share
    // no colours.
    for (int cloningState : { 0, 1 })
    {
        BrushPropertiesModel::Ptr model (new BrushPropertiesModel ("Brush", {}));
        BrushEditorStandIn editor;
        editor.cloningState = cloningState;
        model->addBrushListener (&editor);
        ImageSourceStandIn images;
        images.addStripes (1, { juce::Colour (0xffff0000), juce::Colour (0xff00ff00) }, 10, 10);
        images.addStripes (2, { juce::Colour (0xff0000ff), juce::Colour (0xffffff00) }, 10, 10);
        model->setImageSource (&images);

        BITMAPEDITORUSERPARAMS settings;
        settings.setBool ("usepalette", true);
        settings.setInt ("numpalettecolors", 5);
        settings.setInt ("palettesource", 3);
        // Uses the model's current text on purpose: an equal text carries no new colours, so the
        // load has to refresh the palette from the image source instead.
        settings.setString ("palette", model->getColorDynamicsSet()->getPaletteText());
        // Forgets requests made while the model was set up, so that those counted below come from
        // the load.
        images.requests.clear();
        model->loadSettings (settings, nullptr, nullptr);
        ASSERT_FALSE (images.requests.isEmpty());
        EXPECT_EQ (images.requests.getLast(), cloningState == 1 ? 2 : 1);
        // Only a non-empty palette is required; how many colours two stripes give when five are
        // asked for is left open.
        EXPECT_GE (model->getColorDynamicsSet()->getPaletteCopy()->getColours().size(), 1);
    }
}

TEST (BrushPropertiesModel, VisibleGroupsFollowTheBrushType)
{
    BrushPropertiesModel::Ptr model (new BrushPropertiesModel ("Brush", {}));
    juce::Array<HasProperties*> sets;
    model->getVisiblePropertySets (sets);
    EXPECT_EQ (titlesOf (sets), juce::StringArray ("Brush Type", "Basic settings", "Brush Dynamics", "Mouse Path Smoothing", "Clone Mode"));
    // The type also narrows a group from inside: Brush Dynamics lists three properties for the
    // initial type, but six for types 2 and 4 below.
    EXPECT_EQ (listedNames (*model->getDynamicsSet()),
               juce::StringArray ("Scatter", "Pick Stroke Direction", "Always Paint at the Mouse Position"));

    for (int type : { 2, 4 })
    {
        model->setBrushType (type);
        // Emptied before each query, so that groups from the previous type cannot appear in the
        // comparison.
        sets.clear();
        model->getVisiblePropertySets (sets);
        EXPECT_EQ (titlesOf (sets), juce::StringArray ("Brush Type", "Basic settings", "Brush Angle", "Brush Dynamics", "Color Dynamics", "Clone Mode"));
        EXPECT_EQ (listedNames (*model->getDynamicsSet()).size(), 6);
    }

    sets.clear();
    model->getJitterGroups (sets);
    EXPECT_EQ (titlesOf (sets), juce::StringArray ("Brush Dynamics", "Color Dynamics"));
    EXPECT_TRUE (model->hasBrushGroups());
    // The model has no separate brush lock here: locking the brush type group is what makes it
    // report the brush as locked.
    model->getBrushTypeSet()->setLocked (true);
    EXPECT_TRUE (model->isBrushLocked());

    // The size range: limits, value, then the groups changed.
    ModelRecorder recorder;
    // Attached only now, so the type changes above leave no events in the exact list compared at
    // the end.
    model->addListener (&recorder);
    // The new value 50 lies within the new limits 2 to 80, so it is kept unclamped. The call must
    // send one Size event followed by one groups event, not one for each limit.
    model->setSizeRange (2.0f, 80.0f, 50.0f);
    auto* size = model->getBasicSettingsSet()->getSizeProperty()->asFloatProperty();
    EXPECT_FLOAT_EQ (size->getMinimum(), 2.0f);
    EXPECT_FLOAT_EQ (size->getMaximum(), 80.0f);
    EXPECT_FLOAT_EQ (size->getValue(), 50.0f);
    EXPECT_EQ (recorder.events, juce::StringArray ("property Size", "groups"));
}
