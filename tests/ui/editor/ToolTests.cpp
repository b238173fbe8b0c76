#include "tests/ui/editor/EditorTestSupport.h"
#include "ui/editor/ICloningSourceHolder.h"
#include "ui/editor/ToolContextImpl.h"

using namespace quill;
using namespace quill::test;

namespace
{
    /** A tool kind a factory makes, logging into one shared log. */
    std::vector<juce::String> sharedLog;

    struct SuspendableTool : LoggingTool { SuspendableTool() : LoggingTool (Tool::suspendable, &sharedLog) {} };
    struct TemporaryTool : LoggingTool { TemporaryTool() : LoggingTool (Tool::temporaryCapable, &sharedLog) {} };
    struct OneShotTool : LoggingTool { OneShotTool() : LoggingTool (Tool::oneShot, &sharedLog) {} };
    struct StubbornTool : LoggingTool { StubbornTool() : LoggingTool (Tool::notCancellable, &sharedLog) {} };
    struct DerivedTemporaryTool : TemporaryTool {};

    template <typename T>
    std::unique_ptr<ToolFactory> factoryOf()  { return std::make_unique<ToolCreator<T>> (new ToolClassData()); }

    class ToolLifecycle : public ::testing::Test
    {
    protected:
        void SetUp() override  { sharedLog.clear(); }
        EditorRig rig;
    };
}

TEST_F (ToolLifecycle, ADragUnderOnePixelReachesNoCanvasCall)
{
    rig.editor.setToolFactory (factoryOf<SuspendableTool>());
    auto& s = rig.surface();
    sharedLog.clear();
    clickAndDrag (s, { 10, 10 }, { { 10.6f, 10.6f }, { 10.4f, 9.5f } });
    EXPECT_EQ (sharedLog, (std::vector<juce::String> { "down 10.0,10.0", "up 10.4,9.5" }));

    sharedLog.clear();
    clickAndDrag (s, { 10, 10 }, { { 11.5f, 10 } });
    EXPECT_EQ (sharedLog, (std::vector<juce::String> { "down 10.0,10.0", "drag 11.5,10.0", "up 11.5,10.0" }));
    // Library events carry the mouse's pen values.
    auto* tool = static_cast<LoggingTool*> (rig.editor.getCurrentTool());
    ASSERT_FALSE (tool->pens.empty());
    for (const auto& pen : tool->pens)
    {
        EXPECT_EQ (pen.inputKind, 0);
        EXPECT_FLOAT_EQ (pen.pressure, 0.5f);
        EXPECT_FLOAT_EQ (pen.tiltX, 0.0f);
        EXPECT_FLOAT_EQ (pen.tiltY, 0.0f);
    }
}

TEST_F (ToolLifecycle, ATemporaryToolSuspendsASuspendableOneAndGivesItBack)
{
    rig.editor.setToolFactory (factoryOf<SuspendableTool>());
    const Tool::Ptr first (rig.editor.getCurrentTool());
    sharedLog.clear();

    // The temporary tool over it: the first is kept without deactivate.
    rig.editor.setTemporaryTool (new TemporaryTool(), true);
    EXPECT_EQ (rig.editor.getPreviousTool(), first.get());
    EXPECT_EQ (sharedLog, (std::vector<juce::String> { "activate" }));

    // Choosing the first tool's factory again brings the same instance back, activated.
    sharedLog.clear();
    rig.editor.setToolFactory (factoryOf<SuspendableTool>());
    EXPECT_EQ (rig.editor.getCurrentTool(), first.get());
    EXPECT_EQ (rig.editor.getPreviousTool(), nullptr);
    EXPECT_EQ (sharedLog, (std::vector<juce::String> { "deactivate", "activate" }));

    // restorePreviousTool does the same for a space-bar style pan.
    rig.editor.setTemporaryTool (new TemporaryTool(), true);
    EXPECT_EQ (rig.editor.restorePreviousTool().get(), first.get());
    EXPECT_EQ (rig.editor.getCurrentTool(), first.get());
    EXPECT_EQ (rig.editor.restorePreviousTool(), nullptr);

    // A tool that cannot be temporary replaces the current one and drops a suspended one.
    rig.editor.setTemporaryTool (new TemporaryTool(), true);
    sharedLog.clear();
    rig.editor.setTemporaryTool (new SuspendableTool(), true);
    EXPECT_EQ (rig.editor.getPreviousTool(), nullptr);
    EXPECT_EQ (sharedLog, (std::vector<juce::String> { "deactivate", "deactivate", "activate" }));
}

TEST_F (ToolLifecycle, ATemporaryToolOverANonSuspendableOneReplacesIt)
{
    rig.editor.setToolFactory (factoryOf<OneShotTool>());
    sharedLog.clear();
    rig.editor.setTemporaryTool (new TemporaryTool(), true);
    EXPECT_EQ (rig.editor.getPreviousTool(), nullptr);
    EXPECT_EQ (sharedLog, (std::vector<juce::String> { "deactivate", "activate" }));
}

TEST_F (ToolLifecycle, CancelLeavesNotCancellableToolsAndRenewsOthers)
{
    rig.editor.setToolFactory (factoryOf<StubbornTool>());
    const Tool::Ptr stubborn (rig.editor.getCurrentTool());
    rig.editor.cancelCurrentTool();
    EXPECT_EQ (rig.editor.getCurrentTool(), stubborn.get());

    rig.editor.setToolFactory (factoryOf<SuspendableTool>());
    const Tool::Ptr before (rig.editor.getCurrentTool());
    rig.editor.cancelCurrentTool();
    ASSERT_NE (rig.editor.getCurrentTool(), nullptr);
    EXPECT_NE (rig.editor.getCurrentTool(), before.get());

    rig.editor.setToolFactory (nullptr);
    EXPECT_EQ (rig.editor.getCurrentTool(), nullptr);
}

TEST_F (ToolLifecycle, OneShotToolsAreRecreatedAfterEachRelease)
{
    rig.editor.setToolFactory (factoryOf<OneShotTool>());
    auto& s = rig.surface();
    for (int i = 0; i < 3; ++i)
    {
        const Tool::Ptr before (rig.editor.getCurrentTool());
        clickAndDrag (s, { 5, 5 }, {});
        EXPECT_NE (rig.editor.getCurrentTool(), before.get());
        EXPECT_FALSE (before->isPressed());
    }
}

TEST_F (ToolLifecycle, FactoriesKnowExactlyTheirOwnToolsAndTieThemToTheirClassData)
{
    juce::TextButton button;
    ToolCreator<TemporaryTool> creator (new ToolClassData (&button));
    const auto madeWithEditor = creator.createTool (&rig.editor);
    const auto madeAlone = creator.createTool (nullptr);
    EXPECT_EQ (madeWithEditor->getEditor(), &rig.editor);
    EXPECT_EQ (madeAlone->getEditor(), nullptr);
    EXPECT_EQ (madeWithEditor->getClassData(), creator.getClassData());
    EXPECT_EQ (madeWithEditor->getClassData()->component, &button);
    EXPECT_TRUE (creator.isToolOf (madeAlone.get()));
    const Tool::Ptr derived (new DerivedTemporaryTool());
    const Tool::Ptr other (new SuspendableTool());
    EXPECT_FALSE (creator.isToolOf (derived.get()));
    EXPECT_FALSE (creator.isToolOf (other.get()));
    EXPECT_FALSE (creator.isToolOf (nullptr));
}

//==============================================================================
namespace
{
    struct RecordingProvider : UserParameterProvider
    {
        void getUserParameters (Editor*, const juce::String& group, BITMAPEDITORUSERPARAMS& p) override
        {
            groups.add (group);
            p.setInt ("radius", 3);
        }
        void setUserParameters (Editor*, const juce::String& group, const BITMAPEDITORUSERPARAMS& p, int flags) override
        {
            groups.add (group);
            keys.clear();
            p.getKeys (keys);
            value = p.getFloat (keys[0], -1.0f);
            lastFlags = flags;
        }
        juce::StringArray groups, keys;
        float value = 0;
        int lastFlags = 0;
    };

    struct ColourTarget : juce::Component, IHasSelectedColor
    {
        void setSelectedColor (juce::Colour c) override { colour = c; }
        juce::Colour colour;
    };

    struct CloningSource : ImageObject, ICloningSourceHolder
    {
        CloningSource() { name = "cloningsource"; }
        CloningSourceLocation* getCloningSourceLocation() const override { return location; }
        XImage* getCloningSourceData() const override { return data.get(); }
        CloningSourceLocation* location = reinterpret_cast<CloningSourceLocation*> (0x1000);
        std::unique_ptr<XImage> data = std::make_unique<XImage> (2, 2, true);
    };

    struct CountingAction : juce::UndoableAction
    {
        explicit CountingAction (int& counter) : count (counter) {}
        bool perform() override { ++count; return true; }
        bool undo() override { --count; return true; }
        int& count;
    };
}

TEST (ToolContextImpl, SendsValuesToThePaintToolsGroupOneAtATime)
{
    EditorRig rig;
    RecordingProvider provider;
    rig.editor.setUserParameterProvider (&provider);
    auto& context = rig.surface().getToolContext();

    const std::tuple<const char*, std::function<void()>, float> setters[] = {
        { "transparency", [&] { context.setTransparency (0.25f, 7); }, 0.25f },
        { "baseAngle", [&] { context.setBaseAngle (1.5f, 7); }, 1.5f },
        { "brushSizeInFinalImageSys", [&] { context.setBrushSizeInFinalImage (12.0f, 7); }, 12.0f },
    };
    for (const auto& [key, set, value] : setters)
    {
        set();
        EXPECT_EQ (provider.groups.strings.getLast(), "Paint Tools") << key;
        EXPECT_EQ (provider.keys, juce::StringArray (key)) << key;
        EXPECT_FLOAT_EQ (provider.value, value) << key;
        EXPECT_EQ (provider.lastFlags, 7) << key;
    }

    BITMAPEDITORUSERPARAMS parameters;
    context.getUserParameters ("Color Picker", parameters);
    EXPECT_EQ (provider.groups.strings.getLast(), "Color Picker");
    EXPECT_EQ (parameters.getInt ("radius", 0), 3);
}

TEST (ToolContextImpl, FindsTheCanvasTheCloningSourceAndTheColourTarget)
{
    ColourTarget parent;
    EditorRig rig;
    parent.addChildComponent (rig.editor);
    RecordingListener listener;
    rig.editor.addListener (&listener);
    auto& context = rig.surface().getToolContext();

    EXPECT_EQ (context.getCanvasImage(), nullptr);
    EXPECT_EQ (listener.canvasAccesses, 0);
    auto* picture = rig.showPicture (8, 8);
    EXPECT_EQ (context.getCanvasImage(), picture->getImage());
    EXPECT_EQ (listener.canvasAccesses, 1);

    EXPECT_EQ (context.getCloningSourceLocation(), nullptr);
    EXPECT_EQ (context.getCloningSourceData (2), nullptr);
    juce::ReferenceCountedObjectPtr<CloningSource> source (new CloningSource());
    rig.editor.addDisplayObject (source.get(), 3);
    EXPECT_EQ (context.getCloningSourceLocation(), source->location);
    EXPECT_EQ (context.getCloningSourceData (5), source->data.get());
    EXPECT_EQ (listener.cloningModes, (std::vector<int> { 2, 5 }));

    EXPECT_EQ (context.getSelectedColorTarget(), &parent);
    parent.removeChildComponent (&rig.editor);
    EXPECT_EQ (context.getSelectedColorTarget(), nullptr);

    EXPECT_NE (context.getMacroRecorder(), nullptr);   // the recorder that records nothing

    int count = 0;
    EXPECT_TRUE (context.perform (new CountingAction (count)));   // no undo manager: run once
    juce::UndoManager undo;
    rig.editor.setUndoManager (&undo);
    context.beginNewTransaction ("Paint");
    EXPECT_TRUE (context.perform (new CountingAction (count)));
    EXPECT_EQ (count, 2);
    EXPECT_EQ (undo.getUndoDescription(), "Paint");
    undo.undo();
    EXPECT_EQ (count, 1);
    rig.editor.removeListener (&listener);
}

TEST (ToolContextImpl, RepaintCanvasAreaMapsGrowsAndHintsTheArea)
{
    EditorRig rig;
    rig.showPicture (400, 400);
    rig.editor.zoomAroundPoint (0, 0, 2.0);                 // scale 2, no scroll, no offset
    Tool::Ptr tool (new LoggingTool());
    rig.editor.setTemporaryTool (tool, false);
    auto& s = rig.surface();
    s.repaints.clear();

    tool->repaintCanvasArea (10, 20, 30, 25, nullptr, 4, false);
    ASSERT_EQ (s.repaints.size(), 1u);
    EXPECT_EQ (s.repaints[0], juce::Rectangle<int> (20 - 4, 40 - 4, 40 + 8, 10 + 8));
    EXPECT_EQ (s.getRepaintHint()[2], 0.0f);   // the hint lives only during the request

    // Corners given the other way round give the same area; a clip keeps it inside.
    s.repaints.clear();
    tool->repaintCanvasArea (30, 25, 10, 20, nullptr, 4, false);
    const juce::Rectangle<float> clip (30, 0, 20, 45);
    tool->repaintCanvasArea (10, 20, 30, 25, &clip, 0, true);
    ASSERT_EQ (s.repaints.size(), 2u);
    EXPECT_EQ (s.repaints[0], juce::Rectangle<int> (16, 36, 48, 18));
    EXPECT_EQ (s.repaints[1], juce::Rectangle<int> (30, 40, 20, 5));
}
