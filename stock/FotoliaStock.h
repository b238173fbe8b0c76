#pragma once

#include "base/ServiceSlot.h"
#include "base/Singleton.h"
#include "foundation/XImage.h"
#include "base/QuillJuce.h"
#include <functional>
#include <memory>

namespace quill::fotolia
{
    class FotoliaLocalIndex;
    class SearchResultItem;
    class FotoliaStock;

    /** The account data of the logged-in user, filled by the get-user-data command. An `id` of 0
        means that there is none; every getter of the hub then answers its default. */
    class FotoliaUserData
    {
    public:
        virtual ~FotoliaUserData() = default;

        int id = 0;
        int language_id = 0;
        juce::String language_name;
        double nb_credits = 0;
        double credit_value = 0;
        juce::String currency_name;
        juce::String currency_symbol;
        bool has_subscription = false;
        int subscription_daily_quota = 0;
        int subscription_nb_downloads_left = 0;
        bool subscription_is_premium = false;
        juce::String lastname;
        juce::String firstname;
        double nb_credits_localized = 0;
    };

    /** Told when the session or the data source changes; on the message thread. */
    class FotoliaStockListener
    {
    public:
        virtual ~FotoliaStockListener() = default;
        virtual void stockLoggedIn (FotoliaStock& stock) = 0;
        virtual void stockLoggedOut (FotoliaStock& stock) = 0;
        virtual void stockDataSourceChanged (FotoliaStock& stock) = 0;
    };

    /** Keeps the hub's listeners in order of registration, without duplicates. */
    class FotoliaStockListenerEventSource
    {
    public:
        virtual ~FotoliaStockListenerEventSource() = default;
        void addListener (FotoliaStockListener* listener)     { listeners.addIfNotAlreadyThere (listener); }
        void removeListener (FotoliaStockListener* listener)  { listeners.removeFirstMatchingValue (listener); }

    protected:
        /** Calls one slot on every listener, in order of registration. */
        void broadcast (void (FotoliaStockListener::*slot) (FotoliaStock&), FotoliaStock& stock);

        juce::Array<FotoliaStockListener*> listeners;
    };

    /** The stock image browser's model as the hub keeps it: the browser's interface builds it and
        hands it over (setBrowserModel); the hub holds it between openings and, when the data
        source changes, has it take that source's thumbnails. */
    class IStockBrowserModel : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<IStockBrowserModel>;
        ~IStockBrowserModel() override = default;

        /** The results' thumbnails now come from the data source (FotoliaStock::DataSource). */
        virtual void useThumbnailsOf (int dataSource) = 0;
    };

    /** The login screen: shown over `parent` with the login, the password and the remember choice,
        which it replaces when the user confirms (true); false, all unchanged, when cancelled. */
    using LoginScreen = std::function<bool (juce::String& login, juce::String& password, bool& remember, juce::Component* parent)>;

    /** Installed by the stock client's interface (and by tests): the hub's login screen. Without
        one the hub cannot ask and `login` answers as cancelled. */
    struct InstalledLoginScreen : ServiceSlot<InstalledLoginScreen, LoginScreen> {};

    /** The hub of the stock-photo client: the session (its id and the user's account data), the
        service's API key and endpoint, which data source the browser shows, the browser's model,
        the local index, and the file operations that move stock images between the service, the
        download folder and the project. Every operation runs on the message thread; the commands
        read the session id and the key from any thread, which only changes on the message thread
        while no command runs. */
    class FotoliaStock : public FotoliaStockListenerEventSource,
                         public Singleton<FotoliaStock>
    {
    public:
        /** The data sources of the browser. */
        enum DataSource { Fotolia = 0, Local = 1 };

        /** Settings of the installation: the service's API key and its XML-RPC endpoint (empty by
            default: every command then fails as "No connection"). */
        static constexpr const char* apiKeyKey = "fotolia.apikey";
        static constexpr const char* defaultApiKey = "";
        static constexpr const char* endpointKey = "fotolia.endpoint";
        static constexpr const char* defaultEndpoint = "";
        static constexpr const char* loginKey = "fotolia.login";
        static constexpr const char* rememberLoginKey = "fotolia.rememberlogin";
        /** The password's name in the protected credential store; never a settings key. */
        static constexpr const char* passwordKey = "fotolia.password";

        FotoliaStock();
        ~FotoliaStock() override;

        //==============================================================================
        bool isLoggedIn() const                               { return sessionId.isNotEmpty(); }
        juce::String getSessionId() const                     { const juce::ScopedLock sl (lock); return sessionId; }
        void setSessionId (const juce::String& id)            { const juce::ScopedLock sl (lock); sessionId = id; }

        /** The service's API key (the "fotolia.apikey" setting). */
        juce::String getApiKey() const;

        /** The service's endpoint (the "fotolia.endpoint" setting). */
        juce::String getEndpoint() const;

        FotoliaUserData& getUserData() noexcept               { return userData; }

        /** "Logged in as {0} {1}" / "Logged in as {0}", empty when not logged in. */
        juce::String getLoginStatusText() const;

        double getCreditValue() const;
        bool hasSubscription() const;
        juce::String getCurrencySymbol() const;
        juce::String getCurrencyName() const;

        /** The subscription downloads left, then one fewer. */
        int useSubscriptionDownload();

        /** Lowers the credits by those spent. */
        void deductCredits (int credits);

        //==============================================================================
        /** True when "fotolia.rememberlogin" is set and the stored login, the API key and the
            stored password are all there. */
        bool hasRememberedLogin() const;

        /** openSession with the stored login and password, when all three values are there. */
        bool loginWithStoredCredentials (juce::Component* parent);

        /** Logs in behind a wait dialog: the session id, "fotolia.login" and the user data. A
            failure is shown and gives false; a failure of the user data only is shown. Tells
            no listener. */
        bool openSession (const juce::String& login, const juce::String& apiKey, const juce::String& password,
                          juce::Component* parent);

        /** True when logged in, or when the remembered login succeeds (then told). */
        bool loginSilently (juce::Component* parent);

        /** Logs in: at once when logged in; with the remembered login when `trySilent`; else with
            the login screen, unless the user declined it earlier and `force` is off. */
        bool login (juce::Component* parent, bool trySilent, bool force);

        /** Ends the session on the service; nothing when not logged in. A failure is shown and
            keeps the session. */
        void logout();

        //==============================================================================
        int getDataSource() const noexcept                    { return dataSource; }

        /** Stores the source, gives the browser model the matching thumbnail factory and tells the
            listeners. */
        void setDataSource (int source);

        IStockBrowserModel* getBrowserModel() const noexcept  { return browserModel.get(); }
        void setBrowserModel (IStockBrowserModel::Ptr model)  { browserModel = std::move (model); }

        const juce::String& getLastKeywords() const noexcept  { return lastKeywords; }
        void setLastKeywords (const juce::String& words)      { lastKeywords = words; }

        bool isLoginDeclined() const noexcept                 { return loginDeclined; }
        void setLoginDeclined (bool declined) noexcept        { loginDeclined = declined; }

        /** The local index, made on first use. */
        FotoliaLocalIndex& getLocalIndex();

        /** Indexes a freshly downloaded image with its thumbnail. */
        void addToLocalIndex (SearchResultItem& item, const XImage* image);

        //==============================================================================
        /** The stock download folder (created when missing). */
        juce::String getDownloadFolder() const;
        static juce::String getDefaultDownloadFolder();

        /** Writes the image to the item's file for its purchased licence; `path` receives it. A
            writer error is shown ("Can't save Fotolia file. Error code: %d") and gives false. */
        bool saveStockImage (const XImage& image, SearchResultItem& item, juce::String& path);

        /** Writes bytes as received to the item's file for its purchased licence (a JPEG keeps
            its own encoding); `path` receives it. False, shown as above, when it fails. */
        bool saveStockImageBytes (const juce::MemoryBlock& bytes, SearchResultItem& item, juce::String& path);

        /** saveStockImage, the side-car of a comp (not purchased) and the index entry. */
        bool saveDownloadedImage (SearchResultItem& item, juce::String& path, const XImage& image);

        bool saveStockImageInfo (SearchResultItem& item, bool purchased, const juce::String& licenceName,
                                 bool isHighestLicence, juce::Time purchasingTime);
        bool hasStockImageInfo (const SearchResultItem& item);

        /** A new item read from the side-car of a media id in a folder, or null. */
        juce::ReferenceCountedObjectPtr<SearchResultItem> loadItemFromMetadata (int mediaId, const juce::String& folder);

        /** The item's downloaded image, or null. */
        std::unique_ptr<XImage> loadStockImage (const SearchResultItem& item);

        /** The title of a downloaded stock image from its side-car; empty for any other file. */
        static juce::String getStockImageTitle (const juce::File& imageFile);

    private:
        /** Keeps the password in the protected store only while the login is remembered. */
        static void rememberPassword (bool remember, const juce::String& password);

        mutable juce::CriticalSection lock;
        IStockBrowserModel::Ptr browserModel;
        juce::String lastKeywords;
        FotoliaUserData userData;
        std::unique_ptr<FotoliaLocalIndex> localIndex;
        int dataSource = Fotolia;
        bool loginDeclined = false;
        juce::String sessionId;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FotoliaStock)
    };
}
