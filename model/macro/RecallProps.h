#pragma once

#include "base/ServiceSlot.h"
#include "base/QuillJuce.h"
#include <functional>

namespace quill
{
    /** The painting tool settings of one painting session (tool, brush, colours), kept by what was
        painted so that the next session starts with them. Shared by reference count. The painting
        editor supplies the implementation and installs its factory; until it does create answers
        null and nothing is kept. */
    class RecallProps : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<RecallProps>;

        ~RecallProps() override = default;

        /** New, empty settings from the installed factory; null when none is installed. */
        static Ptr create();

        /** What create asks. */
        struct Factory : ServiceSlot<Factory, std::function<Ptr()>> {};

        /** Writes the settings into the element; 0 or an error code. */
        virtual int saveToXml (juce::XmlElement& element) = 0;

        /** Reads them from the element; 0 or an error code. */
        virtual int loadFromXml (const juce::XmlElement& element) = 0;
    };
}
