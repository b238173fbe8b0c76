#pragma once

#include "base/QuillJuce.h"

namespace quill::platform
{
    /** One HTTP or HTTPS request, answered whole.

        The class library's URL streams over curl sleep 100 ms before every connection (their
        first wait comes before curl has a socket to wait on), which a grid of thumbnails fetched
        one after another paid for every cell. This goes to curl's own blocking transfer. */
    struct HttpRequest
    {
        juce::String address;             ///< "http" and "https" only; anything else is refused
        bool post = false;
        juce::String body;                ///< sent when post is set
        juce::StringArray headers;        ///< whole lines such as "Content-Type: text/xml"
        int timeoutMs = 10000;            ///< bounds the connection, and any stall of the transfer (under 100 bytes a second)
        int wholeTimeoutMs = 0;           ///< bounds the whole transfer as well when above 0
        int maxRedirects = 0;             ///< redirects followed, to http and https only
        juce::int64 maxBytes = 64 << 20;  ///< a larger answer is given up as soon as it is known
        bool endsWithItsThread = true;    ///< given up, as `stopped`, once the calling juce::Thread is asked to exit
    };

    struct HttpAnswer
    {
        enum class Outcome { ok, refused, noConnection, tooLarge, timedOut, stopped };
        Outcome outcome = Outcome::noConnection;
        int status = 0;                   ///< the last response's status code, 0 without one
        juce::MemoryBlock body;           ///< the whole body when the outcome is ok

        bool isSuccess() const noexcept   { return outcome == Outcome::ok && status >= 200 && status < 300; }
    };

    /** Performs the request on the calling thread. */
    HttpAnswer fetchHttp (const HttpRequest& request);
}
