// The program's open-render-save path (the batch engine with a template object, as the Batch tab
// runs it) in a process whose address space is capped at 3 GB, as `ulimit -v 3145728` caps the
// program: a 24-megapixel photo with a heavy shipped look is rendered at full size and saved, and
// a picture that cannot fit is reported to the user instead of ending the program.

#include "tests/app/batch/BatchTestSupport.h"
#include "tests/kit/ScriptedDialogService.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "styledb/StyleDBLoader.h"
#include "styledb/StyleFactories.h"
#include <sys/resource.h>

using namespace quill;
using namespace quill::test;

namespace
{
    constexpr rlim_t addressSpaceCap = (rlim_t) 3 << 30;

#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
    constexpr bool sanitised = true;
#elif defined (__has_feature)
  #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
    constexpr bool sanitised = true;
  #else
    constexpr bool sanitised = false;
  #endif
#else
    constexpr bool sanitised = false;
#endif

    /** Caps this test process's address space (its inputs are written before). */
    bool capAddressSpace()
    {
        rlimit limit {};
        if (getrlimit (RLIMIT_AS, &limit) != 0)
            return false;
        if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= addressSpaceCap)
            return true;
        limit.rlim_cur = addressSpaceCap;
        return setrlimit (RLIMIT_AS, &limit) == 0;
    }

    class MemoryCap : public BatchEngineTest
    {
    protected:
        // Sanitised builds reserve terabytes of shadow memory and cannot run under the cap.
        void SetUp() override
        {
            if (sanitised)
                GTEST_SKIP() << "no address-space cap under a sanitizer";
        }

        // The program renders at full size: its display, not the headless default, sets the budget.
        MemoryCap()         { RenderManager::getInstance()->setHeadlessRenderSizeBudget (RenderManager::noHeadlessBudget); }
        ~MemoryCap() override
        {
            RenderManager::getInstance()->setHeadlessRenderSizeBudget (RenderManager::defaultHeadlessBudget);
        }

        /** The shipped look of that name, in place of the template's own filter. */
        void applyShippedLook (const juce::String& name)
        {
            StyleDB::deleteInstance();
            juce::File (StyleDBLoader::getStyleDBFolder()).getChildFile ("StyleDatabase.xml").deleteFile();
            StyleDBLoader loader;
            ASSERT_EQ (0, loader.loadOrCreateDatabase ("StyleDatabase.xml"));
            auto* style = StyleDB::getInstance()->findStyleByName (name);
            ASSERT_NE (style, nullptr) << name;
            auto factory = style->createStyleFactory();
            ASSERT_NE (factory, nullptr);
            ASSERT_EQ (0, object->applyStyle (factory.get(), nullptr, {}));
        }

        void TearDown() override    { StyleDB::deleteInstance(); }

        /** The texts of the message boxes shown so far. */
        juce::StringArray messages() const
        {
            juce::StringArray texts;
            for (const auto& c : dialogs.getCalls())
                texts.add (c.message);
            return texts;
        }

        ScriptedDialogService dialogs;
        ScopedDialogService dialogScope { dialogs };
    };
}

TEST_F (MemoryCap, A24MegapixelPhotoWithAHeavyLookIsRenderedAndSaved)
{
    writePhoto (source.getChildFile ("photo.jpg"), 6000, 4000);
    applyShippedLook ("Watercolour");
    ASSERT_TRUE (capAddressSpace());

    ASSERT_TRUE (runBatch (std::make_unique<FileListProviderImpl_FromFolder> (source.getFullPathName()), "look", ".jpg"));
    EXPECT_TRUE (listener.completed);
    const auto lines = listener.getLines();
    for (auto& line : lines)
        EXPECT_FALSE (line.startsWith ("An error occurred")) << lines.joinIntoString ("\n");

    std::unique_ptr<XImage> out;
    ASSERT_EQ (0, loadImageFile (target.getChildFile ("photo_look.jpg").getFullPathName(), out)) << lines.joinIntoString ("\n");
    EXPECT_EQ (out->getWidth(), 6000);
    EXPECT_EQ (out->getHeight(), 4000);
}

TEST_F (MemoryCap, APictureThatCannotFitIsReportedAndTheBatchGoesOn)
{
    // 192 megapixels (written by libvips, which streams it): the picture alone takes 768 MB in
    // the program, and the look several times that.
    const auto huge = source.getChildFile ("huge.jpg");
    const auto made = runTool ({ "/usr/bin/vips", "black", huge.getFullPathName(), "16000", "12000", "--bands", "3" });
    ASSERT_EQ (made.exitCode, 0) << made.output;
    writePhoto (source.getChildFile ("small.jpg"), 600, 400);
    applyShippedLook ("Watercolour");
    ASSERT_TRUE (capAddressSpace());

    ASSERT_TRUE (runBatch (std::make_unique<FileListProviderImpl_FromFolder> (source.getFullPathName()), "look", ".jpg"));
    const auto lines = listener.getLines();
    EXPECT_TRUE (listener.completed) << lines.joinIntoString ("\n");
    // A box says why (the exact text depends on which buffer could not be had); a worker's box
    // comes through the message loop. Workers that fail in the same moment may each say so.
    runMessageLoopUntil ([this] { return ! dialogs.getCalls().empty(); }, 20000);
    const auto shown = messages();
    ASSERT_GE (shown.size(), 1) << lines.joinIntoString ("\n");
    for (const auto& text : shown)
        EXPECT_TRUE (text.startsWith ("Not enough memory to")) << text;
    // The file is given up, as reading it (its probe) or setting up, starting or running its
    // render found.
    EXPECT_TRUE (lines.contains ("Rendering " + huge.getFullPathName() + " ended without a result.")
                 || lines.contains ("Rendering " + huge.getFullPathName() + " could not be started.")
                 || lines[lines.indexOf ("Setting up rendering for " + huge.getFullPathName() + "...") + 1] == "An error occurred: 1")
        << lines.joinIntoString ("\n");
    EXPECT_FALSE (target.getChildFile ("huge_look.jpg").existsAsFile());
    EXPECT_TRUE (target.getChildFile ("small_look.jpg").existsAsFile()) << lines.joinIntoString ("\n");
}
