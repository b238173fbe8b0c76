/*
 * Offers a set of clipboard forms to other X11 programs by owning the CLIPBOARD selection and
 * sending the data when asked. An offer opens its own display connection and invisible window,
 * claims the selection, then serves requests on its own thread until it is stopped or another
 * program takes the selection. At most one offer is current, guarded by a lock, and replacing or
 * withdrawing it joins its thread before the connection closes.
 */
#include "platform/ClipboardOffer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <atomic>
#include <memory>
#include <mutex>
#include <poll.h>
#include <thread>

namespace quill::platform
{
    namespace
    {
        class Offer
        {
        public:
            explicit Offer (std::vector<ClipboardForm> f) : forms (std::move (f)) {}

            ~Offer()
            {
                // The thread uses the display, so it must be joined before the window and
                // connection go. The checks let this run after a start that failed partway.
                stop = true;
                if (thread.joinable())
                    thread.join();
                if (display != nullptr)
                {
                    if (window != 0)
                        XDestroyWindow (display, window);
                    XCloseDisplay (display);
                }
            }

            bool start()
            {
                display = XOpenDisplay (nullptr);
                if (display == nullptr)
                    return false;
                clipboard = XInternAtom (display, "CLIPBOARD", False);
                targets = XInternAtom (display, "TARGETS", False);
                for (auto& f : forms)
                    atoms.push_back (XInternAtom (display, f.target.c_str(), False));
                // A UTF8_STRING form is also offered under three other text names, which refer to
                // the same bytes by index.
                for (size_t i = 0; i < forms.size(); ++i)
                    if (forms[i].target == "UTF8_STRING")
                        for (const char* alias : { "STRING", "TEXT", "text/plain;charset=utf-8" })
                            aliases.push_back ({ XInternAtom (display, alias, False), i });
                // The extended limit is 0 when the server lacks big requests, so the basic one is
                // used then. Both count units of 4 bytes: 65535 units give 262140 bytes, less 1024
                // kept for the request itself, so 261116.
                const long maxUnits = XExtendedMaxRequestSize (display) > 0 ? XExtendedMaxRequestSize (display)
                                                                            : XMaxRequestSize (display);
                maxBytes = (size_t) maxUnits * 4 - 1024;

                window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
                XSetSelectionOwner (display, clipboard, window, CurrentTime);
                // Setting the owner reports no failure of its own, so asking who owns the
                // selection now is how a lost claim is found.
                if (XGetSelectionOwner (display, clipboard) != window)
                    return false;
                XFlush (display);
                // Started last: from here on the thread alone uses the connection until the
                // destructor has joined it.
                thread = std::thread ([this] { run(); });
                return true;
            }

        private:
            const ClipboardForm* formFor (Atom target) const
            {
                // atoms runs parallel to forms, so an index found in one is valid in the other.
                // Exact names are tried before aliases.
                for (size_t i = 0; i < atoms.size(); ++i)
                    if (atoms[i] == target)
                        return &forms[i];
                for (auto& [atom, index] : aliases)
                    if (atom == target)
                        return &forms[index];
                return nullptr;
            }

            void answer (const XSelectionRequestEvent& request)
            {
                XEvent reply {};
                reply.xselection.type = SelectionNotify;
                reply.xselection.display = request.display;
                reply.xselection.requestor = request.requestor;
                reply.xselection.selection = request.selection;
                reply.xselection.target = request.target;
                reply.xselection.time = request.time;
                // Older requestors may name no property; the convention is then to use the target
                // as the property name.
                const Atom property = request.property != None ? request.property : request.target;
                // None tells the requestor it was refused. It is replaced only after data has been
                // stored, so an unknown target or a form over maxBytes is refused.
                reply.xselection.property = None;

                if (request.target == targets)
                {
                    // Forms over maxBytes are left out of the list, matching the refusal below, so
                    // nothing is advertised that would then be denied.
                    std::vector<Atom> list { targets };
                    for (size_t i = 0; i < atoms.size(); ++i)
                        if (forms[i].bytes.size() <= maxBytes)
                            list.push_back (atoms[i]);
                    for (auto& [atom, index] : aliases)
                        if (forms[index].bytes.size() <= maxBytes)
                            list.push_back (atom);
                    // Xlib takes format 32 data as an array of longs, which is the size of Atom,
                    // so the list can be passed as it is.
                    XChangeProperty (display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                     reinterpret_cast<const unsigned char*> (list.data()), (int) list.size());
                    reply.xselection.property = property;
                }
                else if (auto* form = formFor (request.target); form != nullptr && form->bytes.size() <= maxBytes)
                {
                    const Atom type = request.target == XInternAtom (display, "STRING", False) ? XA_STRING : request.target;
                    XChangeProperty (display, request.requestor, property, type, 8, PropModeReplace,
                                     reinterpret_cast<const unsigned char*> (form->bytes.data()), (int) form->bytes.size());
                    reply.xselection.property = property;
                }
                // The reply is sent for refusals too, since the requestor waits for it. It follows
                // the property change, so the data is there when the event arrives.
                XSendEvent (display, request.requestor, False, NoEventMask, &reply);
                XFlush (display);
            }

            void run()
            {
                pollfd fd { ConnectionNumber (display), POLLIN, 0 };
                while (! stop && owner)
                {
                    // Xlib may already have read events into its own queue, where poll on the
                    // socket cannot see them, so the queue is emptied before each wait.
                    while (XPending (display) > 0)
                    {
                        XEvent event;
                        XNextEvent (display, &event);
                        if (event.type == SelectionRequest)
                            answer (event.xselectionrequest);
                        else if (event.type == SelectionClear)
                            owner = false;   // another program copied: this offer is over
                    }
                    // The 50 ms limit bounds how long a stop request goes unnoticed while no
                    // events arrive.
                    if (owner && ! stop)
                        poll (&fd, 1, 50);
                }
            }

            std::vector<ClipboardForm> forms;
            std::vector<Atom> atoms;
            std::vector<std::pair<Atom, size_t>> aliases;
            Display* display = nullptr;
            Window window = 0;
            Atom clipboard = 0, targets = 0;
            size_t maxBytes = 0;
            std::atomic<bool> stop { false }, owner { true };
            std::thread thread;
        };

        std::mutex offerLock;
        std::unique_ptr<Offer>& current()
        {
            static std::unique_ptr<Offer> offer;
            return offer;
        }
    }

    bool offerClipboard (std::vector<ClipboardForm> forms)
    {
        const std::lock_guard<std::mutex> hold (offerLock);
        // The old offer is taken down before the new one starts, so a failed start leaves no offer
        // at all.
        current().reset();
        auto offer = std::make_unique<Offer> (std::move (forms));
        // On failure the local offer is destroyed on return, closing whatever start had opened.
        if (! offer->start())
            return false;
        current() = std::move (offer);
        return true;
    }

    void withdrawClipboardOffer()
    {
        const std::lock_guard<std::mutex> hold (offerLock);
        current().reset();
    }
}
