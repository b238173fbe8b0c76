// Moving pixels between the host's filter record and the bridge.
#include "plugin/PhotoshopPlugin.h"
#include "core/Log.h"

namespace quill::plugin
{
    using namespace bridge;

    namespace
    {
        // The casts keep 16 bits, so 40000 would become -25536. That is why the three setters
        // below also write the full numbers to the 32-bit rectangles when the host supplies
        // bigDocumentData.
        HostRect16 rect16 (int top, int left, int bottom, int right)
        {
            return { (int16_t) top, (int16_t) left, (int16_t) bottom, (int16_t) right };
        }
    }

    // Arguments come as top, left, bottom, right, the order of the host's rectangles, and not as
    // the x, y, width, height of the class library. setOutRect() and setMaskRect() follow the same
    // order.
    void PhotoshopPlugin::setInRect (int top, int left, int bottom, int right)
    {
        if (auto* big = record->bigDocumentData)
            big->inRect32 = { top, left, bottom, right };
        record->inRect = rect16 (top, left, bottom, right);
    }

    void PhotoshopPlugin::setOutRect (int top, int left, int bottom, int right)
    {
        if (auto* big = record->bigDocumentData)
            big->outRect32 = { top, left, bottom, right };
        record->outRect = rect16 (top, left, bottom, right);
    }

    void PhotoshopPlugin::setMaskRect (int top, int left, int bottom, int right)
    {
        if (auto* big = record->bigDocumentData)
            big->maskRect32 = { top, left, bottom, right };
        record->maskRect = rect16 (top, left, bottom, right);
    }

    // Turns the host's edges into position and size, taking the 32-bit rectangle when there is
    // one. Top 10, left 20, bottom 110, right 70 becomes x 20, y 10, width 50, height 100.
    juce::Rectangle<int> PhotoshopPlugin::getFilterRect() const
    {
        if (auto* big = record->bigDocumentData)
        {
            const auto& r = big->filterRect32;
            return { r.left, r.top, r.right - r.left, r.bottom - r.top };
        }
        const auto& r = record->filterRect;
        return { r.left, r.top, r.right - r.left, r.bottom - r.top };
    }

    // The host's h is the width and its v the height, so the point's x and y are the image's width
    // and height.
    juce::Point<int> PhotoshopPlugin::getImageSize() const
    {
        if (auto* big = record->bigDocumentData)
            return { big->imageSize32.h, big->imageSize32.v };
        return { record->imageSize.h, record->imageSize.v };
    }

    // Asks the host to act on the rectangles and planes now in the record. A missing callback or
    // an exception becomes 1, so callers have one test, non-zero, for each kind of failure.
    HostErr PhotoshopPlugin::advance()
    {
        if (record->advanceState == nullptr)
            return 1;
        try
        {
            return record->advanceState();
        }
        catch (...)
        {
            return 1;
        }
    }

    // Reads the given area from the host and sends it tile by tile, down one column before the
    // next. With a tileSize of 256, a width of 600 would give columns of 256, 256 and 88.
    // tileCount holds the number sent even when false is returned for a host error, an abort, a
    // cancel or an error message.
    bool PhotoshopPlugin::sendTiles (int x, int y, int width, int height, int& tileCount)
    {
        tileCount = 0;
        setMaskRect (0, 0, 0, 0);
        record->outLoPlane = record->outHiPlane = 0;
        record->inLoPlane = 0;
        // The plane range includes both ends: 3 planes are requested as 0 to 2, all in one call.
        record->inHiPlane = (int16_t) (planes - 1);
        const auto filter = getFilterRect();
        int sequence = 1;

        for (int left = x; left < x + width; left += tileSize)
            for (int top = y; top < y + height; top += tileSize)
            {
                juce::Thread::sleep (1);
                const int bottom = juce::jmin (top + tileSize, y + height), right = juce::jmin (left + tileSize, x + width);
                setInRect (top, left, bottom, right);
                // An empty output rectangle makes this a pass that only reads from the host.
                setOutRect (0, 0, 0, 0);

                juce::Rectangle<int> mask;
                // The mask is requested just for the part of the tile inside the filter rectangle.
                // A tile wholly outside it gets an empty mask rectangle and is sent without mask
                // data.
                if (record->haveMask != 0)
                    mask = juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom).getIntersection (filter);
                if (! mask.isEmpty())
                    setMaskRect (mask.getY(), mask.getX(), mask.getBottom(), mask.getRight());
                else
                    setMaskRect (0, 0, 0, 0);

                // The host fills inData, maskData and their row sizes during this call. The
                // rectangles must be set before it and the pointers read after it, anew for each
                // tile.
                const auto err = advance();
                *result = err;
                if (err != 0)
                    return false;

                const bool withMask = ! mask.isEmpty() && record->maskData != nullptr;
                // Byte counts are rows times the host's row size, so any padding travels too. The
                // mask has its own height: for a tile of rows 0 to 256 and a filter rectangle
                // starting at row 200, 56 mask rows are sent.
                connection->sendTile (sequence++, left, top, right - left, bottom - top, record->inData, record->inRowBytes,
                                      (bottom - top) * record->inRowBytes,
                                      withMask ? record->maskData : nullptr, withMask ? record->maskRowBytes * mask.getHeight() : 0,
                                      withMask ? record->maskRowBytes : 0,
                                      withMask ? mask.getX() : 0, withMask ? mask.getY() : 0,
                                      withMask ? mask.getRight() : 0, withMask ? mask.getBottom() : 0, 20000);
                ++tileCount;

                // Gives the host time for its own events between tiles.
                pump (10);
                if (! stepProgress())
                    return false;

                if (auto m = connection->popIncomingMessage())
                {
                    if (m->type == PipeMessageCanceled)
                    {
                        fail();
                        return false;
                    }
                    if (m->type == PipeMessageError)
                    {
                        juce::String why;
                        // An error block that cannot be read still stops the transfer; the box
                        // then shows an empty text in place of the message.
                        const auto text = readError (m->block.getData(), m->block.getSize(), why).value_or (juce::String());
                        showBox (juce::String ("An error occured while processing the command: %s").replace ("%s", text), "Quillmont plugin");
                        fail();
                        return false;
                    }
                }
            }
        return true;
    }

    // Sends the whole image and not just the filter rectangle, then closes the set with the tile
    // count and, where there is one, the colour profile.
    bool PhotoshopPlugin::sendAllTiles()
    {
        record->inputRate = record->maskRate = 1.0;
        const auto size = getImageSize();
        int count = 0;
        if (! sendTiles (0, 0, size.x, size.y, count))
            return false;

        juce::MemoryBlock profile;
        // The profile is optional: when one of these conditions fails, the tiles are still
        // finished, with a null profile.
        if (record->canUseICCProfiles != 0 && record->iCCprofileData != nullptr && record->handleProcs != nullptr
            && record->iCCprofileSize > 0 && record->iCCprofileSize <= maxProfileBytes)
        {
            auto* procs = record->handleProcs;
            const int held = procs->getSizeProc != nullptr ? procs->getSizeProc (record->iCCprofileData) : record->iCCprofileSize;
            if (const char* bytes = procs->lockProc (record->iCCprofileData, 0))
            {
                // Copies the smaller of the handle's real size and the size the record claims, so
                // 3000 bytes held against 3144 claimed gives 3000. The copy is made before
                // unlocking, because the pointer holds good just while the handle is locked.
                profile.append (bytes, (size_t) juce::jmin (held, record->iCCprofileSize));
                procs->unlockProc (record->iCCprofileData);
            }
        }
        connection->sendTilingFinished (count, -1.0, planes, profile.isEmpty() ? nullptr : &profile);
        return true;
    }

    // Writes the tiles gathered in results to the host, one advance() for each tile that passes
    // the checks. A bad tile is logged and skipped, while a host error or a user abort ends the
    // whole write.
    bool PhotoshopPlugin::writeResultToHost (const PipeTilingFinished& block)
    {
        const int outPlanes = block.planes;
        const auto filter = getFilterRect();
        // The program answers in the host's planes; more would overrun the host's output rows.
        if (outPlanes <= 0 || outPlanes > planes)
        {
            writeToLog ("Result refused: " + juce::String (outPlanes) + " planes for a host image of " + juce::String (planes));
            return false;
        }

        for (const auto& tileBlock : results)
        {
            pump (10);
            // An empty input rectangle, as this pass only writes.
            setInRect (0, 0, 0, 0);
            juce::String why;
            auto tile = readTile (tileBlock.getData(), tileBlock.getSize(), why);
            if (! tile.has_value())
            {
                writeToLog ("Result tile skipped: " + why);
                continue;
            }
            const auto& d = tile->descriptor;
            // A tile may reach past the filter rectangle, and just the shared part is written.
            const auto clipped = juce::Rectangle<int> (d.x, d.y, d.width, d.height).getIntersection (filter);
            if (clipped.isEmpty())
                continue;
            // The rows must lie inside what the block carries.
            if ((juce::int64) d.rowBytes * d.height > d.pixelBytes || d.width * outPlanes > d.rowBytes)
            {
                writeToLog ("Result tile skipped: rows outside the tile");
                continue;
            }

            setOutRect (clipped.getY(), clipped.getX(), clipped.getBottom(), clipped.getRight());
            record->outLoPlane = 0;
            record->outHiPlane = (int16_t) (outPlanes - 1);
            record->inLoPlane = record->inHiPlane = 0;
            setMaskRect (0, 0, 0, 0);
            const int rowBytes = clipped.getWidth() * outPlanes;
            record->outRowBytes = rowBytes;

            // Provides the output buffer for the rectangle just set, so outData is looked at
            // afterwards.
            const auto err = advance();
            *result = err;
            if (err != 0 || record->outData == nullptr)
                return false;

            auto* out = static_cast<uint8_t*> (record->outData);
            for (int row = 0; row < clipped.getHeight(); ++row)
            {
                // Source and target rows have different strides: the tile steps by its own
                // rowBytes, the host's buffer by outRowBytes as it stands after advance(). For a
                // tile at x 100, y 200 clipped to start at x 110, y 205 with 3 planes, the copy
                // skips 5 rows and 30 bytes.
                const auto* src = tile->pixels + (size_t) (clipped.getY() - d.y + row) * (size_t) d.rowBytes
                                + (size_t) (clipped.getX() - d.x) * (size_t) outPlanes;
                std::memcpy (out + (size_t) row * (size_t) record->outRowBytes, src, (size_t) rowBytes);
            }
            // With false, an abort at this stage ends the write without a message to the program.
            if (! stepProgress (false))
                return false;
        }

        // The host takes a filled output buffer at the next advance, so one more call with an
        // empty rectangle hands over the last tile.
        record->outLoPlane = record->outHiPlane = 0;
        setOutRect (0, 0, 0, 0);
        const auto err = advance();
        *result = err;
        return err == 0;
    }
}
