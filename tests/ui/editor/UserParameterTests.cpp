/*
 * Checks two stores of named, typed values: BITMAPEDITORUSERPARAMS, which keeps a separate map per
 * type, and ProperySetItf, which writes text into a juce::PropertySet. The cases sit in one table
 * of labelled lambdas, and each builds its own objects, so no state passes from one case to the
 * next. In the maps a name belongs to the type it was set with, and copying between two objects
 * respects that; in the text store one entry can be read back as several types.
 */
#include "ui/editor/BitmapEditorUserParams.h"
#include "ui/editor/ProperySetItf.h"
#include <gtest/gtest.h>

using namespace quill;

TEST (UserParameters, TypesAreSeparateMapsAndCopiesNeverAddOrRetype)
{
    struct Case { const char* what; std::function<void()> check; };
    const Case cases[] = {
        { "a double read as int gives the int default", [] {
              // The value lives in the double map only, so getInt finds no entry and answers its
              // own default 7 instead of a truncated 2.
              BITMAPEDITORUSERPARAMS p;
              p.setDouble ("size", 2.5);
              EXPECT_EQ (p.getInt ("size", 7), 7);
              EXPECT_DOUBLE_EQ (p.getDouble ("size", 0), 2.5);
          } },
        { "a float is kept widened", [] {
              BITMAPEDITORUSERPARAMS p;
              p.setFloat ("transparency", 0.3f);
              // Compared exactly on purpose: 0.3f widened to double is this number, and narrowing
              // it again gives the same float.
              EXPECT_EQ (p.getDouble ("transparency", 0), 0.30000001192092896);
              EXPECT_EQ (p.getFloat ("transparency", 0), 0.3f);
          } },
        { "one name under two types", [] {
              BITMAPEDITORUSERPARAMS p, source;
              p.setInt ("mode", 1);
              p.setString ("mode", "one");
              juce::StringArray keys;
              p.getKeys (keys);
              // The name is listed once per map that holds it, without removing duplicates.
              EXPECT_EQ (keys, juce::StringArray ("mode", "mode"));
              EXPECT_TRUE (p.containsKey ("mode"));
              source.setInt ("mode", 5);
              source.setString ("mode", "five");
              EXPECT_TRUE (p.copyValueFrom ("mode", source));
              // Both types exist on both sides, yet one call copies the int alone and leaves the
              // string at "one".
              EXPECT_EQ (p.getInt ("mode", 0), 5);
              EXPECT_EQ (p.getString ("mode", {}), "one");
              EXPECT_FALSE (p.copyValueFrom ("absent", source));
          } },
        { "updateFrom a source holding another type gives that type's default", [] {
              BITMAPEDITORUSERPARAMS p, source;
              p.setInt ("i", 4);
              p.setBool ("b", true);
              p.setDouble ("d", 1.5);
              p.setString ("s", "x");
              p.setColour ("c", juce::Colours::red);
              for (auto* name : { "i", "b", "d", "s", "c" })
                  source.setFloat (name, 9.0f);
              // Floats share the double map, so this overwrites the entry for "d" and adds no
              // sixth key.
              p.setFloat ("d", 1.5f);
              source.setInt ("d", 3);   // held as double here: the source's double getter answers 9
              p.updateFrom (&source);
              // The entry is overwritten with 0; the old 4 would mean it was skipped, and -1 that
              // it was removed.
              EXPECT_EQ (p.getInt ("i", -1), 0);
              EXPECT_EQ (p.getBool ("b", true), false);
              EXPECT_DOUBLE_EQ (p.getDouble ("d", -1), 9.0);
              EXPECT_EQ (p.getString ("s", "none"), "");
              // The missing colour becomes opaque black, which differs from the transparent black
              // of the {} default.
              EXPECT_EQ (p.getColour ("c", {}), juce::Colour (0xff000000));
              // Still one name per type: nothing added, nothing retyped.
              juce::StringArray keys;
              p.getKeys (keys);
              EXPECT_EQ (keys, juce::StringArray ({ "i", "b", "d", "s", "c" }));
          } },
        { "updateFrom without source or with extra names", [] {
              BITMAPEDITORUSERPARAMS p, source;
              p.setInt ("a", 1);
              p.updateFrom (nullptr);
              EXPECT_EQ (p.getInt ("a", 0), 1);
              source.setInt ("a", 2);
              source.setInt ("extra", 3);
              p.updateFrom (&source);
              EXPECT_EQ (p.getInt ("a", 0), 2);
              // The update walks the names p already has, so a name only the source knows is not
              // taken over.
              EXPECT_FALSE (p.containsKey ("extra"));
          } },
        { "assignFrom copies every map and drops the old", [] {
              BITMAPEDITORUSERPARAMS p, other;
              p.setInt ("old", 1);
              other.setColour ("brushcolor", juce::Colour (0x80102030));
              other.setBool ("b", true);
              p.assignFrom (other);
              EXPECT_FALSE (p.containsKey ("old"));
              EXPECT_EQ (p.getColour ("brushcolor", {}), juce::Colour (0x80102030));
              EXPECT_TRUE (p.getBool ("b", false));
              p.clear();
              EXPECT_FALSE (p.containsKey ("b"));
          } },
        { "names are case-sensitive", [] {
              BITMAPEDITORUSERPARAMS p;
              p.setInt ("Radius", 1);
              EXPECT_FALSE (p.containsKey ("radius"));
          } },
        { "the settings' text: true as 1, numbers in the C locale, empty names ignored", [] {
              juce::PropertySet settings;
              ProperySetItf p (settings);
              p.setBool ("flag", true);
              EXPECT_EQ (settings.getValue ("flag"), "1");
              // Unlike the maps, the text "1" answers both the int and the bool getter.
              EXPECT_EQ (p.getInt ("flag", 0), 1);
              EXPECT_TRUE (p.getBool ("flag", false));
              p.setFloat ("f", 0.3f);
              EXPECT_EQ (settings.getValue ("f"), "0.30000001192092896");
              EXPECT_EQ (p.getFloat ("f", 0), 0.3f);
              p.setDouble ("d", 2.5);
              EXPECT_EQ (settings.getValue ("d"), "2.5");
              p.setColour ("c", juce::Colour (0x80ff0000));
              EXPECT_EQ (settings.getValue ("c"), "80ff0000");
              EXPECT_EQ (p.getColour ("c", {}), juce::Colour (0x80ff0000));
              EXPECT_EQ (p.getColour ("missing", juce::Colours::blue), juce::Colours::blue);
              p.setString ("", "x");
              p.setInt ("", 3);
              // The four are flag, f, d and c; both writes under the empty name left no entry.
              EXPECT_EQ (settings.getAllProperties().size(), 4);
              EXPECT_TRUE (p.containsKey ("d"));
              EXPECT_FALSE (p.containsKey (""));
          } },
    };
    for (const auto& c : cases)
    {
        // Names the running case in a failure message, since all cases share one TEST.
        SCOPED_TRACE (c.what);
        c.check();
    }
}
