/*
 * Builds XML-RPC requests as XML trees, posts them to the stock service and turns the answers into
 * fields, images or an error. A command's constructor names the remote method and appends its
 * parameters in order; call() then sends the text, looks for a fault and, if there is none, lets
 * the command's own parseResult() read the answer. The request tree and the parsed response are
 * shared between these steps, so the tree must be complete before call(). Some commands also
 * download a picture from an address found in the answer, so one call() can mean two transfers.
 */
#include "stock/FotoliaCommand.h"
#include "stock/FotoliaHttp.h"
#include "stock/FotoliaStock.h"
#include "foundation/DialogService.h"
#include "foundation/MessageFormat.h"
#include "foundation/ScopedPerformanceTimer.h"
#include "io/XmlReader.h"
#include "graph/sources/SVGSourceFilter.h"

namespace quill::fotolia
{
    using namespace XmlTools;

    namespace
    {
        // Both paths are relative to the element passed to the search, here the root of the
        // answer. A normal result sits under params and an error under fault, which is how
        // checkFault() tells them apart.
        constexpr const char* resultPath = "params/param/value/struct/member";
        constexpr const char* faultPath = "fault/value/struct/member";

        // Wraps the text in a typed value: kind "int" and text "5" give a value element holding an
        // int element with the text 5. The parent owns the new elements, and the returned
        // reference is the outer value element.
        juce::XmlElement& addValue (juce::XmlElement& parent, const juce::String& kind, const juce::String& text)
        {
            auto* value = parent.createNewChildElement ("value");
            value->createNewChildElement (kind)->addTextElement (text);
            return *value;
        }

        // Text that is empty or does not begin with a number reads as 0, so the result alone
        // cannot tell a missing value from a real zero. Callers test present before they store the
        // number.
        int scalarInt (const juce::XmlElement& member, bool& present)
        {
            juce::String text;
            present = getScalarValue (member, text);
            return text.getIntValue();
        }
    }

    // The request owns the whole tree, while params merely points at a child inside it and is
    // valid as long as that tree lives. XML-RPC expects methodName ahead of params, so the two are
    // created in this order.
    FotoliaCommand::FotoliaCommand (const juce::String& methodName)
        : request (std::make_unique<juce::XmlElement> ("methodCall"))
    {
        request->createNewChildElement ("methodName")->addTextElement (methodName);
        params = request->createNewChildElement ("params");
    }

    FotoliaCommand::~FotoliaCommand() = default;

    // Parameters are positional in XML-RPC: each call appends another param element, so the order
    // of the calls is the order of the arguments on the server.
    void FotoliaCommand::addStringParameter (const juce::String& text)
    {
        addValue (*params->createNewChildElement ("param"), "string", text);
    }

    void FotoliaCommand::addIntParameter (int value)
    {
        addValue (*params->createNewChildElement ("param"), "int", juce::String (value));
    }

    // Hands back the empty struct so that the caller can fill it through addStructMember(). The
    // reference points into the request tree and must not outlive the command.
    juce::XmlElement& FotoliaCommand::addStructParameter()
    {
        return *params->createNewChildElement ("param")->createNewChildElement ("value")->createNewChildElement ("struct");
    }

    // Creates the member with its name alone. The caller has to add a value element to the
    // returned member, since a member consists of both.
    juce::XmlElement& FotoliaCommand::addStructMember (juce::XmlElement& structElement, const juce::String& name)
    {
        auto* member = structElement.createNewChildElement ("member");
        member->createNewChildElement ("name")->addTextElement (name);
        return *member;
    }

    // Special characters such as & and < are escaped while the tree is written out, so parameters
    // are added as plain, unescaped text.
    juce::String FotoliaCommand::getRequestText() const
    {
        juce::XmlElement::TextFormat format;
        format.lineWrapLength = 60;
        return request->toString (format);
    }

    // Replaces the response of any earlier call, so elements found in the old tree must no longer
    // be used. An empty answer leaves response null, which checkFault() later reports as a missing
    // connection.
    void FotoliaCommand::exchange()
    {
        juce::String answer;
        {
            // The inner block limits the measured time to building and posting the request;
            // parsing the answer is not counted.
            const ScopedPerformanceTimer timer ("FotoliaCommand::call readEntireTextStream");
            auto* stock = FotoliaStock::getInstance();
            FotoliaHttp::post (stock != nullptr ? stock->getEndpoint() : juce::String(), getRequestText(), answer);
        }
        juce::String error;
        response = answer.isNotEmpty() ? parseXmlChecked (answer, error) : nullptr;
    }

    // The old error is cleared first, so a command can be called again without an earlier failure
    // showing through. It returns true once a fault-free answer has been handed to parseResult(),
    // whatever that method found in it.
    bool FotoliaCommand::call()
    {
        errorCode = 0;
        errorMessage.clear();
        exchange();
        checkFault();
        // Thanks to this test parseResult() may use response without a null check of its own.
        if (response == nullptr || errorCode != 0)
            return false;
        parseResult();
        return true;
    }

    // Must run after exchange() and before parseResult(). It sets an error for a null response or
    // a fault, and otherwise leaves the cleared error as it is.
    void FotoliaCommand::checkFault()
    {
        if (response == nullptr)
        {
            setError (noConnectionError, "No connection");
            return;
        }
        ElementList members;
        if (findElements (response.get(), faultPath, members))
        {
            // The members are taken by position, the code from the first and the text from the
            // second. If the fault has just one member, the text stays empty.
            const int code = getIntMember (*members[0], "faultCode");
            const auto text = members.size() > 1 ? getStringMember (*members[1], "faultString") : juce::String();
            // A fault always fails, also one whose code reads as 0.
            setError (code != 0 ? code : noConnectionError, text);
        }
    }

    // Gives false if the answer has no result struct. The elements in the list belong to response,
    // so they are good only until the next exchange().
    bool FotoliaCommand::getResultMembers (ElementList& members) const
    {
        return findElements (response.get(), resultPath, members);
    }

    // Does nothing when there is no error, so it can be called after any call(). With a template,
    // the service's message replaces {0}; an empty template means that the message is shown alone.
    void FotoliaCommand::showErrorMessage() const
    {
        if (errorCode == 0)
            return;
        const auto templateText = getErrorMessageTemplate();
        const auto text = templateText.isNotEmpty() ? formatString (templateText, errorMessage) : errorMessage;
        getDialogService().showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont - Fotolia Browser", text,
                                           TRANS ("OK"), getMainWindow());
    }

    //==============================================================================
    FotoliaLoginCommand::FotoliaLoginCommand (const juce::String& login, const juce::String& apiKey, const juce::String& password)
        : FotoliaCommand ("xmlrpc.loginUser")
    {
        // The service gets the key first, then login and password, which differs from the order of
        // the constructor's arguments. Swapping these lines would send the values in the wrong
        // places.
        addStringParameter (apiKey);
        addStringParameter (login);
        addStringParameter (password);
    }

    // Only the first member of the result is looked at. If there is no result struct, sessionId
    // keeps its former value.
    void FotoliaLoginCommand::parseResult()
    {
        ElementList members;
        if (getResultMembers (members))
            sessionId = getStringMember (*members[0], "session_id");
    }

    FotoliaLogoutCommand::FotoliaLogoutCommand (const juce::String& apiKey, const juce::String& sessionId)
        : FotoliaCommand ("xmlrpc.logoutUser")
    {
        addStringParameter (apiKey);
        addStringParameter (sessionId);
    }

    //==============================================================================
    FotoliaKeywordSearchCommand::FotoliaKeywordSearchCommand (const juce::String& words, int limit, const juce::String& apiKey,
                                                              const juce::NamedValueSet& filters, int offset)
        : FotoliaCommand ("xmlrpc.getSearchResults")
    {
        // The key is a parameter of its own, while all search settings travel as named members of
        // one struct that follows it.
        addStringParameter (apiKey);
        auto& search = addStructParameter();
        addValue (addStructMember (search, "words"), "string", words);
        addValue (addStructMember (search, "order"), "string", "relevance");
        addValue (addStructMember (search, "language_id"), "string", "2");
        addValue (addStructMember (search, "limit"), "int", juce::String (limit));
        addValue (addStructMember (search, "offset"), "int", juce::String (offset));

        // Without filters the member is left out altogether rather than sent as an empty array.
        if (! filters.isEmpty())
        {
            auto* data = addStructMember (search, "filters").createNewChildElement ("value")
                             ->createNewChildElement ("array")->createNewChildElement ("data");
            // Each filter becomes its own struct with a single member inside the array. Two
            // filters, a = 1 and b = "x", therefore give two value elements, the first with an int
            // and the second with a string.
            for (auto& filter : filters)
            {
                auto& filterStruct = *data->createNewChildElement ("value")->createNewChildElement ("struct");
                auto& member = addStructMember (filterStruct, filter.name.toString());
                const auto& v = filter.value;
                // The type of the stored value picks the XML type. Booleans go out as ints, so
                // true is sent as 1 and false as 0; whatever is neither a whole number, a boolean
                // nor a double is sent as its string form.
                if (v.isInt() || v.isInt64() || v.isBool())
                    addValue (member, "int", juce::String ((juce::int64) v));
                else if (v.isDouble())
                    addValue (member, "double", juce::String ((double) v));
                else
                    addValue (member, "string", v.toString());
            }
        }
    }

    void FotoliaKeywordSearchCommand::parseResult()
    {
        ElementList members;
        // The total is read from the first member of the result, whether it was sent as an int or
        // as a string. A missing result counts as 0 hits, so a repeated search does not keep the
        // old total.
        numResults = findElementsRange (response.get(), resultPath, members, 0, 1, false)
                         ? getIntOrStringMember (*members[0], "nb_results") : 0;
    }

    //==============================================================================
    FotoliaGetMediaCommand::FotoliaGetMediaCommand (int mediaId, const juce::String& licenceName, const juce::String& apiKey)
        : FotoliaCommand ("xmlrpc.getMedia")
    {
        // The session id is fetched while the command is being built, not when it is sent, so the
        // login has to be finished before construction.
        auto* stock = FotoliaStock::getInstance();
        addStringParameter (apiKey);
        addStringParameter (stock != nullptr ? stock->getSessionId() : juce::String());
        addIntParameter (mediaId);
        addStringParameter (licenceName);
    }

    juce::String FotoliaGetMediaCommand::getErrorMessageTemplate() const
    {
        // The {0} must survive in each translation, because showErrorMessage() puts the service's
        // message there.
        return TRANS ("Unable to buy the selected image because of the following error: {0}");
    }

    // Works in two steps: the answer supplies an address in its first member, and the file itself
    // is then downloaded from it. If either step fails, data and image stay as they were.
    void FotoliaGetMediaCommand::parseResult()
    {
        ElementList members;
        if (! getResultMembers (members))
            return;
        address = getStringMember (*members[0], "url");
        juce::MemoryBlock bytes;
        if (! FotoliaHttp::get (address, bytes))
            return;
        // The raw bytes are kept before decoding is tried, so a file that is not a readable bitmap
        // is still available in data while image is left unchanged.
        data = std::move (bytes);
        if (auto decoded = FotoliaHttp::decodeImage (data))
            image = std::move (decoded);
    }

    //==============================================================================
    FotoliaGetMediaCompCommand::FotoliaGetMediaCompCommand (int mediaId, int mediaTypeId, const juce::String& apiKey)
        : FotoliaCommand ("xmlrpc.getMediaComp"), mediaType (mediaTypeId)
    {
        addStringParameter (apiKey);
        addIntParameter (mediaId);
    }

    FotoliaGetMediaCompCommand::FotoliaGetMediaCompCommand (const juce::String& methodName, int mediaTypeId)
        : FotoliaCommand (methodName), mediaType (mediaTypeId)
    {
        addStringParameter ({});
        addIntParameter (0);
    }

    // Reads address, width and height by position, downloads the preview and tries it as a bitmap
    // first. Only bytes that do not decode as one are treated as an SVG drawing and rendered at
    // the reported size.
    void FotoliaGetMediaCompCommand::parseResult()
    {
        ElementList members;
        if (! getResultMembers (members))
            return;
        const auto url = getStringMember (*members[0], "url");
        // A size the answer lacks becomes 0. That does not matter to a bitmap, but the drawing
        // path below refuses it.
        width = members.size() > 1 ? getIntMember (*members[1], "width") : 0;
        height = members.size() > 2 ? getIntMember (*members[2], "height") : 0;

        juce::MemoryBlock bytes;
        if (! FotoliaHttp::get (url, bytes))
            return;
        if (auto decoded = FotoliaHttp::decodeImage (bytes))
        {
            image = std::move (decoded);
            return;
        }

        // Through the program's one SVG reader, which bounds the work a drawing may ask for.
        auto drawable = SVGSourceFilter::parseDrawing (bytes.getData(), bytes.getSize());
        // The reported size is the service's word; one past any sensible preview is refused.
        if (drawable == nullptr || width < 1 || height < 1 || width > maxSvgSide || height > maxSvgSide)
        {
            // Both sides must lie between 1 and maxSvgSide, limits included. A reported 300 by 0
            // ends here, as does a drawing that could not be read, and image keeps its earlier
            // value.
            setError (svgParseError, "SVG document cannot be parsed.");
            return;
        }
        auto drawn = std::make_unique<XImage> (width, height, true);
        {
            // The block ends the Graphics object before the picture is handed over, so drawing is
            // complete by then. The 1.0f below is the opacity, not a scale.
            juce::Graphics g (drawn->getImage());
            drawable->draw (g, 1.0f);
        }
        image = std::move (drawn);
    }

    //==============================================================================
    FotoliaGetMediaDataCommand::FotoliaGetMediaDataCommand (SearchResultItem& target, int size, const juce::String& apiKey, bool details)
        : FotoliaCommand ("xmlrpc.getMediaData"), item (&target), thumbnailSize (size), loadDetails (details)
    {
        // The command keeps a pointer to the target item and writes to it in parseResult(), so the
        // item must stay alive until call() has returned.
        addStringParameter (apiKey);
        addIntParameter (target.getMediaId());
        addIntParameter (size);
    }

    // Copies members into the item by name, ignoring case, so their order in the answer does not
    // matter. Members that are absent or have no readable value leave the item's present data
    // alone.
    void FotoliaGetMediaDataCommand::parseResult()
    {
        ElementList members;
        // The result needs no check: with nothing found the list is empty and the loop below does
        // not run.
        getResultMembers (members);
        juce::String thumbnailUrl;

        for (auto* member : members)
        {
            const auto name = getMemberName (*member);
            juce::String text;
            bool present = false;

            if (name.equalsIgnoreCase ("thumbnail_url"))
            {
                if (getScalarValue (*member, text))
                {
                    item->setDetailThumbnailUrl (text);
                    // Kept apart from the item so that the download at the end uses an address
                    // from this answer, not one left in the item by an earlier call.
                    thumbnailUrl = text;
                }
            }
            else if (name.equalsIgnoreCase ("thumbnail_width"))
            {
                const int v = scalarInt (*member, present);
                if (present) item->setDetailThumbnailWidth (v);
            }
            else if (name.equalsIgnoreCase ("thumbnail_height"))
            {
                const int v = scalarInt (*member, present);
                if (present) item->setDetailThumbnailHeight (v);
            }
            else if (! loadDetails)
            {
                // The place of this test in the chain matters: the thumbnail branches above work
                // in both modes, and everything below it runs only when details were asked for.
                continue;
            }
            else if (name.equalsIgnoreCase ("title"))
            {
                if (getScalarValue (*member, text)) item->setTitle (text);
            }
            else if (name.equalsIgnoreCase ("creator_name"))
            {
                if (getScalarValue (*member, text)) item->setCreatorName (text);
            }
            else if (name.equalsIgnoreCase ("creator_id"))
            {
                const int v = scalarInt (*member, present);
                if (present) item->setCreatorId (v);
            }
            else if (name.equalsIgnoreCase ("media_type_id"))
            {
                const int v = scalarInt (*member, present);
                if (present) item->setMediaTypeId (v);
            }
            else if (name.equalsIgnoreCase ("country_id"))
            {
                const int v = scalarInt (*member, present);
                if (present) item->setCountryId (v);
            }
            else if (name.equalsIgnoreCase ("country_name"))
            {
                if (getScalarValue (*member, text)) item->setCountryName (text);
            }
            else if (name.equalsIgnoreCase ("nb_views"))
            {
                const int v = scalarInt (*member, present);
                if (present) item->setNumViews (v);
            }
            else if (name.equalsIgnoreCase ("nb_downloads"))
            {
                const int v = scalarInt (*member, present);
                if (present) item->setNumDownloads (v);
            }
            else if (name.equalsIgnoreCase ("keywords"))
            {
                // Cleared first, so loading the details again replaces the keywords instead of
                // adding them a second time.
                item->clearKeywords();
                ElementList values;
                findElements (member, "value/array/data/value", values);
                for (auto* value : values)
                {
                    ElementList fields;
                    // Each array entry is a struct whose first member carries the keyword; entries
                    // that yield empty text are skipped.
                    if (findElements (value, "struct/member", fields))
                        if (const auto keyword = getStringMember (*fields[0], {}); keyword.isNotEmpty())
                            item->addKeyword (keyword);
                }
            }
            else if (name.equalsIgnoreCase ("licenses"))
            {
                // Licences are read only while the item has none, which keeps a repeated load from
                // appending the same ones again.
                if (item->getNumLicences() == 0)
                    readLicenses (*member, item->getLicences());
            }
            else if (name.equalsIgnoreCase ("licenses_details"))
            {
                readLicenseDetails (*member, *item);
                auto* stock = FotoliaStock::getInstance();
                if (stock != nullptr && stock->hasSubscription())
                    item->addSubscriptionLicence();
            }
            else if (name.equalsIgnoreCase ("available_for_subscription"))
            {
                const int v = scalarInt (*member, present);
                // Only 1 counts as yes; any other number, such as 0 or 2, stores false.
                if (present) item->setAvailableForSubscription (v == 1);
            }
            else if (name.equalsIgnoreCase ("has_releases"))
            {
                const int v = scalarInt (*member, present);
                if (present) item->setHasReleases (v == 1);
            }
        }

        // The picture is downloaded only for a requested size of 400. With other sizes the item
        // receives the address and dimensions, and thumbnailImage is not touched.
        if (thumbnailSize == 400 && thumbnailUrl.isNotEmpty())
        {
            juce::MemoryBlock bytes;
            if (FotoliaHttp::get (thumbnailUrl, bytes))
                if (auto decoded = FotoliaHttp::decodeImage (bytes))
                    thumbnailImage = std::move (decoded);
        }
    }

    //==============================================================================
    FotoliaGetUserDataCommand::FotoliaGetUserDataCommand (FotoliaUserData& data, const juce::String& sessionId, const juce::String& apiKey)
        : FotoliaCommand ("xmlrpc.getUserData"), userData (data)
    {
        addStringParameter (apiKey);
        addStringParameter (sessionId);
    }

    // Fills userData member by member, matched by name without regard to case. Fields that the
    // answer does not mention keep their earlier values.
    void FotoliaGetUserDataCommand::parseResult()
    {
        ElementList members;
        if (! getResultMembers (members))
            return;
        for (auto* member : members)
        {
            const auto name = getMemberName (*member);
            juce::String text;
            // Decides whether the later branches run: a member without a plain value is skipped
            // before them, so its field is not overwritten with 0 or empty text. With a value,
            // "12.5" for nb_credits is stored as 12.5, and "1" for has_subscription as true.
            const bool scalar = getScalarValue (*member, text);
            // The name is passed on just as the answer spelled it, so a member that matched in
            // different letter case is still looked up under its own spelling.
            if (name.equalsIgnoreCase ("id"))                                  userData.id = getIntMember (*member, name);
            else if (name.equalsIgnoreCase ("language_id"))                    userData.language_id = getIntMember (*member, name);
            else if (name.equalsIgnoreCase ("language_name"))                  userData.language_name = getStringMember (*member, name);
            else if (! scalar)                                                 continue;
            else if (name.equalsIgnoreCase ("nb_credits"))                     userData.nb_credits = text.getDoubleValue();
            else if (name.equalsIgnoreCase ("credit_value"))                   userData.credit_value = text.getDoubleValue();
            else if (name.equalsIgnoreCase ("currency_name"))                  userData.currency_name = text;
            else if (name.equalsIgnoreCase ("currency_symbol"))                userData.currency_symbol = text;
            else if (name.equalsIgnoreCase ("has_subscription"))               userData.has_subscription = text.getIntValue() == 1;
            else if (name.equalsIgnoreCase ("subscription_daily_quota"))       userData.subscription_daily_quota = text.getIntValue();
            else if (name.equalsIgnoreCase ("subscription_nb_downloads_left")) userData.subscription_nb_downloads_left = text.getIntValue();
            else if (name.equalsIgnoreCase ("subscription_is_premium"))        userData.subscription_is_premium = text.getIntValue() == 1;
            else if (name.equalsIgnoreCase ("lastname"))                       userData.lastname = text;
            else if (name.equalsIgnoreCase ("firstname"))                      userData.firstname = text;
            else if (name.equalsIgnoreCase ("nb_credits_localized"))           userData.nb_credits_localized = text.getDoubleValue();
        }
    }
}
