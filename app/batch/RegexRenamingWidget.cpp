/*
 * Shows the renaming fields under an expander and moves their contents between the editors, the
 * model and the settings. The editors hold the current state: updateModel parses them into the
 * model, saveSettings does that first and then writes the model out, and restoreSettings fills the
 * editors alone. A change of the expander reaches the listeners first, so that they can adapt the
 * height, and then lays the children out again.
 */
#include "app/batch/RegexRenamingWidget.h"
#include "core/AppProperties.h"
#include <climits>

namespace quill
{
    namespace
    {
        // These names are appended to the owner's prefix, for saving and restoring alike. Changing
        // one makes values stored under the old name unreachable.
        const char* const keyInitial  = ".regexrenaming.initialvalue";
        const char* const keyStep     = ".regexrenaming.step";
        const char* const keyTemplateActive = ".regexrenaming.nametemplateactive";
        const char* const keyTemplate = ".regexrenaming.nametemplate";
        const char* const keyReplaceActive = ".regexrenaming.replaceactive";
        const char* const keyWhat     = ".regexrenaming.replacewhat";
        const char* const keyWith     = ".regexrenaming.replacewith";

        const juce::Colour expanderColour (0xff404040);
    }

    RegexRenamingWidget::RegexRenamingWidget()
        : expander (ExpanderButton::collapsed, "renamingExpander", expanderColour, expanderColour.brighter(), expanderColour.darker())
    {
        expander.addListener (this);
        addAndMakeVisible (expander);

        heading.setText (TRANS ("Renaming policy"), juce::dontSendNotification);
        addAndMakeVisible (heading);

        templateToggle.setButtonText (TRANS ("Name template:"));
        replaceToggle.setButtonText (TRANS ("Replace:"));
        initialLabel.setText ("Initial value:", juce::dontSendNotification);
        stepLabel.setText ("Step:", juce::dontSendNotification);
        withLabel.setText (TRANS ("With:"), juce::dontSendNotification);
        initialEditor.setText ("0", false);
        stepEditor.setText ("1", false);

        // The fields are added hidden because the panel starts collapsed; resized shows them once
        // the expander is open.
        for (auto* c : std::initializer_list<juce::Component*> { &templateGroup, &replaceGroup, &templateToggle, &templateEditor,
                                                                 &initialLabel, &initialEditor, &stepLabel, &stepEditor,
                                                                 &replaceToggle, &whatEditor, &withLabel, &withEditor })
            addChildComponent (c);

        // The size is set last, since it triggers resized, which needs the children in place. The
        // expander is still collapsed here, so the height is 24.
        setSize (400, getPreferredHeight());
    }

    RegexRenamingWidget::~RegexRenamingWidget()
    {
        expander.removeListener (this);
    }

    // Examples: " -12abc" gives -12, "+7" gives 7, and "abc" or "+-5" gives 0, because one sign at
    // most is taken before the digits.
    int RegexRenamingWidget::readInteger (const juce::String& text)
    {
        auto p = text.getCharPointer();
        while (! p.isEmpty() && juce::CharacterFunctions::isWhitespace (*p))
            ++p;

        bool negative = false;
        if (*p == '+' || *p == '-')
            negative = (p.getAndAdvance() == '-');

        long long value = 0;
        while (! p.isEmpty() && *p >= '0' && *p <= '9')
        {
            value = value * 10 + (p.getAndAdvance() - '0');
            // Capping the value in each round keeps long long from overflowing on long input. The
            // cap lies one above INT_MAX so that -2147483648 can still be reached; without a minus
            // sign the final jlimit brings it down to 2147483647.
            if (value > (long long) INT_MAX + 1)
                value = (long long) INT_MAX + 1;
        }

        value = negative ? -value : value;
        return (int) juce::jlimit ((long long) INT_MIN, (long long) INT_MAX, value);
    }

    RegexRenamingModel& RegexRenamingWidget::updateModel()
    {
        // Nothing is rejected here. An empty step field reads as 0, for instance, and the model's
        // validation then reports a step below 1.
        model.setNameTemplate (templateToggle.getToggleState(), templateEditor.getText(),
                               readInteger (initialEditor.getText()), readInteger (stepEditor.getText()));
        model.setReplace (replaceToggle.getToggleState(), whatEditor.getText(), withEditor.getText());
        return model;
    }

    void RegexRenamingWidget::saveSettings (const juce::String& prefix)
    {
        // The numbers are stored as parsed, not as typed: "12x" in an editor is saved as 12.
        updateModel();
        AppSettings::set (prefix + keyInitial, model.getInitialValue());
        AppSettings::set (prefix + keyStep, model.getStep());
        AppSettings::set (prefix + keyTemplateActive, model.isNameTemplateActive());
        AppSettings::set (prefix + keyTemplate, model.getNameTemplate());
        AppSettings::set (prefix + keyReplaceActive, model.isReplaceActive());
        AppSettings::set (prefix + keyWhat, model.getReplaceWhat());
        AppSettings::set (prefix + keyWith, model.getReplaceWith());
    }

    void RegexRenamingWidget::restoreSettings (const juce::String& prefix)
    {
        // Without stored values the numbers fall back to 0 and 1, as in the constructor. The texts
        // and toggles are set without change notifications.
        initialEditor.setText (juce::String (AppSettings::getInt (prefix + keyInitial, 0)), false);
        stepEditor.setText (juce::String (AppSettings::getInt (prefix + keyStep, 1)), false);
        templateToggle.setToggleState (AppSettings::getBool (prefix + keyTemplateActive, false), juce::dontSendNotification);
        templateEditor.setText (AppSettings::getString (prefix + keyTemplate), false);
        replaceToggle.setToggleState (AppSettings::getBool (prefix + keyReplaceActive, false), juce::dontSendNotification);
        whatEditor.setText (AppSettings::getString (prefix + keyWhat), false);
        withEditor.setText (AppSettings::getString (prefix + keyWith), false);
    }

    int RegexRenamingWidget::getPreferredHeight() const
    {
        // The expanded height must cover the layout in resized: the lower group ends at 72 + 60 =
        // 132, which leaves 6 pixels below it.
        return expander.isExpanded() ? 138 : 24;
    }

    void RegexRenamingWidget::setExpanded (bool shouldBeExpanded)
    {
        // Asking for the current state does nothing, so the listeners are not told of a change
        // that did not happen.
        if (shouldBeExpanded != expander.isExpanded())
            expander.setState (shouldBeExpanded ? ExpanderButton::expanded : ExpanderButton::collapsed, true);
    }

    void RegexRenamingWidget::expanderStateChanged (ExpanderButton*)
    {
        // The loop runs over a copy, so a listener may add or remove itself during the call
        // without upsetting the iteration.
        for (auto* l : juce::Array<IRegexRenamingWidgetListener*> (listeners))
            l->renamingWidgetSizeChanged (this);
        // A listener need not change the size, and an unchanged size triggers no layout. This call
        // makes the fields appear or vanish in that case too.
        resized();
    }

    void RegexRenamingWidget::resized()
    {
        const int w = getWidth();
        expander.setBounds (2, 5, 14, 14);
        heading.setBounds (18, 2, 150, 20);

        const bool open = expander.isExpanded();
        // Visibility is set before the early return below, otherwise the fields would stay visible
        // after collapsing.
        for (auto* c : std::initializer_list<juce::Component*> { &templateGroup, &replaceGroup, &templateToggle, &templateEditor,
                                                                 &initialLabel, &initialEditor, &stepLabel, &stepEditor,
                                                                 &replaceToggle, &whatEditor, &withLabel, &withEditor })
            c->setVisible (open);

        if (! open)
            return;

        templateGroup.setBounds (23, 18, w - 21, 62);
        templateToggle.setBounds (41, 32, 110, 20);
        // The wide editors start at 151 and are w - 159 wide, so they end 8 pixels before the
        // right edge; a panel of 400 gives them 241 pixels.
        templateEditor.setBounds (151, 32, w - 159, 20);
        initialLabel.setBounds (69, 54, 86, 20);
        initialEditor.setBounds (151, 54, 50, 20);
        stepLabel.setBounds (211, 54, 38, 20);
        stepEditor.setBounds (249, 54, 50, 20);
        replaceGroup.setBounds (23, 72, w - 21, 60);
        replaceToggle.setBounds (75, 84, 110, 20);
        whatEditor.setBounds (151, 84, w - 159, 20);
        withLabel.setBounds (110, 106, 110, 20);
        withEditor.setBounds (151, 106, w - 159, 20);
    }
}
