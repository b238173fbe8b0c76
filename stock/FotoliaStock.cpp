/*
 * Holds the stock session: login and logout, the user's data, the chosen data source, and the
 * saving and reading of stock images with their side-cars. Every login path ends in openSession(),
 * which sets the session id before it asks for the user data; the callers tell the listeners once
 * it succeeds. A user id of 0 means that no user data are at hand, and the getters then fall back
 * to defaults. Saving writes the image first, then its side-car, then the index entry. The local
 * index is created on first use.
 */
#include "stock/FotoliaStock.h"
#include "stock/FotoliaCommand.h"
#include "stock/FotoliaLocalIndex.h"
#include "stock/FotoliaSettings.h"
#include "stock/SearchResultItem.h"
#include "stock/StockFiles.h"
#include "stock/StockWaitDialog.h"
#include "core/AppProperties.h"
#include "core/Log.h"
#include "foundation/DialogService.h"
#include "foundation/ImageFile.h"
#include "foundation/MessageFormat.h"
#include "io/SafeFileWriter.h"
#include "foundation/ScopedWaitCursor.h"
#include "platform/CredentialStore.h"
#include "platform/PlatformFolders.h"

namespace quill::fotolia
{
    // Takes the event as a pointer to a member function, so one loop serves the login, logout and
    // data source events.
    void FotoliaStockListenerEventSource::broadcast (void (FotoliaStockListener::*slot) (FotoliaStock&), FotoliaStock& stock)
    {
        // A copy: a listener may remove itself while it is told.
        for (auto* listener : juce::Array<FotoliaStockListener*> (listeners))
            (listener->*slot) (stock);
    }

    //==============================================================================
    FotoliaStock::FotoliaStock() = default;
    // The owned index is deleted here, where its full type is known.
    FotoliaStock::~FotoliaStock() = default;

    juce::String FotoliaStock::getApiKey() const
    {
        // Read from the settings at each call, so a changed key counts from the next request on;
        // trimming removes spaces pasted along with it.
        return AppSettings::getString (apiKeyKey, defaultApiKey).trim();
    }

    juce::String FotoliaStock::getEndpoint() const
    {
        return AppSettings::getString (endpointKey, defaultEndpoint).trim();
    }

    juce::String FotoliaStock::getLoginStatusText() const
    {
        if (! isLoggedIn())
            return {};
        // A login stands even when the user data could not be fetched; the name typed at login is
        // shown then.
        if (userData.id != 0)
            return formatString2 (TRANS ("Logged in as {0} {1}"), userData.firstname, userData.lastname);
        return formatString (TRANS ("Logged in as {0}"), AppSettings::getString (loginKey));
    }

    // The test of the id guards these four getters: logout() clears only the id, and the other
    // fields keep their old values.
    double FotoliaStock::getCreditValue() const              { return userData.id != 0 ? userData.credit_value : 0.75; }
    bool FotoliaStock::hasSubscription() const               { return userData.id != 0 && userData.has_subscription; }
    juce::String FotoliaStock::getCurrencySymbol() const     { return userData.id != 0 ? userData.currency_symbol : juce::String(); }
    juce::String FotoliaStock::getCurrencyName() const       { return userData.id != 0 ? userData.currency_name : juce::String(); }

    int FotoliaStock::useSubscriptionDownload()
    {
        // Returns the count from before this download: with 5 left it answers 5 and leaves 4. Only
        // the local copy changes; no request is sent.
        return userData.subscription_nb_downloads_left--;
    }

    void FotoliaStock::deductCredits (int credits)
    {
        // Adjusts the local copy only, like the subscription count above.
        userData.nb_credits -= credits;
    }

    //==============================================================================
    namespace
    {
        void showBrowserWarning (const juce::String& message, juce::Component* parent, const juce::String& title = "Quillmont - Fotolia Browser")
        {
            getDialogService().showMessageBox (juce::MessageBoxIconType::WarningIcon, title, message, TRANS ("OK"), parent);
        }
    }

    bool FotoliaStock::hasRememberedLogin() const
    {
        // The credential store comes last, so it is not asked at all when a setting already rules
        // a silent login out.
        return AppSettings::getBool (rememberLoginKey, false)
            && AppSettings::getString (loginKey).isNotEmpty()
            && getApiKey().isNotEmpty()
            && platform::getCredentialStore().loadSecret (passwordKey).isNotEmpty();
    }

    bool FotoliaStock::loginWithStoredCredentials (juce::Component* parent)
    {
        // Tells no listeners; the callers do that after a true result.
        const auto storedLogin = AppSettings::getString (loginKey);
        const auto password = platform::getCredentialStore().loadSecret (passwordKey);
        const auto key = getApiKey();
        if (storedLogin.isEmpty() || key.isEmpty() || password.isEmpty())
            return false;
        return openSession (storedLogin, key, password, parent);
    }

    bool FotoliaStock::openSession (const juce::String& loginName, const juce::String& apiKey, const juce::String& password,
                                    juce::Component* parent)
    {
        ScopedWaitCursor waitCursor;
        auto wait = showStockWaitDialog (TRANS ("Please wait while we log you into Fotolia..."), parent);

        FotoliaLoginCommand loginCommand (loginName, apiKey, password);
        if (! loginCommand.call())
        {
            // The wait dialog goes first, so that it does not lie over the warning box.
            if (wait != nullptr)
                wait->hide();
            showBrowserWarning (formatString (TRANS ("Fotolia login has failed with the following error code: {0}"),
                                              juce::String (loginCommand.getErrorCode())), parent);
            return false;
        }

        // Must come before the next command is made, as that reads the session id. The login name
        // is stored after every accepted login, remembered or not.
        setSessionId (loginCommand.getSessionId());
        AppSettings::set (loginKey, loginName);
        // The password is kept by the caller, and only when the user asked to be remembered.

        FotoliaGetUserDataCommand userDataCommand (userData, getSessionId(), apiKey);
        // A failure here is shown but does not undo the login: the session is valid, so the result
        // is still true.
        if (! userDataCommand.call())
        {
            if (wait != nullptr)
                wait->hide();
            showBrowserWarning (formatString (TRANS ("GetUserData command has failed with the following error code: {0}"),
                                              juce::String (userDataCommand.getErrorCode())), parent);
        }
        return true;
    }

    void FotoliaStock::rememberPassword (bool remember, const juce::String& password)
    {
        auto& store = platform::getCredentialStore();
        // Everything but a wish to remember a real password removes the stored one, so unticking
        // the box also forgets an earlier password.
        if (remember && password.isNotEmpty())
        {
            if (! store.storeSecret (passwordKey, password))
                writeToLog ("The stock password cannot be remembered: no protected credential store answers.");
        }
        else
        {
            (void) store.removeSecret (passwordKey);
        }
    }

    bool FotoliaStock::loginSilently (juce::Component* parent)
    {
        // Never opens the login screen, but openSession() can still show its warning when the
        // stored login is refused.
        if (isLoggedIn())
            return true;
        if (hasRememberedLogin() && loginWithStoredCredentials (parent))
        {
            broadcast (&FotoliaStockListener::stockLoggedIn, *this);
            return true;
        }
        return false;
    }

    bool FotoliaStock::login (juce::Component* parent, bool trySilent, bool force)
    {
        if (isLoggedIn())
            return true;
        // When the silent attempt fails, control falls through to the login screen.
        if (trySilent && hasRememberedLogin() && loginWithStoredCredentials (parent))
        {
            broadcast (&FotoliaStockListener::stockLoggedIn, *this);
            return true;
        }

        // Starting values for the screen; declared outside the loop, they are handed to it again
        // on each round.
        auto loginName = AppSettings::getString (loginKey);
        const auto apiKey = getApiKey();
        bool remember = AppSettings::getBool (rememberLoginKey, false);
        auto password = remember ? platform::getCredentialStore().loadSecret (passwordKey) : juce::String();

        // Once the user has declined, later calls give up quietly unless `force` is set, so the
        // screen does not keep coming back.
        if (! force && loginDeclined)
            return false;

        auto* screen = InstalledLoginScreen::get();
        // Ends only by a successful login or by declining: a refused login shows its error in
        // openSession() and the screen opens again. A screen that is not installed counts as
        // declined.
        for (;;)
        {
            if (screen == nullptr || ! (*screen) (loginName, password, remember, parent))
            {
                loginDeclined = true;
                return false;
            }
            if (openSession (loginName, apiKey, password, parent))
            {
                // Stored only after the service has accepted the login, so a mistyped password
                // does not replace a working one.
                AppSettings::set (rememberLoginKey, remember);
                rememberPassword (remember, password);
                if (auto* store = getAppProperties())
                    (void) store->saveIfNeeded();
                broadcast (&FotoliaStockListener::stockLoggedIn, *this);
                return true;
            }
        }
    }

    void FotoliaStock::logout()
    {
        if (! isLoggedIn())
            return;
        ScopedWaitCursor waitCursor;
        FotoliaLogoutCommand command (getApiKey(), getSessionId());
        // When the service refuses, the session id and the user data stay as they are, no listener
        // is told, and logging out can be tried again.
        if (! command.call())
        {
            showBrowserWarning (formatString (TRANS ("Fotolia logout has failed with the following error code: {0}"),
                                              juce::String (command.getErrorCode())), getMainWindow(), "Quillmont");
            return;
        }
        setSessionId ({});
        // Clearing the id is enough to send the getters back to their defaults.
        userData.id = 0;
        broadcast (&FotoliaStockListener::stockLoggedOut, *this);
    }

    void FotoliaStock::setDataSource (int source)
    {
        // Set before the broadcast, so listeners that ask find the new source; the browser model,
        // if there is one, is switched before them too.
        dataSource = source;
        if (browserModel != nullptr)
            browserModel->useThumbnailsOf (source);
        broadcast (&FotoliaStockListener::stockDataSourceChanged, *this);
    }

    FotoliaLocalIndex& FotoliaStock::getLocalIndex()
    {
        // Made at the first call and kept, so that all callers share one index object and its
        // file.
        if (localIndex == nullptr)
            localIndex = std::make_unique<FotoliaLocalIndex> (platform::getUserDataFolder().getChildFile ("fotolia.idx"));
        return *localIndex;
    }

    void FotoliaStock::addToLocalIndex (SearchResultItem& item, const XImage* image)
    {
        getLocalIndex().addDownloadedImage (item, image);
    }

    //==============================================================================
    juce::String FotoliaStock::getDownloadFolder() const
    {
        // The settings create a missing folder as they answer; the fallback only names the default
        // path.
        if (auto* settings = FotoliaSettings::getInstance())
            return settings->getDownloadFolder();
        return getDefaultDownloadFolder();
    }

    juce::String FotoliaStock::getDefaultDownloadFolder()
    {
        return FotoliaSettings::getDefaultDownloadFolder();
    }

    namespace
    {
        void showSaveFailure (int code)
        {
            // Built once, so that the log and the box show the same text.
            const auto message = juce::String::formatted (TRANS ("Can't save Fotolia file. Error code: %d"), code);
            writeToLog (message);
            getDialogService().showMessageBox (juce::MessageBoxIconType::WarningIcon, "Quillmont", message,
                                               TRANS ("OK"), getMainWindow());
        }
    }

    bool FotoliaStock::saveStockImage (const XImage& image, SearchResultItem& item, juce::String& path)
    {
        const auto file = item.getDownloadFilePath();
        // Filled before the write, so the caller knows the intended path after a failure as well.
        path = file.getFullPathName();
        (void) file.getParentDirectory().createDirectory();
        const int code = saveImageFile (&image, path);
        if (code != 0)
        {
            showSaveFailure (code);
            return false;
        }
        return true;
    }

    // Writes the bytes as they are, where saveStockImage() encodes a decoded image. Here too
    // `path` is set on failure, and the purchase download relies on that to propose another place.
    bool FotoliaStock::saveStockImageBytes (const juce::MemoryBlock& bytes, SearchResultItem& item, juce::String& path)
    {
        const auto file = item.getDownloadFilePath();
        path = file.getFullPathName();
        (void) file.getParentDirectory().createDirectory();
        juce::String error;
        if (! SafeFileWriter::writeFile (file, bytes, &error))
        {
            writeToLog ("The stock image cannot be written: " + path + " (" + error + ")");
            // The writer reports text and not a number, so the box gets a fixed code and the real
            // reason goes to the log.
            showSaveFailure (1);
            return false;
        }
        return true;
    }

    bool FotoliaStock::saveDownloadedImage (SearchResultItem& item, juce::String& path, const XImage& image)
    {
        // Each step needs the one before: without the file no side-car is written, and without the
        // side-car nothing is indexed. A file already written stays when a later step fails. The
        // image is recorded as not purchased and not of the highest licence.
        if (! saveStockImage (image, item, path))
            return false;
        if (! saveStockImageInfo (item, false, item.getPurchasedLicenceName(), false, juce::Time::getCurrentTime()))
            return false;
        addToLocalIndex (item, &image);
        return true;
    }

    bool FotoliaStock::saveStockImageInfo (SearchResultItem& item, bool purchased, const juce::String& licenceName,
                                           bool isHighestLicence, juce::Time purchasingTime)
    {
        // The qualifier is needed: without it the name would find this member function, which
        // would call itself without end. The same holds for hasStockImageInfo() below.
        return fotolia::saveStockImageInfo (item, purchased, licenceName, isHighestLicence, purchasingTime);
    }

    bool FotoliaStock::hasStockImageInfo (const SearchResultItem& item)
    {
        return fotolia::hasStockImageInfo (item);
    }

    juce::ReferenceCountedObjectPtr<SearchResultItem> FotoliaStock::loadItemFromMetadata (int mediaId, const juce::String& folder)
    {
        SearchResultItem::Ptr item (new SearchResultItem (mediaId, -1));
        // The folder is set first because the side-car's path is asked of the item next. An
        // unreadable side-car gives null, and the error text is dropped.
        item->setLocalFolder (folder);
        juce::String error;
        auto root = StockFiles::readSideCar (item->getMetadataFilePathIfAny(), error);
        if (root == nullptr || ! item->readMetadata (*root))
            return nullptr;
        // The side-car names the media; the folder stays the one asked for.
        item->setLocalFolder (folder);
        return item;
    }

    std::unique_ptr<XImage> FotoliaStock::loadStockImage (const SearchResultItem& item)
    {
        // Null stands for both a file that is not there and one that cannot be decoded.
        const auto file = item.findDownloadedFile();
        if (! file.existsAsFile())
            return nullptr;
        std::unique_ptr<XImage> image;
        if (loadImageFile (file.getFullPathName(), image) != 0)
            return nullptr;
        return image;
    }

    juce::String FotoliaStock::getStockImageTitle (const juce::File& imageFile)
    {
        int mediaId = 0;
        juce::String licence;
        // The id in the file name leads to the side-car: for id 123 it is "123.fotoliainfo.xml" in
        // the metadata folder that belongs to the image's folder. Each failure gives an empty
        // title and no message.
        if (! parseStockFileName (imageFile, mediaId, licence))
            return {};
        const auto sideCar = StockFiles::getMetadataFolder (imageFile.getParentDirectory())
                                 .getChildFile (juce::String (mediaId) + ".fotoliainfo.xml");
        if (! sideCar.existsAsFile())
            return {};
        // `false` makes the keys case-sensitive, so only "title" in lower case is found; without
        // it the lookup gives an empty string.
        juce::StringPairArray properties (false);
        if (! readStockInfoProperties (sideCar, properties))
            return {};
        return properties["title"];
    }
}
