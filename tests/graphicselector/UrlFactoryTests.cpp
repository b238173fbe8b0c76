/*
 * Tests the image factory that loads from a URL against a small server running on its own thread.
 * The test sets the server's status, body or stall flag, fetches an address, and expects either a
 * decoded image or null. One server and one factory serve all the cases, so what is set for one
 * case stays in force until it is changed.
 */
#include "ui/graphicselector/GraphicSelectorLoaders.h"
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
            // Listening starts before the thread does, so the port is known once the constructor
            // returns. Port 0 lets the system pick a free one.
            listener.createListener (0, "127.0.0.1");
            startThread();
        }
        ~ScriptedServer() override
        {
            signalThreadShouldExit();
            // Closing the listener wakes a thread that is waiting for a connection; otherwise
            // stopThread() would wait until its limit of 5000 ms.
            listener.close();
            stopThread (5000);
        }

        int getPort() const { return listener.getBoundPort(); }
        juce::String url (const juce::String& path) const { return "http://127.0.0.1:" + juce::String (getPort()) + path; }

        std::atomic<int> status { 200 };
        std::atomic<bool> stall { false };

        /** The body of the next answers (the server thread sends a copy). */
        void setBody (const juce::MemoryBlock& b)  { const std::lock_guard<std::mutex> g (lock); body = b; }

        void run() override
        {
            while (! threadShouldExit())
            {
                std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
                // Null is what the wait gives once the listener has been closed, so this is the
                // normal way out.
                if (client == nullptr)
                    return;
                char request[4096];
                // One read of what has arrived is enough, as the request's content has no
                // influence on the answer.
                client->read (request, sizeof (request), false);
                if (stall)
                {
                    // Holds the connection open without a reply until the client gives up or the
                    // server shuts down, looking every 50 ms.
                    while (! threadShouldExit() && client->isConnected())
                        wait (50);
                    continue;
                }
                juce::MemoryBlock body;
                {
                    const std::lock_guard<std::mutex> g (lock);
                    // Copied under the lock so that setBody() never waits for a slow network
                    // write.
                    body = this->body;
                }
                juce::String head = "HTTP/1.1 " + juce::String (status.load()) + " X\r\nContent-Length: "
                                    + juce::String ((int) body.getSize()) + "\r\nConnection: close\r\n\r\n";
                client->write (head.toRawUTF8(), (int) head.getNumBytesAsUTF8());
                client->write (body.getData(), (int) body.getSize());
            }
        }

    private:
        juce::StreamingSocket listener;
        std::mutex lock;
        juce::MemoryBlock body;
    };

    std::unique_ptr<XImage> fetch (UrlBasedImageFactory& f, const juce::String& address)
    {
        // The request keeps a bare pointer, so the item has to live until createImage() returns.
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

    // The body is still the valid PNG, so null here is due to the status alone.
    server.status = 404;
    EXPECT_EQ (fetch (factory, server.url ("/gone.png")), nullptr);
    server.status = 200;
    server.setBody (juce::MemoryBlock ("not a picture", 13));
    EXPECT_EQ (fetch (factory, server.url ("/text")), nullptr);
    server.setBody (juce::MemoryBlock (8192, true));       // over the byte cap
    EXPECT_EQ (fetch (factory, server.url ("/big")), nullptr);
    EXPECT_EQ (fetch (factory, "file:///etc/hostname"), nullptr);

    // Borrows a free port to learn its number; the socket closes at the end of the block, leaving
    // a port where nothing listens.
    int closedPort;
    {
        juce::StreamingSocket s;
        s.createListener (0, "127.0.0.1");
        closedPort = s.getBoundPort();
    }
    EXPECT_EQ (fetch (factory, "http://127.0.0.1:" + juce::String (closedPort) + "/x.png"), nullptr);

    // Comes last because no answer can be had from the server after this.
    server.stall = true;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ (fetch (factory, server.url ("/slow.png")), nullptr);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 15000.0);  // bounded, not a hang
}
