/*
 * Lets the user edit a project's canvas size, preview scale and background beside a small preview.
 * fillFrom() copies the canvas into the controls and working fields; the controls then change only
 * those fields, and redrawPreview() draws from them. Nothing reaches the canvas before apply(), so
 * the edits can be abandoned without undoing anything. The lists of sizes and scales are static
 * and can grow, so an entry added by one instance is offered by the next.
 */
#include "app/preferences/CanvasSetupUI.h"
#include "app/preferences/PreferencesHost.h"
#include "shell/services/AppEnvironment.h"
#include "core/AppFlags.h"
#include "document/CanvasSetup.h"
#include "document/DocumentState.h"
#include "document/ObjectVisitors.h"
#include "document/Project.h"
#include "document/Variation.h"
#include "foundation/DialogService.h"
#include "foundation/FileFinder.h"
#include "foundation/ImageFile.h"
#include "foundation/MessageBoxes.h"
#include "foundation/QLMChooseColor.h"
#include "psdproject/PSDShellEntryPoints.h"
#include "shell/services/ImageFileTypes.h"

namespace quill
{
    namespace
    {
        // The size is set in pixels at a resolution of 96, with the unit kept beside it: US
        // Letter, 8.5 x 11 inches, gives 816 x 1056.
        SizeSpec makePreset (double w, double h, int unit)
        {
            SizeSpec spec;
            spec.set (lengthToPixels (w, unit, 96), lengthToPixels (h, unit, 96), 96, unit, true);
            return spec;
        }

        // An exact comparison of floats could miss a scale that is meant to be equal. Here 0.1 and
        // 0.1004 match, 0.33 and 0.34 do not.
        bool sameScale (float a, float b)   { return std::abs (a - b) < 0.0005f; }
    }

    // Returned for changing, as selectSizeEntry() appends to it. Entry i stands in the size box at
    // index i + 1 with ID i + 2, because "Custom Size" comes first. The scale box has no such
    // extra entry: there, entry i has index i and ID i + 1.
    std::vector<CanvasSetupUI::NamedSize>& CanvasSetupUI::getPresetSizes()
    {
        static std::vector<NamedSize> sizes {
            { "320x240 pixels", makePreset (320, 240, SizeSpec::pixel) },
            { "800x600 pixels", makePreset (800, 600, SizeSpec::pixel) },
            { "1024x768 pixels", makePreset (1024, 768, SizeSpec::pixel) },
            { "US Letter", makePreset (8.5, 11, SizeSpec::inch) },
            { "US Legal", makePreset (8.5, 14, SizeSpec::inch) },
            { "A4", makePreset (21, 29.7, SizeSpec::centimetre) } };
        return sizes;
    }

    std::vector<CanvasSetupUI::NamedScale>& CanvasSetupUI::getPreviewScales()
    {
        static std::vector<NamedScale> scales { { "1:1", 1.0f }, { "1:2", 0.5f }, { "1:4", 0.25f }, { "1:10", 0.1f } };
        return scales;
    }

    //==============================================================================
    CanvasSetupUI::CanvasSetupUI()
    {
        for (auto* c : std::initializer_list<juce::Component*> { &sizeLabel, &sizeBox, &changeButton, &sizeDescription,
                                                                 &scalingLabel, &scaleBox, &transparentToggle, &solidToggle,
                                                                 &imageToggle, &colourButton, &fileNameLabel, &fileNameEditor,
                                                                 &browseButton, &fitToggle, &tileToggle, &thumbnailLabel, &viewerFrame })
            addAndMakeVisible (c);

        // An attached label follows the left side of its component, so resized() places only the
        // boxes and leaves room beside them.
        sizeLabel.attachToComponent (&sizeBox, true);
        scalingLabel.attachToComponent (&scaleBox, true);
        fileNameLabel.attachToComponent (&fileNameEditor, true);

        sizeBox.addItem (TRANS ("Custom Size"), 1);
        for (size_t i = 0; i < getPresetSizes().size(); ++i)
            sizeBox.addItem (TRANS (getPresetSizes()[i].name), (int) i + 2);

        for (size_t i = 0; i < getPreviewScales().size(); ++i)
            scaleBox.addItem (getPreviewScales()[i].name, (int) i + 1);

        // In plug-in mode the size stays as fillFrom() read it, while the scale and the background
        // can still be edited.
        sizeBox.setEnabled (! isPluginMode());
        changeButton.setEnabled (! isPluginMode());

        for (auto* t : { &transparentToggle, &solidToggle, &imageToggle })
        {
            t->setRadioGroupId (1);
            t->onClick = [this, t] { typeClicked (*t); };
        }

        // A group apart from the type toggles: radio groups work among siblings, so with one
        // shared ID choosing Fit would switch the image toggle off.
        for (auto* t : { &fitToggle, &tileToggle })
        {
            t->setRadioGroupId (2);
            t->onClick = [this] { redrawPreview(); };
        }

        sizeBox.onChange = [this] { sizeBoxChanged(); };
        // Before fillFrom() has finished there is no canvas to preview, hence the `filled` test.
        scaleBox.onChange = [this] { if (filled) redrawPreview(); };
        changeButton.onClick = [this] { changeClicked(); };
        browseButton.onClick = [this] { browseForImage(); };
        colourButton.onClick = [this]
        {
            // The chooser works on a copy, so cancelling leaves `colour` as it was.
            auto c = colour;
            if (QLMChooseColor::runModal (c))
                setColour (c);
        };

        fileNameEditor.setReadOnly (true);
        colourButton.setVisible (false);
        for (auto* c : std::initializer_list<juce::Component*> { &fileNameEditor, &browseButton, &fitToggle, &tileToggle })
            c->setVisible (false);
    }

    CanvasSetupUI::~CanvasSetupUI()
    {
        // The viewer was given a bare pointer to the image that `preview` owns, so it is taken
        // back before the members are destroyed.
        viewer.setBackgroundImage (nullptr, false, 0, false);
    }

    //==============================================================================
    void CanvasSetupUI::fillFrom (Project& p)
    {
        // Kept as pointers and not owned: the project must live as long as hasChanges() or apply()
        // may be called.
        project = &p;
        canvas = &p.getCanvasSetup();

        const auto size = canvas->getSize();
        chosenSize = size;
        psdImportMode = canvas->getPsdImportMode();
        psdForceAlpha = canvas->isPsdAlphaForced();
        // Remembered because apply() overwrites the canvas's scale before it passes the old and
        // the new one to the objects.
        initialScale = canvas->getPreviewScale();

        selectSizeEntry();
        showDescription();
        selectScaleEntry (initialScale);

        const int type = canvas->getBackgroundType();
        // Set without notification, since a click message would run typeClicked() while the fields
        // are only half filled.
        transparentToggle.setToggleState (type == IRenderCanvasSetup::transparentBackground, juce::dontSendNotification);
        solidToggle.setToggleState (type == IRenderCanvasSetup::colourBackground, juce::dontSendNotification);
        const bool image = type == IRenderCanvasSetup::scaledImageBackground || type == IRenderCanvasSetup::tiledImageBackground;
        imageToggle.setToggleState (image, juce::dontSendNotification);
        fitToggle.setToggleState (type == IRenderCanvasSetup::scaledImageBackground, juce::dontSendNotification);
        tileToggle.setToggleState (type == IRenderCanvasSetup::tiledImageBackground, juce::dontSendNotification);

        if (type == IRenderCanvasSetup::colourBackground)
            colour = canvas->getColour();

        if (image)
        {
            fileName = canvas->getBackgroundFile().getFullPathName();
            canvasImage = canvas->getBackgroundSource();
            fileNameEditor.setText (fileName, false);
        }

        colourButton.setVisible (solidToggle.getToggleState());
        for (auto* c : std::initializer_list<juce::Component*> { &fileNameEditor, &browseButton, &fitToggle, &tileToggle })
            c->setVisible (image);

        resized();
        redrawPreview();
        filled = true;
    }

    // Turns the toggles back into a background type. The image toggle alone is not enough: with
    // neither Fit nor Tile on, the result is 0, as when no type is chosen.
    int CanvasSetupUI::getSelectedType() const
    {
        if (transparentToggle.getToggleState()) return IRenderCanvasSetup::transparentBackground;
        if (solidToggle.getToggleState())       return IRenderCanvasSetup::colourBackground;

        if (imageToggle.getToggleState())
        {
            if (fitToggle.getToggleState())  return IRenderCanvasSetup::scaledImageBackground;
            if (tileToggle.getToggleState()) return IRenderCanvasSetup::tiledImageBackground;
        }

        return 0;
    }

    float CanvasSetupUI::getSelectedScale() const
    {
        const int index = scaleBox.getSelectedItemIndex();
        return juce::isPositiveAndBelow (index, (int) getPreviewScales().size()) ? getPreviewScales()[(size_t) index].scale : 1.0f;
    }

    void CanvasSetupUI::setColour (juce::Colour newColour)
    {
        colour = newColour;
        redrawPreview();
    }

    //==============================================================================
    void CanvasSetupUI::selectSizeEntry()
    {
        auto& presets = getPresetSizes();

        // The box is made to show chosenSize, and the search keeps a size from being added twice.
        // Either way previousSizeIndex records the entry, for sizeBoxChanged() to return to.
        for (size_t i = 0; i < presets.size(); ++i)
        {
            if (presets[i].size.equals (chosenSize))
            {
                sizeBox.setSelectedItemIndex ((int) i + 1, juce::dontSendNotification);
                previousSizeIndex = (int) i + 1;
                return;
            }
        }

        // Custom sizes stay offered for the rest of the run.
        SizeSpec custom (chosenSize);
        presets.push_back ({ chosenSize.toShortDescription(), custom });
        // The list already counts the new entry here: a first custom size makes it 7 long, so the
        // ID is 8 and the index 7, right after the six presets at 1 to 6.
        sizeBox.addItem (presets.back().name, (int) presets.size() + 1);
        sizeBox.setSelectedItemIndex ((int) presets.size(), juce::dontSendNotification);
        previousSizeIndex = (int) presets.size();
    }

    void CanvasSetupUI::selectScaleEntry (float scale)
    {
        auto& scales = getPreviewScales();

        for (size_t i = 0; i < scales.size(); ++i)
        {
            if (sameScale (scales[i].scale, scale))
            {
                scaleBox.setSelectedItemIndex ((int) i, juce::dontSendNotification);
                return;
            }
        }

        // With only the four built-in scales, 0.33 becomes the fifth: text "0.33", ID 5, index 4.
        scales.push_back ({ juce::String (scale, 2), scale });
        scaleBox.addItem (scales.back().name, (int) scales.size());
        scaleBox.setSelectedItemIndex ((int) scales.size() - 1, juce::dontSendNotification);
    }

    void CanvasSetupUI::sizeBoxChanged()
    {
        const int index = sizeBox.getSelectedItemIndex();
        bool preset = false;

        // "Custom Size" is an action rather than a size: it opens the size dialog on a copy, and
        // the box must then move to a real entry.
        if (index == 0)
        {
            SizeSpec edited (chosenSize);

            if (! getPreferencesHost().runSizeDialog (edited))
            {
                // Cancelled, so the box returns to the entry it showed before. A notification
                // would call this method again.
                sizeBox.setSelectedItemIndex (previousSizeIndex, juce::dontSendNotification);
                return;
            }

            chosenSize = edited;
            selectSizeEntry();
        }
        else if (juce::isPositiveAndBelow (index - 1, (int) getPresetSizes().size()))
        {
            // Box index 3 is list entry 2, 1024x768 pixels. With nothing selected the index is -1,
            // which fails the range test and leaves chosenSize alone.
            chosenSize = getPresetSizes()[(size_t) index - 1].size;
            previousSizeIndex = index;
            preset = true;
        }

        showDescription();

        if (filled && preset)
            redrawPreview();
    }

    void CanvasSetupUI::changeClicked()
    {
        SizeSpec edited (chosenSize);

        if (getPreferencesHost().runSizeDialog (edited))
        {
            chosenSize = edited;
            selectSizeEntry();
            showDescription();
            redrawPreview();
        }
    }

    void CanvasSetupUI::showDescription()
    {
        sizeDescription.setText (chosenSize.toDescription(), juce::dontSendNotification);
    }

    void CanvasSetupUI::typeClicked (juce::Button& clicked)
    {
        preview = std::make_unique<XImage> (100, 100, true);
        viewer.setBackgroundImage (preview.get(), false, 0, false);

        const bool image = imageToggle.getToggleState();
        colourButton.setVisible (solidToggle.getToggleState());
        for (auto* c : std::initializer_list<juce::Component*> { &fileNameEditor, &browseButton, &fitToggle, &tileToggle })
            c->setVisible (image);
        resized();

        // Without a default, getSelectedType() would return 0 for an image background that has
        // neither Fit nor Tile. A choice made earlier is kept.
        if (&clicked == &imageToggle && ! fitToggle.getToggleState() && ! tileToggle.getToggleState())
            fitToggle.setToggleState (true, juce::dontSendNotification);

        redrawPreview();
    }

    void CanvasSetupUI::redrawPreview()
    {
        const float s = getSelectedScale();
        // Drawn at the preview scale with fractions cut off: 1024 x 768 at 1:10 gives 102 x 76.
        const int w = (int) ((float) (int) chosenSize.getWidth() * s);
        const int h = (int) ((float) (int) chosenSize.getHeight() * s);
        auto image = createCanvasBackground (getSelectedType(), w, h, colour, getShownImage());

        // The viewer moves to the new image before the assignment below deletes the old one.
        viewer.setBackgroundImage (image.get(), false, 0, false);
        preview = std::move (image);
        viewer.fitToWindow();
    }

    //==============================================================================
    bool CanvasSetupUI::browseForImage()
    {
        juce::StringArray patterns;
        if (auto* fileTypes = ImageFileTypes::get())
            fileTypes->getImageFileFilters (ImageFileTypeFlags::imageKinds, false, &patterns, false);
        patterns.removeEmptyStrings();

        // Without the main window's list (no content yet): the formats every build reads.
        if (patterns.isEmpty())
            patterns.addTokens ("*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.bmp;*.psd", ";", {});

        // Asks again until an image loads, which returns true, or the user cancels the dialog,
        // which returns false.
        for (;;)
        {
            juce::File chosen;

            if (! getDialogService().chooseFileToOpen (TRANS ("Select a background image"), {},
                                                      patterns.joinIntoString (";"), chosen))
                return false;

            // Extensions compare ignoring case.
            const auto name = chosen.getFileName();
            // The dialog may give back a name outside the filter; it is refused without a message
            // and the dialog opens again.
            if (! std::any_of (patterns.begin(), patterns.end(), [&] (const juce::String& p) { return name.matchesWildcard (p, true); }))
                continue;

            std::unique_ptr<XImage> image;
            // A PSD file may ask how to import it; the answer goes with the canvas on OK.
            PSDImportSettings psdSettings { psdImportMode, psdForceAlpha };

            if (loadImageOrPsd (chosen.getFullPathName(), image, nullptr, &psdSettings) == 0 && image != nullptr)
            {
                // Taken over only after a successful load, so a file that fails leaves the earlier
                // name, picture and PSD answers in place. The picture waits in loadedImage until
                // apply().
                psdImportMode = psdSettings.importMode;
                psdForceAlpha = psdSettings.forceAlpha;
                fileName = chosen.getFullPathName();
                loadedImage = std::move (image);
                redrawPreview();
                fileNameEditor.setText (fileName, false);
                FileFinder::getInstance()->addUserPath (chosen, false);
                return true;
            }

            showMessageBox (juce::MessageBoxIconType::InfoIcon, productName,
                            TRANS ("The selected file cannot be loaded. Please choose another file."));
        }
    }

    //==============================================================================
    bool CanvasSetupUI::validate()
    {
        const int type = getSelectedType();

        if (type == IRenderCanvasSetup::scaledImageBackground || type == IRenderCanvasSetup::tiledImageBackground)
        {
            // juce::File expects an absolute path, so that is tested before one is built from the
            // name. The file may also have gone since it was chosen.
            if (fileName.isEmpty() || ! juce::File::isAbsolutePath (fileName) || ! juce::File (fileName).existsAsFile())
            {
                showMessageBox (juce::MessageBoxIconType::InfoIcon, productName,
                                TRANS ("Error in Canvas Setup: Background image is not specified."), TRANS ("OK"));
                return false;
            }
        }

        return chosenSize.isValid() && chosenSize.getResolution() != -1;
    }

    bool CanvasSetupUI::hasChanges()
    {
        if (canvas == nullptr)
            return false;

        const int type = getSelectedType();
        const bool imageType = type == IRenderCanvasSetup::scaledImageBackground || type == IRenderCanvasSetup::tiledImageBackground;

        // One difference is enough for true. The file counts only for the image types, so a name
        // left from an earlier choice does not matter once another type is selected.
        return ! (chosenSize.equals (canvas->getSize())
                  && canvas->getBackgroundType() == type
                  && canvas->getColour() == colour
                  && (! imageType || canvas->getBackgroundFile() == getFile())
                  && sameScale (canvas->getPreviewScale(), getSelectedScale()));
    }

    bool CanvasSetupUI::apply()
    {
        if (canvas == nullptr)
            return false;

        // Held back while the setters below run, so that the change is announced once, at the end.
        // The switch is static, not this canvas's own: a return added before it is turned on again
        // would leave it off for later changes too.
        CanvasSetup::setCanvasChangedNotification (false);

        const int type = getSelectedType();
        canvas->setBackgroundType (type);

        if (type == IRenderCanvasSetup::colourBackground)
            canvas->setColour (colour);

        if (type == IRenderCanvasSetup::scaledImageBackground || type == IRenderCanvasSetup::tiledImageBackground)
        {
            // The move leaves loadedImage null, so applying a second time goes to the file
            // comparison instead.
            if (loadedImage != nullptr)
                canvas->setBackgroundSource (getFile(), std::move (loadedImage));
            else if (canvas->getBackgroundFile() != getFile())
                canvas->setBackgroundSource (getFile(), nullptr);   // loaded on demand
        }

        bool ok = false;

        if (chosenSize.isValid() && chosenSize.getResolution() != -1)
        {
            canvas->setSizeAndResolution ((int) chosenSize.getWidth(), (int) chosenSize.getHeight(),
                                          chosenSize.getUnit(), chosenSize.getResolution());

            if (canvas->getPsdImportMode() != psdImportMode || canvas->isPsdAlphaForced() != psdForceAlpha)
                canvas->setPsdImportSettings (psdImportMode, psdForceAlpha);

            const float scale = getSelectedScale();
            canvas->setPreviewScale (scale);

            // Choosing a reduced scale lifts the shared forced 1:1 setting: 0.5 differs from 1 by
            // far more than 0.001 and clears it, 1.0 leaves it alone.
            if (std::abs (scale - 1.0f) >= 0.001f && CanvasSetup::isPreviewScaleForced1to1())
                CanvasSetup::setPreviewScaleForced1to1 (false);

            ok = true;
        }
        else
        {
            showMessageBox (juce::MessageBoxIconType::InfoIcon, TRANS ("Canvas Setup"), TRANS ("No canvas size selected."));
        }

        if (ok && project != nullptr)
        {
            project->setCanvasSizeSetByUser (true);

            if (auto* variation = project->getCurrentVariation())
            {
                // A kept picture of the result shows the canvas as it was.
                variation->setCachedResult (nullptr);
                // The canvas already returns the new scale, so the old one comes from fillFrom():
                // a change from 1:1 to 1:2 passes 1.0 and 0.5.
                SetImageSourceDirtyVisitor visitor (initialScale, canvas->getPreviewScale());
                variation->visitObjects (visitor, false);
            }
        }

        CanvasSetup::setCanvasChangedNotification (true);

        // Runs from the message loop after apply() has returned. It captures nothing and looks up
        // the current canvas at that time, so it does not depend on this component still being
        // there.
        if (ok)
            juce::MessageManager::callAsync ([]
            {
                if (auto* current = getCurrentCanvasSetup())
                    AppEnvironment::getInstance()->notifyCanvasChanged (current);
            });

        return ok;
    }

    //==============================================================================
    void CanvasSetupUI::resized()
    {
        // The controls have fixed places; only the description and the viewer depend on the size.
        // At 640 x 480 the viewer gets 230 x 349, and below a width of 410 its own width stays at
        // 0 instead of going negative.
        const int W = getWidth(), H = getHeight();
        sizeBox.setBounds (170, 5, 200, 26);
        changeButton.setBounds (375, 5, 100, 26);
        sizeDescription.setBounds (170, 36, W - 175, 26);
        scaleBox.setBounds (170, 67, 100, 26);
        transparentToggle.setBounds (10, 98, 120, 26);
        solidToggle.setBounds (10, 129, 120, 26);
        colourButton.setBounds (170, 129, 150, 26);
        imageToggle.setBounds (10, 160, 120, 26);
        fileNameEditor.setBounds (120, 191, 260, 26);
        browseButton.setBounds (160, 222, 180, 26);
        fitToggle.setBounds (120, 248, 200, 26);
        tileToggle.setBounds (120, 274, 200, 26);
        thumbnailLabel.setBounds (400, 67, 200, 26);
        viewerFrame.setBounds (400, 95, juce::jmax (0, W - 410), juce::jmax (0, H - 131));

        // The preview is fitted to the viewer as it is now.
        if (preview != nullptr)
            viewer.fitToWindow();
    }
}
