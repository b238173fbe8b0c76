/*
 * Sets up the JPEG quality slider, turns its value into save options and shows how large the file
 * would be. A new image, a changed quality or the end of a drag leads to estimateFileSize, which
 * fills a record through getOptions, has the holder's saver measure it and hands the result to
 * showFileSize. While dragging is true, value changes start no estimate.
 */
#include "app/savedialog/JPegOptions.h"
#include "app/savedialog/FormatPages.h"
#include "core/AppProperties.h"
#include <cmath>

namespace quill
{
    // Only the text is rounded, the slider keeps its fraction: 72.5 reads "72" and 73.5 reads
    // "74", while getOptions still works with 72.5.
    juce::String TwoDecimalSlider::getTextFromValue (double value)
    {
        // nearbyint rounds in the default mode: to nearest, halves to even.
        return juce::String ((juce::int64) std::nearbyint (value));
    }

    //==============================================================================
    JPegOptions::JPegOptions (IFormatPageHolder& holder)
        : FormatOptionPage (holder)
    {
        qualityLabel.setText (TRANS ("Quality:"), juce::dontSendNotification);
        sizeLabel.setText (TRANS ("File size:"), juce::dontSendNotification);
        sizeLabel.setName ("filesize");
        qualitySlider.setName ("quality");
        qualitySlider.setSliderStyle (juce::Slider::LinearHorizontal);
        qualitySlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 50, 20);
        qualitySlider.setRange (0.0, 100.0, 0.0);
        qualitySlider.setTextValueSuffix ("%");
        // Set silently and before the callbacks are attached: an estimate started here would reach
        // getOptions while profileWidget is still null.
        qualitySlider.setValue (80.0, juce::dontSendNotification);
        qualitySlider.onValueChange = [this] { qualityChanged(); };
        qualitySlider.onDragStart = [this] { dragStarted(); };
        qualitySlider.onDragEnd = [this] { dragEnded(); };

        addAndMakeVisible (qualityLabel);
        addAndMakeVisible (qualitySlider);
        addAndMakeVisible (sizeLabel);

        profileWidget = std::make_unique<ColorProfileWidget> (*this, "jpegprofile", getProfileColourSpaces (true));
        addAndMakeVisible (*profileWidget);
    }

    JPegOptions::~JPegOptions() = default;

    void JPegOptions::getOptions (ImageSaveOptions& options)
    {
        // The slider counts in percent, the record in fractions: 80 becomes 0.8.
        options.setFormatFloat ((float) (qualitySlider.getValue() / 100.0));
        profileWidget->getOptions (options);
    }

    void JPegOptions::showFileSize (int bytes)
    {
        // A kByte is 1000 bytes here, with one decimal: 123456 bytes give "123.5".
        const auto kBytes = juce::String ((double) bytes / 1000.0, 1);
        sizeLabel.setText (TRANS ("File size is ") + TRANS ("%.1f kByte").replace ("%.1f", kBytes),
                           juce::dontSendNotification);
    }

    int JPegOptions::getPreferredHeight()
    {
        // The widget starts at y 60, below the quality and size rows, and 5 pixels stay free under
        // it.
        return profileWidget->getPreferredHeight() + 65;
    }

    void JPegOptions::imageChanged()
    {
        estimateFileSize();
    }

    void JPegOptions::estimateFileSize()
    {
        ImageSaveOptions options;
        getOptions (options);

        auto* saver = getHolder().getImageSaver();
        if (saver == nullptr)
            return;

        const auto bytes = saver->estimateFileSize (".jpg", options);
        // Besides the failure value, this drops sizes above 2147483647, which would turn negative
        // in the cast to int.
        if (bytes == 0xFFFFFFFFu || bytes > (juce::uint32) std::numeric_limits<int>::max())
            return;   // the text stays as it was

        showFileSize ((int) bytes);
    }

    void JPegOptions::storeSettings()
    {
        AppSettings::set (qualityKey, qualitySlider.getValue());
    }

    void JPegOptions::restoreSettings()
    {
        // Without a stored value the current quality stays. The synchronous notification runs
        // qualityChanged before this returns, so a restored quality that differs from the current
        // one also renews the estimate.
        qualitySlider.setValue (AppSettings::getDouble (qualityKey, qualitySlider.getValue()), juce::sendNotificationSync);
    }

    void JPegOptions::resized()
    {
        qualityLabel.setBounds (0, 0, 70, 25);
        qualitySlider.setBounds (70, 0, 375, 25);
        sizeLabel.setBounds (70, 30, 375, 25);
        profileWidget->setBounds (0, 60, ColorProfileWidget::preferredWidth, profileWidget->getPreferredHeight());
    }

    void JPegOptions::qualityChanged()
    {
        // Each estimate writes a whole image, too slow to repeat for every step of a drag.
        if (! dragging)
            estimateFileSize();
    }

    void JPegOptions::dragStarted()
    {
        dragging = true;
        sizeLabel.setText (TRANS ("File size is ") + TRANS ("... kByte"), juce::dontSendNotification);
    }

    void JPegOptions::dragEnded()
    {
        dragging = false;
        // Called directly rather than through qualityChanged, so a drag that ends on its starting
        // value still gets an estimate to replace the "..." text.
        estimateFileSize();
    }
}
