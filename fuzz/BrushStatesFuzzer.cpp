// The brush states file ("states.properties" in the Brushes folder): the families' states and the
// tips' active flags as the brush library reads them, files the families by them and writes them
// back.
#include "fuzz/FuzzSupport.h"
#include "brushes/library/BitmapBrushes.h"
#include "foundation/FolderHelpers.h"
#include "io/SafeFileWriter.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    quill::fuzz::initialiseProcess();
    quill::getBrushesFolder().createDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace quill;
    auto& states = BrushStateMgr::getInstance();
    if (! SafeFileWriter::writeFile (states.getFile(), data, size))
        return 0;
    states.reload();

    const juce::StringArray names { "brush_Chalk-01.png", "brush_Chalk-02.png", "brush_Chalk-demo.png",
                                    "brush_Ink.png", "brush_Wash-1.jpg", "brush_Wash-10.jpg" };
    std::vector<std::unique_ptr<BrushFamily>> families;
    buildFamilies (names, { "brush_Ink.png" }, {}, families);
    for (auto& family : families)
    {
        (void) family->getFirstFreeNumber();
        (void) family->hasActiveMember();
        for (auto& member : family->getMembers())
            (void) member->isActive();
    }

    juce::StringArray active;
    collectActiveMembers ({ getBrushesFolder() }, false, active, "brush_Chalk");

    // Written back by its own writer and read again.
    states.setActive ("brush_Chalk-01.png", false);
    states.save();
    states.reload();
    return 0;
}
