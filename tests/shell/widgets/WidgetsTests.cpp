/*
 * Checks the image button factories, the dimmed image copy, the etched frame and the thumbnail's
 * image placement. The button tests use one-colour images, so a single pixel tells which source
 * image a drawable came from, and its opacity tells how it is drawn. The frame and thumbnail tests
 * paint into transparent images and read pixels back, or compare the computed image area.
 */
#include "shell/widgets/EtchedFrame.h"
#include "shell/widgets/ImageButtons.h"
#include "shell/widgets/ThumbnailImage.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    juce::Image solid (juce::uint32 argb)
    {
        // The last argument leaves the pixels uninitialised; the clear below gives each one its
        // value, alpha included.
        juce::Image image (juce::Image::ARGB, 4, 4, false);
        image.clear (image.getBounds(), juce::Colour (argb));
        return image;
    }

    /** The colour and opacity of a drawable made from one of the solid images. */
    std::pair<juce::uint32, float> look (juce::Drawable* d)
    {
        auto* image = dynamic_cast<juce::DrawableImage*> (d);
        // Covers a missing drawable as well as one of another type. No real opacity is -1, so the
        // comparison in the test fails instead of a null pointer being read.
        if (image == nullptr)
            return { 0, -1.0f };
        return { image->getImage().getPixelAt (1, 1).getARGB(), image->getOpacity() };
    }

    /** What the button shows while disabled. */
    std::pair<juce::uint32, float> disabledLook (juce::DrawableButton& b)
    {
        // The button stays disabled afterwards, so a caller has to enable it again before it tests
        // anything else. The first visible child is taken as the picture now shown.
        b.setEnabled (false);
        for (auto* child : b.getChildren())
            if (child->isVisible())
                return look (dynamic_cast<juce::Drawable*> (child));
        return { 0, -1.0f };
    }

    constexpr juce::uint32 red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF;
}

TEST (ImageButtons, ThreeImagesForTheStatesAndTheToggledOnLook)
{
    struct Listener : juce::Button::Listener { void buttonClicked (juce::Button*) override { ++clicks; } int clicks = 0; } listener;
    auto b = createImageButton3 (solid (red), solid (green), solid (blue), &listener, "camera move", "Pan", false,
                                 juce::DrawableButton::ImageRaw, 0.7f);
    EXPECT_EQ (b->getName(), "camera move");
    EXPECT_EQ (b->getTooltip(), "Pan");
    EXPECT_EQ (b->getStyle(), juce::DrawableButton::ImageRaw);
    EXPECT_FALSE (b->getClickingTogglesState());
    EXPECT_EQ (look (b->getNormalImage()), std::make_pair (red, 1.0f));
    EXPECT_EQ (look (b->getOverImage()), std::make_pair (green, 1.0f));
    EXPECT_EQ (look (b->getDownImage()), std::make_pair (blue, 1.0f));
    EXPECT_TRUE (b->findColour (juce::DrawableButton::backgroundColourId).isTransparent());
    EXPECT_TRUE (b->findColour (juce::DrawableButton::backgroundOnColourId).isTransparent());

    // The three getters answer for the current toggle state, so the same calls now return the
    // toggled-on drawables, and all three show the down image.
    b->setToggleState (true, juce::dontSendNotification);
    for (auto* d : { b->getNormalImage(), b->getOverImage(), b->getDownImage() })
        EXPECT_EQ (look (d), std::make_pair (blue, 1.0f));
    EXPECT_EQ (disabledLook (*b), std::make_pair (blue, 0.7f));         // disabled and on: at the opacity
    b->setToggleState (false, juce::dontSendNotification);
    b->setEnabled (true);
    EXPECT_EQ (disabledLook (*b), std::make_pair (red, 1.0f));          // disabled: the normal image

    // disabledLook left the button disabled, and a disabled button ignores a triggered click.
    b->setEnabled (true);
    b->triggerClick();
    // triggerClick only posts a message, so the listener is not called until the message loop has
    // run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (listener.clicks, 1);
    b->removeListener (&listener);

    // Without an over image the normal image is drawn at the opacity and serves as the over image.
    auto noOver = createImageButton3 (solid (red), {}, solid (blue), nullptr, "n", "t", true,
                                      juce::DrawableButton::ImageFitted, 0.5f);
    // The same red image is used twice here: at 0.5 at rest and at full opacity under the mouse,
    // so hovering still shows a change.
    EXPECT_EQ (look (noOver->getNormalImage()), std::make_pair (red, 0.5f));
    EXPECT_EQ (look (noOver->getOverImage()), std::make_pair (red, 1.0f));
    EXPECT_TRUE (noOver->getClickingTogglesState());
}

TEST (ImageButtons, TheDimmedCopyIsGreyAndFaintAndAGivenDisabledImageIsUsed)
{
    struct Case { juce::uint32 source; int grey; int alpha; };
    // The expected greys agree with weights of 0.299, 0.587 and 0.114 for red, green and blue: 255
    // * 0.587 is about 150. The expected alpha is 40 % of the source's: 255 gives 102 and 128
    // gives 51.
    const Case cases[] = {
        { red, 76, 102 }, { green, 150, 102 }, { 0x800000FF, 29, 51 }, { 0xFF808080, 128, 102 }, { 0x00000000, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString ((int) c.source).toStdString());
        const auto source = solid (c.source);
        // A juce::Image is a handle to shared pixels, so dimming the argument in place would
        // change this source as well.
        const auto before = source.getPixelAt (2, 2);
        const auto dimmed = createDimmedImage (source);
        ASSERT_TRUE (dimmed.isValid());
        EXPECT_EQ (dimmed.getBounds(), source.getBounds());
        const auto p = dimmed.getPixelAt (2, 2);
        EXPECT_NEAR (p.getAlpha(), c.alpha, 1);
        // A fully transparent pixel keeps no colour once premultiplied, so its channels are not
        // compared.
        if (c.alpha > 0)
            for (int channel : { (int) p.getRed(), (int) p.getGreen(), (int) p.getBlue() })
                EXPECT_NEAR (channel, c.grey, 2);
        EXPECT_EQ (source.getPixelAt (2, 2), before);     // the source (shared with the image cache) is left alone
    }
    // A null image gives a null image back.
    EXPECT_FALSE (createDimmedImage ({}).isValid());

    // The last argument replaces the normal image while the button is disabled and off, and is
    // shown at full opacity.
    auto b = createImageButton3 (solid (red), solid (green), solid (blue), nullptr, "n", "t", false,
                                 juce::DrawableButton::ImageFitted, 0.7f, solid (0xFF404040));
    EXPECT_EQ (disabledLook (*b), std::make_pair (juce::uint32 (0xFF404040), 1.0f));
    b->setEnabled (true);
    b->setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (disabledLook (*b), std::make_pair (blue, 0.7f));          // disabled and on: unchanged
}

TEST (ImageButtons, TheOneAndSelectorButtons)
{
    // The first image serves for both hovering and pressing; the second is the resting one, and
    // the only one drawn at the given opacity.
    auto one = createImageButton (solid (red), solid (green), nullptr, "icon", "tip", false,
                                  juce::DrawableButton::ImageFitted, 0.7f);
    EXPECT_EQ (look (one->getNormalImage()), std::make_pair (green, 0.7f));
    EXPECT_EQ (look (one->getOverImage()), std::make_pair (red, 1.0f));
    EXPECT_EQ (look (one->getDownImage()), std::make_pair (red, 1.0f));
    EXPECT_TRUE (one->findColour (juce::DrawableButton::backgroundColourId).isTransparent());
    // The toggled-on background has half the alpha of the text highlight colour; the tolerance
    // covers rounding to 8 bits.
    EXPECT_NEAR (one->findColour (juce::DrawableButton::backgroundOnColourId).getFloatAlpha(),
                 one->findColour (juce::TextEditor::highlightColourId).getFloatAlpha() * 0.5f, 0.01f);

    // The images are given in the order over, normal, down, unlike createImageButton3, which takes
    // the normal one first.
    auto selector = createSelectorImageButton (solid (red), solid (green), solid (blue), nullptr, "s", "t", true,
                                               juce::DrawableButton::ImageFitted);
    EXPECT_EQ (look (selector->getNormalImage()), std::make_pair (green, 1.0f));
    EXPECT_EQ (look (selector->getOverImage()), std::make_pair (red, 1.0f));
    EXPECT_EQ (look (selector->getDownImage()), std::make_pair (blue, 1.0f));
}

TEST (EtchedFrame, AGreyOutlineWithAGrooveUnderItsTop)
{
    juce::Image out (juce::Image::ARGB, 20, 12, true);
    {
        // The context ends with this block, so drawing is complete before the pixels are read.
        juce::Graphics g (out);
        drawEtchedFrame (g, 2, 2, 16, 8);
    }
    // The frame starts at 2, 2 and is 16 by 8, so its last column is 2 + 16 - 1 = 17 and its last
    // row 2 + 8 - 1 = 9.
    EXPECT_EQ (out.getPixelAt (2, 6).getARGB(), 0xFFC0C0C0u);          // left edge
    EXPECT_EQ (out.getPixelAt (17, 6).getARGB(), 0xFFC0C0C0u);         // right edge
    EXPECT_EQ (out.getPixelAt (8, 9).getARGB(), 0xFFC0C0C0u);          // bottom edge
    EXPECT_EQ (out.getPixelAt (8, 6).getAlpha(), 0);                   // inside stays empty
    const auto top = out.getPixelAt (8, 2);                            // black at 30 % over the grey
    // 0xC0 is 192, and black at 30 % leaves 70 % of it, about 134.
    EXPECT_NEAR (top.getRed(), 192 * 0.7, 2);
    const auto groove = out.getPixelAt (8, 3);                         // white at 50 % inside
    EXPECT_NEAR (groove.getFloatAlpha(), 0.5f, 0.01f);
    EXPECT_GE (groove.getRed(), 250);   // premultiplied rounding
    EXPECT_EQ (out.getPixelAt (1, 2).getAlpha(), 0);
}

namespace quill
{
    TEST (ThumbnailImage, KeepsTheAspectRatioInsideTheHighlightFrame)
    {
        ThumbnailImage thumb (100, 50, true);
        thumb.setBounds (0, 0, 104, 104);
        // Without an image there is no area to place.
        EXPECT_TRUE (thumb.getImageArea().isEmpty());
        thumb.setImage (std::make_unique<XImage> (200, 100, true));
        // A margin of 2 on each side leaves 100 by 100. The 200 by 100 image is halved to 100 by
        // 50 and centred, so y is 2 + (100 - 50) / 2 = 27.
        EXPECT_EQ (juce::Rectangle<float> (2, 27, 100, 50), thumb.getImageArea());
        // Placement 1 moves the image to the top of the inner area, so y drops from 27 to the
        // margin of 2.
        thumb.setPlacement (1);
        EXPECT_EQ (juce::Rectangle<float> (2, 2, 100, 50), thumb.getImageArea());
        thumb.setHighlighted (false);
        EXPECT_EQ (juce::Rectangle<float> (2, 2, 104, 52), thumb.getImageArea());

        ThumbnailImage stretched (10, 10, false);
        stretched.setBounds (0, 0, 24, 14);
        stretched.setImage (std::make_unique<XImage> (5, 5, true));
        // With the ratio not kept, the square image fills the whole inner area: 24 - 4 by 14 - 4.
        EXPECT_EQ (juce::Rectangle<float> (2, 2, 20, 10), stretched.getImageArea());

        // Without image and text only the background is painted.
        ThumbnailImage empty (10, 10, true);
        empty.setBounds (0, 0, 10, 10);
        empty.setBackgroundColour (juce::Colours::white);
        juce::Image canvas (juce::Image::ARGB, 10, 10, true);
        juce::Graphics g (canvas);
        // Paints straight into the image, so no window is needed. The canvas starts transparent,
        // so white at its centre can only come from the background.
        empty.paintEntireComponent (g, true);
        EXPECT_EQ (juce::Colours::white.getARGB(), canvas.getPixelAt (5, 5).getARGB());
    }
}
