/*
 * Takes projects through saving and loading on files in temporary folders and checks the returned
 * codes, the restored state and the error boxes that the shell collects. Helpers work around the
 * Project class from both sides: one wraps hand-written XML in the same container a save produces,
 * another unpacks a saved file so that two saves can be compared as text. The fixture supplies a
 * project that is the current document; one test puts a loaded project in its place and sets it
 * back before that one is destroyed.
 */
#include "document/threed/Scene.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/SourceTestEnvironment.h"
#include "foundation/InformationFile.h"
#include "tests/kit/ScopedFileSizeLimit.h"
#include <unistd.h>

using namespace quill;
using namespace quill::test;

namespace
{
    using ProjectFile = DocumentTest;

    /** The decoded "project" element of a project file. */
    juce::String decoded (const juce::File& file)
    {
        // Starts as null, so a read that yields no element gives an empty string below instead of
        // a crash. Two unreadable files would then compare as equal, which is why the read is
        // itself an expectation.
        std::unique_ptr<juce::XmlElement> element;
        EXPECT_EQ (readInformationElement (file.getFullPathName(), element, true), 0);
        return element != nullptr ? element->toString() : juce::String();
    }

    /** Empty when equal, else the first line that differs in each. */
    juce::String firstDifference (const juce::String& a, const juce::String& b)
    {
        auto la = juce::StringArray::fromLines (a), lb = juce::StringArray::fromLines (b);

        for (int i = 0; i < juce::jmax (la.size(), lb.size()); ++i)
            if (la[i] != lb[i])
                return "line " + juce::String (i) + ": " + la[i].substring (0, 300) + "\n  vs: " + lb[i].substring (0, 300);

        return {};
    }

    juce::File projectFile (const juce::String& name = "work.prj")
    {
        // Only names the file and creates nothing inside the folder, which is what lets a test use
        // "missing.prj" as a file that does not exist.
        return makeTempFolder ("prj").getChildFile (name);
    }

    /** Writes the element as a project file. */
    juce::File writeProjectXml (const juce::String& xml, const juce::String& kind = InformationFileKind::project)
    {
        auto file = projectFile();
        auto element = juce::parseXML (xml);
        // A fatal ASSERT_ returns without a value, so it cannot be used in a helper that returns a
        // File; the test goes on after a failure here.
        EXPECT_NE (element, nullptr);
        // The kind is stored with the element. Another kind gives a file that reads well but is no
        // project, which loading tells apart from a damaged one: code 20 instead of 16.
        EXPECT_EQ (writeInformationFile (file.getFullPathName(), element.get(), kind), 0);
        return file;
    }
}

TEST_F (ProjectFile, NewProjectSavesAndLoadsAsItWasMade)
{
    EXPECT_EQ (project->getName(), "Untitled");
    EXPECT_EQ (project->getProjectVersion(), 7);
    ASSERT_EQ (project->getNumVariations(), 1);
    EXPECT_EQ (project->getCurrentVariation()->getName(), "Default");

    const auto file = projectFile();
    ASSERT_EQ (project->saveToFile (file.getFullPathName()), 0);

    Project loaded;
    ASSERT_EQ (loaded.loadFromFile (file.getFullPathName(), false, false), 0);
    EXPECT_EQ (loaded.getName(), "Untitled");
    EXPECT_EQ (loaded.getProjectVersion(), 7);
    ASSERT_EQ (loaded.getNumVariations(), 1);
    EXPECT_EQ (loaded.getCurrentVariation()->getName(), "Default");
    EXPECT_EQ (loaded.getCanvasSetup().getWidth(), 800);
    EXPECT_EQ (loaded.getCanvasSetup().getHeight(), 600);
    // A new Project has an empty file name and already carries the default name and variation, so
    // this is the value that has to come from the load itself.
    EXPECT_EQ (loaded.getFileName(), file.getFullPathName());
    EXPECT_TRUE (shell.errors.isEmpty());
}

// Saves, loads and saves again, then compares the two files, so that whatever a load loses or
// alters shows up as a differing line. The single checks after it are needed as well, because
// something left out of both saves would not make them differ.
TEST_F (ProjectFile, FullProjectRoundTripsToTheSameElement)
{
    const auto folder = makeTempFolder ("full");
    const auto photo = writeImageFile (makePattern (40, 30), "photo.png");
    const auto tile = writeImageFile (makePattern (8, 8), "tile.png");

    // First variation: an image from a file, an embedded one, an empty placeholder and a group.
    auto fromFile = makeImage (nullptr, 5, -6, "file");
    ASSERT_EQ (fromFile->setImageFile (photo.getFullPathName()), 0);
    ASSERT_EQ (fromFile->loadContent(), 0);
    variation().addObject (fromFile.get());
    // The pointer from makeImage is a temporary that lets go at the end of the statement, so the
    // variation has to hold its own reference to the object.
    variation().addObject (makeImage (makeFilledImage (12, 9, 0xff336699), 1, 2, "embedded").get());

    Object2D::Ptr placeholder (new Object2D());
    placeholder->declarePropertiesNow();
    placeholder->setName ("placeholder");
    placeholder->loadContent();
    variation().addObject (placeholder.get());

    ObjectGroup::Ptr group (new ObjectGroup ("group"));
    // Declared by hand before saving. Loading must not add a second set on top, hence the check
    // further down that the group comes back with exactly one property.
    group->declarePropertiesNow();
    group->addChild (makeImage (makeFilledImage (3, 3, 0xffffffff), 0, 0, "child").get());
    variation().addObject (group.get());
    variation().setActiveObject (group.get());   // as a load leaves it: the front-most

    // Second variation with one object; a tiled background, a render area and a thumbnail.
    auto* second = project->addVariation ("Second");
    auto alone = makeImage (makeFilledImage (7, 7, 0xff00ff00), 0, 0, "alone");
    second->addObject (alone.get());
    second->setActiveObject (alone.get());
    project->setCurrentVariation (second);
    canvas().setBackgroundType (IRenderCanvasSetup::tiledImageBackground);
    canvas().setBackgroundSource (tile, nullptr);
    auto& area = project->getRenderArea();
    area.cornerLT = { 10, 20 };
    area.cornerRB = { 110, 70 };
    // Corners set beforehand survive both mode changes. The rectangle expected after loading
    // starts at 10, 20 and is 110 - 10 = 100 wide and 70 - 20 = 50 high, and 400 x 300 comes back
    // as the creation image size.
    area.setMode (RenderArea::drawing, 0, 0);
    area.setMode (RenderArea::set, 400, 300);
    // Source of the saved thumbnail, which is scaled down on the way: 400 pixels wide here, 200
    // after loading.
    shell.preview = makeFilledImage (400, 300, 0xff808080);

    const auto first = folder.getChildFile ("first.prj");
    const auto again = folder.getChildFile ("again.prj");
    ASSERT_EQ (project->saveToFile (first.getFullPathName()), 0);

    auto loaded = std::make_unique<Project>();
    // Made current before the load, so that anything looking up the current document while loading
    // or saving again finds this project and not the fixture's.
    CurrentDocument::setProject (loaded.get());
    ASSERT_EQ (loaded->loadFromFile (first.getFullPathName(), false, false), 0);
    ASSERT_EQ (loaded->saveToFile (again.getFullPathName()), 0);
    EXPECT_EQ (firstDifference (decoded (again), decoded (first)), juce::String());

    ASSERT_EQ (loaded->getNumVariations(), 2);
    EXPECT_EQ (loaded->getCurrentVariation()->getName(), "Second");
    auto* v = loaded->getVariation (0);
    ASSERT_EQ (v->getNumObjects(), 4);
    // New objects go to the front, at index 0, so the order of adding is reversed: group 0,
    // placeholder 1, embedded 2, file 3. A load that added the elements in the wrong order would
    // turn this round.
    EXPECT_EQ (v->getObject (0)->getName(), "group");
    EXPECT_EQ (v->getObject (0)->getNumChildren(), 1);
    EXPECT_EQ (v->getObject (0)->getNumProperties(), 1);   // declared once
    EXPECT_EQ (v->getObject (3)->getName(), "file");
    EXPECT_EQ (v->getObject (3)->getFilePath(), photo.getFullPathName());
    EXPECT_EQ (v->getObject (2)->getSourcePixelSize(), juce::Point<int> (12, 9));
    EXPECT_EQ (loaded->getCanvasSetup().getBackgroundType(), IRenderCanvasSetup::tiledImageBackground);
    EXPECT_EQ (*loaded->getRenderArea().getRectangle(), juce::Rectangle<int> (10, 20, 100, 50));
    EXPECT_EQ (loaded->getRenderArea().getCreationImageSize(), juce::Point<int> (400, 300));
    ASSERT_NE (loaded->getThumbnail(), nullptr);
    EXPECT_EQ (loaded->getThumbnail()->getWidth(), 200);

    // Every background type survives.
    for (int type : { 1, 2, 3, 4 })
    {
        canvas().setBackgroundType (type);
        juce::XmlElement e ("project");
        project->saveToXml (e, false);
        // A fresh project for each type, so that no value from the previous pass can stand in for
        // one that was not read. No file is involved, only the element.
        Project p;
        p.loadFromXml (e, false);
        EXPECT_EQ (p.getCanvasSetup().getBackgroundType(), type);
    }

    // The loaded project dies at the end of this function, and the current document is set by
    // plain pointer, so the fixture's project has to be current again before that.
    CurrentDocument::setProject (project.get());
}

// Every bad file is loaded twice, quietly and not. The code has to be the same both times; only
// the box depends on the quiet flag.
TEST_F (ProjectFile, FileErrorsGiveTheirCodesAndBoxesAndReadNothing)
{
    auto garbled = projectFile ("garbled.prj");
    garbled.replaceWithText ("<Information file=\"x\" data=\"@@@@\"");
    auto truncated = projectFile ("truncated.prj");
    project->saveToFile (truncated.getFullPathName());
    const auto whole = truncated.loadFileAsString();
    // Half of a genuine file: it begins like a good one and breaks off in the middle, so the
    // damage cannot be told from its start.
    truncated.replaceWithText (whole.substring (0, whole.length() / 2));
    auto style = writeProjectXml ("<style name=\"not a project\"/>", InformationFileKind::style);

    // The error is the complete entry expected in the shell's list when the load is not quiet;
    // nullptr stands for no box at all.
    struct Case { juce::File file; int code; const char* error; };
    const Case cases[] = {
        { projectFile ("missing.prj"), 5, "0 20 The specified file does not exist." },
        { style, 20, "0 20 The specified file is not a Quillmont project.\nPlease choose another file." },
        // A file that cannot be read names itself in the box.
        { garbled, 16, "0 16 The project file \"garbled.prj\" cannot be read: it is damaged or not a project file." },
        { truncated, 16, "0 16 The project file \"truncated.prj\" cannot be read: it is damaged or not a project file." },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName().toStdString());

        for (bool quiet : { true, false })
        {
            shell.errors.clear();
            Project p;
            // Gives the project something to lose. The count of 1 after the failed load shows that
            // nothing was cleared before the file proved readable.
            p.getCurrentVariation()->addObject (makeImage (makeFilledImage (2, 2, 0xffffffff)).get());
            EXPECT_EQ (p.loadFromFile (c.file.getFullPathName(), false, quiet), c.code);
            EXPECT_EQ (p.getFileName(), "");
            EXPECT_EQ (p.getName(), "Untitled");
            EXPECT_EQ (p.getCurrentVariation()->getNumObjects(), 1);

            if (quiet || c.error == nullptr)
                EXPECT_TRUE (shell.errors.isEmpty());
            else
                EXPECT_EQ (shell.errors, juce::StringArray ({ c.error }));
        }
    }
}

TEST_F (ProjectFile, DamagedAndHostileContentLoadsWhatItCan)
{
    LogCapture log;
    // Four elements, of which two survive: the unknown class is skipped, and so is the plain
    // object tag, which version 7 does not use. The next test reads that same tag from a version 0
    // file.
    auto file = writeProjectXml (R"(<project projectversion="7">
        <canvas width="0" height="70000"/>
        <variation name="v">
          <object_2_0 classname="NoSuchClass" name="unknown"/>
          <object_2_0 classname="Scene" name="a scene"/>
          <object_2_0 classname="Object2D" name="kept"/>
          <object classname="Object2D" name="wrong tag for version 7"/>
        </variation></project>)");

    ASSERT_EQ (project->loadFromFile (file.getFullPathName(), false, false), 0);
    // The root element has no name attribute, and this is the name given in that case. The load
    // still returns 0.
    EXPECT_EQ (project->getName(), "Corrupted project");
    // A canvas of 0 x 70000 is not taken over; the project ends up with 800 x 600.
    EXPECT_EQ (canvas().getWidth(), 800);
    EXPECT_EQ (canvas().getHeight(), 600);
    // The scene element becomes the variation's scene, behind the image.
    ASSERT_EQ (variation().getNumObjects(), 2);
    EXPECT_EQ (variation().getObject (0)->getName(), "kept");
    ASSERT_NE (variation().getScene(), nullptr);
    // Compares identity, not content: the scene in the object list and the one the variation hands
    // out must be the same object.
    EXPECT_EQ (variation().getObject (1), (Object*) variation().getScene());
    EXPECT_EQ (variation().getScene()->getName(), "a scene");

    // No variation at all: one "Default" variation instead of none.
    auto empty = writeProjectXml ("<project name=\"bare\" projectversion=\"7\"/>");
    Project bare;
    ASSERT_EQ (bare.loadFromFile (empty.getFullPathName(), false, true), 0);
    ASSERT_EQ (bare.getNumVariations(), 1);
    ASSERT_NE (bare.getCurrentVariation(), nullptr);
    EXPECT_EQ (bare.getCurrentVariation()->getName(), "Default");
}

TEST_F (ProjectFile, HeaderOnlyLoadKeepsTheVariationsAndVersionZeroIsSavedAsSeven)
{
    auto file = writeProjectXml (R"(<project name="old one" projectversion="0" canvassizesetbyuser="1">
        <canvas width="640" height="480"/>
        <variation name="first"><object category="1" name="picture"/></variation>
        <variation name="second"/></project>)");

    // The second argument of loadFromFile asks for the header only. Name, version, canvas and the
    // set-by-user flag come from the file, while the variations in it are ignored and the object
    // already present stays.
    Project header;
    header.getCurrentVariation()->addObject (makeImage (makeFilledImage (2, 2, 0xffffffff), 0, 0, "mine").get());
    ASSERT_EQ (header.loadFromFile (file.getFullPathName(), true, true), 0);
    EXPECT_EQ (header.getName(), "old one");
    EXPECT_EQ (header.getProjectVersion(), 0);
    EXPECT_EQ (header.getCanvasSetup().getWidth(), 640);
    EXPECT_TRUE (header.isCanvasSizeSetByUser());
    ASSERT_EQ (header.getNumVariations(), 1);
    EXPECT_EQ (header.getCurrentVariation()->getObject (0)->getName(), "mine");

    Project full;
    ASSERT_EQ (full.loadFromFile (file.getFullPathName(), false, true), 0);
    ASSERT_EQ (full.getNumVariations(), 2);
    // The file marks no variation as current, and the last one read becomes it.
    EXPECT_EQ (full.getCurrentVariation()->getName(), "second");
    EXPECT_EQ (full.getVariation (0)->getObject (0)->getName(), "picture");

    juce::XmlElement e ("project");
    full.saveToXml (e, false);
    // The loaded version was 0; saving writes 7 regardless, since what is written is the version 7
    // form.
    EXPECT_EQ (e.getStringAttribute ("projectversion"), "7");
    EXPECT_EQ (e.getChildByName ("thumbnail"), nullptr);
    EXPECT_NE (e.getChildByName ("renderArea"), nullptr);
}

TEST_F (ProjectFile, FailingSaveKeepsThePreviousFile)
{
    const auto folder = makeTempFolder ("readonly");
    const auto file = folder.getChildFile ("kept.prj");
    ASSERT_EQ (project->saveToFile (file.getFullPathName()), 0);
    const auto before = file.loadFileAsString();

    // Makes the project differ from the file, so that a save which replaced it by mistake would
    // show in the comparison with the earlier text.
    project->setName ("changed");
    variation().addObject (makeImage (makeFilledImage (64, 64, 0xff123456)).get());

    {
        // No room on the disk.
        const ScopedFileSizeLimit full (0);
        // Without the limit in force the save would succeed and the test would prove nothing. The
        // limit ends with this block, before the file is read back.
        ASSERT_TRUE (full.applied);
        EXPECT_EQ (project->saveToFile (file.getFullPathName()), 1);
    }
    EXPECT_EQ (file.loadFileAsString(), before);

    // A folder that cannot be written (not for root, who writes anyway).
    if (getuid() != 0)
    {
        folder.setReadOnly (true);
        EXPECT_EQ (project->saveToFile (file.getFullPathName()), 1);
        // Undone before the comparison, so the folder is writable again whatever the check says.
        folder.setReadOnly (false);
        EXPECT_EQ (file.loadFileAsString(), before);
    }

    // An empty path has a code of its own, distinct from the 1 of a write that failed.
    EXPECT_EQ (project->saveToFile (""), 13);
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*").size(), 1);   // no temporary left
}

// Writes the project fuzz target's seeds (run by hand: --gtest_also_run_disabled_tests).
TEST_F (ProjectFile, DISABLED_WriteProjectSeeds)
{
    // Goes to the test data folder and not to a temporary one, so a run replaces the seeds of the
    // same name. GoogleTest skips tests whose name starts with DISABLED_ unless told otherwise.
    const auto folder = getTestDataFolder().getChildFile ("fuzz/project");
    folder.createDirectory();
    ASSERT_EQ (project->saveToFile (folder.getChildFile ("new.prj").getFullPathName()), 0);

    variation().addObject (makeImage (makeFilledImage (6, 4, 0xff336699), 1, -2, "embedded").get());
    ObjectGroup::Ptr group (new ObjectGroup ("group"));
    group->declarePropertiesNow();
    group->addChild (makeImage (makeFilledImage (3, 3, 0x80808080), 0, 0, "child").get());
    variation().addObject (group.get());
    project->addVariation ("Second");
    auto& area = project->getRenderArea();
    area.setMode (RenderArea::drawing, 0, 0);
    // Set after the switch to drawing, unlike in the round-trip test; the other corner keeps
    // whatever value it has at that point.
    area.cornerRB = { 40, 30 };
    area.setMode (RenderArea::set, 80, 60);
    ASSERT_EQ (project->saveToFile (folder.getChildFile ("objects.prj").getFullPathName()), 0);
}
