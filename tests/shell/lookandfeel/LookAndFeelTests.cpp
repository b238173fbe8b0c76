/*
 * Checks MarvekLookAndFeel by asking it for colours and sizes, by reading single pixels from
 * images drawn in memory, and by comparing whole pictures with golden images. The fixture puts the
 * look and feel and the pinned typeface in place before a test body starts, so fonts made there
 * use that typeface. Components are drawn through paint(); menu items and backgrounds come from
 * direct calls to the look and feel.
 */
#include "shell/lookandfeel/MarvekLookAndFeel.h"
#include "shell/lookandfeel/ISliderProposal.h"
#include "shell/lookandfeel/MarvekSliderLabelComp.h"
#include "shell/dialogs/OptionDialog.h"
#include "foundation/XImage.h"
#include "tests/kit/GoldenImages.h"
#include "tests/kit/PinnedTypeface.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    // The variable exists only for its initialiser, which registers the environment before main()
    // starts. GoogleTest takes ownership of the object, so nothing here may delete it.
    [[maybe_unused]] auto* const pinnedFonts = ::testing::AddGlobalTestEnvironment (new test::PinnedFontsEnvironment);

    /** The program's look and feel as the default one, its texts in the pinned typeface. */
    struct LookAndFeelTest : ::testing::Test
    {
        /** The component painted over a light grey ground, as it would show in a window. */
        static juce::Image paint (juce::Component& c, juce::Colour ground = juce::Colour (0xffe8e8e8))
        {
            juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
            juce::Graphics g (image);
            g.fillAll (ground);
            c.paintEntireComponent (g, true);
            return image;
        }

        test::ScopedPinnedLookAndFeel<MarvekLookAndFeel> pinned;   // fonts made before would otherwise keep their typeface
        // Refers into pinned and so must be declared after it, as members are initialised in
        // declaration order.
        MarvekLookAndFeel& lookAndFeel = pinned.lookAndFeel;
    };

    // A slider with a fixed proposal from 20 to 70; shown lets the same object be painted with and
    // without the band.
    struct ProposalSlider : juce::Slider, ISliderProposal
    {
        bool isProposalShown() const override       { return shown; }
        double getProposalStart() const override    { return 20.0; }
        double getProposalEnd() const override      { return 70.0; }
        bool shown = true;
    };

    std::uint32_t argb (const juce::Image& image, int x, int y)   { return image.getPixelAt (x, y).getARGB(); }

    /** Every channel within one level (blending rounds). */
    bool nearlyEqual (juce::Colour a, juce::Colour b)
    {
        // Takes blue, green, red and alpha in turn. The casts come before the subtraction because
        // an unsigned difference would wrap: 127 against 128 gives -1 and passes, 126 against 128
        // fails.
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs ((int) ((a.getARGB() >> shift) & 255) - (int) ((b.getARGB() >> shift) & 255)) > 1)
                return false;
        return true;
    }
}

TEST_F (LookAndFeelTest, TheColourScheme)
{
    struct Case { int id; std::uint32_t colour; };
    const Case cases[] = {
        { 0x1000900, juce::Colour (0xffffa500).withMultipliedSaturation (0.5f).overlaidWith (juce::Colour (0x1a000000)).getARGB() },
        { 0x1000800, 0xff000000 }, { 0x1000100, 0xffd3d3d3 }, { 0x1000d00, 0xffd3d3d3 }, { 0x1001300, 0xffd3d3d3 },
        { 0x1001310, juce::Colour (0xff808080).withAlpha (0.1f).getARGB() }, { 0x1001800, 0xffe5e5e5 },
        { 0x1000206, 0xffd3d3d3 }, { 0x1000202, 0xffd3d3d3 }, { 0x1001600, 0xffffa500 },
    };

    for (auto& c : cases)
        EXPECT_EQ (lookAndFeel.findColour (c.id).getARGB(), c.colour) << std::hex << c.id;

    // The flags are tried one at a time: either of the last two gives orange in place of the grey,
    // the first multiplies the base colour's saturation by 1.3, and with none set it is multiplied
    // by 0.9.
    EXPECT_EQ (MarvekLookAndFeel::getButtonColour (juce::Colours::grey, false, true, false), juce::Colour (0xffffa500));
    EXPECT_EQ (MarvekLookAndFeel::getButtonColour (juce::Colours::grey, false, false, true), juce::Colour (0xffffa500));
    const auto steel = juce::Colour (0xff4682b4);
    EXPECT_EQ (MarvekLookAndFeel::getButtonColour (steel, true, false, false), steel.withMultipliedSaturation (1.3f));
    EXPECT_EQ (MarvekLookAndFeel::getButtonColour (steel, false, false, false), steel.withMultipliedSaturation (0.9f));
}

// The texture repeats from the top left behind the menu bar (which darkens it a little and ends in
// a line) and the toolbar.
TEST_F (LookAndFeelTest, MenuBarAndToolbarShowTheTiledTexture)
{
    const auto& texture = lookAndFeel.getBackgroundTexture();
    ASSERT_TRUE (texture.isValid());
    const int tw = texture.getWidth(), th = texture.getHeight();

    juce::Toolbar toolbar;
    // Large enough for the furthest points read below: x reaches 2 * tw - 1, and y reaches th + 4,
    // which is the last row.
    toolbar.setSize (tw * 2 + 10, th + 5);
    juce::Image toolbarImage (juce::Image::ARGB, toolbar.getWidth(), toolbar.getHeight(), true);
    {
        juce::Graphics g (toolbarImage);
        lookAndFeel.paintToolbarBackground (g, toolbar.getWidth(), toolbar.getHeight(), toolbar);
    }

    juce::MenuBarComponent menuBar;
    juce::Image menuImage (juce::Image::ARGB, tw * 2 + 10, 24, true);
    {
        juce::Graphics g (menuImage);
        lookAndFeel.drawMenuBarBackground (g, menuImage.getWidth(), menuImage.getHeight(), false, menuBar);
    }

    // These points need a texture at least 18 wide and 5 high, since Image::getPixelAt returns
    // transparent black outside the image and the comparison would then fail.
    for (auto [x, y] : { std::pair (0, 0), std::pair (17, 4), std::pair (tw - 1, 3) })
    {
        EXPECT_EQ (argb (toolbarImage, x, y), texture.getPixelAt (x, y).getARGB());
        EXPECT_EQ (argb (toolbarImage, x + tw, y), argb (toolbarImage, x, y));
        EXPECT_EQ (argb (toolbarImage, x, y + th), argb (toolbarImage, x, y));
        EXPECT_EQ (argb (menuImage, x + tw, y), argb (menuImage, x, y));
        // The expected pixel is blended here as well, so a rounding difference of one level is
        // accepted; the toolbar, which adds no tint, has to match exactly.
        EXPECT_TRUE (nearlyEqual (menuImage.getPixelAt (x, y),
                                  texture.getPixelAt (x, y).overlaidWith (juce::Colour (0xff808080).withAlpha (0.1f))))
            << x << "," << y;
    }

    // Row 23 is the last of the 24. The margin keeps slight variation in the texture from passing
    // for the line: with 0.8 above, the line must be below 0.7.
    const auto above = menuImage.getPixelAt (5, 22), line = menuImage.getPixelAt (5, 23);
    EXPECT_LT (line.getBrightness(), above.getBrightness() - 0.1f);
}

TEST_F (LookAndFeelTest, TabsAreSizedByTheirTextAndDoNotOverlap)
{
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    bar.addTab ("Style Editor", juce::Colours::lightgrey, -1);
    auto* button = bar.getTabButton (0);

    EXPECT_EQ (lookAndFeel.getTabButtonBestWidth (*button, 30), juce::Font (18.0f).getStringWidth ("Style Editor") + 12);
    EXPECT_EQ (lookAndFeel.getTabButtonOverlap (30), 0);
}

// Screenshots: the slider's proposal band, a pop-up menu, a tab bar and an option dialog.
TEST_F (LookAndFeelTest, Screenshots)
{
    {
        ProposalSlider slider;
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRange (0.0, 100.0);
        slider.setValue (40.0);
        slider.setSize (220, 26);
        test::expectMatchesGolden (XImage (paint (slider)), "lookandfeel", "slider-proposal");

        slider.shown = false;
        const auto withoutBand = paint (slider);
        // 60 lies inside the band but well past the value of 40, so the thumb is not over the
        // point read; 13 is half the slider's height.
        const int bandX = juce::roundToInt (slider.getPositionOfValue (60.0));
        // The comma expression switches the band back on and then yields the slider. withoutBand
        // is already a finished image, so it keeps the look from before the switch.
        EXPECT_NE (argb (withoutBand, bandX, 13), argb (paint ((slider.shown = true, slider)), bandX, 13))
            << "the band shows only while the slider says so";
    }

    {
        juce::PopupMenu menu;
        menu.addItem (1, "Load Image...");
        menu.addItem (2, "Save", true, false);
        menu.addSeparator();
        menu.addItem (3, "New Project", false, false);
        menu.addItem (4, "Simple layout", true, true);

        // Four items of 22, a separator of 8 and margins of 4 above and below make 104; y below
        // runs from 4 to 100.
        juce::Image image (juce::Image::ARGB, 180, 4 * 22 + 8 + 8, true);
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuBackground (g, image.getWidth(), image.getHeight());

        int y = 4;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            auto& item = it.getItem();
            const int h = item.isSeparator ? 8 : 22;
            // No menu window is involved, so the highlight is chosen here: item 1 gets it, and the
            // rest show the plain, disabled, ticked and separator looks.
            lookAndFeel.drawPopupMenuItem (g, { 2, y, image.getWidth() - 4, h }, item.isSeparator, item.isEnabled,
                                           item.itemID == 1, item.isTicked, false, item.text, {}, nullptr, nullptr);
            y += h;
        }

        test::expectMatchesGolden (XImage (image), "lookandfeel", "popup-menu");
    }

    {
        juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
        for (auto* name : { "Compositing", "Style Editor", "Freehand Painting", "Batch Processing" })
            bar.addTab (name, juce::Colours::lightgrey, -1);
        bar.setCurrentTabIndex (1);
        bar.setSize (460, 26);
        test::expectMatchesGolden (XImage (paint (bar)), "lookandfeel", "tab-bar");
    }

    {
        juce::Array<OptionEntry> entries;
        entries.add ({ "Keep the canvas size", 1 });
        entries.add ({ "Fit the canvas to the image", 2 });
        OptionDialog dialog (entries, 2, true, "The image is larger than the canvas.", 26);
        // Comes before the picture so that a changed height is reported as a number and ends the
        // test there.
        ASSERT_EQ (dialog.getHeight(), 132);
        test::expectMatchesGolden (XImage (paint (dialog, lookAndFeel.findColour (juce::AlertWindow::backgroundColourId))),
                                   "lookandfeel", "option-dialog");
    }
}

TEST_F (LookAndFeelTest, TheSliderTextBoxTakesTheSlidersColours)
{
    juce::Slider slider;
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::navy);
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::beige);
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::brown);

    for (auto style : { juce::Slider::LinearHorizontal, juce::Slider::LinearBar })
    {
        slider.setSliderStyle (style);
        // createSliderTextBox returns a bare pointer that the caller owns; each pass makes a new
        // box for the current style.
        std::unique_ptr<juce::Label> label (lookAndFeel.createSliderTextBox (slider));
        const bool bar = style == juce::Slider::LinearBar;

        EXPECT_NE (dynamic_cast<MarvekSliderLabelComp*> (label.get()), nullptr);
        EXPECT_EQ (label->getFont().getHeight(), 12.0f);
        EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
        EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colours::navy);
        // In the bar style the text box lies over the bar, so the label's background is clear and
        // the beige appears only in the editor, at 0.7 opacity.
        EXPECT_EQ (label->findColour (juce::Label::backgroundColourId), bar ? juce::Colours::transparentBlack : juce::Colours::beige);
        EXPECT_EQ (label->findColour (juce::Label::outlineColourId), juce::Colours::brown);
        EXPECT_EQ (label->findColour (juce::TextEditor::backgroundColourId),
                   bar ? juce::Colours::beige.withAlpha (0.7f) : juce::Colours::beige);
        // The test sets no highlight colour on the slider, so this orange comes from the look and
        // feel.
        EXPECT_EQ (label->findColour (juce::TextEditor::highlightColourId), juce::Colour (0xffffa500));
    }
}
