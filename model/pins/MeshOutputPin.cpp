/*
 * Keeps a filter's mesh behind the pin lock and shows a fixed cube icon for it. Readers come
 * through getInputMesh to getData, which has the owner calculate first when the pin is dirty;
 * meshes arrive through setMesh.
 */
#include "model/pins/MeshOutputPin.h"
#include "model/pins/InputPin.h"

namespace quill
{
    MeshOutputPin::MeshOutputPin (GenericFilter* o, const juce::String& n)
        : PayloadOutputPin (o, n)
    {
        setType (7, 4);
        setOwnedPicture (createIcon());
    }

    MeshOutputPin::~MeshOutputPin() = default;

    std::unique_ptr<XImage> MeshOutputPin::createIcon()
    {
        auto icon = std::make_unique<XImage> (iconSize, iconSize, false);
        auto view = icon->getImage();
        juce::Graphics g (view);
        g.fillAll (juce::Colour (0xffffffff));
        g.setColour (juce::Colour (0xff000000));
        g.drawRect (30, 10, 60, 60, 1);
        g.drawRect (10, 30, 60, 60, 1);
        // Each line joins the same corner of both squares: one spans x 30 to 90 and y 10 to 70,
        // the other x 10 to 70 and y 30 to 90, so their top left corners are (30, 10) and (10,
        // 30).
        g.drawLine (30.0f, 10.0f, 10.0f, 30.0f, 1.0f);
        g.drawLine (90.0f, 70.0f, 70.0f, 90.0f, 1.0f);
        g.drawLine (30.0f, 70.0f, 10.0f, 90.0f, 1.0f);
        g.drawLine (90.0f, 10.0f, 70.0f, 30.0f, 1.0f);
        return icon;
    }

    IMeshPayload* MeshOutputPin::getData()
    {
        ScopedPinLock sl (lock);
        // The lock stays held while the owner calculates, so a second reader waits. The pointer
        // returned is not counted: a caller that keeps it past the next setMesh needs a reference
        // of its own.
        calculateWhenDirty();
        return mesh.get();
    }

    IMeshPayload* MeshOutputPin::getMesh()
    {
        ScopedPinLock sl (lock);
        return mesh.get();
    }

    void MeshOutputPin::setMesh (IMeshPayload* newMesh)
    {
        ScopedPinLock sl (lock);

        if (isPipelineCancelled())
            return;

        if (newMesh != mesh.get())
            mesh = newMesh;

        if (mesh != nullptr)
            showPicture (true);
    }

    void MeshOutputPin::resultsForgotten()
    {
        // OutputPin::reset calls this with the pin lock held. `mesh` is left alone, so getMesh
        // still answers it.
        dropPicture();
    }

    IMeshPayload* getInputMesh (InputPin* input)
    {
        if (input == nullptr)
            return nullptr;

        if (auto source = input->getSource())
            if (auto* meshPin = dynamic_cast<MeshOutputPin*> (source.get()))
                return meshPin->getData();

        return nullptr;
    }
}
