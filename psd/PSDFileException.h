#pragma once

namespace quill
{
    /** The base of every PSD format fault: where in the source it was detected, so that the
        importer can say where a file went wrong. Thrown by value; the model never catches them. */
    struct PSDFileException
    {
        PSDFileException (const char* sourceFile, int sourceLine) noexcept
            : file (sourceFile), line (sourceLine) {}
        virtual ~PSDFileException() = default;

        /** The kind's class name, for logs and messages. */
        virtual const char* getKind() const noexcept    { return "PSDFileException"; }

        const char* file;
        int line;
    };

   #define QUILL_PSD_EXCEPTION(Name) \
    struct Name : PSDFileException \
    { \
        using PSDFileException::PSDFileException; \
        const char* getKind() const noexcept override   { return #Name; } \
    };

    /** The header, a resource block or a layer's blend-mode signature is not the expected one. */
    QUILL_PSD_EXCEPTION (PSDFileSignatureMismatchException)
    /** The header version is not 1, 255 or 256. */
    QUILL_PSD_EXCEPTION (PSDFileVersionMismatchException)
    /** The header depth is not 8, 16 or 32. */
    QUILL_PSD_EXCEPTION (PSDFileUnsupportedColorDepthException)
    /** The header colour mode is not grayscale, RGB or CMYK. */
    QUILL_PSD_EXCEPTION (PSDFileUnsupportedColorModeException)
    /** No colour composer exists for the colour mode and depth. */
    QUILL_PSD_EXCEPTION (PSDFileUnsupportedColorSpaceException)
    /** A size or count from the file is out of range: a dimension not in 1..30000, a negative
        rectangle, a count or length that does not fit in its enclosing block or in the stream. */
    QUILL_PSD_EXCEPTION (PSDFileInvalidDimensionException)
    /** A compression value other than 0 (raw) or 1 (RLE). */
    QUILL_PSD_EXCEPTION (PSDFileInvalidCompressionException)
    /** Reading went past the end that a length announced, or past the end of the stream. */
    QUILL_PSD_EXCEPTION (PSDFileBlockBoundaryValidatedException)

   #undef QUILL_PSD_EXCEPTION

   /** Throws the named PSD exception kind with this source position. */
   #define QUILL_PSD_THROW(Kind) throw Kind (__FILE__, __LINE__)
}
