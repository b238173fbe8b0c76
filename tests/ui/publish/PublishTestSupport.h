#pragma once

// The publish dialog's fixture: the style database fixture with the "User" tree, the settings
// store, and the chain graph (source -> invert -> result) the dialog works on.

#include "tests/styledb/StyleDBTestSupport.h"
#include "core/AppProperties.h"
#include "document/DocumentServices.h"
#include "document/DocumentState.h"
#include "document/ObjectFactories.h"
#include "document/Project.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderManager.h"
#include "graph/sources/ImageSourceFilter.h"
#include "graph/RenderSuspendGuard.h"
#include "ui/publish/PinsTab.h"
#include "ui/publish/PropertiesTab.h"
#include "ui/publish/PublishStyleDialog.h"
#include "ui/publish/PublishingTab.h"
#include "ui/publish/SourcesAndGeneratorsTab.h"

namespace quill::test
{
    /** A current project with the document's services and a render pipeline, as the program
        always has one, and the real image source under type 0 (private objects that render a
        picture hold it in one). */
    struct ScopedProject
    {
        ScopedProject()
        {
            static const FilterClassRegistration imageSource[] = { { 0, "ImageSourceFilter", makeStyleFilter<ImageSourceFilter> } };
            EXPECT_EQ (0, registerFilterClasses (imageSource, 1));
            registerObjectFactories();
            CurrentDocument::setProject (project.get());
            RenderExecutionThread::getInstance();   // sources size their output only with a pipeline
        }
        ~ScopedProject()
        {
            CurrentDocument::setActiveObject (nullptr);
            CurrentDocument::setProject (nullptr);
            RenderManager::resetForTesting();
            RenderExecutionThread::resetForTesting();
        }
        std::unique_ptr<Project> project { std::make_unique<Project>() };
        DocumentServices services;
    };

    class PublishTest : public StyleDBTest
    {
    protected:
        void SetUp() override
        {
            StyleDBTest::SetUp();
            // Each test starts from empty settings and nothing remembered.
            getMainSettingsFile().deleteFile();
            createAppProperties();
            getRememberedVendorInfo() = {};
            makeUserRoot();
            graph = makeChain();
            exportFolder = juce::File::createTempFile ("publish-export");
            exportFolder.createDirectory();
        }

        void TearDown() override
        {
            exportFolder.deleteRecursively();
            graph = nullptr;
            destroyAppProperties();
            RenderSuspendGuard::exchangeSuspendCount (0);
            StyleDBTest::TearDown();
        }

        /** A dialog set up on the graph, 850 x 540. */
        std::unique_ptr<PublishStyleDialog> open (StyleDBGraphicsStyle* style = nullptr, bool update = false)
        {
            auto d = std::make_unique<PublishStyleDialog>();
            d->setSize (PublishStyleDialog::width, PublishStyleDialog::height);
            d->setUp (nullptr, graph.get(), style, nullptr, update);
            return d;
        }

        /** A user style in the database under "My Styles", its file written. */
        StyleDBGraphicsStyle* addStyle (const juce::String& name, bool system = false)
        {
            // The style's own chain must not take the place of the dialog's filters.
            const auto keptSource = source;
            const auto keptInvert = invert;
            auto style = makeStyle (name, name + ".style");
            source = keptSource;
            invert = keptInvert;
            style->setSystem (system);
            db().addItem (style.get(), false);
            myStyles->addChild (new CategoryTreeItem (style.get()));
            EXPECT_EQ (0, StyleDBLoader().saveGraphicsStyle2File (*style, {}, {}, true));
            return style.get();
        }

        /** The messages of the boxes shown so far. */
        juce::StringArray boxMessages() const
        {
            juce::StringArray m;
            for (auto& c : dialogs.getCalls())
                if (c.kind != ScriptedDialogService::Kind::dialog)
                    m.add (c.message);
            return m;
        }

        GraphManager::Ptr graph;
        juce::File exportFolder;
    };
}
