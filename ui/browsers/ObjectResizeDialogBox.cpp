/*
 * Runs the modal dialog that edits a picture's size as linked pixel sides, document lengths and a
 * resolution, and writes to the caller's SizeSpec only when OK passes validation. The members hold
 * the working values and the fields show formatted copies. An edit enters through
 * textEditorTextChanged, which updates one member, derives the others from it and lets the show
 * methods refill the fields with `showing` set, so that no second round starts. Percentages refer
 * to a base captured when the unit switches to percent. The installation at the end routes the
 * document code's resize requests and events to this dialog.
 */
#include "ui/browsers/ObjectResizeDialogBox.h"
#include "core/AppProperties.h"
#include "document/Object2D.h"
#include "document/ObjectResizing.h"
#include "foundation/DialogService.h"
#include "foundation/MessageBoxes.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "model/NumberFormatting.h"
#include "shell/dialogs/AlwaysOnTopModalFrame.h"
#include "shell/widgets/AppCommandManager.h"
#include "shell/services/AppEnvironment.h"
#include "ui/viewports/MainViewports.h"
#include "ui/viewports/Viewport2D.h"

namespace quill
{
    namespace
    {
        // Number of RunningScope objects alive. A count rather than a flag, so that a nested
        // dialog's end does not report the outer one as finished.
        int closingDepth = 0;

        // False for an empty field, for zero and for text that does not start with a number, since
        // getDoubleValue gives 0 there. Negative numbers pass here and are refused later, in
        // validateAndStore. On empty text `value` is left untouched.
        bool parseField (const juce::TextEditor& field, double& value)
        {
            const auto text = field.getText().trim();
            if (text.isEmpty())
                return false;
            value = text.getDoubleValue();
            return value != 0.0;
        }

        // An absolute tolerance, meant for values that come back through parsing or ratio
        // arithmetic with a tiny floating-point difference.
        bool sameValue (double a, double b)  { return std::abs (a - b) < 1.0e-9; }
    }

    // Scopes must be strictly nested objects on the message thread, because the counter is a plain
    // int. The destructor lowers the count before it announces the command change, so whoever
    // reacts to the last scope's end already sees isClosing() return false.
    ObjectResizeDialogBox::RunningScope::RunningScope()   { ++closingDepth; }
    ObjectResizeDialogBox::RunningScope::~RunningScope()
    {
        // The command states were left alone while the dialog ran.
        if (--closingDepth == 0)
            if (auto* commands = AppCommandManager::get())
                commands->commandStatusChanged();
    }
    // True for the whole life of a RunningScope, which covers the dialog's full run and not just
    // the moment it closes.
    bool ObjectResizeDialogBox::isClosing() noexcept      { return closingDepth > 0; }

    // Takes its start values from the SizeSpec if that is valid, otherwise from the object's pixel
    // size at 96 DPI with resampling on. The spec is kept by reference and read again later by
    // referenceSize, so it must outlive the dialog.
    ObjectResizeDialogBox::ObjectResizeDialogBox (BaseImageSourceFilter* t, SizeSpec& s, int w, int h,
                                                  bool force, bool offerCanvas, bool cancel)
        : target (t), spec (s), objectWidth (w), objectHeight (h), forceStore (force), showCancel (cancel),
          offerResizeCanvas (offerCanvas)
    {
        if (spec.isValid())
        {
            spec.get (widthPx, heightPx, resolution, unit, resample);
            docWidth = spec.getDocumentWidth();
            docHeight = spec.getDocumentHeight();
            if (unit == SizeSpec::pixel)
            {
                // In the pixel unit the document lengths are the pixel sides themselves, so the
                // spec's own document lengths are replaced. referenceSize applies the same rule,
                // which keeps the comparison in validateAndStore consistent.
                docWidth = widthPx;
                docHeight = heightPx;
            }
        }
        else
        {
            widthPx = docWidth = objectWidth;
            heightPx = docHeight = objectHeight;
            unit = SizeSpec::pixel;
            resolution = 96;
            resample = true;
        }
        heightUnit = unit;
        keepProportional = AppSettings::getBool ("objectresize.keepproportion", true);
        // Both ratios are fixed from the opening size and no method below changes them, so a chain
        // of edits cannot make the proportion drift. An 800 x 600 picture gives ratioHW 0.75 and
        // ratioWH 1.333. A zero side falls back to 1 instead of dividing by zero.
        ratioHW = widthPx != 0 ? heightPx / widthPx : 1.0;
        ratioWH = heightPx != 0 ? widthPx / heightPx : 1.0;

        pixelGroup.setText (TRANS ("Pixel dimensions"));
        documentGroup.setText (TRANS ("Document size"));
        addAndMakeVisible (pixelGroup);
        addAndMakeVisible (documentGroup);
        auto label = [this] (juce::Label& l, const juce::String& text)
        {
            l.setText (text, juce::dontSendNotification);
            addAndMakeVisible (l);
        };
        label (widthLabel, TRANS ("Width"));
        label (widthPixelLabel, TRANS ("pixel"));
        label (heightLabel, TRANS ("Height"));
        label (heightPixelLabel, TRANS ("pixel"));
        label (docWidthLabel, TRANS ("Width"));
        label (docHeightLabel, TRANS ("Height"));
        label (resolutionLabel, TRANS ("Resolution"));
        label (dpiLabel, "DPI");
        label (keepLabel, TRANS ("Keep proportional"));
        label (resampleLabel, TRANS ("Resample"));
        for (auto* field : { &widthField, &heightField, &docWidthField, &docHeightField, &resolutionField })
        {
            field->setSelectAllWhenFocused (true);
            field->setColour (juce::TextEditor::textColourId, juce::Colours::black);
            field->addListener (this);
            addAndMakeVisible (field);
        }
        for (auto* box : { &widthUnitBox, &heightUnitBox })
        {
            fillUnitCombo (*box, false);
            box->addListener (this);
            addAndMakeVisible (box);
        }
        for (auto* toggle : { &keepToggle, &resampleToggle })
        {
            toggle->addListener (this);
            addAndMakeVisible (toggle);
        }
        if (offerResizeCanvas)
        {
            label (resizeCanvasLabel, TRANS ("Resize Canvas"));
            addAndMakeVisible (resizeCanvasToggle);
        }
        okButton.setButtonText (TRANS ("OK"));
        okButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
        okButton.addListener (this);
        addAndMakeVisible (okButton);
        cancelButton.setButtonText (TRANS ("Cancel"));
        cancelButton.addListener (this);
        // Without a Cancel button there is no Escape shortcut either, so the user can leave only
        // through a valid OK. textEditorEscapeKeyPressed and runDialog follow the same flag.
        if (showCancel)
        {
            cancelButton.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
            addAndMakeVisible (cancelButton);
        }
        originalButton.setButtonText (TRANS ("Original Size"));
        originalButton.addListener (this);
        // The original size comes from the image source, so the button appears only when there is
        // one.
        if (target != nullptr)
            addAndMakeVisible (originalButton);

        fillControls();
    }

    ObjectResizeDialogBox::~ObjectResizeDialogBox() = default;

    //==============================================================================
    void ObjectResizeDialogBox::resized()
    {
        // Fixed positions from the top, with the buttons tied to the bottom edge. The canvas row
        // ends at 316; at the height of 360 the buttons start at 334, below it. At 329 they start
        // at 303, which works because that variant never shows the canvas row.
        const int w = getWidth(), h = getHeight();
        pixelGroup.setBounds (5, 5, w - 10, 90);
        documentGroup.setBounds (5, 100, w - 10, 125);
        widthLabel.setBounds (10, 25, 100, 26);
        widthField.setBounds (115, 25, 80, 26);
        widthPixelLabel.setBounds (200, 25, 80, 26);
        heightLabel.setBounds (10, 56, 100, 26);
        heightField.setBounds (115, 56, 80, 26);
        heightPixelLabel.setBounds (200, 56, 80, 26);
        docWidthLabel.setBounds (10, 115, 100, 26);
        docWidthField.setBounds (115, 115, 80, 26);
        widthUnitBox.setBounds (200, 115, 120, 26);
        docHeightLabel.setBounds (10, 146, 100, 26);
        docHeightField.setBounds (115, 146, 80, 26);
        heightUnitBox.setBounds (200, 146, 120, 26);
        resolutionLabel.setBounds (10, 177, 100, 26);
        resolutionField.setBounds (115, 177, 80, 26);
        dpiLabel.setBounds (200, 177, 30, 26);
        keepToggle.setBounds (10, 228, 26, 26);
        keepLabel.setBounds (36, 228, w - 46, 26);
        resampleToggle.setBounds (10, 259, 26, 26);
        resampleLabel.setBounds (36, 259, w - 46, 26);
        resizeCanvasToggle.setBounds (10, 290, 26, 26);
        resizeCanvasLabel.setBounds (36, 290, w - 46, 26);
        okButton.setBounds (showCancel ? w - 215 : w - 110, h - 26, 100, 21);
        cancelButton.setBounds (w - 110, h - 26, 100, 21);
        originalButton.setBounds (5, h - 26, 100, 21);
    }

    // Used only as a hook for the first moment on screen: a component can take the keyboard focus
    // only while it is showing, which is not yet so in the constructor. `focusGiven` keeps later
    // repaints from pulling the focus back to the width field.
    void ObjectResizeDialogBox::paint (juce::Graphics&)
    {
        if (! focusGiven && isShowing())
        {
            focusGiven = true;
            widthField.grabKeyboardFocus();
        }
    }

    //==============================================================================
    void ObjectResizeDialogBox::showPixels()
    {
        // While `showing` is true textEditorTextChanged returns at once, so the formatted text is
        // not parsed back into the members and they keep their unrounded values.
        const juce::ScopedValueSetter<bool> quiet (showing, true);
        widthField.setText (formatRounded (widthPx), false);
        heightField.setText (formatRounded (heightPx), false);
    }

    // The number of decimals follows the current unit, so `unit` must be up to date before this is
    // called.
    void ObjectResizeDialogBox::showDocument()
    {
        const juce::ScopedValueSetter<bool> quiet (showing, true);
        const int decimals = getUnitDecimals (unit);
        docWidthField.setText (formatNumber (docWidth, decimals), false);
        docHeightField.setText (formatNumber (docHeight, decimals), false);
    }

    void ObjectResizeDialogBox::showResolution()
    {
        const juce::ScopedValueSetter<bool> quiet (showing, true);
        resolutionField.setText (formatNumber (resolution, 2), false);
    }

    void ObjectResizeDialogBox::fillControls()
    {
        showPixels();
        showDocument();
        showResolution();
        // Combo box ids are the unit plus one, because a JUCE combo box reserves id 0 for "nothing
        // selected". comboBoxChanged subtracts the one again.
        widthUnitBox.setSelectedId (unit + 1, juce::dontSendNotification);
        heightUnitBox.setSelectedId (unit + 1, juce::dontSendNotification);
        resampleToggle.setToggleState (resample, juce::dontSendNotification);
        keepToggle.setToggleState (keepProportional, juce::dontSendNotification);
        // Has to come last: with resampling off it overwrites the pixel and document values just
        // shown and may switch the proportion toggle on.
        applyResampleRule();
    }

    // The size before any edit, from the spec or, if that is not valid, from the object.
    // applyResampleRule goes back to it and validateAndStore compares with it, so both agree on
    // what "unchanged" means.
    void ObjectResizeDialogBox::referenceSize (double& w, double& h, double& docW, double& docH, double& res, int& u) const
    {
        if (spec.isValid())
        {
            bool ignored = false;
            spec.get (w, h, res, u, ignored);
            docW = u == SizeSpec::pixel ? w : spec.getDocumentWidth();
            docH = u == SizeSpec::pixel ? h : spec.getDocumentHeight();
        }
        else
        {
            w = docW = objectWidth;
            h = docH = objectHeight;
            res = 96;
            u = SizeSpec::pixel;
        }
    }

    // With resampling off the pixel count is fixed, so the pixel fields and the proportion toggle
    // are locked and the pixel sides return to the reference size. The document lengths are then
    // worked out again at the current resolution. With resampling on, only the controls are
    // enabled and no value changes.
    void ObjectResizeDialogBox::applyResampleRule()
    {
        widthField.setEnabled (resample);
        heightField.setEnabled (resample);
        keepToggle.setEnabled (resample);
        if (resample)
            return;
        double w, h, dw, dh, r;
        int u;
        referenceSize (w, h, dw, dh, r, u);
        widthPx = w;
        heightPx = h;
        // One resolution serves both sides, so with a fixed pixel count the document sides cannot
        // be scaled separately and the proportion is forced on. The height then follows the width:
        // 800 wide with a ratio of 0.75 gives 600. Switching resampling on again leaves the
        // proportion on.
        if (! keepProportional)
        {
            keepProportional = true;
            keepToggle.setToggleState (true, juce::dontSendNotification);
            heightPx = ratioHW * widthPx;
        }
        showPixels();
        docWidth = fromPixels (widthPx, true);
        docHeight = fromPixels (heightPx, false);
        showDocument();
    }

    /** A length in the current unit as pixels (percent: of the base size). */
    double ObjectResizeDialogBox::toPixels (double length, bool isWidth) const
    {
        if (unit == SizeSpec::percent)
        {
            // The base is kept in the unit that was active before percent, so it is turned into
            // pixels first. With a base of 800 pixels, 50 percent gives 400.
            const double base = isWidth ? baseWidth : baseHeight;
            return convertLength (base, baseUnit, resolution, SizeSpec::pixel, resolution) * length / 100.0;
        }
        if (unit == SizeSpec::pixel)
            return length;
        return convertLength (length, unit, resolution, SizeSpec::pixel, resolution);
    }

    /** Pixels as a length in the current unit (percent: of the base size). */
    double ObjectResizeDialogBox::fromPixels (double pixels, bool isWidth) const
    {
        if (unit == SizeSpec::percent)
        {
            // The reverse of toPixels: 200 pixels against a base of 800 give 25 percent. A base of
            // zero or less yields 100 instead of a division by zero.
            const double base = convertLength (isWidth ? baseWidth : baseHeight, baseUnit, resolution, SizeSpec::pixel, resolution);
            return base > 0 ? pixels / base * 100.0 : 100.0;
        }
        if (unit == SizeSpec::pixel)
            return pixels;
        return convertLength (pixels, SizeSpec::pixel, resolution, unit, resolution);
    }

    //==============================================================================
    void ObjectResizeDialogBox::typeInto (juce::TextEditor& field, const juce::String& text)
    {
        // Setting the text with `false` sends no change message, so the handler is called
        // directly. The value then takes the same path as typed input, without waiting for the
        // message loop.
        field.setText (text, false);
        textEditorTextChanged (field);
    }

    // The second half of a width edit: derives the height if the proportion is kept, then both
    // document lengths at the unchanged resolution. With 800 x 600 open, typing 400 gives a height
    // of 300. Clearing the flag first turns any follow-up still in the queue into a no-op.
    void ObjectResizeDialogBox::widthPixelsFollowUp()
    {
        widthFollowUpPending = false;
        if (! resample)
            return;
        if (keepProportional)
        {
            heightPx = widthPx * ratioHW;
            showPixels();
        }
        docWidth = fromPixels (widthPx, true);
        docHeight = fromPixels (heightPx, false);
        showDocument();
    }

    // Applies one edited field to the members. Empty or zero input is ignored, so the members keep
    // their last usable value while the user clears a field to type a new number; validateAndStore
    // therefore judges the field texts and not only the members.
    void ObjectResizeDialogBox::textEditorTextChanged (juce::TextEditor& field)
    {
        if (showing)
            return;
        double value = 0;
        if (! parseField (field, value))
            return;

        if (&field == &widthField)
        {
            if (sameValue (value, widthPx))
                return;
            widthPx = value;
            // The rest after this event, so that typing is not disturbed; the dialog may be gone.
            widthFollowUpPending = true;
            // Each keystroke posts its own message, but the first one to run clears the flag and
            // works with the latest widthPx, so the others do nothing. validateAndStore may also
            // have run the follow-up before the message arrives.
            juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<ObjectResizeDialogBox> (this)]
            {
                if (safe != nullptr && safe->widthFollowUpPending)
                    safe->widthPixelsFollowUp();
            });
        }
        else if (&field == &heightField)
        {
            if (sameValue (value, heightPx))
                return;
            // Unlike the width, the height is followed up at once. With the proportion kept, the
            // width is derived from it through ratioWH.
            heightPx = value;
            if (! resample)
                return;
            if (keepProportional)
            {
                widthPx = heightPx * ratioWH;
                showPixels();
            }
            docWidth = fromPixels (widthPx, true);
            docHeight = fromPixels (heightPx, false);
            showDocument();
        }
        else if (&field == &resolutionField)
        {
            resolution = value;
            // With resampling the document size stays and the pixels change: 4 inches going from
            // 96 to 150 DPI grow from 384 to 600 pixels. The result is rounded to whole pixels.
            if (resample)
            {
                widthPx = std::round (toPixels (docWidth, true));
                heightPx = std::round (toPixels (docHeight, false));
                showPixels();
            }
            else
            {
                // Without resampling the pixels stay and the document size changes: 600 pixels
                // going from 100 to 150 DPI shrink from 6 to 4 inches.
                docWidth = fromPixels (widthPx, true);
                docHeight = fromPixels (heightPx, false);
                showDocument();
            }
        }
        else if (&field == &docWidthField || &field == &docHeightField)
        {
            const bool isWidth = &field == &docWidthField;
            // Text that changes without changing the number, such as "10" becoming "10.", triggers
            // no recalculation.
            if (sameValue (value, isWidth ? docWidth : docHeight))
                return;
            (isWidth ? docWidth : docHeight) = value;
            const int decimals = getUnitDecimals (unit);
            if (keepProportional)
            {
                // Only the partner field is rewritten; the field being typed into keeps its text
                // and caret. In percent both sides take the same number, since each has its own
                // base. In other units the pixel ratio applies to the lengths too, because both
                // sides share one resolution.
                const juce::ScopedValueSetter<bool> quiet (showing, true);
                if (unit == SizeSpec::percent)
                    (isWidth ? docHeight : docWidth) = value;
                else if (isWidth)
                    docHeight = docWidth * ratioHW;
                else
                    docWidth = docHeight * ratioWH;
                (isWidth ? docHeightField : docWidthField).setText (formatNumber (isWidth ? docHeight : docWidth, decimals), false);
            }
            if (resample)
            {
                (isWidth ? widthPx : heightPx) = toPixels (value, isWidth);
                // The other pixel side is recalculated from its own document length, except in
                // percent with the proportion off, where it keeps its present value.
                if (keepProportional || unit != SizeSpec::percent)
                    (isWidth ? heightPx : widthPx) = toPixels (isWidth ? docHeight : docWidth, ! isWidth);
                showPixels();
            }
            else
            {
                // Without resampling the pixel count cannot give way, so the new length sets the
                // resolution: 600 pixels over 4 inches make 150 DPI. In percent the length is
                // first taken from the base, so 50 percent of a 4 inch base is 2 inches and gives
                // 300 DPI.
                const double pixels = isWidth ? widthPx : heightPx;
                if (unit == SizeSpec::percent)
                    resolution = resolutionFromLength ((isWidth ? baseWidth : baseHeight) * value / 100.0, pixels, baseUnit);
                else
                    resolution = resolutionFromLength (value, pixels, unit);
                showResolution();
            }
        }
    }

    // Changes the unit in which the document size is expressed; the pixel sides and the resolution
    // stay as they are.
    void ObjectResizeDialogBox::comboBoxChanged (juce::ComboBox* box)
    {
        const int oldUnit = unit;
        // Gives -1 when nothing is selected, which the check below turns away. The other box is
        // set without a notification, so that the two units stay equal and this method is not
        // entered again.
        const int newUnit = box->getSelectedId() - 1;
        (box == &widthUnitBox ? heightUnitBox : widthUnitBox).setSelectedId (newUnit + 1, juce::dontSendNotification);
        if (newUnit == oldUnit || newUnit < 0)
            return;
        // Must be set before the conversions below, because fromPixels and showDocument read
        // `unit`. The old unit lives on in `oldUnit`.
        unit = heightUnit = newUnit;
        const auto& row = box == &widthUnitBox ? docWidthField : docHeightField;
        if (row.getText().trim().isEmpty() || resolutionField.getText().trim().isEmpty())
            return;

        if (newUnit == SizeSpec::percent)
        {
            // The base keeps the unit its lengths were measured in. toPixels and fromPixels need
            // it for every conversion while percent is active, and validateAndStore stores it in
            // place of percent.
            baseUnit = oldUnit;
            baseWidth = docWidth;
            baseHeight = docHeight;
            savedWidthPx = widthPx;
            savedHeightPx = heightPx;
            // The base is the size shown now, so the fields start at 100 whether or not it matches
            // the stored size: every later percentage is of this base.
            docWidth = docHeight = 100.0;
        }
        else if (oldUnit == SizeSpec::percent)
        {
            // The current pixel size in the new unit.
            docWidth = fromPixels (widthPx, true);
            docHeight = fromPixels (heightPx, false);
        }
        else if (newUnit == SizeSpec::pixel)
        {
            docWidth = widthPx;
            docHeight = heightPx;
        }
        else
        {
            // Coming from pixels, the conversion starts at the pixel sides: 960 pixels at 96 DPI
            // become 10 inches. Between two length units the current document lengths are
            // converted directly.
            const int from = oldUnit;
            docWidth = from == SizeSpec::pixel ? convertLength (widthPx, SizeSpec::pixel, resolution, newUnit, resolution)
                                               : convertLength (docWidth, from, resolution, newUnit, resolution);
            docHeight = from == SizeSpec::pixel ? convertLength (heightPx, SizeSpec::pixel, resolution, newUnit, resolution)
                                                : convertLength (docHeight, from, resolution, newUnit, resolution);
        }
        showDocument();
    }

    // Handles all buttons and toggles, and is also called directly for Return in a field and for
    // the frame's close button, so each of those takes the same path as a click. OK closes the
    // dialog only if validation succeeds; otherwise it stays open with the entered values.
    void ObjectResizeDialogBox::buttonClicked (juce::Button* b)
    {
        if (b == &okButton)
        {
            if (validateAndStore())
                close (1);
        }
        else if (b == &cancelButton)
            close (0);
        else if (b == &resampleToggle)
        {
            // The rule is applied right away, so switching resampling off discards edited pixel
            // sides and returns to the reference size.
            resample = resampleToggle.getToggleState();
            applyResampleRule();
        }
        else if (b == &keepToggle)
        {
            keepProportional = keepToggle.getToggleState();
            heightPx = widthPx * ratioHW;
        }
        else if (b == &originalButton && target != nullptr)
        {
            typeInto (widthField, formatNumber (target->getOriginalWidth(), 2));
            typeInto (heightField, formatNumber (target->getOriginalHeight(), 2));
        }
    }

    // A focused text editor handles Return itself, so OK is triggered from here in addition to the
    // button's own shortcut.
    void ObjectResizeDialogBox::textEditorReturnKeyPressed (juce::TextEditor&)
    {
        buttonClicked (&okButton);
    }

    void ObjectResizeDialogBox::textEditorEscapeKeyPressed (juce::TextEditor&)
    {
        if (showCancel)
            close (0);
    }

    //==============================================================================
    bool ObjectResizeDialogBox::validateAndStore()
    {
        // The posted half of a width change must have run before the values are judged.
        if (widthFollowUpPending)
            widthPixelsFollowUp();
        // All problems are collected and shown in one message. The texts are checked because an
        // emptied field leaves its member at the old value. Anything up to and including 0.01
        // fails, which covers negative numbers and non-numeric text as well; only the two pixel
        // sides have an upper limit.
        juce::StringArray errors;
        const struct { juce::TextEditor* field; const char* message; bool pixels; } checks[] = {
            { &widthField, "Width in pixel dimensions is not valid.", true },
            { &heightField, "Height in pixel dimensions is not valid.", true },
            { &docWidthField, "Width in document size is not valid.", false },
            { &docHeightField, "Height in document size is not valid.", false },
            { &resolutionField, "Resolution is not valid.", false } };
        for (auto& c : checks)
        {
            const auto text = c.field->getText().trim();
            const double value = text.getDoubleValue();
            // Too large a picture cannot be made: the pixel sides have an upper bound too.
            if (text.isEmpty() || value <= 0.01 || (c.pixels && value > maxPixelSide))
                errors.add (TRANS (c.message));
        }
        if (! errors.isEmpty())
        {
            showMessageBox (juce::MessageBoxIconType::WarningIcon, productName,
                            TRANS ("Object size is not valid because of the following error(s):") + "\n" + errors.joinIntoString ("\n"),
                            TRANS ("OK"));
            return false;
        }

        // Percent is not stored, since its base exists only in this dialog. The pixel result is
        // expressed in the base unit instead: a base of 10 inches at 96 DPI is 960 pixels, so 50
        // percent gives 480 pixels and is stored as inches, 5 of them. The lengths set here serve
        // the comparison below; spec.set receives pixels, resolution and unit.
        int storedUnit = unit;
        if (unit == SizeSpec::percent)
        {
            storedUnit = baseUnit;
            docWidth = baseUnit == SizeSpec::pixel ? widthPx : convertLength (widthPx, SizeSpec::pixel, resolution, baseUnit, resolution);
            docHeight = baseUnit == SizeSpec::pixel ? heightPx : convertLength (heightPx, SizeSpec::pixel, resolution, baseUnit, resolution);
        }

        double w, h, dw, dh, r;
        int u;
        referenceSize (w, h, dw, dh, r, u);
        // The document lengths get a wider tolerance than the other values because they may have
        // gone through unit conversions. With `forceStore` the spec is written even if nothing
        // differs. The method returns true in both cases: it means accepted, not stored.
        const bool unchanged = sameValue (w, widthPx) && sameValue (h, heightPx) && std::abs (dw - docWidth) < 1.0e-6
                               && std::abs (dh - docHeight) < 1.0e-6 && sameValue (r, resolution) && u == storedUnit;
        if (forceStore || ! unchanged)
            spec.set (widthPx, heightPx, resolution, storedUnit, resample);
        return true;
    }

    // Records the answer before ending the modal state, because runDialog prefers this result to
    // the code returned by the frame. Without an enclosing DialogWindow only the result is
    // recorded.
    void ObjectResizeDialogBox::close (int code)
    {
        result = code;
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState (code);
    }

    //==============================================================================
    namespace
    {
        /** The frame's close button acts as Cancel. */
        struct CloseAsCancel : SystemButtonListener
        {
            explicit CloseAsCancel (ObjectResizeDialogBox& d) : dialog (d) {}
            void closeButtonPressed() override  { dialog.buttonClicked (&dialog.getCancelButton()); }
            ObjectResizeDialogBox& dialog;
        };

        // True only for OK. The callers choose the height, with or without room for the canvas
        // row. Without Cancel the frame gets neither a close button nor a listener for it.
        // `closer` refers to the dialog, and both outlive the modal call.
        bool runDialog (ObjectResizeDialogBox& dialog, int height, bool showCancel)
        {
            dialog.setSize (350, height);
            CloseAsCancel closer (dialog);
            const int code = runAlwaysOnTopModalFrame (TRANS ("Object resize"), &dialog, getMainWindow(), juce::Colour (0xFFD3D3D3),
                                                       showCancel, true, true, showCancel ? &closer : nullptr,
                                                       showCancel ? modalFrameCloseButton : 0);
            // A scripted run answers without the dialog: what the dialog itself decided counts.
            return dialog.getResult() >= 0 ? dialog.getResult() == 1 : code == 1;
        }
    }

    // `resizeCanvas` goes in as the toggle's initial state and is written back only on OK, so
    // cancelling leaves the caller's value alone. Begin and end are announced in pairs whatever
    // the answer, provided there is an object and an environment.
    bool runObjectResizeDialog (Object2D* object, BaseImageSourceFilter* target, SizeSpec& spec, int objectWidth,
                                int objectHeight, bool forceStore, bool& resizeCanvas, bool showCancel)
    {
        // Declared first and therefore destroyed last: the commands are refreshed only after the
        // dialog is gone and the end of the resize has been announced.
        const ObjectResizeDialogBox::RunningScope running;
        auto* hub = AppEnvironment::getInstance();
        if (object != nullptr && hub != nullptr)
            hub->notifyObjectResizeBegin (object);
        bool accepted = false;
        {
            // The inner block destroys the dialog before notifyObjectResizeEnd is called.
            ObjectResizeDialogBox dialog (target, spec, objectWidth, objectHeight, forceStore, true, showCancel);
            dialog.setResizeCanvas (resizeCanvas);
            accepted = runDialog (dialog, 360, showCancel);
            if (accepted)
                resizeCanvas = dialog.getResizeCanvas();
        }
        if (object != nullptr && hub != nullptr)
            hub->notifyObjectResizeEnd (object);
        return accepted;
    }

    // The variant for requests without a 2-D object: it announces no begin or end. Its height is
    // 31 less than the other's, exactly the spacing of one toggle row.
    bool runObjectResizeDialogWithoutCanvasOption (BaseImageSourceFilter* target, SizeSpec& spec, int objectWidth,
                                                   int objectHeight, bool forceStore, bool showCancel)
    {
        const ObjectResizeDialogBox::RunningScope running;
        ObjectResizeDialogBox dialog (target, spec, objectWidth, objectHeight, forceStore, false, showCancel);
        return runDialog (dialog, 329, showCancel);
    }

    //==============================================================================
    struct ScopedObjectResizeDialog::Installation
    {
        ObjectResizeDialog::Scoped slot { std::function<bool (ObjectResizeRequest&)> ([] (ObjectResizeRequest& request)
        {
            // The cast gives null both for a missing object and for one that is not an Object2D.
            // Such requests go to the variant without the canvas option and without an image
            // source, so the Original Size button is absent and request.resizeCanvas is not
            // touched.
            auto* object = dynamic_cast<Object2D*> (request.object);
            auto* target = object != nullptr ? object->getImageSource() : nullptr;
            if (object != nullptr)
                return runObjectResizeDialog (object, target, request.size, request.pixelWidth, request.pixelHeight,
                                              request.option, request.resizeCanvas, request.lastArgument);
            return runObjectResizeDialogWithoutCanvasOption (nullptr, request.size, request.pixelWidth, request.pixelHeight,
                                                             request.option, request.lastArgument);
        }) };

        // The compositing viewport shows no half-resized scene, and the window's listeners hear
        // of the new size (the viewport frame rebuilds its before picture).
        ObjectResizeEvents::Scoped events { ObjectResizeWindow {
            [] () -> std::shared_ptr<void>
            {
                auto* viewports = MainViewports::get();
                auto* viewport = viewports != nullptr ? viewports->getViewport2D() : nullptr;
                if (viewport == nullptr)
                    return nullptr;
                // DisableDisplayRenderResultOnViewport's work, for a viewport that may go in the
                // dialog's modal loop.
                viewport->setDisplayRenderResults (false);
                // The shared pointer serves as a token and does not own the viewport: its deleter
                // deletes nothing, but turns the display of render results on again when the last
                // copy is released. Whoever receives it must hold it for as long as the display
                // should stay off.
                return std::shared_ptr<void> (viewport, [safe = juce::Component::SafePointer<Viewport2D> (viewport)] (void*)
                {
                    if (safe != nullptr)
                        safe->setDisplayRenderResults (true);
                });
            },
            [] (Object* object)
            {
                if (auto* hub = AppEnvironment::getInstance())
                    hub->notifyObjectResized ({ object, nullptr, nullptr, nullptr, 0 });
            } } };
    };

    ScopedObjectResizeDialog::ScopedObjectResizeDialog() : installation (std::make_unique<Installation>()) {}
    // Defaulted here and not in the class, because deleting through the unique_ptr needs the
    // complete Installation type, which is defined just above.
    ScopedObjectResizeDialog::~ScopedObjectResizeDialog() = default;
}
