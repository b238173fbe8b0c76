/*
 * Clears image paths from the element in place, through StyleDBLoader's own routine.
 */
#include "styledb/StyleXmlPreparation.h"
#include "styledb/StyleDBLoader.h"

namespace quill
{
    void prepareStyleXml (juce::XmlElement& element)
    {
        StyleDBLoader::clearImagePaths (&element);
    }
}
