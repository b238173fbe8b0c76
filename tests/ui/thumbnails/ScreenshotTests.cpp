// Pictures of the browsers in the pinned typeface. QUILL_UPDATE_GOLDENS=1 rewrites tests/data/thumbnails.

#include "ui/thumbnails/ProjectBrowser.h"
#include "document/Project.h"
#include "tests/kit/ComponentPictures.h"
#include "tests/kit/ShellTestEnvironment.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

using namespace quill;
using namespace quill::test;

namespace
{
    // The browser is built on a reference to this host and takes its recent projects from list, so
    // a Host must be declared before the browser and outlive it. The other overrides are empty
    // stubs.
    struct Host : ProjectBrowserHost
    {
        void startNewProject() override                               {}
        void openProjectFile (const juce::File&) override             {}
        juce::RecentlyOpenedFilesList& getRecentProjectList() override { return list; }
        void saveRecentProjectList() override                         {}
        juce::RecentlyOpenedFilesList list;
    };

    /** A small made-up picture: a sky, a ground and a disc. */
    std::unique_ptr<XImage> scene (juce::Colour sky, juce::Colour ground, juce::Colour disc)
    {
        juce::Image image (juce::Image::ARGB, 160, 120, true);
        juce::Graphics g (image);
        // Both ends have x 0, so the gradient runs straight down, from the lighter sky at row 0 to
        // the plain sky at row 80, where the ground begins.
        g.setGradientFill (juce::ColourGradient (sky.brighter (0.5f), 0, 0, sky, 0, 80, false));
        g.fillRect (0, 0, 160, 80);
        g.setColour (ground);
        g.fillRect (0, 80, 160, 40);
        g.setColour (disc);
        g.fillEllipse (100, 20, 36, 36);
        return std::make_unique<XImage> (image);
    }

    /** The pinned typeface, with no glyph of another font left in the cache by earlier tests. */
    struct PinnedText
    {
        // The member below is built before this body runs and destroyed after the destructor's
        // body, so both clears happen while the typeface is pinned.
        PinnedText()  { juce::Typeface::clearTypefaceCache(); }
        ~PinnedText() { juce::Typeface::clearTypefaceCache(); }
        ScopedPinnedDefaultTypeface typeface;
    };
}

TEST (ThumbnailScreenshots, ProjectBrowserWithTheNewTileAndThreeProjects)
{
    ScopedSettingsStore settings (ScopedSettingsStore::clearAtBothEnds);
    PinnedText text;
    const auto folder = makeTempFolder ("shots");
    Host host;
    struct Made { const char* name; juce::Colour sky, ground, disc; };
    for (const auto& m : { Made { "Harbour", juce::Colours::orange, juce::Colours::steelblue, juce::Colours::yellow },
                           Made { "Beach", juce::Colours::skyblue, juce::Colours::sandybrown, juce::Colours::yellow },
                           Made { "Forest", juce::Colours::lightblue, juce::Colours::olivedrab, juce::Colours::darkgreen } })
    {
        Project p;
        p.setName (m.name);
        p.setThumbnail (scene (m.sky, m.ground, m.disc));
        const auto file = folder.getChildFile (juce::String (m.name) + ".prj");
        ASSERT_EQ (0, p.saveToFile (file.getFullPathName()));
        // addFile puts a new entry at the front, so the list ends up as Forest, Beach, Harbour.
        host.list.addFile (file);
    }

    ProjectBrowser browser (host);
    browser.setSize (480, 330);
    browser.reload();
    // The picture must not be taken before the thumbnails are in, or it would depend on how fast
    // they load.
    ASSERT_TRUE (browser.waitUntilLoaded (20000));
    // The new tile counts as a cell: 1 + 3 projects = 4.
    ASSERT_EQ (4, browser.getGrid().getNumThumbnails());
    browser.getGrid().selectThumbnail (2);
    expectPicture (browser, "thumbnails", "project-browser", PictureBackground::none);
}

TEST (ThumbnailScreenshots, ListModeBrowserWithItsHighlight)
{
    PinnedText text;
    ThumbnailBrowser browser (nullptr, 0);
    // A limit of one column is what puts the browser into list mode.
    browser.setMaxColumns (1);
    browser.setCellSize (60, false, false);
    browser.setListHighlightColour (juce::Colours::orange.withAlpha (0.3f));
    const char* names[] = { "Sunset", "Meadow", "Night", "Harbour" };
    const juce::Colour skies[] = { juce::Colours::orange, juce::Colours::lightgreen, juce::Colours::darkblue, juce::Colours::steelblue };
    for (int i = 0; i < 4; ++i)
    {
        auto picture = scene (skies[i], juce::Colours::darkolivegreen, juce::Colours::white);
        // Index 2, Night, gets no picture and so shows the placeholder of an empty cell. The scene
        // is destroyed at the end of each pass, before the browser is drawn.
        browser.addThumbnail (new ThumbnailComponent (i == 2 ? nullptr : picture.get(), names[i]));
    }
    browser.setSize (220, 400);
    // Index 1 is Meadow, so the orange highlight belongs behind the second row.
    browser.selectThumbnail (1);
    expectPicture (browser, "thumbnails", "list-mode", PictureBackground::none);
}
