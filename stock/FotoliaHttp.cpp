#include "stock/FotoliaHttp.h"
#include "core/AppProperties.h"
#include "core/Log.h"
#include "foundation/ImageFile.h"
#include "io/SafeFileWriter.h"
#include "platform/HttpFetch.h"

namespace quill::fotolia::FotoliaHttp
{
    namespace
    {
        /** The host of an address's authority; empty when the authority carries user
            information or characters that would let another host be reached than the one read. */
        juce::String hostOf (const juce::String& address)
        {
            const int schemeEnd = address.indexOf ("://");
            if (schemeEnd < 0)
                return {};
            auto authority = address.substring (schemeEnd + 3);
            const int end = authority.indexOfAnyOf ("/?#");
            if (end >= 0)
                authority = authority.substring (0, end);
            if (authority.containsAnyOf ("@\\ \t\r\n%"))
                return {};
            if (authority.startsWithChar ('['))
                return authority.fromFirstOccurrenceOf ("[", false, false).upToFirstOccurrenceOf ("]", false, false);
            return authority.upToFirstOccurrenceOf (":", false, false).toLowerCase();
        }

        juce::String describeFailure (const platform::HttpAnswer& reply)
        {
            if (reply.outcome == platform::HttpAnswer::Outcome::timedOut)
                return "no answer in time";
            if (reply.outcome != platform::HttpAnswer::Outcome::ok)
                return reply.status == 0 ? "no connection" : "the answer broke off";
            return "it answered with HTTP status " + juce::String (reply.status);
        }

        int timeoutMs()
        {
            return juce::jlimit (500, 120000, AppSettings::getInt (timeoutKey, defaultTimeoutMs));
        }
    }

    bool isAllowedEndpoint (const juce::String& address)
    {
        const juce::URL url (address);
        const auto scheme = url.getScheme().toLowerCase();
        if (scheme == "https")
            return true;
        if (scheme != "http")
            return false;
        const auto host = hostOf (address);
        return host == "127.0.0.1" || host == "localhost" || host == "::1";
    }

    bool isAllowedDownload (const juce::String& address)
    {
        const auto scheme = juce::URL (address).getScheme().toLowerCase();
        return scheme == "https" || scheme == "http";
    }

    bool post (const juce::String& endpoint, const juce::String& body, juce::String& answer)
    {
        answer.clear();
        if (endpoint.isEmpty())
        {
            writeToLog ("The stock service is not configured: its address setting is empty.");
            return false;
        }
        if (! isAllowedEndpoint (endpoint))
        {
            writeToLog ("The stock service's endpoint is refused: it must be an https address.");
            return false;
        }
        platform::HttpRequest request;
        request.address = endpoint;
        request.post = true;
        request.body = body;
        request.headers.add ("Content-Type: text/xml");
        request.timeoutMs = timeoutMs();
        request.maxBytes = maxAnswerBytes;
        request.endsWithItsThread = false;   // a call is answered whole; whoever stopped its thread drops the answer
        const auto reply = platform::fetchHttp (request);
        if (reply.outcome == platform::HttpAnswer::Outcome::tooLarge)
        {
            writeToLog ("The stock service's answer is larger than " + juce::String (maxAnswerBytes) + " bytes.");
            return false;
        }
        if (reply.outcome != platform::HttpAnswer::Outcome::ok || reply.status != 200)
        {
            writeToLog ("The stock service at " + hostOf (endpoint) + " cannot be reached: " + describeFailure (reply) + ".");
            return false;
        }
        const auto& bytes = reply.body;
        answer = bytes.toString();
        return true;
    }

    bool get (const juce::String& address, juce::MemoryBlock& bytes)
    {
        bytes.reset();
        if (! isAllowedDownload (address))
        {
            writeToLog ("An image address of the stock service is refused (not http or https).");
            return false;
        }
        platform::HttpRequest request;
        request.address = address;
        request.timeoutMs = timeoutMs();
        request.maxRedirects = 3;
        request.maxBytes = maxDownloadBytes;
        request.endsWithItsThread = false;
        auto reply = platform::fetchHttp (request);
        if (reply.outcome == platform::HttpAnswer::Outcome::tooLarge)
        {
            writeToLog ("A download from the stock service is larger than " + juce::String (maxDownloadBytes) + " bytes.");
            return false;
        }
        if (reply.outcome != platform::HttpAnswer::Outcome::ok || reply.status != 200)
        {
            writeToLog ("A download from " + hostOf (address) + " failed: " + describeFailure (reply) + ".");
            return false;
        }
        bytes = std::move (reply.body);
        return bytes.getSize() > 0;
    }

    std::unique_ptr<XImage> decodeImage (const juce::MemoryBlock& bytes)
    {
        if (bytes.isEmpty())
            return nullptr;
        // The image-file reader takes paths; a private temporary file holds the bytes meanwhile.
        juce::TemporaryFile temporary (".download");
        if (! SafeFileWriter::writeFile (temporary.getFile(), bytes))
            return nullptr;
        std::unique_ptr<XImage> image;
        try
        {
            if (loadImageFile (temporary.getFile().getFullPathName(), image) != 0)
                image = nullptr;
        }
        catch (...)
        {
            image = nullptr;
        }
        return image;
    }

    bool isJpeg (const juce::MemoryBlock& bytes) noexcept
    {
        const auto* b = static_cast<const juce::uint8*> (bytes.getData());
        return bytes.getSize() > 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff;
    }

    juce::String extensionOfAddress (const juce::String& address)
    {
        const auto path = juce::URL (address).getSubPath().upToFirstOccurrenceOf ("?", false, false);
        const auto name = path.fromLastOccurrenceOf ("/", false, false);
        const auto dot = name.lastIndexOfChar ('.');
        const auto ext = dot >= 0 ? name.substring (dot + 1) : juce::String();
        if (ext.isEmpty() || ext.length() > 5 || ! ext.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"))
            return ".dat";
        return "." + ext.toLowerCase();
    }
}
