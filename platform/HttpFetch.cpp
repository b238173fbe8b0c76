/*
 * Performs one blocking HTTP request with curl's easy interface and sorts the result into an
 * outcome. fetchHttp sets up the handle, and during the transfer curl calls takeBytes with blocks
 * of the body and progress from time to time, both on the calling thread and both working on the
 * same Transfer. Either can end the transfer early and leaves a flag there saying why, because
 * curl reports both of progress's reasons with the same code. The body reaches the caller only
 * when the whole transfer succeeded.
 */
#include "platform/HttpFetch.h"
#include <curl/curl.h>
#include <memory>

namespace quill::platform
{
    namespace
    {
        struct Transfer
        {
            juce::MemoryBlock body;
            juce::int64 maxBytes = 0;
            bool endsWithItsThread = true;
            bool tooLarge = false;
            bool stopped = false;
        };

        size_t takeBytes (char* data, size_t size, size_t count, void* user)
        {
            auto& t = *static_cast<Transfer*> (user);
            const auto n = size * count;
            // Checked before appending, so the body never grows past maxBytes. With a limit of 100
            // and 90 bytes held, a block of 10 is taken and one of 20 ends the transfer.
            if ((juce::int64) (t.body.getSize() + n) > t.maxBytes)
            {
                t.tooLarge = true;
                return 0;   // curl ends the transfer with a write error
            }
            t.body.append (data, n);
            return n;
        }

        int progress (void* user, curl_off_t downloadTotal, curl_off_t, curl_off_t, curl_off_t)
        {
            auto& t = *static_cast<Transfer*> (user);
            // Gives up on the announced length without waiting for the bytes. The total is 0 while
            // the length is unknown, and then takeBytes enforces the limit.
            if (downloadTotal > t.maxBytes)
            {
                t.tooLarge = true;
                return 1;
            }
            if (t.endsWithItsThread && juce::Thread::currentThreadShouldExit())
            {
                t.stopped = true;
                return 1;
            }
            return 0;
        }

        bool isWebAddress (const juce::String& address)
        {
            return address.startsWithIgnoreCase ("http://") || address.startsWithIgnoreCase ("https://");
        }

        struct EasyDeleter { void operator() (CURL* c) const noexcept { curl_easy_cleanup (c); } };
        struct ListDeleter { void operator() (curl_slist* l) const noexcept { curl_slist_free_all (l); } };

        /** curl's global set-up, once, before any thread makes a handle. */
        bool curlReady()
        {
            static const bool ready = curl_global_init (CURL_GLOBAL_DEFAULT) == CURLE_OK;
            return ready;
        }
    }

    HttpAnswer fetchHttp (const HttpRequest& request)
    {
        HttpAnswer answer;
        if (! isWebAddress (request.address) || request.address.containsAnyOf ("\r\n"))
        {
            answer.outcome = HttpAnswer::Outcome::refused;
            return answer;
        }
        if (! curlReady())
            return answer;
        std::unique_ptr<CURL, EasyDeleter> curl (curl_easy_init());
        if (curl == nullptr)
            return answer;

        Transfer transfer;
        transfer.maxBytes = juce::jmax ((juce::int64) 0, request.maxBytes);
        transfer.endsWithItsThread = request.endsWithItsThread;
        std::unique_ptr<curl_slist, ListDeleter> headers;
        // curl returns the same head when it appends to a list, so the pointer is released first;
        // otherwise reset would free the list it is given. A line holding a line break is dropped,
        // as it could turn into further header lines.
        for (const auto& line : request.headers)
            if (line.isNotEmpty() && ! line.containsAnyOf ("\r\n"))
                headers.reset (curl_slist_append (headers.release(), line.toRawUTF8()));
        const auto address = request.address.toStdString();
        // curl keeps only a pointer to the post data, so this copy has to live until the transfer
        // is over.
        const auto body = request.body.toStdString();
        // At least 1, since curl reads a connection timeout of 0 as its own default.
        const long timeout = juce::jmax (1, request.timeoutMs);

        auto* c = curl.get();
        curl_easy_setopt (c, CURLOPT_URL, address.c_str());
        curl_easy_setopt (c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt (c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt (c, CURLOPT_FOLLOWLOCATION, request.maxRedirects > 0 ? 1L : 0L);
        curl_easy_setopt (c, CURLOPT_MAXREDIRS, (long) juce::jmax (0, request.maxRedirects));
        curl_easy_setopt (c, CURLOPT_NOSIGNAL, 1L);   // worker threads: no alarm signal for the resolver
        curl_easy_setopt (c, CURLOPT_CONNECTTIMEOUT_MS, timeout);
        curl_easy_setopt (c, CURLOPT_LOW_SPEED_LIMIT, 100L);
        // Rounded up to whole seconds, 1500 ms becoming 2 and 1 ms becoming 1, because 0 would
        // switch the stall check off.
        curl_easy_setopt (c, CURLOPT_LOW_SPEED_TIME, (timeout + 999) / 1000);
        if (request.wholeTimeoutMs > 0)
            curl_easy_setopt (c, CURLOPT_TIMEOUT_MS, (long) request.wholeTimeoutMs);
        curl_easy_setopt (c, CURLOPT_WRITEFUNCTION, &takeBytes);
        curl_easy_setopt (c, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt (c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt (c, CURLOPT_XFERINFOFUNCTION, &progress);
        curl_easy_setopt (c, CURLOPT_XFERINFODATA, &transfer);
        if (headers != nullptr)
            curl_easy_setopt (c, CURLOPT_HTTPHEADER, headers.get());
        if (request.post)
        {
            curl_easy_setopt (c, CURLOPT_POST, 1L);
            curl_easy_setopt (c, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t) body.size());
            curl_easy_setopt (c, CURLOPT_POSTFIELDS, body.data());
        }

        const auto result = curl_easy_perform (c);
        long status = 0;
        curl_easy_getinfo (c, CURLINFO_RESPONSE_CODE, &status);
        answer.status = (int) status;

        // The flags go first: a transfer ended by a callback also has a result other than CURLE_OK
        // and would pass for noConnection. An HTTP error such as 404 still counts as ok here and
        // keeps its body; isSuccess looks at the status.
        if (transfer.tooLarge)
            answer.outcome = HttpAnswer::Outcome::tooLarge;
        else if (transfer.stopped)
            answer.outcome = HttpAnswer::Outcome::stopped;
        else if (result == CURLE_OPERATION_TIMEDOUT)
            answer.outcome = HttpAnswer::Outcome::timedOut;
        else if (result != CURLE_OK)
            answer.outcome = HttpAnswer::Outcome::noConnection;
        else
        {
            answer.outcome = HttpAnswer::Outcome::ok;
            answer.body = std::move (transfer.body);
        }
        return answer;
    }
}
