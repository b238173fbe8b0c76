#pragma once

#include "app/savedialog/SaveDialogEx.h"
#include "app/savedialog/RunSaveDialog.h"
#include "app/savedialog/OutputRenderService.h"
#include "core/AppProperties.h"
#include "foundation/cmm/ColorManager.h"
#include "tests/kit/IccTestProfiles.h"
#include "tests/kit/ShellTestEnvironment.h"
#include <gtest/gtest.h>

namespace quill::test
{
    /** The render queue as the save dialog sees it, scripted: requests wait until the test finishes
        them; stopping finishes the waiting ones as cancelled, or, with dropSilently, forgets them
        without a word (as a queue that deletes its items does). */
    class ScriptedOutputService : public IOutputRenderService
    {
    public:
        juce::Point<int> getPreviewSize() override                  { return previewSize; }
        juce::Point<int> getFullSize() override                     { return fullSize; }
        bool isRenderRunning() override                             { return ! pending.empty(); }
        bool isFinalRender() override                               { return ! pending.empty() && pending.back().final; }
        bool isPending (IRenderCallbacks* cb) override
        {
            for (auto& r : pending)
                if (r.callbacks == cb)
                    return true;
            return false;
        }

        void stopAllRendering() override
        {
            calls.add ("stop");
            auto stopped = std::move (pending);
            pending.clear();

            if (! dropSilently)
                for (auto& r : stopped)
                    r.callbacks->renderFinished (true, nullptr);
        }

        void prepareOutputRender (bool preview) override            { calls.add (preview ? "prepare preview" : "prepare final"); }
        void enqueuePreview (IRenderCallbacks* cb) override         { calls.add ("preview"); pending.push_back ({ cb, false }); }
        void enqueueFinal (IRenderCallbacks* cb) override           { calls.add ("final"); pending.push_back ({ cb, true }); }
        void useInputSize (Object*, juce::Point<int> size) override
        {
            calls.add ("input size " + juce::String (size.x) + "x" + juce::String (size.y));
            fullSize = size;
        }

        void forget (IRenderCallbacks* cb) override
        {
            std::erase_if (pending, [cb] (const Request& r) { return r.callbacks == cb; });
        }

        /** Renders the oldest waiting request in one colour and reports its end. */
        void finishNext (juce::Colour colour = juce::Colours::orange)
        {
            ASSERT_FALSE (pending.empty());
            auto r = pending.front();
            pending.erase (pending.begin());
            const auto size = r.final ? fullSize : previewSize;
            r.callbacks->renderStarted (size.x, size.y, 0, nullptr);
            XImage tile (size.x, size.y, false);
            tile.getImage().clear (tile.getImage().getBounds(), colour);
            r.callbacks->tileRendered (&tile, { 0, 0, size.x, size.y }, nullptr);
            r.callbacks->renderFinished (false, nullptr);
        }

        struct Request { IRenderCallbacks* callbacks; bool final; };
        std::vector<Request> pending;
        juce::StringArray calls;
        juce::Point<int> previewSize { 40, 30 }, fullSize { 80, 60 };
        bool dropSilently = false;
    };

    /** The application's save types, as its filter text gives them. */
    inline FileTypeFilterList makeSaveTypes()
    {
        FileTypeFilterList list;
        list.add ("JPEG files(.jpg, .jpeg)", "*.jpg", "*.jpeg");
        list.add ("PNG files(.png)", "*.png");
        list.add ("Bitmap files(.bmp)", "*.bmp");
        list.add ("TGA files(.tga)", "*.tga");
        list.add ("GIF files(.gif)", "*.gif");
        list.add ("TIF files(.tif, .tiff)", "*.tif", "*.tiff");
        list.add ("PSD files(*.psd)", "*.psd");
        list.add ("Quillmont project files(.prj)", "*.prj");
        return list;
    }

    /** The index of a type by its extension, -1 when none has it. */
    inline int typeOf (const FileTypeFilterList& types, const juce::String& extension)
    {
        for (int i = 0; i < types.size(); ++i)
            if (types.getDefaultExtension (i, false) == extension)
                return i;
        return -1;
    }

    /** The settings store, a profile folder of our own (sRGB and one Adobe-like RGB profile, colour
        management's display profile sRGB), scripted boxes, a scripted queue and a target folder. */
    class SaveDialogTest : public ::testing::Test,
                           public ShellTestEnvironment
    {
    protected:
        SaveDialogTest() : ShellTestEnvironment (ScopedSettingsStore::keepEntries)
        {
            // Earlier tests of the program share the settings file.
            for (auto* key : { "saveimage.lastextension", "saveimage.jpegoptions.quality", "saveimage.psdoptions.exportmode",
                               "savedialog.lastSelected" })
                AppSettings::remove (key);
            for (int i = 0; i < 10; ++i)
            {
                AppSettings::remove ("savedialog.recentfolder." + juce::String (i));
                AppSettings::remove ("savedialog.extensionlastfile." + juce::String (i) + ".extension");
                AppSettings::remove ("savedialog.extensionlastfile." + juce::String (i) + ".file");
            }

            profiles.add ("wide.icc", IccProfiles::makeRGB ("Wide RGB Test", 2.2, 0.05));
            CMM::ColorManager::getInstance()->loadSettings();
            SaveDialogExPersistence::getInstance()->clear();
            folder.createDirectory();
        }

        ~SaveDialogTest() override
        {
            dialog.reset();
            folder.deleteRecursively();
        }

        /** A new dialog over the eight types; the first-show timer is left to the test. */
        SaveDialogEx& makeDialog (int flags = SaveDialogEx::objectBeingSaved, Object* object = nullptr)
        {
            dialog = std::make_unique<SaveDialogEx> (types, flags, juce::Point<int> (800, 600), object, queue);
            return *dialog;
        }

        /** Lets the message loop run (timers, posted calls). */
        static void pump (int ms = 80)      { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

        ScopedProfileFolder profiles;
        ScriptedOutputService queue;
        FileTypeFilterList types { makeSaveTypes() };
        juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("savedialog-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())) };
        std::unique_ptr<SaveDialogEx> dialog;
    };
}
