// The document's alpha map: the automatic mask, kinds and enablement, the saved form with the
// undo-time mask file, copies and guards.

#include "document/DocumentAlphaMap.h"
#include "document/DocumentState.h"
#include "document/undo/UndoSnapshotFiles.h"
#include "model/FilterProperty.h"
#include "model/Property.h"
#include "tests/kit/RealRecorderSupport.h"
#include "tests/kit/ScriptedMacroRecorder.h"
#include "tests/kit/TestImages.h"
#include <gtest/gtest.h>

namespace quill::test
{
    namespace
    {
        // Takes the lowest byte of the 32-bit pixel as the grey, which holds because mask pixels
        // have equal colour channels: 0xff404040 gives 0x40, or 64.
        juce::uint8 grey (const XImage& image, int x, int y)   { return (juce::uint8) (image.getLine (y)[x] & 0xff); }

        /** Pixels of a row (or column) through the centre brighter than half. */
        int brightRun (const XImage& image, bool row)
        {
            // Counts every pixel above 128 on the centre line, with no check that they touch. A
            // value of exactly 128 does not count.
            int n = 0;
            const int count = row ? image.getWidth() : image.getHeight();
            for (int i = 0; i < count; ++i)
                n += grey (image, row ? i : image.getWidth() / 2, row ? image.getHeight() / 2 : i) > 128 ? 1 : 0;
            return n;
        }

        // Counts the notifications by kind, so that a test can tell one call from a repeated one
        // and a silent change from an announced one.
        struct Listener : AlphaMapListener
        {
            void alphaMapChanged (AlphaMap*) override           { ++changed; }
            void alphaMapPaintRequested (AlphaMap*) override    { ++paint; }
            void alphaMapResetToAutomatic (AlphaMap*) override  { ++reset; }
            int changed = 0, paint = 0, reset = 0;
        };
    }

    TEST (AlphaMap, AutomaticMaskByStrengthAndInvert)
    {
        // The centre lies inside the ellipse and the corner outside it. Strength sets how far the
        // outside darkens: 255 at strength 0, 127 at 50 (half of 255, rounded down) and 0 at 100.
        // Inverting swaps the two.
        struct Case { int strength; bool invert; juce::uint8 centre, corner; };
        const Case cases[] = {
            { 0,   false, 255, 255 },   // masks nothing
            { 100, false, 255, 0 },     // white ellipse on black
            { 100, true,  0,   255 },   // inverted
            { 50,  false, 255, 127 },
        };
        for (auto& c : cases)
        {
            XImage image (100, 100, true);
            DocumentAlphaMap::drawAutoMask (image, 100, 100, c.strength, 50.0f, 0, 0, 0, 0, 0, c.invert, nullptr);
            EXPECT_EQ (c.centre, grey (image, 50, 50)) << c.strength << " " << c.invert;
            EXPECT_EQ (c.corner, grey (image, 2, 2)) << c.strength << " " << c.invert;
        }
    }

    TEST (AlphaMap, TheBlurredEdgeIsDrawnOverTheMarginGrownArea)
    {
        // 200 x 100 at full size: the ellipse (rx about 49.5, ry 50) touches the top and bottom
        // edges; a blur of 30 % reaches 15 pixels, so the picture is drawn 16 pixels wider all round.
        XImage mask (200, 100, true);
        DocumentAlphaMap::drawAutoMask (mask, 200, 100, 100, 100.0f, 0, 0, 0, 0, 30, false, nullptr);
        const int margin = DocumentAlphaMap::autoMaskMargin (200, 100, 100.0f, 0, 30);
        EXPECT_EQ (margin, 16);

        // Where the ellipse meets the border the blur sees black beyond it: about half grey, as
        // the same edge is inside a larger picture (cut at the border, it would read much lighter).
        EXPECT_NEAR ((int) grey (mask, 100, 0), 128, 12);
        // The centre is 50 pixels from the nearest edge of the ellipse, beyond the 15 pixels the
        // blur reaches, so it stays fully white.
        EXPECT_EQ (grey (mask, 100, 50), 255);
    }

    TEST (AlphaMap, AspectRatioStretchesTheEllipse)
    {
        XImage round (200, 200, true), tall (200, 200, true), wide (200, 200, true);
        // The three calls differ only in the argument after the size: 0 keeps a circle on a square
        // picture, -100 squeezes it to an upright line and 100 to a flat one.
        DocumentAlphaMap::drawAutoMask (round, 200, 200, 100, 100.0f, 0, 0, 0, 0, 0, false, nullptr);
        DocumentAlphaMap::drawAutoMask (tall, 200, 200, 100, 100.0f, -100, 0, 0, 0, 0, false, nullptr);
        DocumentAlphaMap::drawAutoMask (wide, 200, 200, 100, 100.0f, 100, 0, 0, 0, 0, false, nullptr);

        // A circle is equally bright along both centre lines; 3 pixels are allowed for the
        // antialiased rim.
        EXPECT_NEAR (brightRun (round, true), brightRun (round, false), 3);
        EXPECT_GE (brightRun (tall, false), 150);   // a one-pixel-wide ellipse, antialiased
        EXPECT_LE (brightRun (tall, true), 3);
        EXPECT_GE (brightRun (wide, true), 150);
        EXPECT_LE (brightRun (wide, false), 3);
    }

    TEST (AlphaMap, KindsDecideEnablementActionsAndThePaintedImage)
    {
        auto map = DocumentAlphaMap::createMap();
        // Properties are addressed by index, so their number and order are part of the contract:
        // strength is 0 and invert is 7, the last.
        ASSERT_EQ (8, map->getNumProperties());
        EXPECT_EQ ("Mask strength", map->getProperty (0)->getName());
        EXPECT_EQ ("Invert", map->getProperty (7)->getName());

        // A new map does not start as an automatic one: strength is disabled until setSourceKind
        // makes it automatic, while invert can be used from the start.
        EXPECT_FALSE (map->isPropertyEnabled (DocumentAlphaMap::strength));
        EXPECT_TRUE (map->isPropertyEnabled (DocumentAlphaMap::invert));
        map->setSourceKind (AlphaMap::automatic);
        for (int i = 0; i < DocumentAlphaMap::numProperties; ++i)
            EXPECT_TRUE (map->isPropertyEnabled (i));
        EXPECT_TRUE (map->isUnchangedAutoMask());
        EXPECT_EQ (juce::StringArray ({ "Paint mask" }), map->getActionNames());

        // Setting a painted mask also switches the kind, which disables the automatic settings
        // again and adds a second action, the way back to the automatic mask.
        map->setPaintedMask (makeFilledImage (4, 4, 0xffffffff));
        EXPECT_EQ (AlphaMap::paintedImage, map->getSourceKind());
        EXPECT_FALSE (map->isPropertyEnabled (DocumentAlphaMap::blur));
        EXPECT_EQ (2, map->getActionNames().size());

        Listener listener;
        map->addListener (&listener);
        // The same listener is added twice on purpose: the single reset counted below shows that
        // it is still told only once.
        map->addListener (&listener);
        map->resetToAutoMask();
        EXPECT_EQ (nullptr, map->getPaintedMask());
        EXPECT_EQ (AlphaMap::automatic, map->getSourceKind());
        EXPECT_EQ (1, listener.reset);

        // A mask image is put in first so that the strength change has something to drop: a
        // picture made with the old strength would no longer fit the settings.
        map->setMaskImage (makeFilledImage (4, 4, 0xffffffff));
        map->setMaskStrength (40);
        EXPECT_EQ (nullptr, map->getImage()) << "a property change drops the mask image";
        EXPECT_EQ (1, listener.changed);
        EXPECT_FALSE (map->isUnchangedAutoMask());
        // With false as the second argument the value changes without a notification, so the count
        // stays at 1 from the strength change.
        map->setInverted (true, false);
        EXPECT_EQ (1, listener.changed);
        EXPECT_TRUE (map->isInverted());
        // The listener is declared after the map and so is destroyed before it; it must be removed
        // first or the map would keep a pointer to a dead object.
        map->removeListener (&listener);
    }

    TEST (AlphaMap, LoadingSetsTheEnablementOfTheKindRead)
    {
        // Writes one digit per property in index order, so "00000001" means that only invert,
        // index 7, is enabled. Comparing whole strings checks all properties at once.
        auto enablement = [] (DocumentAlphaMap& map)
        {
            juce::String bits;
            for (int i = 0; i < DocumentAlphaMap::numProperties; ++i)
                bits << (map.isPropertyEnabled (i) ? "1" : "0");
            return bits;
        };

        struct Case { const char* source; int kind; };
        const Case cases[] = {
            { "0", AlphaMap::notMasked }, { "1", AlphaMap::paintedOverAuto }, { "2", AlphaMap::automatic },
            { "3", AlphaMap::paintedImage }, { nullptr, AlphaMap::paintedOverAuto },   // no "source": painted
        };

        for (auto& c : cases)
        {
            SCOPED_TRACE (c.source != nullptr ? c.source : "none");
            // The reference is a map whose kind was set by a direct call. Loading the same kind
            // from XML must lead to the same enablement.
            auto atRunTime = DocumentAlphaMap::createMap();
            atRunTime->setSourceKind (c.kind);

            juce::XmlElement e ("alphaMap");
            if (c.source != nullptr)
                e.setAttribute ("source", c.source);

            // Loaded over a map whose enablement is the opposite of the kind's.
            for (int before : { AlphaMap::automatic, AlphaMap::paintedOverAuto })
            {
                // A new map for each pass keeps the starting enablement known; with a reused one,
                // the result of the first load would leak into the second.
                auto loaded = DocumentAlphaMap::createMap();
                loaded->setSourceKind (before);
                ASSERT_EQ (0, loaded->loadFromXml (&e));
                EXPECT_EQ (c.kind, loaded->getSourceKind());
                EXPECT_EQ (enablement (*atRunTime), enablement (*loaded));
            }
        }

        // A painting update stores its picture with the kind alone; the enablement stays.
        auto map = DocumentAlphaMap::createMap();
        map->setSourceKind (AlphaMap::paintedOverAuto);
        // The kind becomes automatic here, but the enablement still is that of the painted kind
        // set just before. setSourceKind would have enabled all eight properties.
        map->setMaskImageAndKind (makeFilledImage (4, 4, 0xffffffff), AlphaMap::automatic);
        EXPECT_EQ ("00000001", enablement (*map));
    }

    TEST (AlphaMap, PropertyPageButtonsPaintAndReset)
    {
        // Counts how often an action asks the property page to refresh, which is expected only
        // when the action changed the kind.
        struct Observer : IFilterActionObserver
        {
            void actionPerformed (GenericFilter*) override            { ++refreshes; }
            void outputPinChanged (GenericFilter*, OutputPin*) override {}
            int refreshes = 0;
        };

        /** Paints as the result filter does: the map becomes a painted one. */
        struct Painter : Listener
        {
            // The base call keeps the count. The kind is then changed inside the notification, so
            // performAction can see the change once its listeners have been told.
            void alphaMapPaintRequested (AlphaMap* m) override   { Listener::alphaMapPaintRequested (m); m->setSourceKind (AlphaMap::paintedOverAuto); }
        };

        auto map = DocumentAlphaMap::createMap();
        map->setSourceKind (AlphaMap::automatic);
        // The page receives an action interface and casts back from it, so both must lead to the
        // same object.
        EXPECT_EQ (map.get(), dynamic_cast<DocumentAlphaMap*> (map->asFilterAction())) << "what the property page asks";

        struct Button { const char* name; const char* caption; int flags; };
        // The action name and the button caption differ in their capitals; lookups use the name,
        // and the caption is only for show.
        for (auto b : { Button { "Paint mask", "Paint Mask", 6 }, Button { "Reset to auto-mask", "Reset to Auto-Mask", 0 } })
        {
            juce::String caption;
            // The starting values differ from the expected ones (width 100, position -1, flags 6
            // or 0), so an output that is not filled in makes the test fail.
            int width = 0, position = 0, flags = -1;
            IFilterActionHandler* handler = nullptr;
            ASSERT_TRUE (map->getActionButton (b.name, caption, width, position, flags, handler)) << b.name;
            EXPECT_EQ (b.caption, caption);
            EXPECT_EQ (100, width);
            EXPECT_EQ (-1, position);
            EXPECT_EQ (b.flags, flags);
            EXPECT_EQ (map.get(), dynamic_cast<DocumentAlphaMap*> (handler));
        }
        juce::String caption;
        int width = 0, position = 0, flags = 0;
        IFilterActionHandler* handler = nullptr;
        // "Invert" is a property and not an action, so the map offers no button for it.
        EXPECT_FALSE (map->getActionButton ("Invert", caption, width, position, flags, handler));

        Painter painter;
        Observer observer;
        map->addListener (&painter);
        juce::StringArray names;
        map->listActions (names);
        EXPECT_EQ (juce::StringArray ({ "Paint mask" }), names);

        ASSERT_TRUE (map->performAction ("Paint mask", 0, &observer));
        EXPECT_EQ (1, painter.paint);
        EXPECT_EQ (1, observer.refreshes) << "the kind changed: the page refreshes";
        ASSERT_TRUE (map->performAction ("Paint mask", 0, &observer));
        EXPECT_EQ (1, observer.refreshes) << "painted already: nothing to refresh";

        names.clear();
        map->listActions (names);
        EXPECT_EQ (juce::StringArray ({ "Paint mask", "Reset to auto-mask" }), names);
        // The reset takes the map from painted to automatic, which is a change of kind, so the
        // refresh count goes from 1 to 2.
        ASSERT_TRUE (map->performAction ("Reset to auto-mask", 0, &observer));
        EXPECT_EQ (AlphaMap::automatic, map->getSourceKind());
        EXPECT_TRUE (map->isPropertyEnabled (DocumentAlphaMap::blur));
        EXPECT_EQ (1, painter.reset);
        EXPECT_EQ (2, observer.refreshes);
        // A name the map does not know is answered with false, so the caller can tell that nothing
        // was done.
        EXPECT_FALSE (map->performAction ("Remove", 0, &observer));
        map->removeListener (&painter);
    }

    TEST (AlphaMap, SavedFormAndTheUndoMaskFile)
    {
        auto map = DocumentAlphaMap::createMap();
        // The odd size of 5 x 3 and the grey 0x40 make the picture easy to recognise after a copy
        // or a reload.
        map->setPaintedMask (makeFilledImage (5, 3, 0xff404040));
        map->setMaskStrength (30);

        {   // a project file carries the image inline
            juce::XmlElement e ("alphaMap");
            ASSERT_EQ (0, map->saveToXml (&e));
            EXPECT_NE (nullptr, e.getChildByName ("alphamapimage"));
            EXPECT_EQ (juce::String (map->getCreationTime().toMilliseconds()), e.getStringAttribute ("creationtime"));

            auto copy = cloneAlphaMap (map.get());
            ASSERT_NE (nullptr, copy);
            // The copy is an object of its own and needs its own id, since side files are found by
            // that id. The creation time describes the mask and is carried over.
            EXPECT_NE (map->getGlobalId(), copy->getGlobalId());
            EXPECT_EQ (30, copy->getMaskStrength());
            ASSERT_NE (nullptr, copy->getPaintedMask());
            EXPECT_EQ (5, copy->getPaintedMask()->getWidth());
            EXPECT_EQ (map->getCreationTime(), dynamic_cast<DocumentAlphaMap*> (copy.get())->getCreationTime());
        }

        // A default Uuid is a new random one, so the files of this snapshot cannot be mixed up
        // with those of another.
        const juce::Uuid snapshot;
        juce::XmlElement e ("alphaMap");
        {   // an undo snapshot writes it to the mask file instead
            // Saving goes to side files only while this guard lives. The inner scope ends it
            // before the checks, so that later saves are inline again.
            const SnapshotState::Writing writing (snapshot);
            ASSERT_EQ (0, map->saveToXml (&e));
        }
        EXPECT_EQ (nullptr, e.getChildByName ("alphamapimage"));
        // The file is found by the snapshot, the id of the map and the extension together.
        const auto file = UndoSnapshotFiles::getSideFile (snapshot, map->getGlobalId(), "bin");
        EXPECT_TRUE (file.existsAsFile());

        auto restored = DocumentAlphaMap::createMap();
        // The restored map must take over the id first. With the new id it was created with, it
        // would look for a file that was never written.
        restored->setGlobalId (map->getGlobalId());
        {
            const SnapshotState::Restoring restoring (snapshot);
            ASSERT_EQ (0, restored->loadFromXml (&e));
        }
        ASSERT_NE (nullptr, restored->getPaintedMask());
        // The pixel is compared as a whole, so the opaque alpha must survive the mask file as well
        // as the grey.
        EXPECT_EQ (0xff404040u, restored->getPaintedMask()->getLine (0)[0]);
        UndoSnapshotFiles::deleteFilesOf (snapshot);
        EXPECT_FALSE (file.existsAsFile());
    }

    TEST (AlphaMap, CreationTimeReadsBothForms)
    {
        auto map = DocumentAlphaMap::createMap();
        juce::XmlElement e ("alphaMap");
        // Plain milliseconds have to come back exactly, down to the last 123.
        e.setAttribute ("creationtime", "1767225600123");
        map->loadFromXml (&e);
        EXPECT_EQ (1767225600123, map->getCreationTime().toMilliseconds());
        // The exponent form has fewer digits: 1.76722560e+12 is 1767225600000, so the 123
        // milliseconds of the first form are not in it. Read as a plain integer it would stop at
        // the point and give 1.
        e.setAttribute ("creationtime", "1.76722560e+12");
        map->loadFromXml (&e);
        EXPECT_EQ (1767225600000, map->getCreationTime().toMilliseconds());
        e.removeAttribute ("source");
        map->loadFromXml (&e);
        EXPECT_EQ (AlphaMap::paintedOverAuto, map->getSourceKind());
    }

    TEST (AlphaMap, CopyAndSerialiseGuardsRestoreTheirFlag)
    {
        auto map = DocumentAlphaMap::createMap();
        {
            const DisableAlphamapCopying noCopy;
            EXPECT_FALSE (map->canCopy());
            {
                const DisableAlphamapSerializing noSave;
                EXPECT_FALSE (map->canSerialize());
                // This guard finds copying switched off already and must leave it off when it
                // ends. Switching it on instead would allow copies while the outer guard is still
                // alive.
                const DisableAlphamapCopying nested;
            }
            EXPECT_TRUE (map->canSerialize());
            EXPECT_FALSE (map->canCopy()) << "a nested guard restores the flag it found";
        }
        EXPECT_TRUE (map->canCopy());
        // cloneObject returns the very same map, unlike cloneAlphaMap, which builds a second one
        // with its own id.
        EXPECT_EQ (map.get(), map->cloneObject().get()) << "a property copy shares the map";
    }

    namespace
    {
        using ScriptedRecorder = ScriptedMacroRecorder;
        using ScriptedSettings = ScriptedRecallProps;

        // Runs the test body once per recorder kind. real() selects the steps that differ: which
        // recorder is built and how a damaged recording is made.
        struct AlphaMapRecordingTest : ::testing::TestWithParam<RecorderKind>
        {
            bool real() const  { return GetParam() == RecorderKind::real; }
            RealRecorderScope realRecorders;
        };
    }

    TEST_P (AlphaMapRecordingTest, RecordedPaintingAndToolSettingsTravelWithTheMap)
    {
        {   // Without the painting editor nothing is recorded and no settings are read.
            // This block must come before the factories are installed below, as a map made after
            // that gets a recorder.
            auto bare = DocumentAlphaMap::createMap();
            EXPECT_EQ (nullptr, bare->getMacroRecorder());
            EXPECT_FALSE (bare->hasPaintMacro());
            juce::XmlElement e ("alphaMap");
            e.createNewChildElement ("recallinfo")->setAttribute ("tool", "Brush");
            // Tool settings that no one can read are skipped without an error, so a document with
            // a painted mask still loads.
            EXPECT_EQ (0, bare->loadFromXml (&e));
            EXPECT_EQ (nullptr, bare->getPaintParams());
        }

        // The factory lambda captures this by reference and copies it into each recorder it makes,
        // so a later change affects new recorders and not existing ones.
        int recorderFailure = 0;
        const IMacroRecorder::Factory::Scoped recorders (std::function<std::unique_ptr<IMacroRecorder>()> ([&]() -> std::unique_ptr<IMacroRecorder>
        {
            if (real())
                return std::make_unique<MacroRecorderImpl>();
            auto r = std::make_unique<ScriptedRecorder>();
            r->failWith = recorderFailure;
            // The scripted replay fills the picture with opaque white, so an alpha of 255
            // afterwards proves that it ran on this picture.
            r->paint = [] (XImage& image, int, int) { fillImage (image, juce::Colour (0xffffffff), nullptr); };
            return std::unique_ptr<IMacroRecorder> (std::move (r));
        }));
        const RecallProps::Factory::Scoped settings (std::function<RecallProps::Ptr()> ([] { return RecallProps::Ptr (new ScriptedSettings()); }));

        auto map = DocumentAlphaMap::createMap();
        ASSERT_NE (nullptr, map->getMacroRecorder());
        // Null for the real recorder, which keeps no list of replays; the checks on that list are
        // therefore skipped for it, and the pixels serve both kinds.
        auto* scripted = dynamic_cast<ScriptedRecorder*> (map->getMacroRecorder());
        XImage picture (6, 4, true);
        map->replayPaintMacro (picture, 6, 4, nullptr);
        if (scripted != nullptr)
            EXPECT_TRUE (scripted->played.isEmpty()) << "an empty recording is not replayed";
        EXPECT_EQ (picture.getPixelAt (0, 0).getAlpha(), 0);

        // Three strokes are recorded but replayed in one go, so the scripted recorder lists a
        // single entry, "6x4 playing".
        for (int i = 0; i < 3; ++i)
            recordStroke (*map->getMacroRecorder());
        EXPECT_TRUE (map->hasPaintMacro());
        map->replayPaintMacro (picture, 6, 4, nullptr);
        if (scripted != nullptr)
            EXPECT_EQ (juce::StringArray ({ "6x4 playing" }), scripted->played);
        EXPECT_EQ (picture.getPixelAt (0, 0).getAlpha(), 255) << "the replay painted";
        // The playing state must end with the replay and not stay set on the recorder.
        EXPECT_FALSE (map->getMacroRecorder()->isPlaying());

        auto* tools = new ScriptedSettings();
        tools->tool = "Brush";
        map->setRecallProps (tools);
        juce::XmlElement e ("alphaMap");
        ASSERT_EQ (0, map->saveToXml (&e));
        ASSERT_NE (nullptr, e.getFirstChildElement());
        // The recording is expected as the first child, ahead of the tool settings.
        EXPECT_EQ ("macro", e.getFirstChildElement()->getTagName());
        ASSERT_NE (nullptr, e.getChildByName ("recallinfo"));

        auto copy = cloneAlphaMap (map.get());
        ASSERT_NE (nullptr, copy);
        // All three strokes must reach the recorder of the copy, which is an object separate from
        // that of the original.
        EXPECT_EQ (3, strokesOf (*copy->getMacroRecorder()));
        ASSERT_NE (nullptr, copy->getPaintParams());
        EXPECT_EQ ("Brush", dynamic_cast<ScriptedSettings*> (copy->getPaintParams())->tool);

        // Settings that do not read are dropped; a recording that does not read fails the load.
        e.getChildByName ("recallinfo")->removeAttribute ("tool");
        auto reread = DocumentAlphaMap::createMap();
        EXPECT_EQ (0, reread->loadFromXml (&e));
        EXPECT_EQ (nullptr, reread->getPaintParams());
        // Recorders made from here on fail with 16. The real one does not see this number, so its
        // recording text is damaged below instead. For both, the recorder's error code must come
        // out of loadFromXml unchanged.
        recorderFailure = 16;
        juce::XmlElement damaged (e);
        if (real())
            damaged.getChildByName ("macro")->getFirstChildElement()->setText ("99999999.AB");
        EXPECT_EQ (16, DocumentAlphaMap::createMap()->loadFromXml (&damaged));
        // Back to success, or the map restored from the snapshot below would get a failing
        // recorder too.
        recorderFailure = 0;

        // An undo snapshot keeps the recording in its side file, deleted with the step.
        const juce::Uuid snapshot;
        juce::XmlElement s ("alphaMap");
        {
            const SnapshotState::Writing writing (snapshot);
            ASSERT_EQ (0, map->saveToXml (&s));
        }
        const auto file = UndoSnapshotFiles::getSideFile (snapshot, map->getGlobalId(), "painting");
        EXPECT_TRUE (file.existsAsFile());
        // The macro element stays in the XML as a marker but holds neither strokes nor text, so
        // the recording exists only in the side file.
        EXPECT_FALSE (s.getChildByName ("macro")->hasAttribute ("strokes"));
        EXPECT_TRUE (s.getChildByName ("macro")->getAllSubText().isEmpty());
        auto restored = DocumentAlphaMap::createMap();
        // As with the mask file, the side file is looked up by the map's id, so the id is set
        // before loading.
        restored->setGlobalId (map->getGlobalId());
        {
            const SnapshotState::Restoring restoring (snapshot);
            ASSERT_EQ (0, restored->loadFromXml (&s));
        }
        // The element itself was empty, so three strokes here can only have come from the side
        // file.
        EXPECT_EQ (3, strokesOf (*restored->getMacroRecorder()));
        UndoSnapshotFiles::deleteFilesOf (snapshot);
        EXPECT_FALSE (file.existsAsFile());
    }

    INSTANTIATE_TEST_SUITE_P (Recorders, AlphaMapRecordingTest, ::testing::Values (RecorderKind::scripted, RecorderKind::real), recorderKindName);
}
