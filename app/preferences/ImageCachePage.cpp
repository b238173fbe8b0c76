/*
 * Edits the image cache's memory share and folder, reading the current values from the cache
 * manager and writing them back to it and to the settings. Changes are found by comparing the
 * controls with the cache, not by counting edits, so putting the old values back counts as no
 * change.
 */
#include "app/preferences/ImageCachePage.h"
#include "core/AppProperties.h"
#include "imagecache/ImageCacheManager.h"

namespace quill
{
    ImageCachePage::ImageCachePage()
    {
        auto& cache = *ImageCacheManager::getInstance();

        memorySlider.setSliderStyle (juce::Slider::LinearHorizontal);
        memorySlider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 70, 20);
        memorySlider.setRange (0.0, 100.0, 0.0);
        memorySlider.setValue (cache.getMemoryPercent(), juce::dontSendNotification);
        pathEditor.setText (cache.getCachePath(), false);

        browseButton.onClick = [this]
        {
            juce::FileChooser chooser (TRANS ("Browse for folder"), {}, {}, false);

            if (chooser.browseForDirectory())
                pathEditor.setText (chooser.getResult().getFullPathName(), true);
        };

        for (auto* c : std::initializer_list<juce::Component*> { &memoryLabel, &memorySlider, &pathLabel, &pathEditor, &browseButton })
            addAndMakeVisible (c);
    }

    ImageCachePage::~ImageCachePage() = default;

    bool ImageCachePage::hasChanges()
    {
        auto& cache = *ImageCacheManager::getInstance();
        // Paths are compared without regard to case, so retyping a folder in capitals is not a
        // change.
        return memorySlider.getValue() != (double) cache.getMemoryPercent()
            || ! pathEditor.getText().equalsIgnoreCase (cache.getCachePath());
    }

    bool ImageCachePage::apply()
    {
        auto& cache = *ImageCacheManager::getInstance();
        // The cast drops any fraction: 37.8 becomes 37.
        const int percent = (int) memorySlider.getValue();
        cache.setMemoryPercent (percent);

        const auto path = pathEditor.getText();

        // An empty path is accepted. The absolute test comes first because a juce::File should not
        // be built from a relative path. The early return leaves the cache folder and both
        // settings as they were.
        if (path.isNotEmpty() && ! (juce::File::isAbsolutePath (path) && juce::File (path).isDirectory()))
            return false;

        cache.setCachePath (path);
        AppSettings::set ("ImageCache.memory", percent);
        AppSettings::set ("ImageCache.cachepath", path);
        return true;
    }

    void ImageCachePage::resized()
    {
        memoryLabel.setBounds (5, 5, 200, 21);
        memorySlider.setBounds (210, 5, 400, 21);
        pathLabel.setBounds (5, 31, 200, 21);
        pathEditor.setBounds (210, 31, 400, 21);
        browseButton.setBounds (615, 31, 50, 21);
    }
}
