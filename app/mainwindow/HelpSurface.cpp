/*
 * Shows the quick-start guide as one picture with a click zone in each bottom corner. The first
 * showGuide loads the page and later calls only scroll it back; a reload clears pageLoaded so that
 * the page is fetched anew. Clicks arrive through the viewer's listener call and end in a mode
 * change on the owner, so the surface never hides itself.
 */
#include "app/mainwindow/HelpSurface.h"
#include "app/mainwindow/ViewportFrame.h"
#include "core/AppProperties.h"
#include "shell/services/LanguageMgr.h"
#include "foundation/EmbeddedResources.h"

namespace quill
{
    namespace
    {
        juce::Image findPageImage (const juce::String& pattern, const juce::String& code)
        {
            const void* data = nullptr;
            int size = 0;
            if (! findEmbeddedResource (pattern.replace ("{0}", code), data, size))
                return {};
            return juce::ImageFileFormat::loadFrom (data, (size_t) size);
        }
    }

    // The rectangles given here are only starting positions; loadPage moves a zone when it finds
    // that zone's image.
    HelpSurface::HelpSurface (ViewportFrame& o)
        : owner (o),
          dontShow (NotPaintedRectangle::create (0, 715, 392, 35, "dontshow")),
          close (NotPaintedRectangle::create (1009, 715, 170, 36, "close"))
    {
        addAndMakeVisible (viewer);
        viewer.addListener (this);
        viewer.getEditor().addDisplayObject (dontShow.get(), ImageViewer::imageLayer);
        viewer.getEditor().addDisplayObject (close.get(), ImageViewer::imageLayer);
    }

    HelpSurface::~HelpSurface()
    {
        viewer.removeListener (this);
    }

    DisplayObject* HelpSurface::getZone (const juce::String& name) const
    {
        return name == "dontshow" ? (DisplayObject*) dontShow.get() : name == "close" ? (DisplayObject*) close.get() : nullptr;
    }

    // pageLoaded is set at the very end, so a page missing in both languages leaves it false and
    // the next showGuide tries again.
    void HelpSurface::loadPage()
    {
        juce::String code = LanguageMgr::getInstance()->getCurrentLanguage().code.toUpperCase();
        auto page = findPageImage ("Quick-Start-Guide-{0}.png", code);
        if (! page.isValid())
        {
            // The code itself becomes EN, so the zone images and pageLanguage below follow the
            // page that is shown, not the user's language.
            code = "EN";
            page = findPageImage ("Quick-Start-Guide-{0}.png", code);
        }
        if (! page.isValid())
            return;

        viewer.setBackgroundImage (new XImage (page), true, 0, true);
        viewer.setZoom (1.0, true);
        const int w = page.getWidth(), h = page.getHeight();
        if (auto zone = findPageImage ("Quick-Start-Guide-DontShow-{0}.png", code); zone.isValid())
            dontShow->setRect (0, (float) (h - zone.getHeight()), (float) zone.getWidth(), (float) zone.getHeight());
        // The zone image is only measured. Its size puts the zone in the bottom right corner: 170
        // by 36 on a page of 1200 by 800 gives x 1030 and y 764. Without an image the zone keeps
        // its last place.
        if (auto zone = findPageImage ("Quick-Start-Guide-Close-{0}.png", code); zone.isValid())
            close->setRect ((float) (w - zone.getWidth()), (float) (h - zone.getHeight()), (float) zone.getWidth(), (float) zone.getHeight());
        pageLoaded = true;
        pageLanguage = code;
    }

    void HelpSurface::showGuide()
    {
        if (! pageLoaded)
            loadPage();
        else
            viewer.setScrollPositions (0, 0);
        viewer.fitToWindow();
    }

    void HelpSurface::reloadGuide()
    {
        pageLoaded = false;
        loadPage();
        viewer.fitToWindow();
    }

    void HelpSurface::resized()
    {
        // The viewer is larger than the surface by its scroll bars, so that they lie outside.
        const int bar = getLookAndFeel().getDefaultScrollbarWidth() + 2;
        viewer.setBounds (0, 0, getWidth() + bar, getHeight() + bar);
        if (pageLoaded)
            viewer.fitToWindow();
    }

    void HelpSurface::displayObjectClicked (ImageViewer*, DisplayObject* object)
    {
        if (object == dontShow.get())
        {
            owner.setMode (ViewportFrame::viewport);
            AppSettings::set (ViewportFrame::showAgainKey, false);
        }
        else if (object == close.get())
            owner.setMode (ViewportFrame::viewport);
    }

    void HelpSurface::filesDropped (const juce::StringArray& files, int, int)
    {
        if (onFilesDropped)
            onFilesDropped (files);
    }
}
