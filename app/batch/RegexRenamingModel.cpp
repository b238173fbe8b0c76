/*
 * Holds the renaming rules of a batch and applies them to one file name at a time. The setters
 * store their values unchecked and getValidationError tests them later. The rename method works in
 * two stages on one UTF-8 string: the counter goes in after the first match of the template, then
 * the replacement runs over that result, counter included.
 */
#include "app/batch/RegexRenamingModel.h"
#include "app/batch/RegexPattern.h"
#include "app/batch/ICounterProvider.h"
#include "app/savedialog/IProgressChangeListener.h"

namespace quill
{
    namespace
    {
        // Counts decimal digits without a sign: 120 shrinks to 12 and then 1, which gives 3, while
        // 0 gives 1.
        int digitCount (long long value)
        {
            int n = 1;
            for (value = value < 0 ? -value : value; value >= 10; value /= 10)
                ++n;
            return n;
        }
    }

    void RegexRenamingModel::setNameTemplate (bool active, const juce::String& t, int initial, int s)
    {
        nameTemplateActive = active;
        nameTemplate = t;
        initialValue = initial;
        step = s;
    }

    void RegexRenamingModel::setReplace (bool active, const juce::String& what, const juce::String& with)
    {
        replaceActive = active;
        replaceWhat = what;
        replaceWith = with;
    }

    // For example "IMG###" gives "IMG", "###_x" gives "_x" and "a###b" gives "a", so the "b" takes
    // no part in the search.
    juce::String RegexRenamingModel::getTemplatePattern (const juce::String& t)
    {
        const int pos = t.lastIndexOf ("###");
        if (pos < 0)
            return t;
        if (pos == 0)
            return t.substring (3);
        return t.substring (0, pos);
    }

    bool RegexRenamingModel::isValid() const
    {
        return getValidationError().isEmpty();
    }

    juce::String RegexRenamingModel::getValidationError() const
    {
        // The checks stop at the first problem. A part that is switched off is skipped, so its
        // fields may hold anything.
        if (nameTemplateActive)
        {
            if (nameTemplate.isEmpty())
                return TRANS ("The name template is empty.");
            if (initialValue < 0)
                return TRANS ("The initial value is below 0.");
            if (step < 1)
                return TRANS ("The step is below 1.");
            RegexPattern pattern (getTemplatePattern (nameTemplate));
            if (! pattern.isValid())
                return TRANS ("The name template is not a valid pattern: ") + pattern.getError();
        }

        if (replaceActive)
        {
            if (replaceWhat.isEmpty() || replaceWith.isEmpty())
                return TRANS ("The replacement is incomplete.");
            RegexPattern pattern (replaceWhat);
            if (! pattern.isValid())
                return TRANS ("The replace pattern is not valid: ") + pattern.getError();
        }

        return {};
    }

    juce::String RegexRenamingModel::rename (const juce::String& name, ICounterProvider& counter,
                                             IProgressChangeListener* listener, bool& counterUsed)
    {
        counterUsed = false;
        std::string result = name.toStdString();

        if (nameTemplateActive)
        {
            RegexPattern pattern (getTemplatePattern (nameTemplate));
            size_t end = 0;
            const int found = pattern.findFirst (result, end);

            if (found > 0)
            {
                counterUsed = true;
                const long long n = counter.getCurrentIndex();
                const long long total = counter.getTotalCount();
                // An index of 1 yields the initial value: with initial value 5 and step 10, index
                // 3 yields 25.
                const long long value = initialValue + (n - 1) * step;
                // The width is measured one step past the last value and stays the same while the
                // total does: initial value 1, step 1 and 9 files give 10, hence "01" to "09".
                const int width = digitCount (initialValue + total * step);

                std::string number = std::to_string (value);
                if ((int) number.size() < width)
                    number.insert (0, (size_t) width - number.size(), '0');

                // The one character right after the match gives way to the counter.
                size_t resume = end;
                // The match end is a byte offset, so the continuation bytes of a UTF-8 character
                // (top bits 10) must go with its first byte, or half a character would stay
                // behind. A match that ends the name skips nothing and the number is appended.
                if (resume < result.size())
                    for (++resume; resume < result.size() && (((unsigned char) result[resume]) & 0xC0) == 0x80;)
                        ++resume;

                result = result.substr (0, end) + number + result.substr (resume);
            }
            else if (listener != nullptr)
            {
                // In both cases the name goes on unchanged to the replacement, and counterUsed
                // stays false.
                listener->logStatus (found == 0 ? TRANS ("Name template does not match.")
                                                : TRANS ("The name template could not be matched: ") + pattern.getError());
            }
        }

        if (replaceActive)
        {
            RegexPattern pattern (replaceWhat);
            std::string replaced;
            if (pattern.replaceAll (result, replaceWith.toStdString(), replaced))
                result = std::move (replaced);
            else if (listener != nullptr)
                listener->logStatus (TRANS ("The replacement could not be applied: ") + pattern.getError());
        }

        return juce::String::fromUTF8 (result.data(), (int) result.size());
    }
}
