/*
 * Gives style tests a registered filter, an open database and a way to render a style without any
 * browser. SetUp registers the filter class before it fills the database, and addStyle hangs items
 * of that class in the tree, so the node it returns can go straight into directRender. What
 * directRender returns can be compared with another picture through differenceOf. ModelEvents
 * stands apart from the fixture and turns a thumbnail model's callbacks into words that a test can
 * count.
 */
#pragma once

// The style browser tests' fixture: the document's fixture (a current project, the render
// pipeline), a fresh style database with one
// category, test styles made of an inverting filter, and pictures for the thumbnails.

#include "graph/RenderExecutionThread.h"
#include "graph/RenderManager.h"
#include "graph/RenderSuspendGuard.h"
#include "graph/RenderTargetRegistry.h"
#include "graph/catalogue/FilterFactory.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBBuiltInFilter.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/kit/FilterTestFilters.h"
#include "tests/kit/GraphXmlTestSupport.h"
#include "tests/kit/TestSupport.h"
#include "ui/stylebrowser/SimpleGUIThumbnailModel.h"
#include <gtest/gtest.h>

namespace quill::test
{
    /** A picture whose pixels differ from place to place, opaque. */
    inline std::unique_ptr<XImage> makePicture (int w, int h)
    {
        auto image = std::make_unique<XImage> (w, h, false);
        // The three colour bytes follow x, y and x + y, so a shifted, mirrored or cropped picture
        // shows up in a comparison. At x = 40, y = 10 they are 280 & 255 = 24, 50 and 50, which
        // gives 0xff183232.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixelWord (x, y, 0xff000000u | (juce::uint32) ((x * 7) & 255) << 16 | (juce::uint32) ((y * 5) & 255) << 8 | (juce::uint32) ((x + y) & 255));
        return image;
    }

    /** The first differing pixel of two images as text, empty when they are equal. */
    inline juce::String differenceOf (const XImage& a, const XImage& b)
    {
        // Unequal sizes return here because the loops below use the bounds of a to read b as well.
        if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
            return "size " + juce::String (a.getWidth()) + "x" + juce::String (a.getHeight())
                 + " vs " + juce::String (b.getWidth()) + "x" + juce::String (b.getHeight());
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelWord (x, y) != b.getPixelWord (x, y))
                    return "pixel " + juce::String (x) + "," + juce::String (y);
        return {};
    }

    class StyleBrowserTest : public DocumentTest
    {
    protected:
        static constexpr int invertType = 2;

        void SetUp() override
        {
            // The table is built once per process and handed over again for each test, since
            // TearDown unregisters the type.
            static const FilterClassRegistration classes[] = { { invertType, "InvertTransFilter", makeStyleFilter<StyleInvert> } };
            ASSERT_EQ (0, registerFilterClasses (classes, 1));
            // An instance left by earlier code would bring its categories along, so it is dropped
            // before db() fetches the one that gets the folder.
            StyleDB::deleteInstance();
            folder = db().addCategory (nullptr, "Photo", nullptr);
        }

        void TearDown() override
        {
            // The database goes first, while the filter class its items refer to is still
            // registered.
            StyleDB::deleteInstance();
            unregisterFilterClass (invertType);
        }

        StyleDB& db() { return *StyleDB::getInstance(); }

        /** A style node (an inverting built-in filter) under the folder. */
        CategoryTreeItem* addStyle (const juce::String& name, CategoryTreeItem* category = nullptr)
        {
            // The picture is owned here and freed on return; the database call gets a bare pointer
            // to it.
            auto thumbnail = makePicture (40, 30);
            auto* item = db().addBuiltInFilter (name, "about " + name, invertType, thumbnail.get(),
                                                category != nullptr ? category : folder, juce::Uuid());
            if (item == nullptr)
                return nullptr;
            // Adding yields the item, but callers need the tree node that shows it, so the node is
            // looked up by the item's id. The last match is taken, and null is returned when there
            // is none.
            juce::Array<CategoryTreeItem*> nodes;
            db().findNodesOfItem (item->getUuid(), nodes, true);
            return nodes.isEmpty() ? nullptr : nodes.getLast();
        }

        /** The style applied to the picture on an image object, computed at once. */
        static std::unique_ptr<XImage> directRender (CategoryTreeItem* node, const XImage& picture)
        {
            // Context and scope are declared before the image object, so they are destroyed after
            // it and stay valid as long as its graph exists.
            RenderTargetContextFixedImpl context (picture.getWidth(), picture.getHeight(), 1.0f);
            const ThreadRenderTargetRegistry::Scope scope (&context);
            auto object = makeImageObject (XImage::copy (&picture, nullptr));
            object->getGraphManager()->setRenderTargetContext (&context);
            auto factory = node->getItem()->createStyleFactory();
            // Any answer but 0 means that the style could not be applied; callers then get null
            // instead of a picture.
            if (object->getGraphManager()->applyStyleFromFactory (factory.get(), nullptr, {}) != 0)
                return nullptr;
            auto* pin = object->getGraphManager()->getResultFilter()->getOutputPin (0);
            return pin->getResult (Rect (picture.getWidth(), picture.getHeight()));
        }

        CategoryTreeItem* folder = nullptr;
    };

    /** Records the model's events in order, from any thread. */
    struct ModelEvents : ThumbnailModelListener
    {
        void modelImageChanged (SimpleGUIThumbnailModel*) override      { add ("image"); }
        void modelSelectionChanged (SimpleGUIThumbnailModel*) override  { add ("selection"); }
        void modelRenderReset (SimpleGUIThumbnailModel*) override       { add ("reset"); }
        void favouriteAdded (SimpleGUIThumbnailModel*) override         { add ("favourite added"); }
        void favouriteRemoved (SimpleGUIThumbnailModel*) override       { add ("favourite removed"); }

        // Adding and counting take the same lock, so a count can run while another thread reports
        // an event.
        void add (const juce::String& e)  { const juce::ScopedLock sl (lock); events.add (e); }
        int count (const juce::String& e) { const juce::ScopedLock sl (lock); int n = 0; for (auto& s : events) n += s == e; return n; }

        juce::CriticalSection lock;
        juce::StringArray events;
    };
}
