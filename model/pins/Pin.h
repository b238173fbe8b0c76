#pragma once

#include "model/pins/PinInfo.h"
#include "model/pins/PinLock.h"
#include "model/pins/PinType.h"
#include "foundation/XImage.h"
#include "base/ResultCodes.h"
#include <atomic>
#include <optional>

namespace quill
{
    class GenericFilter;
    class InputPin;
    class OutputPin;

    /** Result codes of the pin operations. */
    namespace PinResult
    {
        enum
        {
            ok                = ResultCode::ok,
            notListed         = ResultCode::failed,         ///< the output pin does not list the input being removed
            nullArgument      = ResultCode::nullArgument,   ///< a null argument, a source that is no output pin, no inner filter
            wrongDirection    = ResultCode::notAllowed,
            notConnected      = ResultCode::notConnected,
            alreadyConnected  = ResultCode::alreadyConnected,
            notPossible       = ResultCode::notPossible,
            incompatibleKinds = ResultCode::incompatibleKinds
        };

        static_assert (ok == 0);
        static_assert (notListed == 1);
        static_assert (nullArgument == 2);
        static_assert (wrongDirection == 6);
        static_assert (notConnected == 9);
        static_assert (alreadyConnected == 10);
        static_assert (notPossible == 11);
        static_assert (incompatibleKinds == 12);
    }

    /** A typed connection point of a filter.

        A filter owns its pins by counted references; an output pin holds counted references to the
        input pins connected to it; an input pin refers to its source, and every pin to its owner,
        by plain pointers, which the owner's destructor clears. So counted references run only from
        filters to pins and from output pins to input pins, and pins form no reference cycle.

        Every operation that reads or changes a pin's connections, area or payload holds the pin's
        own re-entrant lock (PinLock). Rectangles are in canvas coordinates; an absent rectangle
        (std::nullopt) means "none" or "everything" as each operation says.
    */
    class Pin : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<Pin>;
        using Area = std::optional<juce::Rectangle<int>>;

        enum Direction { inputDirection = 0, outputDirection = 1 };

        ~Pin() override;

        //==============================================================================
        /** Output side: attaches an input pin to this output pin. An input pin answers 6. */
        virtual int connect (InputPin* input) = 0;

        /** Input side: connects this pin to a source output pin. An output pin answers 6. */
        virtual int connect (Pin* source) = 0;

        /** Drops the connection of an input pin; an output pin answers 11. */
        virtual int disconnect() = 0;

        /** Appends the pins connected to this one; 2 for a null array. */
        virtual int getConnections (juce::Array<Pin*>* connections) = 0;

        /** Fills owner, direction and name; 2 for a null record. */
        virtual int getPinInfo (PinInfo* info);

        /** 0 for an input pin, 1 for an output pin. */
        virtual int getDirection() const = 0;

        /** A new picture of what the pin carries (caller owns it), or null. */
        virtual std::unique_ptr<XImage> getPreviewImage() = 0;

        /** True when the pin (or the source of an input) has an output area. */
        virtual bool hasArea() = 0;

        /** True while connected (an output pin: to at least one input). */
        virtual bool isConnected() = 0;

        //==============================================================================
        // Notices that run downstream: an output pin passes them to its connected inputs, an input
        // pin to its owner filter.

        virtual int inputsChanged() = 0;
        virtual int propertiesChanged() = 0;
        virtual int activate() = 0;
        virtual void invalidate (const Area& area) = 0;

        /** A new image of the pin's result over the rectangle (caller owns it), or null. */
        virtual std::unique_ptr<XImage> getResult (const Area& rectangle) = 0;

        virtual void reset() = 0;

        //==============================================================================
        /** Sets the pin's type; every creator does it right after construction. */
        void setType (int kind, int format) noexcept;

        /** Copies the type; 2 for a null record. */
        int getType (PinType* type) const noexcept;

        /** The pin's type. */
        PinType getType() const noexcept;

        /** Not strict: the kinds are equal; strict: kind and format are equal. */
        bool isTypeCompatible (const PinType& other, bool strict) const noexcept;

        /** The filter that owns the pin, null once the owner is gone. */
        GenericFilter* getOwner() const noexcept { return owner.load(); }

        /** Used by the owner's destructor only. */
        void clearOwner() noexcept { owner.store (nullptr); }

        /** The pin's label. */
        const juce::String& getName() const noexcept { return name; }

        /** The pin's re-entrant lock. */
        PinLock& getLock() noexcept { return lock; }

        /** Whether a published style exports the pin, and under which name. */
        bool isExported() const noexcept               { return exported; }
        void setExported (bool shouldBeExported)       { exported = shouldBeExported; }
        const juce::String& getExportedName() const    { return exportedName; }
        void setExportedName (const juce::String& n)   { exportedName = n; }

        /** Non-zero while the pin is locked against rewiring (graph operations that would remove
            what feeds it refuse with 14). */
        int getLockValue() const noexcept              { return lockValue.load(); }
        void setLockValue (int value) noexcept         { lockValue.store (value); }

    protected:
        Pin (GenericFilter* owner, const juce::String& name, int direction);

        PinLock lock;

    private:
        const juce::String name;
        const int direction;
        std::atomic<GenericFilter*> owner;
        PinType type;
        bool exported = false;
        juce::String exportedName;
        std::atomic<int> lockValue { 0 };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pin)
    };
}
