#pragma once

#include "foundation/XImage.h"
#include "base/QuillJuce.h"

namespace quill::fotolia
{
    /** The client's HTTP: POSTs of XML-RPC calls to the service's endpoint and GETs of the image
        addresses its answers carry, through the class library's URL over curl.

        The login sends a password and every call a session id, so the endpoint must be https;
        plain http is taken only for a loopback host (a local test service). Addresses from
        answers must be http or https, never a local file. Answers and downloads are capped. */
    namespace FotoliaHttp
    {
        /** The setting of the connection and read time-out in milliseconds. */
        inline constexpr const char* timeoutKey = "fotolia.timeoutms";
        inline constexpr int defaultTimeoutMs = 8000;

        inline constexpr int maxAnswerBytes = 16 * 1024 * 1024;
        inline constexpr int maxDownloadBytes = 256 * 1024 * 1024;

        /** https, or http to 127.0.0.1, ::1 or localhost. */
        bool isAllowedEndpoint (const juce::String& address);

        /** http or https. */
        bool isAllowedDownload (const juce::String& address);

        /** POSTs the text as "text/xml"; false when there was no answer. Redirects are not followed. */
        bool post (const juce::String& endpoint, const juce::String& body, juce::String& answer);

        /** GETs an address into memory; false when it failed or was refused. */
        bool get (const juce::String& address, juce::MemoryBlock& bytes);

        /** The bytes decoded by the image-file reader, or null. */
        std::unique_ptr<XImage> decodeImage (const juce::MemoryBlock& bytes);

        /** Whether the bytes are a JPEG stream. */
        bool isJpeg (const juce::MemoryBlock& bytes) noexcept;

        /** The extension of an address's path (".eps"), or ".dat" when it has no plain one. */
        juce::String extensionOfAddress (const juce::String& address);
    }
}
