#pragma once

namespace quill
{
    /** The int result codes that every library answers with.

        One number keeps one meaning everywhere, because codes travel: a kernel's code comes back
        out of a filter's process, a pin's out of a graph operation, a loader's out of an image
        source, and a caller often only passes them on. Each operation documents which of these it
        answers; a layer's own enum (PinResult, GenericFilter::Result, GraphErrorCode, ...) names
        them in that layer's terms as aliases of these, and never invents a value of its own.
        The values are written into logs and shown in error messages, so they never change.

        Some values have more than one reading, as the layers that use them say; the readings are
        listed with the value and named by the layer enums.
    */
    namespace ResultCode
    {
        /** Success. */
        inline constexpr int ok = 0;
        /** Failure without a more specific reason; also an entry that is not listed, something
            already present, or a computation cancelled before it started. */
        inline constexpr int failed = 1;
        /** A required argument or input is null or missing, or the place for a result is already
            filled. */
        inline constexpr int nullArgument = 2;
        /** A produced image has no pixel memory. */
        inline constexpr int noPixelMemory = 3;
        /** Something referred to does not exist: a file, a layer index out of range. */
        inline constexpr int doesNotExist = 5;
        /** Not allowed here: the wrong pin direction, a link that failed, or an object kind that
            may not stand at that place. */
        inline constexpr int notAllowed = 6;
        /** The object has nothing of its own for this operation (not an image pin, no content to
            load or render, a mode that does nothing); not an error while loading. */
        inline constexpr int notApplicable = 8;
        /** A required input pin is missing or not connected. */
        inline constexpr int notConnected = 9;
        /** The input pin is already connected to that output pin. */
        inline constexpr int alreadyConnected = 10;
        /** Not possible: a position out of range, incompatible filters, a link that would close
            a cycle, a filter that cannot be taken apart. */
        inline constexpr int notPossible = 11;
        /** The data kinds or types of two pins do not match. */
        inline constexpr int incompatibleKinds = 12;
        /** An empty file name, path or folder. The same value also answers: a radius or size that
            is not positive (kernels), and the two readings below. */
        inline constexpr int emptyPath = 13;
        /** 13 as the graph and the factory answer it: a filter not in the graph, a type id
            without a class, a mode out of range. */
        inline constexpr int notFound = emptyPath;
        /** 13 as properties answer it: the two properties hold values of different types. */
        inline constexpr int typeMismatch = emptyPath;
        /** A pin is locked. */
        inline constexpr int locked = 14;
        /** The file is not well-formed: not XML, or an image that cannot be decoded. */
        inline constexpr int parseError = 16;
        /** The user declined to overwrite. */
        inline constexpr int declined = 17;
        /** Cancelled; not reported to the user. */
        inline constexpr int cancelled = 18;
        /** Nothing to save: no properties belong in a preset. */
        inline constexpr int nothingToSave = 19;
        /** Not a file of the expected kind. */
        inline constexpr int wrongKind = 20;
        /** A file could not be written (a full disk, no permission); a file that was there
            before is kept as it was. */
        inline constexpr int writeFailed = 21;
    }
}
