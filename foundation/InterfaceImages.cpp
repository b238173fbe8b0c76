#include "foundation/InterfaceImages.h"
#include "foundation/EmbeddedResources.h"

namespace quill
{
    juce::Image loadInterfaceImage (const juce::String& name)
    {
        const void* data = nullptr;
        int size = 0;
        if (! findEmbeddedResource (name, data, size))
            return {};
        return juce::ImageCache::getFromMemory (data, size);
    }
}
