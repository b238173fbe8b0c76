/*
 * Turns the embedded guide descriptions into one process-wide list of records, and makes each
 * guide's drawing only when it is asked for. Every lookup goes through getGuideList, which runs
 * the build first, so callers need no set-up call. A record made by the build holds just a file
 * name for its drawing; a missing or unusable SVG therefore shows up later, as a null from
 * getDrawing. The list is guarded by the once flag, each record's drawing by that record's own
 * lock.
 */
#include "filters/guides/GuideList.h"
#include "graph/sources/SVGSourceFilter.h"
#include "foundation/EmbeddedResources.h"
#include "foundation/XmlHelpers.h"
#include "io/XmlReader.h"
#include "core/Log.h"
#include <cmath>
#include <mutex>

namespace quill
{
    namespace
    {
        juce::OwnedArray<GuideRecord>& theList()
        {
            static juce::OwnedArray<GuideRecord> list;
            return list;
        }

        std::once_flag listBuilt;
    }

    //==============================================================================
    GuideRecord::GuideRecord (const juce::String& n, const juce::String& d, const juce::String& f)
        : name (n), displayName (d), drawingFile (f)
    {
    }

    GuideRecord::~GuideRecord() = default;

    std::unique_ptr<GuideRecord> GuideRecord::fromDescription (const juce::String& resourceName, const void* data, size_t size)
    {
        juce::String error;
        // Empty input skips the parser and leaves the error text empty, which is why the log line
        // has a fallback text.
        auto root = data != nullptr && size > 0 ? parseXmlChecked (data, size, error) : nullptr;

        if (root == nullptr)
        {
            writeToLog ("Compositing guide " + resourceName + " left out: "
                        + (error.isNotEmpty() ? error : juce::String ("no description")));
            return nullptr;
        }

        juce::String name;

        if (auto* first = root->getFirstChildElement())
            name = first->getAllSubText();

        juce::String displayName;

        if (auto* child = getChildByNameIgnoringCase (root.get(), "displayName"))
            displayName = child->getAllSubText();

        if (displayName.isEmpty())
            displayName = name;

        // The drawing is paired with its description by name: "compguide_a.xml" gives
        // "compguide_a.svg". Whatever follows ".xml" is dropped, and a name without it just gets
        // ".svg" added.
        const int dot = resourceName.indexOfIgnoreCase (".xml");
        const auto stem = dot >= 0 ? resourceName.substring (0, dot) : resourceName;

        return std::make_unique<GuideRecord> (name, displayName, stem + ".svg");
    }

    juce::String GuideRecord::getCaption() const
    {
        return displayName.isNotEmpty() ? displayName : name;
    }

    juce::Drawable* GuideRecord::getDrawing()
    {
        // The lock is held while the drawing is made, so a second caller waits and gets the same
        // object. Once set it is never replaced, so the returned pointer lasts as long as the
        // record.
        const juce::ScopedLock sl (drawingLock);

        if (drawing == nullptr)
            drawing = createGuideDrawing (drawingFile);

        return drawing.get();
    }

    //==============================================================================
    void buildGuideList()
    {
        std::call_once (listBuilt, []
        {
            auto& list = theList();
            juce::StringArray names;
            listEmbeddedResources ("compguide", names);

            for (auto& resource : names)
            {
                // The same prefix can also match the drawings, which are not descriptions. Unlike
                // the search in fromDescription, this test is case-sensitive.
                if (! resource.contains (".xml"))
                    continue;

                const void* data = nullptr;
                int size = 0;

                if (! findEmbeddedResource (resource, data, size))
                    continue;

                // A negative size would become a huge one in the cast; as 0 it is logged and gives
                // no record.
                if (auto record = GuideRecord::fromDescription (resource, data, (size_t) juce::jmax (0, size)))
                    list.add (record.release());
            }
        });
    }

    const juce::OwnedArray<GuideRecord>& getGuideList()
    {
        buildGuideList();
        return theList();
    }

    GuideRecord* findGuide (const juce::String& name)
    {
        if (name.isEmpty())
            return nullptr;

        for (auto* record : getGuideList())
            if (record->getName() == name)
                return record;

        return nullptr;
    }

    //==============================================================================
    std::unique_ptr<juce::Drawable> createGuideDrawing (const void* data, size_t size)
    {
        auto drawing = SVGSourceFilter::parseDrawing (data, size);

        if (drawing == nullptr)
            return nullptr;

        // The test below is written as a negated "greater than", so bounds that are not numbers
        // are refused as well as empty ones.
        const auto bounds = drawing->getDrawableBounds();

        // Guides are scaled by the canvas over their width and height.
        if (! (bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f))
            return nullptr;

        return drawing;
    }

    std::unique_ptr<juce::Drawable> createGuideDrawing (const juce::String& drawingFile)
    {
        const void* data = nullptr;
        int size = 0;

        if (drawingFile.isEmpty() || ! findEmbeddedResource (drawingFile, data, size) || size <= 0)
            return nullptr;

        return createGuideDrawing (data, (size_t) size);
    }
}
