/*
 * Builds texts from templates with numbered placeholders. One overload of formatArgs, taking a
 * pointer and a count, scans the template once from left to right, and the other variants pass
 * their arguments to it. Only formatString works by plain replacement. Inserted arguments are not
 * scanned again, so an argument that contains "{1}" appears literally.
 */
#include "foundation/MessageFormat.h"
#include "foundation/XmlHelpers.h"

namespace quill
{
    // Unlike formatArgs, this leaves "{1}" or "{x}" standing in the text.
    juce::String formatString (const juce::String& templateText, const juce::String& argument)
    {
        return templateText.replace ("{0}", argument);
    }

    juce::String formatArgs (const juce::String& templateText, const juce::String* arguments, int numArguments)
    {
        juce::String result;

        // Only an estimate to save reallocations: an argument used twice can exceed it, and the
        // string then grows as usual.
        size_t room = templateText.getNumBytesAsUTF8();
        for (int i = 0; i < numArguments; ++i)
            room += arguments[i].getNumBytesAsUTF8();
        result.preallocateBytes (room);

        int copiedUpTo = 0;
        int open = templateText.indexOfChar ('{');

        while (open >= 0)
        {
            const int close = templateText.indexOfChar (open + 1, '}');

            if (close < 0)
                break;   // the rest, from this "{" on, is appended unchanged below

            // With "x{1}y", open is 1 and close is 3: "x" is copied, argument 1 follows,
            // copiedUpTo becomes 4, and the final append adds "y".
            result += templateText.substring (copiedUpTo, open);

            const int index = parseLeadingInt (templateText.substring (open + 1, close));
            // The placeholder is dropped even when its index has no argument: "a{5}b" with two
            // arguments gives "ab".
            if (index >= 0 && index < numArguments)
                result += arguments[index];

            copiedUpTo = close + 1;
            open = templateText.indexOfChar (copiedUpTo, '{');
        }

        result += templateText.substring (copiedUpTo);
        return result;
    }

    juce::String formatArgs (const juce::String& templateText, std::initializer_list<juce::String> arguments)
    {
        return formatArgs (templateText, arguments.begin(), (int) arguments.size());
    }

    juce::String formatString2 (const juce::String& templateText, const juce::String& argument0,
                                const juce::String& argument1)
    {
        return formatArgs (templateText, { argument0, argument1 });
    }

    juce::String formatString3 (const juce::String& templateText, const juce::String& argument0,
                                const juce::String& argument1, const juce::String& argument2)
    {
        return formatArgs (templateText, { argument0, argument1, argument2 });
    }

    juce::String formatWithArray (const juce::String& templateText, const juce::StringArray& arguments)
    {
        return formatArgs (templateText, arguments.begin(), arguments.size());
    }
}
