#include "app/services/AppEnvironment.h"
#include "app/core/AppFlags.h"
#include <gtest/gtest.h>
#include <functional>

using namespace quill;

namespace
{
    template <typename T>
    T* fake (std::uintptr_t n)   { return reinterpret_cast<T*> (n * 16); }   // never dereferenced

    /** A content that answers a distinct made-up pointer for each part. */
    struct FakeContent : IAppContent
    {
        bool simple = false;

        bool isSimpleLayout() const override                             { return simple; }
        Object* getActiveObject() const override                         { return fake<Object> (1); }
        Viewport2D* getViewport2D() const override                       { return fake<Viewport2D> (2); }
        DecoratedViewportFrame* getViewportFrame() const override        { return fake<DecoratedViewportFrame> (3); }
        PropertyPage* getPropertyPage() const override                   { return fake<PropertyPage> (4); }
        BitmapEditorControl* getBitmapEditorControl() const override     { return fake<BitmapEditorControl> (5); }
        GraphEditor* getGraphEditor() const override                     { return fake<GraphEditor> (6); }
        ObjectBrowser* getObjectBrowser() const override                 { return fake<ObjectBrowser> (7); }
        LayerBrowser* getLayerBrowser() const override                   { return fake<LayerBrowser> (8); }
        PropertyPane* getPropertyPane() const override                   { return fake<PropertyPane> (9); }
        Viewport2D* getPropertyPanePreviewViewport() const override      { return fake<Viewport2D> (10); }
        juce::Rectangle<int> getRenderArea() const override              { return { 1, 2, 30, 40 }; }
        QuillMainWindow* getMainWindow() const override                  { return fake<QuillMainWindow> (11); }
    };

    struct ShuttingDownScope
    {
        ShuttingDownScope()  { AppFlags::shuttingDown = true; }
        ~ShuttingDownScope() { AppFlags::shuttingDown = false; }
    };
}

// Which getters answer in each state; the rest answer null.
TEST (AppEnvironment, GettersAnswerOnlyWhileTheirPartExists)
{
    struct Getter { const char* name; std::function<const void* (const AppEnvironment&)> get; const void* part;
                    bool standardOnly; bool goneWhileShuttingDown; };
    const Getter getters[] = {
        { "active object",   [] (auto& e) { return (const void*) e.getActiveObject(); },               fake<Object> (1), false, false },
        { "viewport",        [] (auto& e) { return (const void*) e.getViewport2D(); },                 fake<Viewport2D> (2), false, true },
        { "frame",           [] (auto& e) { return (const void*) e.getViewportFrame(); },              fake<DecoratedViewportFrame> (3), false, false },
        { "property page",   [] (auto& e) { return (const void*) e.getPropertyPage(); },               fake<PropertyPage> (4), false, false },
        { "painting editor", [] (auto& e) { return (const void*) e.getBitmapEditorControl(); },        fake<BitmapEditorControl> (5), true, true },
        { "graph editor",    [] (auto& e) { return (const void*) e.getGraphEditor(); },                fake<GraphEditor> (6), true, false },
        { "object browser",  [] (auto& e) { return (const void*) e.getObjectBrowser(); },              fake<ObjectBrowser> (7), true, false },
        { "layer browser",   [] (auto& e) { return (const void*) e.getLayerBrowser(); },               fake<LayerBrowser> (8), true, false },
        { "property pane",   [] (auto& e) { return (const void*) e.getPropertyPane(); },               fake<PropertyPane> (9), true, false },
        { "pane preview",    [] (auto& e) { return (const void*) e.getPropertyPanePreviewViewport(); }, fake<Viewport2D> (10), true, false },
        { "main window",     [] (auto& e) { return (const void*) e.getMainWindow(); },                 fake<QuillMainWindow> (11), false, false },
    };

    AppEnvironment hub;
    FakeContent content;

    auto check = [&] (const char* state, auto expectedFor)
    {
        for (auto& g : getters)
            EXPECT_EQ (g.get (hub), expectedFor (g) ? g.part : nullptr) << state << ": " << g.name;
    };

    check ("no content", [] (auto&) { return false; });
    EXPECT_FALSE (hub.isSimpleLayout());
    EXPECT_TRUE (hub.getRenderArea().isEmpty());

    hub.setContentComponent (&content);
    EXPECT_EQ (hub.getContentComponent(), &content);
    check ("standard layout", [] (auto&) { return true; });
    EXPECT_EQ (hub.getRenderArea(), juce::Rectangle<int> (1, 2, 30, 40));

    content.simple = true;
    EXPECT_TRUE (hub.isSimpleLayout());
    check ("simple layout", [] (auto& g) { return ! g.standardOnly; });

    content.simple = false;
    {
        ShuttingDownScope shuttingDown;
        check ("shutting down", [] (auto& g) { return ! g.goneWhileShuttingDown; });
    }

    hub.setContentComponent (nullptr);
    check ("content gone", [] (auto&) { return false; });
}

TEST (AppEnvironment, OneHubThatBroadcasts)
{
    auto* hub = AppEnvironment::getInstance();
    ASSERT_NE (hub, nullptr);
    EXPECT_EQ (AppEnvironment::getInstance(), hub);
    EXPECT_EQ (hub->getContentComponent(), nullptr);   // nothing has built a content yet

    struct Counter : IGlobalEventListener { int resumed = 0; void renderingResumed() override { ++resumed; } } counter;
    hub->addListener (&counter);
    hub->notifyRenderingResumed();
    hub->removeListener (&counter);
    hub->notifyRenderingResumed();
    EXPECT_EQ (counter.resumed, 1);
}
