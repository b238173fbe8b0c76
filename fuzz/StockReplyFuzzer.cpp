// The stock service's answers (XML-RPC method responses) as each command reads them: the fault
// check, then every command's results, and the search results as the selector's model takes them.
// Addresses in an answer are fetched as the commands fetch them, through a proxy that refuses every
// connection, so nothing leaves the machine.
#include "fuzz/FuzzSupport.h"
#include "fuzz/SilentDialogs.h"
#include "io/XmlReader.h"
#include "stock/FotoliaCommand.h"
#include "stock/FotoliaException.h"
#include "stock/ui/FotoliaSelectorModelBuilder.h"
#include "stock/FotoliaStock.h"
#include "ui/graphicselector/GraphicSelectorModel.h"

namespace
{
    using namespace quill::fotolia;

    /** A command given its answer as if it had come back from the service. */
    template <typename Command>
    struct Answered : Command
    {
        using Command::Command;

        void answer (const juce::String& text)
        {
            juce::String error;
            this->response = quill::parseXmlChecked (text, error);
            this->errorCode = 0;
            try
            {
                this->checkFault();
                if (this->response != nullptr && this->errorCode == 0)
                    this->parseResult();
            }
            catch (const XmlException&) {}   // the command thread's answer to a value without its node
        }
    };
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    quill::fuzz::initialiseProcess();
    for (auto* name : { "http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy" })
        setenv (name, "http://127.0.0.1:9", 1);   // the discard port: refused at once
    unsetenv ("no_proxy");
    unsetenv ("NO_PROXY");
    static quill::fuzz::SilentDialogs dialogs;
    static quill::ScopedDialogService scope { dialogs };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);

    Answered<FotoliaLoginCommand> login ("user", "key", "password");
    login.answer (text);
    (void) login.getSessionId();

    Answered<FotoliaKeywordSearchCommand> search ("ink", 10, "key", {}, 0);
    search.answer (text);
    if (search.getResponse() != nullptr)
    {
        quill::GraphicSelectorModel model ("fuzz");
        try { FotoliaSelectorModelBuilder::buildFromSearchResult (search.getResponse(), model, 0, 64); } catch (const XmlException&) {}
    }

    Answered<FotoliaGetMediaCommand> media (1, "M", "key");
    media.answer (text);

    Answered<FotoliaGetMediaCompCommand> comp (1, 1, "key");
    comp.answer (text);

    SearchResultItem::Ptr item (new SearchResultItem (1, 0));
    Answered<FotoliaGetMediaDataCommand> details (*item, 110, "key", true);
    details.answer (text);

    FotoliaUserData user;
    Answered<FotoliaGetUserDataCommand> userData (user, "session", "key");
    userData.answer (text);
    return 0;
}
