/*
 * Checks the settings store through its real file on disk: what is written, when it is written,
 * and what happens when the file cannot be read. One store is shared by the whole process:
 * createAppProperties hands out the same object until destroyAppProperties drops it. The tests
 * therefore destroy and create it again to force a fresh read from disk. Those that write the file
 * delete it at the end, so that the next one does not read their values.
 */
#include "core/AppProperties.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

using namespace quill;

TEST (Settings, FileLivesInTheUserDataFolderAsPropertiesXml)
{
    auto file = getMainSettingsFile();
    EXPECT_EQ (file.getFileName(), "Quillmont 3.ini");
    EXPECT_EQ (file.getParentDirectory().getFileName(), "Quillmont 3 64");
    EXPECT_EQ (getPluginLocationFile().getFileName(), "QuillmontPlugin.ini");

    auto* props = createAppProperties();
    ASSERT_NE (props, nullptr);
    EXPECT_EQ (createAppProperties(), props);

    props->setValue ("language", "de");
    props->setValue ("mainwindow.w", 800);
    props->setValue ("updatechecker.lastcheckdate", 1.5);
    ASSERT_TRUE (props->saveIfNeeded());

    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    // Each value is one child element, with its key in "name" and its text in "val", so the number
    // 800 is stored as "800".
    auto* value = xml->getChildByAttribute ("name", "mainwindow.w");
    ASSERT_NE (value, nullptr);
    EXPECT_TRUE (value->hasTagName ("VALUE"));
    EXPECT_EQ (value->getStringAttribute ("val"), "800");

    destroyAppProperties();
    EXPECT_EQ (getAppProperties(), nullptr);

    // The new store has to read the file, so the values below come from disk and not from the
    // memory of the first store.
    createAppProperties();
    EXPECT_EQ (AppSettings::getString ("language", "en"), "de");
    EXPECT_EQ (AppSettings::getInt ("mainwindow.w", 0), 800);
    EXPECT_DOUBLE_EQ (AppSettings::getDouble ("updatechecker.lastcheckdate", 0), 1.5);
    // This key was not set above, so the answer is the fallback passed in.
    EXPECT_TRUE (AppSettings::getBool ("updatechecker.enabled", true));
    destroyAppProperties();
    file.deleteFile();
}

TEST (Settings, NoStoreYetGivesDefaults)
{
    // Drops a store that an earlier test may have left, as the fallbacks below depend on there
    // being none.
    destroyAppProperties();
    EXPECT_EQ (AppSettings::getString ("language", "en"), "en");
    EXPECT_EQ (AppSettings::getInt ("x", 7), 7);
    AppSettings::set ("x", 3);   // nowhere to go, no crash
    EXPECT_FALSE (AppSettings::contains ("x"));
}

TEST (Settings, SavedAboutOneSecondAfterAChange)
{
    auto file = getMainSettingsFile();
    file.deleteFile();
    auto* props = createAppProperties();
    props->setValue ("language", "fr");
    // The change is still only in memory. The delayed save needs the message loop, which does not
    // run before the next step.
    EXPECT_FALSE (file.existsAsFile());

    // 3000 ms leaves room for a save that is due after about one second.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return file.existsAsFile(); }, 3000));
    EXPECT_TRUE (file.loadFileAsString().contains ("fr"));
    destroyAppProperties();
    file.deleteFile();
}

TEST (Settings, CorruptFileGivesDefaultsAndIsKeptAside)
{
    auto file = getMainSettingsFile();
    // The store has not been created yet, so its folder may not exist when this test runs on its
    // own.
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("<PROPERTIES><VALUE name=\"language\" val=\"de\"");   // cut short

    auto* props = createAppProperties();
    EXPECT_EQ (props->getValue ("language", "en"), "en");

    auto aside = file.getSiblingFile ("Quillmont 3.ini.unreadable");
    ASSERT_TRUE (aside.existsAsFile());
    EXPECT_TRUE (aside.loadFileAsString().contains ("language"));

    // Untouched until a real change is saved.
    EXPECT_TRUE (file.loadFileAsString().contains ("val=\"de\""));
    // Only reads took place, so closing the store has no change to write and leaves the damaged
    // text as it was.
    destroyAppProperties();
    EXPECT_TRUE (file.loadFileAsString().contains ("val=\"de\""));
    file.deleteFile();
    aside.deleteFile();
}

// Files the class library's parser hangs on or reads past its buffer: read through the checked
// reader they give defaults and are kept aside, the original untouched until a change is saved.
TEST (Settings, MalformedAndInvalidUtf8FilesAreKeptAside)
{
    auto file = getMainSettingsFile();
    auto aside = file.getSiblingFile ("Quillmont 3.ini.unreadable");
    file.getParentDirectory().createDirectory();

    struct Case { const char* name; std::string bytes; };
    const Case cases[] = {
        { "hangs the parser", "<?\?><p e=\"\"><?\?>2" },
        { "invalid UTF-8",    "<PROPERTIES><VALUE name=\"language\" val=\"d\xe9\xff\"/></PROPERTIES>" },
        { "another root",     "<SETTINGS><VALUE name=\"language\" val=\"de\"/></SETTINGS>" },
    };

    for (auto& c : cases)
    {
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        // Removes the copy left by the previous case, so that a copy found below was made by this
        // one.
        aside.deleteFile();

        auto* props = createAppProperties();
        EXPECT_FALSE (props->isValidFile()) << c.name;
        EXPECT_EQ (props->getValue ("language", "en"), "en") << c.name;
        destroyAppProperties();

        juce::MemoryBlock kept, original;
        ASSERT_TRUE (aside.loadFileAsData (kept)) << c.name;
        ASSERT_TRUE (file.loadFileAsData (original)) << c.name;
        // The copy must match byte for byte; a text comparison could hide a change to the invalid
        // bytes.
        EXPECT_EQ (kept, juce::MemoryBlock (c.bytes.data(), c.bytes.size())) << c.name;
        EXPECT_EQ (original, kept) << c.name;
    }

    file.deleteFile();
    aside.deleteFile();
}

// Values that look like XML are stored as elements, as before; one that the class library's
// parser would hang on is stored as a plain value.
TEST (Settings, ValuesRoundTripWhateverTheyLookLike)
{
    auto file = getMainSettingsFile();
    file.deleteFile();

    const juce::String values[] = { "<recent><file path=\"/a\"/></recent>", "<?\?><p e=\"\"><?\?>2", "a < b & c", "" };
    auto* props = createAppProperties();
    for (int i = 0; i < 4; ++i)
        props->setValue ("v" + juce::String (i), values[i]);
    ASSERT_TRUE (props->save());
    destroyAppProperties();

    // The tag appears literally only when the value is stored as a nested element; inside an
    // attribute its brackets would be escaped as &lt; and &gt;.
    EXPECT_TRUE (file.loadFileAsString().contains ("<recent>"));
    props = createAppProperties();
    EXPECT_TRUE (props->isValidFile());
    // The fallback "unset" is none of the stored values, so a lost entry cannot pass for a match.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (props->getValue ("v" + juce::String (i), "unset"), values[i]) << i;
    destroyAppProperties();
    file.deleteFile();
}
