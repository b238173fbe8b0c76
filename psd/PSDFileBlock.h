#pragma once

#include "psd/PSDField.h"
#include <memory>

namespace quill
{
    /** An ordered list of owned fields that is itself a field: every structure of the format.
        A block reads, writes and counts only its included fields, and looks at its list and at
        each field's included flag only when it comes to that field, so that listeners may switch
        later fields or append new ones while it reads. */
    class PSDFileBlock : public PSDField
    {
    public:
        using PSDField::PSDField;
        ~PSDFileBlock() override;

        /** Appends an owned field and answers it. */
        template <typename FieldType>
        FieldType* addField (std::unique_ptr<FieldType> field)
        {
            auto* raw = field.get();
            fields.push_back (std::move (field));
            return raw;
        }

        /** Creates a field of the given kind, appends it and answers it. */
        template <typename FieldType, typename... Args>
        FieldType* createField (Args&&... args)
        {
            return addField (std::make_unique<FieldType> (std::forward<Args> (args)...));
        }

        /** Writes, reads or counts every included field except the one or two given (either may
            be null), compared by identity. */
        void writeExcept (juce::OutputStream& out, PSDWriteContext& context, const PSDField* skip1, const PSDField* skip2);
        void readExcept (juce::InputStream& in, PSDReadContext& context, const PSDField* skip1, const PSDField* skip2);
        juce::int64 getSizeExcept (const PSDField* skip1, const PSDField* skip2) const;

        juce::int64 getSize() const override           { return getSizeExcept (nullptr, nullptr); }

        int getNumFields() const noexcept              { return (int) fields.size(); }
        PSDField* getField (int index) const noexcept  { return fields[(size_t) index].get(); }

        /** Stream positions recorded by the block's own listener code. */
        juce::int64 readStart = 0, writeStart = 0, writeEnd = 0;

    protected:
        void writeContent (juce::OutputStream& out, PSDWriteContext& context) override;
        void readContent (juce::InputStream& in, PSDReadContext& context) override;

        /** Reads included fields from `first` on (all but the ones given). */
        void readFields (juce::InputStream& in, PSDReadContext& context, size_t first,
                         const PSDField* skip1, const PSDField* skip2);
        void writeFields (juce::OutputStream& out, PSDWriteContext& context, const PSDField* skip1, const PSDField* skip2);

    private:
        std::vector<std::unique_ptr<PSDField>> fields;
    };
}
