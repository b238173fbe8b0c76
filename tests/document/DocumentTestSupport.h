#pragma once

// What the document tests share: an open project with the document's services installed, a
// window stand-in that records what the document asks of it, and image objects over given
// pictures.

#include "document/CanvasResizer.h"
#include "document/CompositingGuideObject.h"
#include "filters/guides/CompGuideSourceFilter.h"
#include "document/DocumentServices.h"
#include "document/DocumentShell.h"
#include "document/DocumentState.h"
#include "document/ObjectFactories.h"
#include "document/ObjectGroup.h"
#include "document/ObjectVisitors.h"
#include "document/Project.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderManager.h"
#include "graph/RenderSuspendGuard.h"
#include "tests/kit/DocumentObjects.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/TestImages.h"
#include "tests/kit/TestSupport.h"
#include <gtest/gtest.h>

namespace quill::test
{
    /** The main window as the document sees it: a viewport of a given visible size; every call is
        recorded. */
    class RecordingShell : public IDocumentShell
    {
    public:
        juce::Point<int> getVisibleSize() override              { return visible; }
        void setFitToWindow (bool on) override                  { calls.add (on ? "fit on" : "fit off"); }
        void setZoom (float f) override                         { calls.add ("zoom " + juce::String (f)); }
        void centreCanvas() override                            { calls.add ("centre"); }
        void repaintView() override                             { calls.add ("repaint"); }
        void renderVariation (Variation&, int mode, int priority) override
        {
            calls.add ("render " + juce::String (mode) + " " + juce::String (priority));
        }
        void canvasChanged (CanvasSetup&) override              { calls.add ("canvas changed"); }
        std::unique_ptr<XImage> getPreviewImage() override      { return preview != nullptr ? copyOf (*preview) : nullptr; }
        void finalRenderStarted() override                      { calls.add ("final started"); }
        void finalRenderFinished() override                     { calls.add ("final finished"); }
        void objectMoved (Object& o) override                   { calls.add ("moved " + o.getName()); }
        void showQuickStartIfWanted() override                  { calls.add ("quick start"); }
        void showResultView() override                          { calls.add ("result view"); }
        void reportError (int severity, int code, const juce::String& message) override
        {
            errors.add (juce::String (severity) + " " + juce::String (code) + " " + message);
        }

        int count (const juce::String& call) const
        {
            int n = 0;
            for (auto& c : calls)
                n += c == call ? 1 : 0;
            return n;
        }

        juce::Point<int> visible { 800, 600 };
        juce::StringArray calls, errors;
        std::unique_ptr<XImage> preview;
    };

    /** A current project, the document's services, the window stand-in and scripted boxes. */
    class DocumentTest : public ::testing::Test
    {
    protected:
        DocumentTest()
        {
            registerObjectFactories();
            CurrentDocument::setProject (project.get());
            RenderExecutionThread::getInstance();   // sources size their output only with a pipeline
        }

        ~DocumentTest() override
        {
            CurrentDocument::setActiveObject (nullptr);
            CurrentDocument::setProject (nullptr);
            RenderManager::resetForTesting();
            RenderExecutionThread::resetForTesting();
            RenderSuspendGuard::exchangeSuspendCount (0);
        }

        Variation& variation()  { return *project->getCurrentVariation(); }
        CanvasSetup& canvas()   { return project->getCanvasSetup(); }

        /** A new image object holding the picture embedded, at (x, y). */
        static Object2D::Ptr makeImage (std::unique_ptr<XImage> picture, float x = 0, float y = 0, const juce::String& name = {})
        {
            return makeImageObject (std::move (picture), x, y, name);
        }

        /** The whole output of the object's result filter. */
        static std::unique_ptr<XImage> resultOf (Object& o)
        {
            auto* pin = o.getGraphManager()->getResultFilter()->getOutputPin (0);
            auto area = pin->getOutputArea();
            return area.has_value() ? pin->getResult (*area) : nullptr;
        }

        std::unique_ptr<Project> project { std::make_unique<Project>() };
        DocumentServices services;
        RecordingShell shell;
        DocumentShell::Scoped shellInstallation { shell };
        ScriptedDialogService dialogs;
        ScopedDialogService dialogInstallation { dialogs };
    };

    /** A styleable mesh as far as ordering and render selection see one (category 4). */
    class TestMesh : public Object2D
    {
    public:
        TestMesh() { setCategory (4); }
        juce::String getClassName() const override             { return "TestMesh"; }
    };
}
