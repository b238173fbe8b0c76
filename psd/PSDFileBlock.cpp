/*
 * Walks the owned fields in list order to read, write or measure a structure, passing over
 * excluded fields and up to two that the caller names. A field's included flag is tested only when
 * its turn comes, so what one field's listener does shapes how the later ones are handled.
 */
#include "psd/PSDFileBlock.h"

namespace quill
{
    PSDFileBlock::~PSDFileBlock()
    {
        // A vector's own destructor promises no order; popping guarantees that a field goes before
        // those added ahead of it.
        while (! fields.empty())   // last first
            fields.pop_back();
    }

    void PSDFileBlock::writeFields (juce::OutputStream& out, PSDWriteContext& context, const PSDField* skip1, const PSDField* skip2)
    {
        for (size_t i = 0; i < fields.size(); ++i)
        {
            auto* f = fields[i].get();

            if (f->isIncluded() && f != skip1 && f != skip2)
                f->write (out, context);
        }
    }

    void PSDFileBlock::readFields (juce::InputStream& in, PSDReadContext& context, size_t first,
                                   const PSDField* skip1, const PSDField* skip2)
    {
        // An index is used because an append during the loop may reallocate the vector and would
        // invalidate iterators.
        for (size_t i = first; i < fields.size(); ++i)   // fields appended meanwhile are read in turn
        {
            auto* f = fields[i].get();

            if (f->isIncluded() && f != skip1 && f != skip2)
                f->read (in, context);
        }
    }

    void PSDFileBlock::writeContent (juce::OutputStream& out, PSDWriteContext& context)
    {
        writeFields (out, context, nullptr, nullptr);
    }

    void PSDFileBlock::readContent (juce::InputStream& in, PSDReadContext& context)
    {
        readFields (in, context, 0, nullptr, nullptr);
    }

    void PSDFileBlock::writeExcept (juce::OutputStream& out, PSDWriteContext& context, const PSDField* skip1, const PSDField* skip2)
    {
        // The notifications run even when fields are skipped, so listeners see the same sequence
        // around a partial write.
        notifyBeforeWrite (context);
        writeFields (out, context, skip1, skip2);
        notifyWritten (context);
    }

    void PSDFileBlock::readExcept (juce::InputStream& in, PSDReadContext& context, const PSDField* skip1, const PSDField* skip2)
    {
        notifyBeforeRead (context);
        readFields (in, context, 0, skip1, skip2);
        notifyRead (context);
    }

    juce::int64 PSDFileBlock::getSizeExcept (const PSDField* skip1, const PSDField* skip2) const
    {
        juce::int64 total = 0;

        for (auto& f : fields)
            if (f->isIncluded() && f.get() != skip1 && f.get() != skip2)
                total += f->getSize();

        return total;
    }
}
