#pragma once

#include "shell/dialogs/IPreferencesPage.h"
#include "colour/widgets/IColorizable.h"
#include "shell/widgets/Frame.h"
#include "model/SizeSpec.h"
#include "ui/editor/ImageViewer.h"
#include "foundation/XImage.h"

namespace quill
{
    class Project;
    class CanvasSetup;

    /** The "Canvas Setup" page of the preferences: the canvas size from a preset list or a custom
        size, the preview scale and the background (transparent, a solid colour, or an image fitted
        to or tiled over the canvas) with a preview of it. Nothing reaches the project before
        apply, so a cancelled dialog leaves the canvas as it was. Message thread. */
    class CanvasSetupUI : public juce::Component,
                          public IPreferencesPage,
                          public IColorizable
    {
    public:
        /** The page's bit in the preferences dialog's result. */
        static constexpr int pageBit = 1;

        /** One named entry of the size or scale list. */
        struct NamedSize  { juce::String name; SizeSpec size; };
        struct NamedScale { juce::String name; float scale; };

        CanvasSetupUI();
        ~CanvasSetupUI() override;

        /** Takes the project's canvas: its size, background, PSD settings and preview scale. */
        void fillFrom (Project& project);

        /** The type the toggles select: 1 transparent, 2 colour, 3 fitted image, 4 tiled image,
            0 none. */
        int getSelectedType() const;

        /** The selected preview scale (1 when none is selected). */
        float getSelectedScale() const;

        const SizeSpec& getChosenSize() const noexcept   { return chosenSize; }
        juce::Colour getColour() const noexcept override { return colour; }
        /** Stores the colour and redraws the preview. */
        void setColour (juce::Colour newColour) override;
        juce::File getFile() const                       { return juce::File::isAbsolutePath (fileName) ? juce::File (fileName) : juce::File(); }
        /** The shown preview (null before the first redraw). */
        const XImage* getPreviewImage() const noexcept   { return preview.get(); }

        /** The process-wide preset sizes: the six fixed ones, then the custom ones of this run. */
        static std::vector<NamedSize>& getPresetSizes();
        /** The process-wide preview scales: 1:1, 1:2, 1:4, 1:10, then the added ones. */
        static std::vector<NamedScale>& getPreviewScales();

        /** Runs the file chooser until the user cancels or a file loads; true when one loaded. */
        bool browseForImage();

        // IPreferencesPage
        bool hasChanges() override;
        bool apply() override;
        bool validate() override;
        int getPageBit() const override                  { return pageBit; }

        void resized() override;

        juce::Label sizeLabel { "sizelabel", "Canvas Size:" };
        juce::ComboBox sizeBox { "size" };
        juce::TextButton changeButton { "Change" };
        juce::Label sizeDescription;
        juce::Label scalingLabel { "scalinglabel", "Preview Scale:" };
        juce::ComboBox scaleBox { "previewscale" };
        juce::ToggleButton transparentToggle { "Transparent" }, solidToggle { "Solid Color" }, imageToggle { "Image" };
        juce::TextButton colourButton { "Select color..." };
        juce::Label fileNameLabel { "filenametextboxlabel", "File Name:" };
        juce::TextEditor fileNameEditor { "filenametextbox" };
        juce::TextButton browseButton { "Browse for image..." };
        juce::ToggleButton fitToggle { "Fit to Canvas" }, tileToggle { "Tile" };
        juce::Label thumbnailLabel { "thumbnaillabel", "Canvas Preview:" };
        ImageViewer viewer;
        Frame<ImageViewer> viewerFrame { viewer, 1, true, false };

    private:
        void selectSizeEntry();
        void selectScaleEntry (float scale);
        void sizeBoxChanged();
        void changeClicked();
        void typeClicked (juce::Button& clicked);
        void showDescription();
        void redrawPreview();
        const XImage* getShownImage() const noexcept     { return loadedImage != nullptr ? loadedImage.get() : canvasImage; }

        CanvasSetup* canvas = nullptr;
        Project* project = nullptr;
        SizeSpec chosenSize;
        juce::Colour colour { 0xFFFFFFFFu };
        juce::String fileName;
        std::unique_ptr<XImage> loadedImage;           // a newly chosen picture, owned until applied
        const XImage* canvasImage = nullptr;           // the canvas's own picture, not owned
        int psdImportMode = 0;
        bool psdForceAlpha = false;
        float initialScale = 1.0f;
        int previousSizeIndex = 0;
        std::unique_ptr<XImage> preview;
        bool filled = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CanvasSetupUI)
    };
}
