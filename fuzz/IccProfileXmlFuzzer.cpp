// Stored colour profiles (the XML form projects and styles keep): read or refused, and a chain that
// was read converts a few pixels and writes itself again, never a crash or an over-read.
#include "fuzz/FuzzSupport.h"
#include "foundation/cmm/ColorManager.h"
#include "io/XmlReader.h"
#include "foundation/XImage.h"

extern "C" int LLVMFuzzerInitialize (int*, char***) { quill::fuzz::initialiseProcess(); return 0; }

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::String error;
    auto element = quill::parseXmlChecked (data, size, error);
    if (element == nullptr)
        return 0;

    if (auto profile = quill::CMM::ColorManager::getInstance()->createProfileFromXml (*element))
    {
        quill::XImage image (4, 2, true);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                image.getLine (y)[x] = 0x80000000u | (juce::uint32) (x * 0x203040 + y * 0x404040) % 0x808080u;
        profile->convertImage (image, image.getBounds(), nullptr, false);
        juce::XmlElement again ("profile");
        profile->saveToXml (again);
    }
    return 0;
}
