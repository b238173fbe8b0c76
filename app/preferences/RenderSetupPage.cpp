/*
 * Shows the render order generator's settings in four combo boxes and writes them back on apply.
 * Each item id is the setting itself (a mode number, a thread count or a tile edge), so values
 * pass between boxes and generator without a lookup table. Id 0 means an empty box, and validate()
 * and apply() both rely on that.
 */
#include "app/preferences/RenderSetupPage.h"
#include "app/preferences/PreferencesHost.h"
#include "graph/RenderOrderGenerator.h"

namespace quill
{
    namespace
    {
        void fillTileSizes (juce::ComboBox& box)
        {
            // The id is the tile's edge length in pixels; "Whole Image" uses a number far above
            // the other sizes.
            box.addItem ("128x128", 128);
            box.addItem ("256x256", 256);
            box.addItem ("512x512", 512);
            box.addItem ("1024x1024", 1024);
            box.addItem (TRANS ("Whole Image"), 999999);
        }

        // A value that matches no entry shows no selection (JUCE would keep the text otherwise).
        void selectOrClear (juce::ComboBox& box, int id, juce::NotificationType notification)
        {
            // No entry may have id 0 in a JUCE combo box, so selecting 0 empties it.
            if (box.indexOfItemId (id) >= 0)
                box.setSelectedId (id, notification);
            else
                box.setSelectedId (0, notification);
        }
    }

    RenderSetupPage::RenderSetupPage()
    {
        auto& generator = *RenderOrderGenerator::getInstance();

        // These ids go unchanged to setAlgorithm() and are compared with the generator's
        // constants, so they must stay equal to its mode numbers.
        modeBox.addItem (TRANS ("Linear"), 1);
        modeBox.addItem (TRANS ("Spiral"), 2);
        modeBox.addItem (TRANS ("Random"), 3);
        modeBox.addItem (TRANS ("Stripes"), 4);
        modeBox.addItem (TRANS ("Auto"), 5);

        const int processors = getPreferencesHost().getNumProcessors();
        // With 8 processors the entry reads "8 (recommended)"; with 10 no entry is marked, as 10
        // is not offered.
        for (int n : threadCounts)
            threadsBox.addItem (n == processors ? juce::String::formatted (TRANS ("%d (recommended)"), n) : juce::String (n), n);

        fillTileSizes (previewBox);
        fillTileSizes (finalBox);

        modeBox.onChange = [this] { modeChanged(); };

        for (auto* c : std::initializer_list<juce::Component*> { &modeLabel, &modeBox, &threadsLabel, &threadsBox,
                                                                 &previewLabel, &previewBox, &finalLabel, &finalBox })
            addAndMakeVisible (c);

        // The boxes are filled silently, so onChange does not run and the enabling of the rows is
        // done by hand at the end. Tile widths stand for both dimensions, since apply() sets width
        // and height alike.
        selectOrClear (threadsBox, generator.getNumThreads(), juce::dontSendNotification);
        selectOrClear (previewBox, generator.getPreviewTileWidth(), juce::dontSendNotification);
        selectOrClear (finalBox, generator.getFinalTileWidth(), juce::dontSendNotification);
        selectOrClear (modeBox, generator.getAlgorithm(), juce::dontSendNotification);
        modeChanged();   // the notice filling the page sends
    }

    RenderSetupPage::~RenderSetupPage() = default;

    void RenderSetupPage::modeChanged()
    {
        // The mode box itself is left out of the list below, so the user can always switch away
        // from "Auto".
        const bool enabled = modeBox.getSelectedId() != RenderOrderGenerator::automatic;

        for (auto* c : std::initializer_list<juce::Component*> { &threadsLabel, &threadsBox, &previewLabel, &previewBox, &finalLabel, &finalBox })
            c->setEnabled (enabled);
    }

    // A generator set to 10 threads matches no entry and leaves that box empty: with "Linear"
    // chosen OK is refused until a count is picked, with "Auto" it passes.
    bool RenderSetupPage::validate()
    {
        // A row that "Auto" disables cannot be chosen, so an empty one there must not hold OK back:
        // on a machine whose processor count is not in the thread list it would refuse every OK.
        for (auto* box : { &modeBox, &threadsBox, &previewBox, &finalBox })
            if (box->getSelectedId() == 0 && box->isEnabled())
                return false;

        return true;
    }

    bool RenderSetupPage::apply()
    {
        juce::MouseCursor::showWaitCursor();
        auto& generator = *RenderOrderGenerator::getInstance();
        // The mode box is never disabled here, so after validate() its id is one of 1 to 5.
        generator.setAlgorithm (modeBox.getSelectedId());

        // An empty (disabled) row keeps the generator's own value.
        if (const int tile = previewBox.getSelectedId(); tile != 0)
        {
            // One choice sets a square tile: 256 becomes both width and height.
            generator.setPreviewTileWidth (tile);
            generator.setPreviewTileHeight (tile);
        }
        if (const int tile = finalBox.getSelectedId(); tile != 0)
        {
            generator.setFinalTileWidth (tile);
            generator.setFinalTileHeight (tile);
        }
        if (const int threads = threadsBox.getSelectedId(); threads != 0)
            generator.setNumThreads (threads);
        juce::MouseCursor::hideWaitCursor();
        return true;
    }

    void RenderSetupPage::resized()
    {
        juce::Label* labels[] { &modeLabel, &threadsLabel, &previewLabel, &finalLabel };
        juce::ComboBox* boxes[] { &modeBox, &threadsBox, &previewBox, &finalBox };

        for (int row = 0; row < 4; ++row)
        {
            // Rows start at y 5, 29, 53 and 77, each 21 high with a gap of 3.
            const int y = 5 + 24 * row;
            labels[row]->setBounds (5, y, 300, 21);
            boxes[row]->setBounds (308, y, 200, 21);
        }
    }
}
