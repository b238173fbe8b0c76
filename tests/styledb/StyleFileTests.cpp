/*
 * Drives StyleDBLoader and the style and preset classes through files on disk: a test saves or
 * publishes an object, reads the resulting XML back and compares it, or hands the loader a file
 * that is absent or malformed. Return codes carry the outcome, with 0 for success and other
 * numbers for particular refusals. The fixture supplies stylesFolder, where bare file names are
 * looked up, and a scripted dialog service that records the boxes shown, so a test can check both
 * the code and what the user was told. Recorded boxes add up over a test, so later counts include
 * earlier boxes.
 */
#include "tests/styledb/StyleDBTestSupport.h"
#include "tests/kit/ScopedFileSizeLimit.h"

namespace quill::test
{
    namespace
    {
        // A failed read is reported with the file's path, but EXPECT_EQ lets the helper carry on,
        // so the result can be null and callers that need a root assert on it. ASSERT_EQ cannot be
        // used here, since it returns from the function without a value.
        std::unique_ptr<juce::XmlElement> readRoot (const juce::File& file)
        {
            std::unique_ptr<juce::XmlElement> root;
            EXPECT_EQ (0, readInformationElement (file.getFullPathName(), root, true)) << file.getFullPathName();
            return root;
        }

        // Compares the whole text, so a box that merely starts with the message is not counted:
        // "Unable to load style" and "Unable to load style: Functionality is missing." are
        // separate counts.
        int countBoxes (const ScriptedDialogService& dialogs, const juce::String& message)
        {
            int n = 0;

            for (auto& c : dialogs.getCalls())
                n += c.message == message ? 1 : 0;

            return n;
        }

        /** A graph with filters that each carry "Image Path" properties. */
        std::unique_ptr<juce::XmlElement> imagePathGraph()
        {
            // The values a to e stand in document order. The outer second filter has another
            // property first and then two image paths, and the third filter nests a graph with a
            // second filter of its own, so both the choice within a filter and the descent into
            // inner graphs show up in the result.
            return juce::parseXML (R"(<complexFilter><filters>
                <filter type="0"><propertySets><propertySet><property name="Image Path" value="a.jpg"/></propertySet></propertySets></filter>
                <filter type="2"><propertySets><propertySet><property name="Other" value="x"/>
                    <property name="Image Path" value="b.jpg"/><property name="Image Path" value="c.jpg"/></propertySet></propertySets></filter>
                <filter type="4"><complexFilter><filters>
                    <filter type="0"><propertySets><propertySet><property name="Image Path" value="d.jpg"/></propertySet></propertySets></filter>
                    <filter type="0"><propertySets><propertySet><property name="Image Path" value="e.jpg"/></propertySet></propertySets></filter>
                </filters></complexFilter></filter>
            </filters></complexFilter>)");
        }

        // Walks depth first and adds a parent before its children, which gives document order. A
        // cleared path still adds an empty string, so the positions of the other values do not
        // shift.
        juce::StringArray imagePaths (const juce::XmlElement& graph)
        {
            juce::StringArray values;

            // The lambda calls itself, so it needs a named std::function that it can capture by
            // reference.
            std::function<void (const juce::XmlElement&)> walk = [&] (const juce::XmlElement& e)
            {
                if (e.hasTagName ("property") && e.getStringAttribute ("name") == "Image Path")
                    values.add (e.getStringAttribute ("value"));

                for (auto* c : e.getChildIterator())
                    walk (*c);
            };

            walk (graph);
            return values;
        }
    }

    // The target's file name differs from both the style's display name and its own file name,
    // which shows which of the three ends up in the file.
    TEST_F (StyleDBTest, AStyleFileHoldsItsEnvelopeAndReadsBackAsItsRecord)
    {
        auto style = makeStyle ("Display name", "ink.style", 1024, 768);
        style->getGraphicsStyle()->setCanvasType (2);
        style->getGraphicsStyle()->setVersion ("3.0");
        StyleDBLoader loader;
        const auto path = stylesFolder.getChildFile ("Other name.style");
        ASSERT_EQ (0, loader.saveGraphicsStyle2File (*style, path.getFullPathName(), "User\\My Styles", true));

        juce::String text;
        // Looks at the raw text, because readRoot already hands back the inner XML without the
        // envelope around it.
        ASSERT_TRUE (path.loadFileAsString().contains ("Marvek Quillmont style file"));

        auto root = readRoot (path);
        ASSERT_NE (nullptr, root);
        EXPECT_EQ ("Style", root->getTagName());
        // The name comes from the target path without its extension, not from "Display name"; the
        // description below still uses the display name.
        EXPECT_EQ ("Other name", root->getStringAttribute ("name"));
        EXPECT_EQ ("User\\My Styles", root->getStringAttribute ("catalogName"));
        EXPECT_EQ ("about Display name", root->getStringAttribute ("description"));
        EXPECT_EQ (style->getUuid().toString(), root->getStringAttribute ("id"));
        // The position matters here, not just the presence: the thumbnail has to be the first
        // child of the root.
        EXPECT_EQ ("thumbnail", root->getChildElement (0)->getTagName());
        auto* canvas = root->getChildByName ("canvas");
        ASSERT_NE (nullptr, canvas);
        EXPECT_EQ (1024, canvas->getIntAttribute ("width"));
        EXPECT_EQ ("3.0", canvas->getStringAttribute ("version"));
        auto* graph = root->getChildByName ("Functionality")->getFirstChildElement();
        EXPECT_EQ ("complexFilter", graph->getTagName());
        // The same id is written twice, on the root and on the graph inside Functionality, and the
        // two have to agree.
        EXPECT_EQ (style->getUuid().toString(), graph->getStringAttribute ("id"));

        // From here on the record is rebuilt from the file alone, so the values checked below must
        // have survived the save.
        auto record = loader.loadStyleByName ("Other name.style", false, {});
        ASSERT_NE (nullptr, record);
        EXPECT_EQ ("Other name", record->getName());
        EXPECT_EQ (style->getUuid(), record->getId());
        EXPECT_EQ (1024, record->getCreationWidth());
        EXPECT_EQ (768, record->getCreationHeight());
        EXPECT_EQ (2, record->getCanvasType());
        EXPECT_FALSE (record->isSystemStyle());
        EXPECT_NE (nullptr, record->getThumbnail());

        juce::String name;
        auto thumbnail = loader.loadStyleThumbnail ("Other name.style", &name, {});
        ASSERT_NE (nullptr, thumbnail);
        EXPECT_EQ ("Other name", name);
        // 200 by 150 has the same 4:3 shape as the 1024 by 768 canvas.
        EXPECT_EQ (200, thumbnail->getWidth());
        EXPECT_EQ (150, thumbnail->getHeight());
    }

    // The style is made without a canvas size, so the canvas element has to come from the provider
    // installed below.
    TEST_F (StyleDBTest, WithoutItsOwnCanvasAStyleIsWrittenForTheCurrentCanvas)
    {
        std::function<std::unique_ptr<juce::XmlElement>()> canvas = []
        {
            auto e = std::make_unique<juce::XmlElement> ("canvas");
            e->setAttribute ("width", 320);
            e->setAttribute ("unit", 0);
            return e;
        };
        // The provider is in force while this object lives, so it has to be declared before the
        // save and stay in scope until the save is done.
        CurrentCanvasXml::Scoped scope (std::move (canvas));

        auto style = makeStyle ("Ink", "ink.style");
        StyleDBLoader loader;
        // With an empty path the file goes into the styles folder under the style's own file name.
        ASSERT_EQ (0, loader.saveGraphicsStyle2File (*style, {}, {}, false));
        auto root = readRoot (stylesFolder.getChildFile ("ink.style"));
        EXPECT_EQ (320, root->getChildByName ("canvas")->getIntAttribute ("width"));
        // An attribute other than the size shows that more of the provider's element than its
        // width reaches the file.
        EXPECT_TRUE (root->getChildByName ("canvas")->hasAttribute ("unit"));
    }

    TEST_F (StyleDBTest, AFileWithoutANameTakesItsFileNameAndEmbeddedStylesAreSystemStyles)
    {
        juce::XmlElement root ("Style");
        // addChildElement takes ownership of the raw pointer, hence the release.
        root.createNewChildElement ("Functionality")->addChildElement (chainGraph().release());
        StyleDBLoader loader;

        // The second argument is the fallback name, used because the root has no name attribute;
        // the third marks the result as a system style.
        auto fromXml = loader.styleFromXml (root, "sketch.v2", true);
        ASSERT_NE (nullptr, fromXml);
        EXPECT_EQ ("sketch.v2", fromXml->getName());
        // The call also writes the fallback name into the caller's XML, so the root passed in is
        // changed.
        EXPECT_EQ ("sketch.v2", root.getStringAttribute ("name"));
        EXPECT_TRUE (fromXml->isSystemStyle());
        EXPECT_TRUE (fromXml->getGraphElement()->getBoolAttribute ("systemstyle"));
        // Without a canvas element there is no size to report, and the answer is an empty optional
        // rather than a zero rectangle.
        EXPECT_EQ (std::nullopt, fromXml->createCreationBounds());

        writeEnvelope ("sketch.v2.style", root, InformationFileKind::style);
        // Needed because styleFromXml added the attribute above; with it in place the second file
        // would not be nameless.
        root.removeAttribute ("name");
        writeEnvelope ("nameless.v3.style", root, InformationFileKind::style);
        auto read = loader.loadStyleByName ("nameless.v3.style", false, {});
        ASSERT_NE (nullptr, read);
        // Only the last extension is dropped: "nameless.v3.style" gives "nameless.v3".
        EXPECT_EQ ("nameless.v3", read->getName());
        EXPECT_FALSE (read->isSystemStyle());

        // A system style looks in the embedded resources too; the lookup is switched back on after.
        EXPECT_NE (nullptr, loader.loadStyleByName ("nameless.v3.style", true, {}));
        EXPECT_EQ (nullptr, loader.loadStyleByName ("folder.png", false, {}));   // embedded, not a style
        EXPECT_TRUE (FileFinder::getInstance()->isEmbeddedLookupEnabled());
    }

    // Follows one style through two renames: ink to pen, where the old file can be deleted, and
    // pen to brush, where it is already gone.
    TEST_F (StyleDBTest, ReSavingARenamedStyleDeletesItsOldFileOrSaysItCannot)
    {
        auto style = makeStyle ("Ink", "ink.style");
        StyleDBLoader loader;
        ASSERT_EQ (0, loader.saveGraphicsStyle2File (*style, {}, {}, true));

        style->setFileName ("pen.style");
        // This save writes pen.style, removes ink.style and then empties the remembered previous
        // name, so no deletion is left pending.
        ASSERT_EQ (0, loader.saveGraphicsStyle2File (*style, {}, {}, true));
        EXPECT_FALSE (stylesFolder.getChildFile ("ink.style").exists());
        EXPECT_TRUE (stylesFolder.getChildFile ("pen.style").existsAsFile());
        EXPECT_EQ ("", style->getPreviousFileName());
        EXPECT_EQ (0, countBoxes (dialogs, "The style with the previous name cannot be deleted."));

        style->setFileName ("brush.style");
        // Removing the old file by hand makes the loader's own deletion fail. The save still
        // answers 0, because the new file was written; the user gets a box instead.
        stylesFolder.getChildFile ("pen.style").deleteFile();
        ASSERT_EQ (0, loader.saveGraphicsStyle2File (*style, {}, {}, true));
        EXPECT_EQ (1, countBoxes (dialogs, "The style with the previous name cannot be deleted."));
        EXPECT_EQ ("", style->getPreviousFileName());

        // The previous name was emptied even though the deletion failed, so another save does not
        // try again and the count stays at 1.
        ASSERT_EQ (0, loader.saveGraphicsStyle2File (*style, {}, {}, true));
        EXPECT_EQ (1, countBoxes (dialogs, "The style with the previous name cannot be deleted."));
    }

    // In the outer graph the second filter loses b.jpg but keeps c.jpg, and in the nested graph
    // the second filter loses e.jpg. First filters keep a.jpg and d.jpg. The value is emptied
    // while the property itself stays.
    TEST_F (StyleDBTest, ClearingImagePathsEmptiesOnlyTheFirstOfTheSecondFilterAtEveryLevel)
    {
        auto graph = imagePathGraph();
        StyleDBLoader::clearImagePaths (graph.get());
        EXPECT_EQ (juce::StringArray ({ "a.jpg", "", "c.jpg", "d.jpg", "" }), imagePaths (*graph));

        // With a single filter there is no second one, so nothing is cleared.
        auto single = juce::parseXML ("<complexFilter><filters><filter><propertySets><propertySet>"
                                      "<property name=\"Image Path\" value=\"a.jpg\"/></propertySet></propertySets>"
                                      "</filter></filters></complexFilter>");
        StyleDBLoader::clearImagePaths (single.get());
        EXPECT_EQ (juce::StringArray ({ "a.jpg" }), imagePaths (*single));

        auto notAGraph = imagePathGraph();
        // The root's tag decides: under another name the whole tree is left alone, including the
        // proper complexFilter nested inside it.
        notAGraph->setTagName ("filter");
        StyleDBLoader::clearImagePaths (notAGraph.get());
        EXPECT_EQ (juce::StringArray ({ "a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg" }), imagePaths (*notAGraph));
        // A null graph is accepted and does nothing.
        StyleDBLoader::clearImagePaths (nullptr);
    }

    // Covers the replacement itself first, then two ways of having no graph: a file without
    // Functionality and a file that does not exist.
    TEST_F (StyleDBTest, ThumbnailsAreReplacedInTheFileAndAStyleWithoutGraphRefusesIt)
    {
        auto style = makeStyle ("Ink", "ink.style");
        StyleDBLoader loader;
        ASSERT_EQ (0, loader.saveGraphicsStyle2File (*style, {}, {}, true));

        auto red = makeImage (10, 20, 0xffff0000);
        EXPECT_EQ (0, style->saveFileThumbnail (red.get()));
        auto root = readRoot (stylesFolder.getChildFile ("ink.style"));
        int thumbnails = 0;

        for (auto* c : root->getChildWithTagNameIterator ("thumbnail"))
        {
            ++thumbnails;
            auto image = ImageXml::readImage (c);
            ASSERT_NE (nullptr, image);
            // The 10 by 20 picture is stored 100 wide, ten times its size. At that scale it is 200
            // high, so the pixel at (50, 100) lies in its middle.
            EXPECT_EQ (100, image->getWidth());
            EXPECT_EQ (0xffff0000u, image->getPixelWord (50, 100));
        }

        // A count of one shows that the thumbnail from the first save was replaced and not joined
        // by a second.
        EXPECT_EQ (1, thumbnails);

        juce::XmlElement noGraph ("Style");
        writeEnvelope ("broken.style", noGraph, InformationFileKind::style);
        StyleDBGraphicsStyle broken ("Broken", "broken.style", juce::Uuid());
        EXPECT_EQ (nullptr, broken.getGraphicsStyle());
        // The last argument silences the boxes: the code is 1 either way, but a box appears only
        // in the second call, where it is false.
        EXPECT_EQ (1, loader.replaceStyleThumbnail (broken, red.get(), true));
        EXPECT_TRUE (dialogs.getCalls().empty());
        EXPECT_EQ (1, loader.replaceStyleThumbnail (broken, red.get(), false));
        EXPECT_EQ (1, countBoxes (dialogs, "Unable to load style: Functionality is missing."));

        StyleDBGraphicsStyle missing ("Missing", "missing.style", juce::Uuid());
        // An absent file gives the same code as a missing graph but the shorter message, so the
        // text is what tells the two apart.
        EXPECT_EQ (1, loader.replaceStyleThumbnail (missing, red.get(), false));
        EXPECT_EQ (1, countBoxes (dialogs, "Unable to load style"));

        // Saving a style whose graph cannot be read writes nothing.
        EXPECT_EQ (1, loader.saveGraphicsStyle2File (missing, {}, {}, true));
        EXPECT_FALSE (stylesFolder.getChildFile ("missing.style").exists());
    }

    // Each kind of request for an absent file has its own answer: a substitute picture, false, or
    // code 5.
    TEST_F (StyleDBTest, MissingFilesAnswerTheFolderPictureOrTheDoesNotExistBox)
    {
        StyleDBLoader loader;
        auto picture = loader.loadStyleThumbnail ("nowhere.style", nullptr, {});
        ASSERT_NE (nullptr, picture);

        // The expected picture is fetched from the embedded resources directly, so the comparison
        // does not depend on the loader under test.
        FoundFile folder ("folder.png");
        FileFinder::getInstance()->findEmbedded ("folder.png", folder);
        auto expected = folder.loadImage();
        ASSERT_NE (nullptr, expected);
        EXPECT_EQ (expected->getWidth(), picture->getWidth());

        EXPECT_FALSE (loader.styleFileExists ("nowhere.style"));
        EXPECT_EQ (5, loader.deleteStyleFile ("nowhere.style"));
        EXPECT_FALSE (loader.deleteItemFile ("nowhere.style"));
        // Four requests named the absent file, yet together they showed a single box.
        ASSERT_EQ (1u, dialogs.getCalls().size());
        EXPECT_EQ ("Quillmont", dialogs.getCalls()[0].title);
        EXPECT_EQ ("nowhere.style does not exist.", dialogs.getCalls()[0].message);

        // The content is no valid style, which does not matter for deletion.
        stylesFolder.getChildFile ("there.style").replaceWithText ("x");
        EXPECT_TRUE (loader.deleteItemFile ("there.style"));
        EXPECT_FALSE (stylesFolder.getChildFile ("there.style").exists());
    }

    // Goes through the result codes in turn: 2 for no request, 13 for no folder, 0 for success and
    // 17 when the user declines to overwrite.
    TEST_F (StyleDBTest, PublishingAnswersItsCodesAndAsksBeforeOverwriting)
    {
        makeUserRoot();
        auto style = makeStyle ("Ink", "ink.style");
        db().addItem (style.get(), false);
        // The new node is kept so that the preset can be hung below its style.
        auto* node = myStyles->addChild (new CategoryTreeItem (style.get()));
        auto preset = makePreset ("Soft", "ink_soft.preset", style.get());
        node->addChild (new CategoryTreeItem (preset.get()));

        auto target = makeTempFolder ("publish");
        auto thumbnail = makeImage (30, 30, 0xff0000ff);
        StyleDBLoader loader;

        StylePublishRequest request;
        request.style = style.get();
        request.thumbnail = thumbnail.get();
        request.catalogName = "Published";
        request.exportPresets = true;
        request.makeThumbnailImage = [] (juce::ReferenceCountedObject*) { return makeImage (8, 8, 0xff00ff00); };

        EXPECT_EQ (2, loader.publishStyleToFolder (nullptr, false));
        // The request is complete except for its folder, which is why that is filled in only after
        // this call.
        EXPECT_EQ (13, loader.publishStyleToFolder (&request, false));

        request.folder = target.getFullPathName();
        ASSERT_EQ (0, loader.publishStyleToFolder (&request, false));
        auto root = readRoot (target.getChildFile ("ink.style"));
        EXPECT_EQ ("Published", root->getStringAttribute ("catalogName"));

        auto presetRoot = readRoot (target.getChildFile ("ink_soft.preset"));
        ASSERT_NE (nullptr, presetRoot);
        // A published preset carries no id, unlike one written by saveFile, but it keeps the
        // styleref that ties it to its style.
        EXPECT_FALSE (presetRoot->hasAttribute ("id"));
        EXPECT_EQ (style->getUuid().toString(), presetRoot->getStringAttribute ("styleref"));
        EXPECT_NE (nullptr, ImageXml::readImage (presetRoot->getChildByName ("thumbnail")));

        const auto before = target.getChildFile ("ink.style").loadFileAsString();
        request.catalogName = "Changed";
        // The answer has to be queued before the call that raises the box. Answer 2 declines, and
        // the comparison with the earlier text shows that the existing file was left as it was.
        dialogs.addAnswer (2);
        EXPECT_EQ (17, loader.publishStyleToFolder (&request, false));
        EXPECT_EQ ("File already exists. Do you want to overwrite it?", dialogs.getCalls().back().message);
        EXPECT_EQ (before, target.getChildFile ("ink.style").loadFileAsString());

        // With true as the second argument the existing file is replaced, although no further
        // answer was scripted.
        EXPECT_EQ (0, loader.publishStyleToFolder (&request, true));
        EXPECT_EQ ("Changed", readRoot (target.getChildFile ("ink.style"))->getStringAttribute ("catalogName"));
        target.deleteRecursively();
    }

    // Runs each name through saving, thumbnail replacement, publishing, preset export and
    // deletion, and then checks the folders themselves as well as the codes.
    TEST_F (StyleDBTest, NamesFromOutsideNeverWriteOrDeleteOutsideTheirFolder)
    {
        auto outside = stylesFolder.getParentDirectory();
        // A file next to the styles folder, which "../keep.style" would reach; its text is
        // compared at the end to show it was neither overwritten nor deleted.
        outside.getChildFile ("keep.style").replaceWithText ("keep");
        // "a/../../b.style" enters a, climbs back and then climbs once more, which would land in
        // the parent folder. "sub/x.style" would stay inside but is refused too, so a name has to
        // be a plain file name.
        const juce::String hostile[] = { "../x.style", "a/../../b.style", "..", "../keep.style",
                                         outside.getChildFile ("abs.style").getFullPathName(), "sub/x.style" };
        StyleDBLoader loader;
        auto publishFolder = makeTempFolder ("publish");

        for (auto& name : hostile)
        {
            auto style = makeStyle ("Evil", name);
            EXPECT_NE (0, loader.saveGraphicsStyle2File (*style, {}, {}, true)) << name;
            EXPECT_NE (0, loader.replaceStyleThumbnail (*style, nullptr, true)) << name;

            StylePublishRequest request;
            request.style = style.get();
            request.folder = publishFolder.getFullPathName();
            EXPECT_NE (0, loader.publishStyleToFolder (&request, true)) << name;

            auto preset = makePreset ("Evil", name, style.get());
            EXPECT_NE (0, loader.savePresetFile (*preset, {})) << name;
            EXPECT_NE (0, loader.exportPresetFile (*preset, publishFolder.getFullPathName(), nullptr)) << name;

            // Code 5 is also what an absent file gets.
            EXPECT_EQ (5, loader.deleteStyleFile (name)) << name;
            EXPECT_FALSE (loader.deleteItemFile (name)) << name;
        }

        EXPECT_EQ ("keep", outside.getChildFile ("keep.style").loadFileAsString());
        EXPECT_FALSE (outside.getChildFile ("x.style").exists());
        EXPECT_FALSE (outside.getChildFile ("b.style").exists());
        EXPECT_FALSE (outside.getChildFile ("abs.style").exists());
        // Folders are counted as well, so not even an empty "sub" may have been created.
        EXPECT_EQ (0, publishFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories));
        publishFolder.deleteRecursively();

        // Slashes are dropped and dots stay: "a/../../b_c" becomes "a....b_c". If nothing is left,
        // as with "/", the name becomes "Unnamed".
        EXPECT_EQ ("..x.style", StyleDBLoader::makeLegalFileName ("../x", ".style"));
        EXPECT_EQ ("a....b_c.preset", StyleDBLoader::makeLegalFileName ("a/../../b_c", ".preset"));
        EXPECT_EQ ("Unnamed.style", StyleDBLoader::makeLegalFileName ("/", ".style"));
        // Once made legal, each of the refused names resolves to a file in the folder; a default
        // File would mean a refusal.
        for (auto& name : hostile)
            EXPECT_NE (juce::File(), StyleDBLoader::resolveFileInFolder (stylesFolder, StyleDBLoader::makeLegalFileName (name, ".style"))) << name;
    }

    TEST_F (StyleDBTest, PresetFilesRoundTripAndAFailedSaveKeepsTheOldFile)
    {
        auto style = makeStyle ("Ink", "ink.style");
        auto preset = makePreset ("Soft", "ink_soft.preset", style.get());
        StyleDBLoader loader;
        ASSERT_EQ (0, preset->saveFile());

        const auto file = stylesFolder.getChildFile ("ink_soft.preset");
        auto root = readRoot (file);
        ASSERT_NE (nullptr, root);
        EXPECT_EQ ("preset", root->getTagName());
        // The names are joined in order, so a change in the order of the attributes fails here
        // too.
        EXPECT_EQ ("name styleref id", attributeNames (*root).joinIntoString (" "));
        EXPECT_EQ (preset->getUuid().toString(), root->getStringAttribute ("id"));
        EXPECT_EQ ("filterPropertyPreset", root->getFirstChildElement()->getTagName());
        // The preset's id appears on the root and again on the inner element.
        EXPECT_EQ (preset->getUuid().toString(), root->getFirstChildElement()->getStringAttribute ("presetid"));
        EXPECT_NE (nullptr, root->getChildByName ("thumbnail"));

        juce::String styleRef;
        // The style's id comes back through the string pointer, separate from the record; the call
        // below passes null for it.
        auto record = loader.loadPresetFile ("ink_soft.preset", true, &styleRef, 255);
        ASSERT_NE (nullptr, record);
        EXPECT_EQ ("Soft", record->getName());
        EXPECT_EQ (style->getUuid().toString(), styleRef);
        EXPECT_TRUE (record->hasThumbnail());
        EXPECT_EQ (preset->getUuid(), record->getPresetId());
        EXPECT_NE (nullptr, loader.loadPresetThumbnail ("ink_soft.preset"));
        EXPECT_NE (nullptr, loader.loadPresetFile (file.getFullPathName(), false, nullptr, 0));
        EXPECT_EQ (nullptr, loader.loadPresetFile ("ink_soft.preset", false, nullptr, 2));   // not embedded

        const auto before = file.loadFileAsString();
        // The new name makes a successful save differ from the old text, so the comparison below
        // can notice one.
        preset->setName ("Renamed");

        {
            ScopedFileSizeLimit limit (64);
            // If the limit could not be set, the save would succeed and the checks would say
            // nothing about failed writes.
            ASSERT_TRUE (limit.applied);
            EXPECT_NE (0, preset->saveFile());
        }

        // Read after the block, once the limit is gone. The old text must be complete, so a failed
        // save may not leave a shortened file behind.
        EXPECT_EQ (before, file.loadFileAsString());

        juce::XmlElement empty ("preset");
        empty.setAttribute ("name", "Empty");
        writeEnvelope ("empty.preset", empty, InformationFileKind::preset);
        // A name alone is not enough; without the inner preset element the file gives no record.
        EXPECT_EQ (nullptr, loader.loadPresetFile ("empty.preset", true, nullptr, 255));
    }

    TEST_F (StyleDBTest, DamagedStyleAndPresetFilesAreReadAsNothing)
    {
        auto style = makeStyle ("Ink", "ink.style");
        StyleDBLoader loader;
        ASSERT_EQ (0, loader.saveGraphicsStyle2File (*style, {}, {}, true));
        auto preset = makePreset ("Soft", "good.preset", style.get());
        ASSERT_EQ (0, preset->saveFile());

        const auto goodStyle = stylesFolder.getChildFile ("ink.style").loadFileAsString();
        const auto goodPreset = stylesFolder.getChildFile ("good.preset").loadFileAsString();

        // The cases cover a file cut in half, data with stray characters in front, an empty file,
        // 5000 unclosed nested tags, a document type with an entity, a huge declared thumbnail, a
        // missing tail and a declared size far beyond the data.
        juce::StringArray damaged;
        damaged.add (goodStyle.substring (0, goodStyle.length() / 2));
        damaged.add (goodStyle.replace ("data=\"", "data=\"zz"));
        damaged.add ("");
        damaged.add (juce::String::repeatedString ("<a>", 5000));
        damaged.add ("<!DOCTYPE x [<!ENTITY e \"e\">]><Style><Functionality>&e;</Functionality></Style>");
        damaged.add ("<Style><Functionality><complexFilter/></Functionality><thumbnail thumbWidth=\"100000\" thumbHeight=\"100000\">AAAA</thumbnail></Style>");
        damaged.add (goodPreset.substring (0, goodPreset.length() - 40));
        damaged.add ("<Information file=\"Marvek Quillmont style file\" size=\"999999999\" data=\"12.abc\"/>");

        for (int i = 0; i < damaged.size(); ++i)
        {
            const auto name = "damaged" + juce::String (i);
            stylesFolder.getChildFile (name + ".style").replaceWithText (damaged[i]);
            // Each text goes under both extensions, so the preset reader also meets style content
            // and the other way round.
            stylesFolder.getChildFile (name + ".preset").replaceWithText (damaged[i]);

            auto record = loader.loadStyleByName (name + ".style", false, {});

            // Only the plain-XML case with a graph inside may read; its huge thumbnail is refused.
            if (record != nullptr)
                EXPECT_EQ (nullptr, record->getThumbnail()) << i;

            StyleDBGraphicsStyle item (name, name + ".style", juce::Uuid());
            // The code has to match what the plain load found: 0 where a record came back, 1 where
            // it did not.
            EXPECT_EQ (record != nullptr ? 0 : 1, loader.replaceStyleThumbnail (item, nullptr, true)) << i;
            // The picture returned is not checked; the call just has to come back.
            juce::ignoreUnused (loader.loadStyleThumbnail (name + ".style", nullptr, {}));
            const bool readable = record != nullptr;
            // For these inputs the preset reader, and the load by path below, must accept exactly
            // what the style reader accepted.
            EXPECT_EQ (readable, loader.loadPresetFile (name + ".preset", true, nullptr, 255) != nullptr) << i;
            EXPECT_EQ (nullptr, loader.loadPresetThumbnail (name + ".preset")) << i;
            EXPECT_EQ (readable, loader.loadStyleFromPath (stylesFolder.getChildFile (name + ".preset").getFullPathName()) != nullptr) << i;
        }
    }
}
