#pragma once

#include "stock/SearchResultItem.h"
#include "stock/XmlTools.h"
#include "foundation/XImage.h"
#include "base/QuillJuce.h"

namespace quill::fotolia
{
    class FotoliaUserData;

    /** One remote operation of the stock service: an XML-RPC method call POSTed to the service's
        endpoint. The constructor builds the request; `call` sends it, checks the answer for a
        fault and lets the command read its results. Error codes: 0 success, -5000 no connection
        (no answer, or one that is not XML), 1000 an SVG comp that cannot be parsed, any other the
        service's fault code. Used by one thread at a time; `call` blocks for the exchange.

        The typed value readers may throw XmlException out of `call`. Request texts are never
        logged: the login carries a password, every other call the session id. */
    class FotoliaCommand
    {
    public:
        static constexpr int noConnectionError = -5000;
        static constexpr int svgParseError = 1000;

        explicit FotoliaCommand (const juce::String& methodName);
        virtual ~FotoliaCommand();

        /** Sends the request and reads the answer: true when it came and was no fault. */
        virtual bool call();

        /** Reads the results from the response. */
        virtual void parseResult() {}

        /** A message with one "{0}" for the error text, or empty. */
        virtual juce::String getErrorMessageTemplate() const { return {}; }

        int getErrorCode() const noexcept                     { return errorCode; }
        const juce::String& getErrorMessage() const noexcept  { return errorMessage; }
        void setError (int code, const juce::String& message) { errorCode = code; errorMessage = message; }

        /** The last parsed answer, or null. */
        const juce::XmlElement* getResponse() const noexcept  { return response.get(); }

        /** The request as sent. */
        juce::String getRequestText() const;

        /** A warning box (on the message thread) with the error, when there is one. */
        void showErrorMessage() const;

    protected:
        void addStringParameter (const juce::String& text);
        void addIntParameter (int value);
        juce::XmlElement& addStructParameter();

        /** The members of the result struct. */
        bool getResultMembers (XmlTools::ElementList& members) const;

        /** Runs the HTTP exchange and parses the answer into `response`. */
        void exchange();

        /** Checks the response for a fault and sets the error. */
        void checkFault();

        static juce::XmlElement& addStructMember (juce::XmlElement& structElement, const juce::String& name);

        std::unique_ptr<juce::XmlElement> request, response;
        juce::XmlElement* params = nullptr;
        int errorCode = 0;
        juce::String errorMessage;

        JUCE_DECLARE_NON_COPYABLE (FotoliaCommand)
    };

    //==============================================================================
    /** "xmlrpc.loginUser": API key, login, password; the session id by position. */
    class FotoliaLoginCommand : public FotoliaCommand
    {
    public:
        FotoliaLoginCommand (const juce::String& login, const juce::String& apiKey, const juce::String& password);
        void parseResult() override;
        const juce::String& getSessionId() const noexcept { return sessionId; }

    private:
        juce::String sessionId;
    };

    /** "xmlrpc.logoutUser": API key, session id. */
    class FotoliaLogoutCommand : public FotoliaCommand
    {
    public:
        FotoliaLogoutCommand (const juce::String& apiKey, const juce::String& sessionId);
    };

    /** "xmlrpc.getSearchResults": API key and the search struct; the result count by position
        (the items are read by FotoliaSelectorModelBuilder). Filters are named int, double or
        string values, sent in order as an array of one-member structs when there are any. */
    class FotoliaKeywordSearchCommand : public FotoliaCommand
    {
    public:
        FotoliaKeywordSearchCommand (const juce::String& words, int limit, const juce::String& apiKey,
                                     const juce::NamedValueSet& filters, int offset);
        void parseResult() override;
        int getNumResults() const noexcept { return numResults; }

    private:
        int numResults = 0;
    };

    /** "xmlrpc.getMedia": API key, the hub's session id, media id, licence name; downloads the
        purchased file. Its bytes are kept as received (a JPEG is stored without a second
        encoding; a file the image reader cannot decode still reaches the buyer). */
    class FotoliaGetMediaCommand : public FotoliaCommand
    {
    public:
        FotoliaGetMediaCommand (int mediaId, const juce::String& licenceName, const juce::String& apiKey);
        void parseResult() override;
        juce::String getErrorMessageTemplate() const override;

        const XImage* getImage() const noexcept              { return image.get(); }
        const juce::MemoryBlock& getData() const noexcept    { return data; }
        const juce::String& getDownloadAddress() const noexcept { return address; }

    private:
        std::unique_ptr<XImage> image;
        juce::MemoryBlock data;
        juce::String address;
    };

    /** "xmlrpc.getMediaComp": API key, media id; the preview (a raster image, or an SVG drawn
        into a transparent image of the reported size). */
    class FotoliaGetMediaCompCommand : public FotoliaCommand
    {
    public:
        /** The largest side an SVG comp is drawn at. */
        static constexpr int maxSvgSide = 8192;

        FotoliaGetMediaCompCommand (int mediaId, int mediaTypeId, const juce::String& apiKey);
        void parseResult() override;

        const XImage* getImage() const noexcept  { return image.get(); }
        int getWidth() const noexcept            { return width; }
        int getHeight() const noexcept           { return height; }
        int getMediaTypeId() const noexcept      { return mediaType; }

    protected:
        /** For the local stand-in: a request that is never sent. */
        FotoliaGetMediaCompCommand (const juce::String& methodName, int mediaTypeId);

        std::unique_ptr<XImage> image;
        int width = 0, height = 0;
        int mediaType = 0;
    };

    /** "xmlrpc.getMediaData": API key, media id, thumbnail size; fills the item by member name.
        With thumbnail size 400 the detail thumbnail is downloaded too. */
    class FotoliaGetMediaDataCommand : public FotoliaCommand
    {
    public:
        FotoliaGetMediaDataCommand (SearchResultItem& item, int thumbnailSize, const juce::String& apiKey, bool loadDetails);
        void parseResult() override;

        const XImage* getThumbnailImage() const noexcept { return thumbnailImage.get(); }
        SearchResultItem& getItem() noexcept             { return *item; }

    protected:
        SearchResultItem::Ptr item;     // held while the command lives, which may be on another thread
        int thumbnailSize;
        std::unique_ptr<XImage> thumbnailImage;
        bool loadDetails;
    };

    /** "xmlrpc.getUserData": API key, session id; fills the user data by member name. */
    class FotoliaGetUserDataCommand : public FotoliaCommand
    {
    public:
        FotoliaGetUserDataCommand (FotoliaUserData& userData, const juce::String& sessionId, const juce::String& apiKey);
        void parseResult() override;

    private:
        FotoliaUserData& userData;
    };
}
