/*
 * Tests HTTP fetching, and the decoding of fetched images, against a small server that runs on its
 * own thread in the same process. A test sets the server's status, body, redirect or stall and
 * then makes a request; the server thread reads that request, records it and answers from the
 * settings. Both threads use these settings, so the strings and bytes are guarded by a mutex and
 * the status and stall flag are atomics. A setting has to be in place before the request it is
 * meant for. The stall comes last in both tests, as it holds the server's only connection.
 */
#include "ui/graphicselector/GraphicSelectorLoaders.h"
#include "platform/HttpFetch.h"
#include <gtest/gtest.h>

using namespace quill;

namespace
{
    /** A one-connection-at-a-time HTTP server on 127.0.0.1, port 0, answering every request the
        same way: status, body, or a stall that never answers. */
    class ScriptedServer : public juce::Thread
    {
    public:
        ScriptedServer() : juce::Thread ("test http server")
        {
            // Port 0 lets the system pick a free port, so a port already in use can't break the
            // tests. The listener is bound before the thread starts, which makes getPort() valid
            // as soon as the constructor returns.
            listener.createListener (0, "127.0.0.1");
            startThread();
        }
        ~ScriptedServer() override
        {
            // The thread may be blocked waiting for a connection. The exit flag is set first so
            // that the loops in run() end, closing the listener then ends the wait itself, and
            // after that the thread is given up to 5 seconds to finish.
            signalThreadShouldExit();
            listener.close();
            stopThread (5000);
        }

        int getPort() const { return listener.getBoundPort(); }
        juce::String url (const juce::String& path) const { return "http://127.0.0.1:" + juce::String (getPort()) + path; }

        std::atomic<int> status { 200 };
        std::atomic<bool> stall { false };

        /** Answers a redirect (302) to this address when set. */
        void setRedirect (const juce::String& to)  { const std::lock_guard<std::mutex> g (lock); redirect = to; }

        /** What the last request sent, as text. */
        juce::String getLastRequest()              { const std::lock_guard<std::mutex> g (lock); return lastRequest; }

        /** The body of the next answers (the server thread sends a copy). */
        void setBody (const juce::MemoryBlock& b)  { const std::lock_guard<std::mutex> g (lock); body = b; }

        void run() override
        {
            while (! threadShouldExit())
            {
                std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
                if (client == nullptr)
                    return;
                const auto request = readRequest (*client);
                juce::String location;
                {
                    const std::lock_guard<std::mutex> g (lock);
                    // Stored before anything is sent back, so a caller that has its answer finds
                    // the matching request in getLastRequest().
                    lastRequest = request;
                    // Taken and cleared in one step: a redirect answers a single request, and the
                    // follow-up to the new address gets the normal status and body. Otherwise the
                    // client would be redirected again and again up to its limit.
                    location = std::exchange (redirect, juce::String());
                }
                if (location.isNotEmpty())
                {
                    const juce::String head = "HTTP/1.1 302 Moved\r\nLocation: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                    client->write (head.toRawUTF8(), (int) head.getNumBytesAsUTF8());
                    continue;
                }
                if (stall)
                {
                    while (! threadShouldExit() && client->isConnected())
                        wait (50);
                    continue;
                }
                juce::MemoryBlock body;
                {
                    // The lock covers the copy alone, so a slow client can't hold up setBody() in
                    // the test's thread.
                    const std::lock_guard<std::mutex> g (lock);
                    body = this->body;
                }
                juce::String head = "HTTP/1.1 " + juce::String (status.load()) + " X\r\nContent-Length: "
                                    + juce::String ((int) body.getSize()) + "\r\nConnection: close\r\n\r\n";
                client->write (head.toRawUTF8(), (int) head.getNumBytesAsUTF8());
                client->write (body.getData(), (int) body.getSize());
            }
        }

    private:
        /** The request's head and as much of its body as it announces (each wait bounded). */
        static juce::String readRequest (juce::StreamingSocket& client)
        {
            juce::MemoryBlock got;
            char buffer[4096];
            // Each wait lasts up to 50 ms, so 100 rounds end after about 5 seconds even if the
            // client sends nothing. Reading also stops once 64 KB have come in.
            for (int tries = 0; tries < 100 && got.getSize() < 65536; ++tries)
            {
                const auto text = got.toString();
                const int headEnd = text.indexOf ("\r\n\r\n");
                if (headEnd >= 0)
                {
                    // A missing header gives an empty string and so 0, which makes a GET complete
                    // at its blank line. With a head of 100 bytes and a body of 13, the request is
                    // complete at 100 + 4 + 13 = 117 bytes, the 4 being the two line ends that
                    // close the head.
                    const auto length = text.fromFirstOccurrenceOf ("Content-Length:", false, true).getIntValue();
                    if ((int) got.getSize() >= headEnd + 4 + length)
                        break;
                }
                if (client.waitUntilReady (true, 50) != 1)
                    continue;
                const int n = client.read (buffer, sizeof (buffer), false);
                if (n <= 0)
                    break;
                got.append (buffer, (size_t) n);
            }
            return got.toString();
        }

        juce::StreamingSocket listener;
        std::mutex lock;
        juce::MemoryBlock body;
        juce::String redirect, lastRequest;
    };

    std::unique_ptr<XImage> fetch (UrlBasedImageFactory& f, const juce::String& address)
    {
        // The request holds a bare pointer to the item, so the item has to live until
        // createImage() returns.
        auto item = GraphicSelectorItem::create ("x", {}, {}, address);
        ImageRequest request { nullptr, nullptr, item.get() };
        return f.createImage (request, 0, 0);
    }
}

TEST (UrlBasedImageFactory, DecodesAnImageAndGivesNullForEveryFailureWithinTheTimeout)
{
    ScriptedServer server;
    ASSERT_GT (server.getPort(), 0);
    juce::Image picture (juce::Image::ARGB, 6, 5, true);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (picture, png);

    UrlBasedImageFactory factory;
    factory.setLimits (1500, 4096);

    server.setBody (png.getMemoryBlock());
    auto image = fetch (factory, server.url ("/a.png"));
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->getWidth(), 6);
    EXPECT_EQ (image->getHeight(), 5);

    server.status = 404;
    EXPECT_EQ (fetch (factory, server.url ("/gone.png")), nullptr);
    // Back to 200, so that the next null comes from the content and not from the status.
    server.status = 200;
    server.setBody (juce::MemoryBlock ("not a picture", 13));
    EXPECT_EQ (fetch (factory, server.url ("/text")), nullptr);
    server.setBody (juce::MemoryBlock (8192, true));       // over the byte cap
    EXPECT_EQ (fetch (factory, server.url ("/big")), nullptr);
    EXPECT_EQ (fetch (factory, "file:///etc/hostname"), nullptr);

    int closedPort;
    {
        // Binding a socket and closing it again yields a port number that was free a moment ago,
        // so the fetch below should find nobody listening.
        juce::StreamingSocket s;
        s.createListener (0, "127.0.0.1");
        closedPort = s.getBoundPort();
    }
    EXPECT_EQ (fetch (factory, "http://127.0.0.1:" + juce::String (closedPort) + "/x.png"), nullptr);

    server.stall = true;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ (fetch (factory, server.url ("/slow.png")), nullptr);
    // Ten times the limit of 1500 ms leaves room for a busy machine.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 15000.0);  // bounded, not a hang
}

TEST (HttpFetch, PostsItsBodyFollowsOnlyWebRedirectsAndStopsWhenItsThreadIsAskedTo)
{
    using platform::HttpAnswer;
    ScriptedServer server;
    ASSERT_GT (server.getPort(), 0);
    server.setBody (juce::MemoryBlock ("answer", 6));

    platform::HttpRequest post;
    post.address = server.url ("/rpc");
    post.post = true;
    post.body = "<methodCall/>";
    post.headers.add ("Content-Type: text/xml");
    auto answer = platform::fetchHttp (post);
    EXPECT_TRUE (answer.isSuccess());
    EXPECT_EQ (answer.body.toString(), "answer");
    const auto sent = server.getLastRequest();
    EXPECT_TRUE (sent.startsWith ("POST /rpc ")) << sent;
    EXPECT_TRUE (sent.contains ("Content-Type: text/xml"));
    // Needs readRequest() to wait for the announced length, since head and body may arrive in
    // separate reads.
    EXPECT_TRUE (sent.endsWith ("<methodCall/>"));

    // A redirect is followed to the web only, and only when the request allows one.
    platform::HttpRequest get;
    get.address = server.url ("/first");
    get.maxRedirects = 3;
    server.setRedirect (server.url ("/second"));
    answer = platform::fetchHttp (get);
    EXPECT_TRUE (answer.isSuccess());
    EXPECT_TRUE (server.getLastRequest().startsWith ("GET /second ")) << server.getLastRequest();
    server.setRedirect ("file:///etc/hostname");
    answer = platform::fetchHttp (get);
    EXPECT_FALSE (answer.isSuccess());
    EXPECT_TRUE (answer.body.isEmpty());
    // With no redirects allowed, the 302 itself is the answer: its status is passed on, but it
    // doesn't count as a success.
    get.maxRedirects = 0;
    server.setRedirect (server.url ("/second"));
    answer = platform::fetchHttp (get);
    EXPECT_EQ (answer.status, 302);
    EXPECT_FALSE (answer.isSuccess());

    // Other schemes and header lines that would split the request are refused before any connection.
    for (auto* address : { "file:///etc/hostname", "ftp://127.0.0.1/x", "http://127.0.0.1/x\r\nHost: other" })
    {
        platform::HttpRequest refused;
        refused.address = address;
        EXPECT_EQ (platform::fetchHttp (refused).outcome, HttpAnswer::Outcome::refused) << address;
    }

    // A stalled answer ends as soon as its thread is asked to exit, long before its time-out.
    server.stall = true;
    // The fetch runs on a thread of its own because the request to stop is made to the thread that
    // is fetching. The answer is written before done is signalled, so the test can read it after
    // the wait.
    struct Fetcher : juce::Thread
    {
        Fetcher() : juce::Thread ("fetcher") {}
        void run() override { answer = platform::fetchHttp (request); done.signal(); }
        platform::HttpRequest request;
        HttpAnswer answer;
        juce::WaitableEvent done;
    } fetcher;
    fetcher.request.address = server.url ("/slow");
    // Longer than the 20 seconds waited below, so that wait can't succeed by way of the time-out.
    fetcher.request.timeoutMs = 60000;
    fetcher.startThread();
    // Gives the request time to reach the stalled server, so that the stop comes in the middle of
    // the wait for an answer.
    juce::Thread::sleep (200);
    fetcher.signalThreadShouldExit();
    ASSERT_TRUE (fetcher.done.wait (20000));
    EXPECT_EQ (fetcher.answer.outcome, HttpAnswer::Outcome::stopped);
    fetcher.stopThread (5000);
}
