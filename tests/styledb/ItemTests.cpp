/*
 * Tests the item classes of the style database one by one: styles, built-in filters and presets.
 * The first half covers plain data, that is, writing to XML and back, permitted operations and
 * updating from a shipped item with its log lines. The second half covers what a style fetches
 * from its file on demand: graph, pin masks, identifier and thumbnail. The last two tests follow a
 * thumbnail request from its creation to delivery, cancelling or being dropped, and check which
 * listener calls result.
 */
#include "tests/styledb/StyleDBTestSupport.h"
#include "styledb/StyleDBOperation.h"

namespace quill::test
{
    TEST_F (StyleDBTest, EachItemClassWritesItsAttributesInOrderAndReadsThemBack)
    {
        const juce::Uuid id ("00112233445566778899aabbccddeeff");

        StyleDBGraphicsStyle style ("Ink", "Ink.style", id);
        StyleDBBuiltInFilter builtIn ("Blur");
        builtIn.setFilterType (7);
        builtIn.setVersion (1, 2);
        StyleDBPreset preset;
        preset.setFileName ("Ink_soft.preset");

        // The expected attribute names are joined by spaces, so one comparison covers the set of
        // names as well as their order.
        struct Case { StyleDBItem* item; const char* order; };
        const Case cases[] =
        {
            { &style,   "class uuid thumbnailname name systemstyle description filename recommendedforrandomselection inputpinmask outputpinmask" },
            { &builtIn, "class uuid thumbnailname name systemstyle description filterid majorversion minorversion" },
            { &preset,  "class uuid thumbnailname name systemstyle description filename" },
        };

        for (auto& c : cases)
        {
            juce::XmlElement e ("item");
            c.item->saveToXml (e);
            EXPECT_EQ (c.order, attributeNames (e).joinIntoString (" "));

            const auto uuid = e.getStringAttribute ("uuid");
            // Identifiers are written as 32 lowercase hex digits without dashes or braces.
            EXPECT_EQ (32, uuid.length());
            EXPECT_TRUE (uuid.containsOnly ("0123456789abcdef")) << uuid;
        }

        juce::XmlElement e ("item");
        style.saveToXml (e);
        EXPECT_EQ ("00112233445566778899aabbccddeeff", e.getStringAttribute ("uuid"));
        // The mask has not been asked for, so -1 is written instead of reading the style's file to
        // find it.
        EXPECT_EQ ("-1", e.getStringAttribute ("inputpinmask"));

        // A fresh item, so the values compared below can only come from the element.
        StyleDBGraphicsStyle read;
        read.loadFromXml (e);
        EXPECT_EQ (id, read.getUuid());
        EXPECT_EQ ("Ink", read.getName());
        EXPECT_EQ ("Ink.style", read.getFileName());

        juce::XmlElement b ("item");
        builtIn.saveToXml (b);
        StyleDBBuiltInFilter readFilter;
        readFilter.loadFromXml (b);
        EXPECT_EQ (7, readFilter.getFilterType());
        EXPECT_EQ (2, readFilter.getMinorVersion());

        // A preset that was given no thumbnail name reports this fixed one.
        EXPECT_EQ ("page.png", preset.getThumbnailName());
    }

    TEST_F (StyleDBTest, TheSystemFlagAndTheIdentifierAsAnItemElementSaysThem)
    {
        struct Case { const char* xml; bool system; const char* uuid; };
        // A missing systemstyle attribute means a system item, and a missing uuid gives the null
        // identifier. In "{0A-0b}" the braces and the dash are skipped, leaving the bytes 0a and
        // 0b, and the rest is filled with zeros. In the last case "zz" is skipped and the "77"
        // after the 32nd digit is ignored.
        const Case cases[] =
        {
            { "<item name=\"a\"/>",                                        true,  "00000000000000000000000000000000" },
            { "<item systemstyle=\"0\" uuid=\"{0A-0b}\"/>",                 false, "0a0b0000000000000000000000000000" },
            { "<item systemstyle=\"1\" uuid=\"zz00112233445566778899aabbccddeeff77\"/>", true, "00112233445566778899aabbccddeeff" },
        };

        for (auto& c : cases)
        {
            auto e = juce::parseXML (c.xml);
            StyleDBGraphicsStyle style;
            // Starts from the opposite flag, so the check passes only if loading sets it, even
            // where the attribute is absent.
            style.setSystem (! c.system);
            style.loadFromXml (*e);
            EXPECT_EQ (c.system, style.isSystem()) << c.xml;
            EXPECT_EQ (c.uuid, style.getUuid().toString()) << c.xml;
        }
    }

    TEST_F (StyleDBTest, PermittedOperationsByKindAndShortcut)
    {
        StyleDBGraphicsStyle shipped ("Shipped", "s.style", juce::Uuid());
        auto user = makeStyle ("Mine", "m.style");
        StyleDBBuiltInFilter builtIn ("Blur");
        StyleDBPreset preset;

        struct Case { StyleDBItem* item; bool shortcut; int bits; };
        // Compare the rows bit by bit. A user's style has 0x9000 more than a shipped one. Its
        // shortcut loses 0x8000 and gains 0x20000, and the shortcut of a built-in filter gains
        // 0x20000 as well. A preset has 0x10000 only as a plain node, not as a shortcut.
        const Case cases[] =
        {
            { &shipped,     false, 0x26006000 },
            { user.get(),   false, 0x2600F000 },
            { user.get(),   true,  0x26027000 },
            { &builtIn,     false, 0x04006000 },
            { &builtIn,     true,  0x04026000 },
            { &preset,      false, 0x4010000 },
            { &preset,      true,  0x4000000 },
        };

        for (auto& c : cases)
            EXPECT_EQ (c.bits, c.item->getPermittedOperations (c.shortcut)) << c.item->getName() << " " << c.shortcut;

        EXPECT_STREQ ("Delete Shortcut", StyleDBOperation::getMenuText (StyleDBOperation::DeleteShortcut));
        // An operation without a menu text gives an empty string, not a null pointer.
        EXPECT_STREQ ("", StyleDBOperation::getMenuText (StyleDBOperation::Apply));
    }

    TEST_F (StyleDBTest, UpdatingFromTheShippedItemWritesOneLinePerNoticedChange)
    {
        struct Case
        {
            const char* name; const char* otherName;
            const char* description; const char* otherDescription;
            bool system, otherSystem;
            juce::StringArray lines;
        };

        // The first row changes only the case of name and description and logs nothing. The third
        // shows that becoming a system style is logged, and the fourth that losing that flag is
        // not.
        const Case cases[] =
        {
            { "Ink", "INK", "d", "D", true, true, {} },
            { "Ink", "Pen", "d", "d", true, true, { "Ink: Name changed to Pen" } },
            { "Ink", "Ink", "d", "new", false, true, { "Ink: Description changed", "Ink: Became system style" } },
            { "Ink", "Ink", "d", "d", true, false, {} },
        };

        for (auto& c : cases)
        {
            StyleDBGraphicsStyle mine (c.name, "a.style", juce::Uuid());
            StyleDBGraphicsStyle other (c.otherName, "a.style", mine.getUuid());
            mine.setDescription (c.description);
            other.setDescription (c.otherDescription);
            mine.setSystem (c.system);
            other.setSystem (c.otherSystem);
            // The new thumbnail appears in none of the expected lines, so replacing it is not
            // reported.
            other.setThumbnail (makeImage (4, 4, 0xffff0000).get(), false);

            MergeLog log;
            mine.updateFrom (other, log);
            EXPECT_EQ (c.lines, log.getLines()) << c.otherName;
            // Name and flag are taken over in each case, including those that log nothing: "Ink"
            // does become "INK".
            EXPECT_EQ (c.otherName, mine.getName());
            EXPECT_EQ (c.otherSystem, mine.isSystem());
        }

        StyleDBBuiltInFilter filter ("Blur"), shippedFilter ("Blur");
        filter.setVersion (1, 0);
        shippedFilter.setVersion (1, 2);
        shippedFilter.setFilterType (5);
        MergeLog log;
        // The version step from 1.0 to 1.2 gives one line; the new filter type is taken over
        // without a line of its own.
        filter.updateFrom (shippedFilter, log);
        EXPECT_EQ (juce::StringArray ({ "Blur: Updated to 1.2" }), log.getLines());
        EXPECT_EQ (5, filter.getFilterType());

        StyleDBPreset preset, shippedPreset;
        preset.setFileName ("a_b.preset");
        shippedPreset.setFileName ("A_B.preset");
        MergeLog presetLog;
        // As with names, a file name that differs only in case is adopted silently.
        preset.updateFrom (shippedPreset, presetLog);
        EXPECT_FALSE (presetLog.hasLines());
        EXPECT_EQ ("A_B.preset", preset.getFileName());
    }

    TEST_F (StyleDBTest, ARenamedFileBecomesThePreviousOneUnlessOnlyItsCaseChanged)
    {
        StyleDBGraphicsStyle style ("Ink", "Ink.style", juce::Uuid());
        // Only the case changes, so no previous file is noted. On file systems that ignore case
        // both names mean the same file, and removing the "previous" one would remove the current
        // one.
        style.setFileName ("INK.style");
        EXPECT_EQ ("", style.getPreviousFileName());
        style.setFileName ("Pen.style");
        // The previous name is the one held just before, "INK.style", not the first one,
        // "Ink.style".
        EXPECT_EQ ("INK.style", style.getPreviousFileName());
    }

    TEST_F (StyleDBTest, PinMasksComeFromTheGraphOnceItsFileIsReadOrFromTheCatalogue)
    {
        auto mine = makeStyle ("Masks", "masks.style");
        // Changes the graph in memory and then saves it, so the value 9 can reach the new item
        // below only through the file.
        mine->getGraphicsStyle()->getGraphElement()->setAttribute ("inputMask", 9);
        StyleDBLoader loader;
        ASSERT_EQ (0, loader.saveGraphicsStyle2File (*mine, {}, {}, true));

        // Uses the identifier stored in the file, so that reading it does not give the item a new
        // one.
        StyleDBGraphicsStyle fresh ("Masks", "masks.style", mine->getUuid());
        // Asking for the mask is enough to have the style file read.
        EXPECT_EQ (9, fresh.getInputPinMask());
        EXPECT_EQ (1, fresh.getOutputPinMask());

        // Once known, the mask is kept: the record does not decide again.
        fresh.getGraphicsStyle()->getGraphElement()->setAttribute ("inputMask", 3);
        EXPECT_EQ (9, fresh.getInputPinMask());

        // Without a file there is no graph, and the mask is 0.
        StyleDBGraphicsStyle missing ("Gone", "gone.style", juce::Uuid());
        EXPECT_EQ (0, missing.getInputPinMask());
        EXPECT_EQ (nullptr, missing.getGraphicsStyle());

        StyleDBBuiltInFilter unknownType ("X");
        // For a type the catalogue does not know, both masks fall back to 1.
        unknownType.setFilterType (9999);
        EXPECT_EQ (1, unknownType.getInputPinMask());
        EXPECT_EQ (1, unknownType.getOutputPinMask());
    }

    TEST_F (StyleDBTest, AStyleFileWithAnotherIdentifierReKeysItsItemUnlessTheIdentifierIsTaken)
    {
        auto written = writeStyleFile ("Moved", "moved.style");
        const auto fileId = written->getUuid();

        for (bool taken : { false, true })
        {
            // Each pass needs an empty database, because the first one leaves an item registered
            // under the file's identifier.
            StyleDB::deleteInstance();
            StyleDBGraphicsStyle::Ptr item (new StyleDBGraphicsStyle ("Moved", "moved.style", juce::Uuid()));
            // Remembered now, since reading the file may replace the item's identifier.
            const auto databaseId = item->getUuid();
            db().addItem (item.get(), false);

            // Has the file's identifier but takes part only when it is added below.
            StyleDBGraphicsStyle::Ptr other (new StyleDBGraphicsStyle ("Other", "other.style", fileId));

            if (taken)
                db().addItem (other.get(), false);

            // This call reads the file, and the identifier is compared at that moment.
            ASSERT_NE (nullptr, item->getGraphicsStyle());
            // If the identifier is free, the item moves to it and is no longer found under the old
            // one. If another item holds it, both stay as they are: the file's identifier leads to
            // the other item and the old one to this item.
            EXPECT_EQ (taken ? databaseId : fileId, item->getUuid()) << taken;
            EXPECT_EQ (taken ? other.get() : (StyleDBItem*) item.get(), db().findItem (fileId));
            EXPECT_EQ (taken ? (StyleDBItem*) item.get() : nullptr, db().findItem (databaseId));
        }
    }

    TEST_F (StyleDBTest, AStyleWhoseFileIsMissingTriesAgainAndReloadsItsThumbnailAfterARelease)
    {
        StyleDBGraphicsStyle::Ptr item (new StyleDBGraphicsStyle ("Late", "late.style", juce::Uuid()));
        EXPECT_EQ (nullptr, item->getGraphicsStyle());

        auto written = writeStyleFile ("Late", "late.style");
        // The failed attempt above is not remembered; the same item finds its graph as soon as the
        // file exists.
        EXPECT_NE (nullptr, item->getGraphicsStyle());

        auto* first = item->getThumbnail();
        ASSERT_NE (nullptr, first);
        // The longer side is measured, so the check holds whatever the proportions of the picture.
        EXPECT_EQ (200, std::max (first->getWidth(), first->getHeight()));

        // Releasing drops the loaded image only; the next getThumbnail gets it from the file
        // again.
        item->releaseThumbnail();
        EXPECT_NE (nullptr, item->getThumbnail());

        StyleItemInfo info;
        item->getItemInfo (info);
        EXPECT_EQ ("Late", info.name);
        EXPECT_EQ (1, info.timeClass);
        EXPECT_EQ (item->getThumbnail(), info.thumbnail);
    }

    TEST_F (StyleDBTest, ThumbnailRequestsOfAStyleAreServedAtOnceOnlyWhenCached)
    {
        struct Listener : IThumbnailLoaderListener
        {
            void thumbnailLoaded (const XImage* image, IThumbnailRequest* r) override { images.push_back (image); requests.push_back (r); }
            void forgetRequest (IThumbnailRequest* r) override                        { forgotten.push_back (r); }
            std::vector<const XImage*> images;
            std::vector<IThumbnailRequest*> requests, forgotten;
        } listener;

        auto written = writeStyleFile ("Thumb", "thumb.style");
        // The thumbnail is not loaded yet, so the caller gets a request object and the listener
        // hears nothing for now.
        auto request = written->requestThumbnail (&listener);
        ASSERT_NE (nullptr, request);
        EXPECT_TRUE (listener.images.empty());
        auto* typed = dynamic_cast<ThumbnailRequest*> (request.get());
        ASSERT_NE (nullptr, typed);
        EXPECT_EQ (written.get(), typed->getItem());

        // What the loading thread does with it: read, keep, deliver.
        auto image = written->loadFileThumbnail();
        ASSERT_NE (nullptr, image);
        // Keeping the image in the item is what turns the later request into an immediate answer.
        written->setThumbnail (image.get(), false);
        // Delivery calls the listener directly and passes the request along. It does not mark the
        // request as done, so dropping it below still counts as unfinished.
        EXPECT_TRUE (typed->deliver (image.get()));
        ASSERT_EQ (1u, listener.images.size());
        EXPECT_EQ (request.get(), listener.requests[0]);

        // Used after the reset only to compare addresses, never to reach the object.
        auto* raw = request.get();
        request.reset();   // not started, not done: the listener forgets it
        EXPECT_EQ (std::vector<IThumbnailRequest*> { raw }, listener.forgotten);

        // With the image cached no request is made. The listener is called during the call itself,
        // with a null request, so a listener must be able to cope with that.
        EXPECT_EQ (nullptr, written->requestThumbnail (&listener));
        ASSERT_EQ (2u, listener.images.size());
        EXPECT_NE (nullptr, listener.images[1]);
        EXPECT_EQ (nullptr, listener.requests[1]);
        // Without a listener there is nobody to answer, and no request comes back either.
        EXPECT_EQ (nullptr, written->requestThumbnail (nullptr));
    }

    TEST_F (StyleDBTest, ACancelledOrFinishedThumbnailRequestIsNeitherDeliveredNorForgotten)
    {
        struct Listener : IThumbnailLoaderListener
        {
            void thumbnailLoaded (const XImage*, IThumbnailRequest*) override { ++loaded; }
            void forgetRequest (IThumbnailRequest*) override                  { ++forgotten; }
            int loaded = 0, forgotten = 0;
        } listener;

        auto written = writeStyleFile ("Thumb", "thumb.style");
        // Both ways of ending a request are tried. The request is destroyed at the end of each
        // pass, so the totals checked after the loop include its destructor.
        for (bool cancelIt : { true, false })
        {
            auto request = written->requestThumbnail (&listener);
            auto* typed = dynamic_cast<ThumbnailRequest*> (request.get());
            ASSERT_NE (nullptr, typed);
            if (cancelIt)
                request->cancel();
            else
                request->setDone();
            EXPECT_TRUE (request->isDone());
            // A request that is already done refuses delivery and says so by returning false.
            EXPECT_FALSE (typed->deliver (nullptr));
            // Cancelling cuts the tie to the listener, while setDone leaves it in place.
            EXPECT_EQ (cancelIt ? nullptr : &listener, typed->getListener());
        }
        EXPECT_EQ (0, listener.loaded);
        EXPECT_EQ (0, listener.forgotten);
    }
}
