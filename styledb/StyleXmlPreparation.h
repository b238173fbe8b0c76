#pragma once

#include "base/QuillJuce.h"

namespace quill
{
    /** Readies a freshly written "complexFilter" element to be stored as a style: the author's own
        picture path is taken out of its image source (and out of every nested style), so a
        published style never carries a path of the machine it was made on. */
    void prepareStyleXml (juce::XmlElement& element);
}
