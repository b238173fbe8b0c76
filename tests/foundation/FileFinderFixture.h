#pragma once

// The file finder as each of its tests starts it: shut down (no user, recent or embedded state
// left from an earlier test), embedded lookup on, and a scratch folder of the test's own.

#include "foundation/FileFinder.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

namespace quill::test
{
    class FileFinderTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            finder = FileFinder::getInstance();
            ASSERT_NE (finder, nullptr);
            finder->shutDown();
            finder->setEmbeddedLookupEnabled (true);
            root = test::makeTempFolder ("finder");
        }

        void TearDown() override
        {
            finder->shutDown();
        }

        juce::File folder (const juce::String& relative)
        {
            auto f = root.getChildFile (relative);
            f.createDirectory();
            return f;
        }

        juce::File put (const juce::String& relative, const juce::String& text = "data")
        {
            auto f = root.getChildFile (relative);
            f.getParentDirectory().createDirectory();
            f.replaceWithText (text);
            return f;
        }

        // Searches that must never prompt.
        FoundFile quietFind (const juce::String& name, const juce::String& preferred = {},
                             const juce::StringArray* further = nullptr, bool sub = false)
        {
            bool dontAsk = true;
            return finder->find (name, preferred, further, sub, &dontAsk, {});
        }

        FileFinder* finder = nullptr;
        juce::File root;
    };
}
