/*
 * Finds a locale whose decimal separator is a comma, trying installed ones first and then building
 * a German one with localedef. The constructor saves the C and C++ locales before the search and
 * the destructor puts both back. Both are process-wide, so other threads see the change as well.
 */
#include "tests/kit/ModelTestSupport.h"
#include "platform/ChildProcess.h"
#include "tests/kit/TestSupport.h"

#include <clocale>
#include <cstdlib>
#include <locale>

namespace quill::test
{
    namespace
    {
        bool hasCommaDecimal()
        {
            auto* conv = std::localeconv();
            return conv != nullptr && conv->decimal_point != nullptr && conv->decimal_point[0] == ',';
        }

        bool trySet (const char* localeName)
        {
            // A locale that can be set but has no comma stays set here; the next try or the
            // constructor's restore replaces it.
            return std::setlocale (LC_ALL, localeName) != nullptr && hasCommaDecimal();
        }

        /** Builds de_DE.UTF-8 into a private folder with localedef and points LOCPATH at it. */
        bool buildPrivateGermanLocale()
        {
            // Runs once per process, so a failed build is not tried again.
            static bool built = [] {
                auto folder = getTestConfigRoot().getChildFile ("locales");
                folder.createDirectory();
                auto target = folder.getChildFile ("de_DE.UTF-8");

                quill::platform::ChildProcess localedef;
                juce::StringArray args { "localedef", "-i", "de_DE", "-f", "UTF-8", target.getFullPathName() };
                if (! localedef.start (args))
                    return false;

                localedef.waitForProcessToFinish (60000);
                if (! target.isDirectory())
                    return false;

                setenv ("LOCPATH", folder.getFullPathName().toRawUTF8(), 1);
                return true;
            }();

            return built;
        }
    }

    CommaDecimalLocale::CommaDecimalLocale()
    {
        // Copied, because later setlocale calls may overwrite the returned string.
        previousLocale = std::setlocale (LC_ALL, nullptr);
        previousGlobal = std::locale();

        const char* candidates[] = { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE" };

        for (auto* c : candidates)
            if (trySet (c)) { name = c; break; }

        if (name.isEmpty() && buildPrivateGermanLocale() && trySet ("de_DE.UTF-8"))
            name = "de_DE.UTF-8";

        if (name.isEmpty())
        {
            std::setlocale (LC_ALL, previousLocale.toRawUTF8());
            return;
        }

        // If the C++ library rejects the name, the C locale alone has the comma.
        try { std::locale::global (std::locale (name.toRawUTF8())); }
        catch (const std::exception&) {}

        active = true;
    }

    CommaDecimalLocale::~CommaDecimalLocale()
    {
        std::locale::global (previousGlobal);
        // Comes last, because setting a named global C++ locale also changes the C one.
        std::setlocale (LC_ALL, previousLocale.toRawUTF8());
    }
}
