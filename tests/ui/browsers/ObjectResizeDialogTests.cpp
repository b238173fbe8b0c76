// The object resize dialog: its first state with and without a size, the conversions between
// pixels, units, resolution and percent, validation (also of too large pictures), storing, the
// Escape rule and the two run functions.

#include "tests/ui/browsers/BrowserTestSupport.h"
#include "tests/kit/ScriptedDialogService.h"
#include "ui/browsers/ObjectResizeDialogBox.h"
#include "tests/kit/DocumentObjects.h"

namespace quill::test
{
    namespace
    {
        // Gives each test a fresh size, a scripted dialog service and a way to open the dialog.
        // The dialog reads its first state from spec and writes back to it on OK, so a test fills
        // spec before make() and checks it after the click.
        struct ObjectResizeDialogTest : BrowserTest
        {
            // Builds a dialog for a 1200 x 800 object without an image source. A test that needs
            // the source's own size has to construct the dialog itself.
            std::unique_ptr<ObjectResizeDialogBox> make (bool forceStore = false, bool showCancel = true)
            {
                auto d = std::make_unique<ObjectResizeDialogBox> (nullptr, spec, 1200, 800, forceStore, true, showCancel);
                // The size is set by hand because no window does it here. The button positions
                // checked in the Escape test depend on these 350 x 360 pixels.
                d->setSize (350, 360);
                return d;
            }

            /** Types into a field and lets the posted half of the change run. */
            static void type (ObjectResizeDialogBox& d, juce::TextEditor& field, const juce::String& text)
            {
                // Follow-up work of a change arrives as a message, so the fields that depend on
                // this one can be compared after the pump.
                d.typeInto (field, text);
                pumpMessages (20);
            }

            static void chooseUnit (ObjectResizeDialogBox& d, int unit)
            {
                // Item ids are the unit plus one, since a JUCE combo box keeps id 0 for "nothing
                // selected". The synchronous notification makes the converted texts readable as
                // soon as this returns.
                d.getWidthUnitBox().setSelectedId (unit + 1, juce::sendNotificationSync);
            }

            SizeSpec spec;
            // Must stay above dialogScope: members are destroyed in reverse order, so the scope
            // ends while the service it refers to still exists.
            ScriptedDialogService dialogs;
            ScopedDialogService dialogScope { dialogs };
        };
    }

    TEST_F (ObjectResizeDialogTest, WithoutASizeItOpensWithTheObjectsPixelsAt96AndStoresOnlyWhenForced)
    {
        for (bool force : { false, true })
        {
            // The forced round leaves a stored size behind in spec, and a dialog opened on that
            // would not show the state without a size.
            spec = SizeSpec();
            auto d = make (force);
            EXPECT_EQ (d->getWidthField().getText(), "1200");
            EXPECT_EQ (d->getHeightField().getText(), "800");
            EXPECT_EQ (d->getDocWidthField().getText(), "1200");
            EXPECT_EQ (d->getDocHeightField().getText(), "800");
            EXPECT_EQ (d->getResolutionField().getText(), "96");
            EXPECT_EQ (d->getWidthUnitBox().getSelectedId(), SizeSpec::pixel + 1);
            // OK on untouched fields closes with result 1 in both rounds. Whether spec becomes
            // valid depends on forceStore alone.
            d->buttonClicked (&d->getOkButton());
            EXPECT_EQ (d->getResult(), 1);
            EXPECT_EQ (spec.isValid(), force);
            if (force)
                EXPECT_EQ (spec.getWidth(), 1200.0);
        }
    }

    TEST_F (ObjectResizeDialogTest, ADocumentWidthWithResampleGivesThePixelsAtTheResolution)
    {
        // 1181 pixels at 300 per inch are 1181 / 300 * 2.54 = 9.9991 cm, which the document width
        // field shows as 10.
        spec.set (1181, 787, 300, SizeSpec::centimetre, true);
        auto d = make();
        // 20 cm / 2.54 * 300 = 2362.2047 pixels, shown as 2362. The height follows the proportion
        // 787 : 1181 and comes to 1574.
        type (*d, d->getDocWidthField(), "20");
        EXPECT_EQ (d->getWidthField().getText(), "2362");
        EXPECT_EQ (d->getHeightField().getText(), juce::String (juce::roundToInt (2362.2047 * 787.0 / 1181.0)));
        d->buttonClicked (&d->getOkButton());
        // The stored width keeps its fraction: a value rounded to 2362 would miss the tolerance of
        // 0.05.
        EXPECT_NEAR (spec.getWidth(), 2362.2, 0.05);
        EXPECT_EQ (spec.getUnit(), SizeSpec::centimetre);
    }

    TEST_F (ObjectResizeDialogTest, WithoutResampleADocumentWidthChangesOnlyTheResolution)
    {
        spec.set (1181, 787, 300, SizeSpec::centimetre, true);
        auto d = make();
        // Switched off first, so that the check below proves that turning resample off switches it
        // on again as well as locking it.
        d->getKeepProportionalToggle().setToggleState (false, juce::sendNotificationSync);
        d->getResampleToggle().setToggleState (false, juce::sendNotificationSync);
        EXPECT_FALSE (d->getWidthField().isEnabled());
        EXPECT_FALSE (d->getHeightField().isEnabled());
        EXPECT_FALSE (d->getKeepProportionalToggle().isEnabled());
        EXPECT_TRUE (d->getKeepProportionalToggle().getToggleState());
        // With the pixels fixed, the resolution has to give way: 1181 pixels over 10 cm are 1181 *
        // 2.54 / 10 = 299.97 per inch.
        type (*d, d->getDocWidthField(), "10");
        EXPECT_EQ (d->getResolutionField().getText(), "299.97");
        EXPECT_EQ (d->getWidthField().getText(), "1181");
    }

    TEST_F (ObjectResizeDialogTest, UnitChangesConvertTheShownSize)
    {
        spec.set (1181, 787, 300, SizeSpec::centimetre, true);
        auto d = make();
        EXPECT_EQ (d->getDocWidthField().getText(), "10");
        // Changing the width's unit takes the height's unit box along. The size itself stays 1181
        // pixels: about 100 mm, 1181 / 300 = 3.937 inches, and 1181 again in pixels.
        chooseUnit (*d, SizeSpec::millimetre);
        EXPECT_EQ (d->getDocWidthField().getText(), "100");
        EXPECT_EQ (d->getHeightUnitBox().getSelectedId(), SizeSpec::millimetre + 1);
        chooseUnit (*d, SizeSpec::inch);
        EXPECT_EQ (d->getDocWidthField().getText(), "3.937");
        chooseUnit (*d, SizeSpec::pixel);
        EXPECT_EQ (d->getDocWidthField().getText(), "1181");
    }

    TEST_F (ObjectResizeDialogTest, PercentIsOfTheSizeWhenChosenAndLeavingItShowsTheCurrentPixels)
    {
        auto d = make();
        // The size at this moment, 1200 x 800, becomes the 100 percent. 50 therefore gives 600 x
        // 400, and the height's percentage follows to 50 because the proportions are kept.
        chooseUnit (*d, SizeSpec::percent);
        EXPECT_EQ (d->getDocWidthField().getText(), "100");
        type (*d, d->getDocWidthField(), "50");
        EXPECT_EQ (d->getWidthField().getText(), "600");
        EXPECT_EQ (d->getHeightField().getText(), "400");
        EXPECT_EQ (d->getDocHeightField().getText(), "50");
        chooseUnit (*d, SizeSpec::pixel);
        EXPECT_EQ (d->getDocWidthField().getText(), "600");
        // Choosing percent again takes a new base, now 600 x 400. 150 percent of that is 900 x
        // 600; with the first base it would have been 1800 x 1200.
        chooseUnit (*d, SizeSpec::percent);
        type (*d, d->getDocWidthField(), "150");
        d->buttonClicked (&d->getOkButton());
        EXPECT_EQ (spec.getUnit(), SizeSpec::pixel);   // never percent
        EXPECT_EQ (spec.getWidth(), 900.0);
        EXPECT_EQ (spec.getHeight(), 600.0);
    }

    TEST_F (ObjectResizeDialogTest, InvalidFieldsAreListedAndNothingIsStored)
    {
        // One bad value for each of four fields, with the line that the error message must list
        // for it: too small, too large, empty and too small again.
        const struct { const char* field; const char* text; const char* message; } cases[] = {
            { "docWidth", "0.01", "Width in document size is not valid." },
            { "width", "70000", "Width in pixel dimensions is not valid." },
            { "height", "", "Height in pixel dimensions is not valid." },
            { "resolution", "0.005", "Resolution is not valid." },
        };
        for (auto& c : cases)
        {
            spec = SizeSpec();
            // Drops the calls of the previous round, so that the count and index 0 below refer to
            // this dialog's message.
            dialogs.clear();
            auto d = make();
            // With the proportions kept, a bad width or height could spoil its partner too, and
            // the message would list more than one line.
            d->getKeepProportionalToggle().setToggleState (false, juce::sendNotificationSync);
            juce::TextEditor& field = juce::String (c.field) == "docWidth" ? d->getDocWidthField()
                                    : juce::String (c.field) == "width" ? d->getWidthField()
                                    : juce::String (c.field) == "height" ? d->getHeightField() : d->getResolutionField();
            // Sets the text without a change notification, so the other fields are not
            // recalculated from it and OK meets exactly this one bad value.
            field.setText (c.text, false);
            d->buttonClicked (&d->getOkButton());
            // -1 means the dialog has no result yet: a refused OK leaves it open, with one message
            // shown and spec untouched.
            EXPECT_EQ (d->getResult(), -1) << c.field;
            ASSERT_EQ (dialogs.getCalls().size(), 1u) << c.field;
            EXPECT_EQ (dialogs.getCalls()[0].title, "Quillmont");
            EXPECT_EQ (dialogs.getCalls()[0].message,
                       juce::String ("Object size is not valid because of the following error(s):\n") + c.message) << c.field;
            EXPECT_FALSE (spec.isValid());
        }
    }

    TEST_F (ObjectResizeDialogTest, OriginalSizePutsTheSourcesOwnSizeBack)
    {
        // Declared before the dialog, which works with this object's image source and so has to be
        // destroyed first.
        auto object = makeImageObject (std::make_unique<XImage> (300, 200, true));
        auto* source = object->getImageSource();
        ASSERT_EQ (source->getOriginalWidth(), 300);
        // Opens at half the source's size, so that 300 x 200 can come from the button alone.
        spec.set (150, 100, 96, SizeSpec::pixel, true);
        ObjectResizeDialogBox d (source, spec, 150, 100, false, true, true);
        d.setSize (350, 360);
        ASSERT_TRUE (d.getOriginalSizeButton().isVisible());
        d.buttonClicked (&d.getOriginalSizeButton());
        pumpMessages (20);
        EXPECT_EQ (d.getWidthField().getText(), "300");
        EXPECT_EQ (d.getHeightField().getText(), "200");
        d.buttonClicked (&d.getOkButton());
        EXPECT_EQ (spec.getWidth(), 300.0);
        EXPECT_FALSE (make()->getOriginalSizeButton().isVisible()) << "no source, no button";
    }

    TEST_F (ObjectResizeDialogTest, EscapeClosesOnlyWhenCancelIsShown)
    {
        for (bool cancel : { true, false })
        {
            auto d = make (false, cancel);
            // Escape gives result 0, the same as a cancel, when Cancel is shown. Otherwise the
            // result stays at -1 and the dialog remains open.
            d->textEditorEscapeKeyPressed (d->getWidthField());
            EXPECT_EQ (d->getResult(), cancel ? 0 : -1);
            EXPECT_EQ (d->getCancelButton().isVisible(), cancel);
            // Alone, OK ends at 240 + 100 = 340, 10 pixels from the right border of 350. With
            // Cancel shown it moves 105 pixels to the left.
            EXPECT_EQ (d->getOkButton().getBounds(), juce::Rectangle<int> (cancel ? 135 : 240, 334, 100, 21));
        }
    }

    TEST_F (ObjectResizeDialogTest, TheRunFunctionsSizeTheDialogAndKeepTheSizeOnCancel)
    {
        // Without the canvas option the dialog is 31 pixels lower.
        const struct { bool withCanvas; int height; } cases[] = { { true, 360 }, { false, 329 } };
        for (auto& c : cases)
        {
            dialogs.clear();
            spec = SizeSpec();
            juce::Rectangle<int> seen;
            bool closing = false;
            ScriptedDialogService::Answer answer;
            answer.result = 0;
            // Runs while the dialog is up, which is the one moment its bounds and the closing flag
            // can be read; the run function has finished with the dialog by the time it returns.
            // The call's parent is the dialog itself.
            answer.action = [&]
            {
                seen = dialogs.getCalls().back().parent->getBounds();
                closing = ObjectResizeDialogBox::isClosing();
            };
            dialogs.addAnswer (answer);
            // Needed as an in and out argument by the first function; the second one has no such
            // parameter.
            bool resizeCanvas = true;
            const bool accepted = c.withCanvas ? runObjectResizeDialog (nullptr, nullptr, spec, 1200, 800, true, resizeCanvas, true)
                                               : runObjectResizeDialogWithoutCanvasOption (nullptr, spec, 1200, 800, true, true);
            EXPECT_FALSE (accepted);
            EXPECT_FALSE (spec.isValid());
            ASSERT_EQ (dialogs.getCalls().size(), 1u);
            EXPECT_EQ (dialogs.getCalls()[0].title, "Object resize");
            EXPECT_EQ (seen.getWidth(), 350);
            EXPECT_EQ (seen.getHeight(), c.height);
            EXPECT_TRUE (closing);
            // The flag was set during the run and must be cleared afterwards, or the next dialog
            // would start out as closing.
            EXPECT_FALSE (ObjectResizeDialogBox::isClosing());
        }
    }

    TEST_F (ObjectResizeDialogTest, AnAcceptedRunStoresTheSizeAndTheCanvasChoice)
    {
        ScriptedDialogService::Answer answer;
        answer.result = 1;
        // Plays the user inside the run: types a width, clears the canvas toggle and presses OK.
        // There is no pumpMessages between typing and OK, so the height of 400, from 600 * 800 /
        // 1200, must be right without one.
        answer.action = [&]
        {
            auto* d = dynamic_cast<ObjectResizeDialogBox*> (dialogs.getCalls().back().parent);
            ASSERT_NE (d, nullptr);
            d->typeInto (d->getWidthField(), "600");
            // No notification is sent, so the choice has to be read from the toggle itself.
            d->getResizeCanvasToggle().setToggleState (false, juce::dontSendNotification);
            d->buttonClicked (&d->getOkButton());
        };
        dialogs.addAnswer (answer);
        // Starts as true, so the false checked below must come from the dialog.
        bool resizeCanvas = true;
        ASSERT_TRUE (runObjectResizeDialog (nullptr, nullptr, spec, 1200, 800, false, resizeCanvas, true));
        EXPECT_FALSE (resizeCanvas);
        EXPECT_EQ (spec.getWidth(), 600.0);
        EXPECT_EQ (spec.getHeight(), 400.0);
    }
}
