/*
 * Carries the sizes and positions of stretchable layout items, and the collapsed state of
 * splitters, through the settings store. Saving and restoring build the same key names, so the two
 * sides must change together. A null flag is written first and checked on restoring, which keeps
 * values left from an earlier save from being applied. Sizes and position can be restored in
 * separate steps.
 */
#include "shell/widgets/LayoutPersistence.h"
#include "shell/widgets/Splitter.h"
#include "core/AppProperties.h"

namespace quill::LayoutPersistence
{
    namespace
    {
        // The suffix brings its own dot: prefix "main", index 2 and ".minSize" give
        // "main.2.minSize".
        juce::String key (const juce::String& prefix, int index, const char* suffix)
        {
            return prefix + "." + juce::String (index) + suffix;
        }

        double readSize (const juce::String& k)
        {
            const double v = AppSettings::getDouble (k, 0.0);
            // -1.0 would be a whole-width item next to its neighbours; it reads as a half.
            return v == -1.0 ? -0.5 : v;
        }
    }

    void saveItemLayout (juce::StretchableLayoutManager* layout, int index, const juce::String& prefix, Splitter* splitter)
    {
        // Written for a null layout too: an earlier save may have left ".valid" true, and this
        // flag overrides it on restoring.
        AppSettings::set (key (prefix, index, ".isnull"), layout == nullptr);
        if (layout == nullptr)
            return;

        double minimum = 0, maximum = 0, preferred = 0;
        layout->getItemLayout (index, minimum, maximum, preferred);
        int position = layout->getItemCurrentPosition (index);

        // A collapsed pane's current figures describe the collapse, so all four values are swapped
        // for the remembered ones; an item the splitter does not remember is saved as it stands.
        if (splitter != nullptr && splitter->isCollapsed() && splitter->remembers (index))
        {
            const auto s = splitter->getRemembered (index);
            minimum = s.minimum;
            maximum = s.maximum;
            preferred = s.preferred;
            position = s.position;
        }

        AppSettings::set (key (prefix, index, ".valid"), true);
        AppSettings::set (key (prefix, index, ".minSize"), minimum);
        AppSettings::set (key (prefix, index, ".maxSize"), maximum);
        AppSettings::set (key (prefix, index, ".preferredSize"), preferred);
        AppSettings::set (key (prefix, index, ".position"), position);
    }

    void restoreItemLayout (juce::StretchableLayoutManager* layout, int index, const juce::String& prefix,
                            double fallbackMaximum, bool restorePosition)
    {
        // The defaults make an item that was never saved count as not valid, so the layout keeps
        // the sizes it was built with.
        if (layout == nullptr || AppSettings::getBool (key (prefix, index, ".isnull"), false)
             || ! AppSettings::getBool (key (prefix, index, ".valid"), false))
            return;

        const double minimum = readSize (key (prefix, index, ".minSize"));
        double maximum = readSize (key (prefix, index, ".maxSize"));
        const double preferred = readSize (key (prefix, index, ".preferredSize"));
        // A stored maximum of 0 with a fallback of 400 becomes 400; with a fallback of 0 it stays
        // 0.
        if (fallbackMaximum != 0.0 && maximum == 0.0)
            maximum = fallbackMaximum;
        layout->setItemLayout (index, minimum, maximum, preferred);

        if (restorePosition)
            restoreItemPosition (layout, index, prefix);
    }

    void restoreItemPosition (juce::StretchableLayoutManager* layout, int index, const juce::String& prefix)
    {
        if (layout == nullptr || AppSettings::getBool (key (prefix, index, ".isnull"), false))
            return;
        // -1 stands for no stored position and leaves the item where it is.
        const int position = AppSettings::getInt (key (prefix, index, ".position"), -1);
        if (position != -1)
            layout->setItemPosition (index, position);
    }

    void saveSplitterState (Splitter* splitter, const juce::String& name)
    {
        AppSettings::set (name + ".isnull", splitter == nullptr);
        if (splitter != nullptr)
            AppSettings::set (name + ".collapsed", splitter->isCollapsed());
    }

    void restoreSplitterState (Splitter* splitter, const juce::String& name)
    {
        if (splitter == nullptr || AppSettings::getBool (name + ".isnull", false))
            return;
        // Toggling also runs the splitter's listener, which does the collapsing. It flips the
        // state, so the splitter has to be expanded when this is called.
        if (AppSettings::getBool (name + ".collapsed", false))
            splitter->toggle();
    }
}
