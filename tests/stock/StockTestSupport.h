#pragma once

#include "stock/FotoliaSettings.h"
#include "platform/ChildProcess.h"
#include "stock/FotoliaStock.h"
#include "stock/FotoliaHttp.h"
#include "core/AppProperties.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>
#include <unistd.h>

namespace quill::test
{
    /** Fresh stock singletons, a settings store and a scratch folder of the test's own (the user
        data folder lies in the process's configuration folder). */
    class StockTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            createAppProperties();
            fotolia::FotoliaStock::resetForTesting();
            fotolia::FotoliaSettings::resetForTesting();
            folder = makeTempFolder ("stock");
            AppSettings::set (fotolia::FotoliaSettings::downloadFolderKey, folder.getChildFile ("downloads").getFullPathName());
            fotolia::FotoliaSettings::getInstance()->load();
        }

        void TearDown() override
        {
            fotolia::FotoliaStock::resetForTesting();
            fotolia::FotoliaSettings::resetForTesting();
            for (auto* key : { fotolia::FotoliaStock::endpointKey, fotolia::FotoliaStock::apiKeyKey,
                               fotolia::FotoliaSettings::downloadFolderKey, fotolia::FotoliaSettings::additionalFoldersKey })
                AppSettings::remove (key);
            folder.deleteRecursively();
            destroyAppProperties();
        }

        juce::File folder;
    };

    /** Python's XML-RPC server (tests/stock/fake_fotolia.py) on 127.0.0.1, port 0, serving the
        files of a folder; stopped with the object, and ends by itself after two minutes. */
    class FakeFotoliaService
    {
    public:
        explicit FakeFotoliaService (const juce::File& filesFolder)
        {
            const auto portFile = filesFolder.getSiblingFile ("port-" + juce::String ((int) getpid()) + "-"
                                                              + juce::String::toHexString (juce::Random().nextInt64()));
            process.start (juce::StringArray { "/usr/bin/python3", QUILL_FAKE_FOTOLIA, "--files", filesFolder.getFullPathName(),
                                               "--port-file", portFile.getFullPathName(), "--lifetime", "120" }, 0);
            for (int i = 0; i < 200 && ! portFile.existsAsFile(); ++i)
                juce::Thread::sleep (25);
            port = portFile.loadFileAsString().getIntValue();
            portFile.deleteFile();
        }

        ~FakeFotoliaService()
        {
            process.kill();
            process.waitForProcessToFinish (5000);
        }

        bool isRunning() const noexcept { return port > 0; }
        juce::String getBase() const    { return "http://127.0.0.1:" + juce::String (port); }
        juce::String getEndpoint() const { return getBase() + "/Xmlrpc/rpc"; }

        /** The body of the last POST the service received. */
        juce::String getLastRequest() const
        {
            juce::MemoryBlock bytes;
            fotolia::FotoliaHttp::get (getBase() + "/last", bytes);
            return bytes.toString();
        }

        /** The method names of every call so far, in order. */
        juce::StringArray getMethods() const
        {
            juce::MemoryBlock bytes;
            fotolia::FotoliaHttp::get (getBase() + "/methods", bytes);
            return juce::StringArray::fromLines (bytes.toString().trimEnd());
        }

        /** Points the client at this service (or at one of its canned raw answers). */
        void useFor (const juce::String& path = "/Xmlrpc/rpc") const
        {
            AppSettings::set (fotolia::FotoliaStock::endpointKey, getBase() + path);
            AppSettings::set (fotolia::FotoliaStock::apiKeyKey, "TESTKEY0123456789abcdefABCDEF012");
        }

    private:
        quill::platform::ChildProcess process;
        int port = 0;
    };
}

#include "foundation/ImageFile.h"
#include "platform/PlatformFolders.h"

namespace quill::test
{
    /** A stock test against the fake service, with the pictures it serves made here: "thumb.png"
        40 x 30, "comp.png" 64 x 32, "slow.png" 20 x 10 (the late comp), "bought.jpg" 10 x 10;
        the local index starts empty. */
    class StockServiceTest : public StockTest
    {
    protected:
        void SetUp() override
        {
            StockTest::SetUp();
            platform::getUserDataFolder().getChildFile ("fotolia.idx").deleteFile();
            files = folder.getChildFile ("served");
            files.createDirectory();
            const struct { const char* name; int w, h; juce::uint32 colour; } pictures[] = {
                { "thumb.png", 40, 30, 0xffff0000 }, { "comp.png", 64, 32, 0xff00a000 },
                { "slow.png", 20, 10, 0xff0000ff }, { "bought.jpg", 10, 10, 0xffffa000 },
            };
            for (auto& p : pictures)
            {
                XImage picture (p.w, p.h, true);
                picture.getImage().clear (picture.getImage().getBounds(), juce::Colour (p.colour));
                ASSERT_EQ (saveImageFile (&picture, files.getChildFile (p.name).getFullPathName()), 0);
            }
            service = std::make_unique<FakeFotoliaService> (files);
            ASSERT_TRUE (service->isRunning());
            service->useFor();
        }

        void TearDown() override
        {
            service = nullptr;
            platform::getUserDataFolder().getChildFile ("fotolia.idx").deleteFile();
            StockTest::TearDown();
        }

        /** Lets the message thread run until `done` holds, at most ten seconds. */
        static bool pumpUntil (std::function<bool()> done)
        {
            for (int i = 0; i < 400 && ! done(); ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (25);
            return done();
        }

        juce::File files;
        std::unique_ptr<FakeFotoliaService> service;
    };
}
