// Recorded paintings: the macro stream (as the undo side file holds it, or inside a project's
// "macro" element as text) and the items' XML forms, then a replay of what was read onto a small
// picture. The replay's MyPaint brush stops the run when a value that is not finite reaches it.
#include "fuzz/FuzzSupport.h"
#include "document/Project.h"
#include "foundation/XImage.h"
#include "io/XmlReader.h"
#include "painting/BitmapEditorToolFactory.h"
#include "painting/MacroPlayer.h"
#include "painting/MacroRecorderImpl.h"
#include <cmath>

namespace
{
    // Draws nothing and drops each value after checking it, so getBaseValue answers 0 whatever was
    // set before.
    struct CheckingBrush : quill::IMyPaintBrush
    {
        // A float widens to double with NaN and infinity kept, so one check serves both types. The
        // trap ends the process at once, which makes the fuzzer report the input that led here.
        static void check (double v)                    { if (! std::isfinite (v)) __builtin_trap(); }
        void newStroke() override                       {}
        void reset() override                           {}
        void setBaseValue (const char*, float v) override { check (v); }
        float getBaseValue (const char*) const override { return 0.0f; }
        void setState (State, float v) override         { check (v); }
        void setScatterFactor (double f) override       { check (f); }
        void strokeTo (quill::IMyPaintSurface&, float x, float y, float p, float tx, float ty, double dt) override
        {
            for (double v : { (double) x, (double) y, (double) p, (double) tx, (double) ty, dt })
                check (v);
        }
    };

    // Stands in for a canvas without painting: it remembers the target pointer, which it does not
    // own, and reports no dab drawn and an empty changed area.
    struct Surface : quill::IMyPaintSurface
    {
        void setTarget (quill::XImage* t, quill::IRepaintListener*) override  { target = t; }
        quill::XImage* getTarget() const override                           { return target; }
        void setCloningImage (quill::XImage*) override                      {}
        void setCloningSource (quill::CloningSourceLocation*) override      {}
        void setEraser (bool) override                                      {}
        bool drawDab (float, float, float, float, float, float, float, float, float, float, float) override { return false; }
        // The same colour at every position, so what a stroke reads back does not depend on the
        // picture.
        void getColor (float, float, float, float& r, float& g, float& b, float& a) override { r = 0; g = 1; b = 0; a = 0; }
        void beginAtomic() override                                         {}
        juce::Rectangle<int> endAtomic() override                           { return {}; }
        quill::XImage* target = nullptr;
    };
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    quill::fuzz::initialiseProcess();
    // Static, so both outlive this function and serve every input. Made after initialiseProcess,
    // they are destroyed before the JUCE initialiser it holds.
    static quill::PaintingServices painting;
    static quill::MyPaintServicesSlot::Scoped myPaint { quill::MyPaintServices {
        [] (const juce::String&, const juce::String&) -> std::unique_ptr<quill::IMyPaintBrush> { return std::make_unique<CheckingBrush>(); },
        [] () -> std::unique_ptr<quill::IMyPaintSurface> { return std::make_unique<Surface>(); } } };
    quill::BitmapEditorToolFactory::getInstance().registerTool ("Rectangle Fill", std::make_shared<quill::ToolCreator<quill::Tool>> (nullptr));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // An empty input has no mode byte to read.
    if (size < 1)
        return 0;

    // The first byte picks the form and the project version the stream is read for.
    const int mode = data[0];
    ++data;
    --size;
    // The version runs from 0 to 8 and stays in force until the function returns, replay included.
    // Mode 7 gives the XML form, version 3 and a true flag in the second replay; mode 20 gives the
    // binary form, version 20 / 2 % 9 = 1 and a false flag.
    const quill::Project::ScopedVersionBeingRead version ((mode >> 1) % 9);

    quill::MacroRecorderImpl recorder;
    if ((mode & 1) == 0)
    {
        // The element only says that the macro is binary; the stream itself comes from the scratch
        // file.
        const auto file = quill::fuzz::writeInput (data, size, ".painting");
        juce::XmlElement owner ("owner");
        owner.createNewChildElement ("macro")->setAttribute ("binary", 1);
        recorder.loadFromXml (owner, file);
    }
    else
    {
        juce::String error;
        if (auto xml = quill::parseXmlChecked (data, size, error))
        {
            // The recorder gets no side file here, and the items below get the same root whatever
            // its tag is, so each must cope with attributes meant for another kind.
            recorder.loadFromXml (*xml, {});
            // Every item kind reads the element too.
            for (auto* name : { "MacroStrokeBegin", "MacroStrokeSegment", "MacroStrokeEnd", "MacroStartSubsegmentItem",
                                "MacroInvertImageItem", "BitmapEditorSessionMarker", "CanvasModeMacroItem" })
                if (auto item = quill::createMacroItem (name))
                    item->loadFromXml (*xml);
        }
    }

    quill::XImage picture (48, 32, true);
    recorder.play (picture, {}, 48, 32, false, nullptr);
    // The tile lies inside the 48 by 32 picture, ending at x 32 and y 24, and the image for it has
    // the tile's size.
    const juce::Rectangle<int> tile (16, 8, 16, 16);
    quill::XImage part (16, 16, true);
    recorder.play (part, tile, 48, 32, (mode & 2) != 0, nullptr);
    // There may be no macro, as when the XML did not parse.
    if (auto* macro = recorder.getMacro())
        (void) macro->estimateUnits ({ 0, 0, 48, 32 });
    return 0;
}
