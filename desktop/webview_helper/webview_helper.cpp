// tavitvelora-webview: one web page in a borderless window of its own, for the app's embedded web view on the
// desktop. The app starts it when a web view opens and talks to it over standard input and output, one line per
// message; the end of standard input (the app closed the view, or ended) ends it.
//
// Keeping the browser engine in a process of its own keeps its main loop away from the app's frame loop, and a
// page that hangs or crashes takes only this process down: the app sees its end and reports a failed load.
//
//   tavitvelora-webview [--parent XID]       XID: the app's window, which this window stays in front of
//
// From the app:                                    To the app:
//   load URL                                         ready                 the window and the engine are up
//   place X Y W H ZOOM   screen pixels, page zoom    navigate ID URL       may the page go to URL? (it waits)
//   show | hide                                      finish URL            the page has loaded
//   answer ID allow|refuse                           fail URL              the page could not be loaded
//
// Implemented features:
//  [X] Every navigation the page or a load asks for (its own frame or a new window) waits for the app's answer;
//      new windows are never opened, whatever the answer
//  [X] Loads that finish and loads that fail (a load stopped by a refused navigation is neither, unless what the
//      app refused was the load's own redirect)
//  [X] Placement, zoom, show and hide as the app says; no window decoration, no taskbar entry, never takes the
//      keyboard from the app's window
//  [X] Software drawing only, so that it works on displays without GL (Xvfb)
//  [ ] Downloads, authentication dialogs, file choosers: refused by the engine's defaults or never offered
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

struct Helper {
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    GIOChannel* input = nullptr;
    std::map<unsigned long long, WebKitPolicyDecision*> asked; // decisions waiting for the app, by request id
    unsigned long long nextRequest = 1;
    bool loadFailed = false;
    // Requests that are redirects of a load under way, by id; and whether the app refused one since the load
    // began (the load then ends as failed: the page it was going to cannot be shown).
    std::map<unsigned long long, bool> redirects;
    bool refusedRedirect = false;
    unsigned long parent = 0;
};

// One line to the app. Addresses never hold a line break (the engine escapes them), but a line break here
// would start a message of the page's choosing, so any is replaced.
void send(const std::string& kind, const std::string& text = {}) {
    std::string line = kind;
    if (!text.empty()) {
        line += ' ';
        for (const char c : text) {
            line += (c == '\n' || c == '\r') ? ' ' : c;
        }
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
    auto* helper = static_cast<Helper*>(data);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE; // responses: the engine's default
    }
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const unsigned long long id = helper->nextRequest++;
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // The app hears of the link (it may hand it to the browser), but no window of the page's is ever made.
        webkit_policy_decision_ignore(decision);
        helper->asked[id] = nullptr;
    } else {
        g_object_ref(decision);
        helper->asked[id] = decision;
        helper->redirects[id] = webkit_navigation_action_is_redirect(action);
    }
    send("navigate", std::to_string(id) + " " + (uri ? uri : ""));
    return TRUE;
}

void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* helper = static_cast<Helper*>(data);
    if (event == WEBKIT_LOAD_STARTED) {
        helper->loadFailed = false;
        helper->refusedRedirect = false;
    } else if (event == WEBKIT_LOAD_FINISHED && !helper->loadFailed) {
        const char* uri = webkit_web_view_get_uri(view);
        send("finish", uri ? uri : "");
    }
}

gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
    auto* helper = static_cast<Helper*>(data);
    helper->loadFailed = true;
    // A load stopped because the app refused a navigation, or replaced by another, is not a failure of the page;
    // one whose redirect the app refused is: the page it was sent to will never show.
    const bool stopped =
        g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) &&
         !helper->refusedRedirect);
    if (!stopped) {
        std::fprintf(stderr, "tavitvelora-webview: cannot load %s: %s\n", uri ? uri : "", error ? error->message : "");
        send("fail", uri ? uri : "");
    }
    return FALSE;
}

void keepInFrontOfParent(Helper& helper) {
    if (!helper.parent) {
        return;
    }
    GdkDisplay* display = gdk_display_get_default();
    if (!GDK_IS_X11_DISPLAY(display)) {
        return;
    }
    GdkWindow* parent = gdk_x11_window_foreign_new_for_display(display, helper.parent);
    GdkWindow* own = gtk_widget_get_window(helper.window);
    if (parent && own) {
        gdk_window_set_transient_for(own, parent);
    }
}

void handleLine(Helper& helper, const std::string& line) {
    const auto space = line.find(' ');
    const std::string command = line.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
    if (command == "load") {
        webkit_web_view_load_uri(helper.view, rest.c_str());
    } else if (command == "place") {
        int x = 0, y = 0, w = 0, h = 0;
        double zoom = 1;
        if (std::sscanf(rest.c_str(), "%d %d %d %d %lf", &x, &y, &w, &h, &zoom) == 5 && w > 0 && h > 0 && zoom > 0.05 &&
            zoom < 20) {
            gtk_window_move(GTK_WINDOW(helper.window), x, y);
            gtk_window_resize(GTK_WINDOW(helper.window), w, h);
            webkit_web_view_set_zoom_level(helper.view, zoom);
        } else {
            std::fprintf(stderr, "tavitvelora-webview: bad placement \"%s\"\n", rest.c_str());
        }
    } else if (command == "show") {
        gtk_widget_show_all(helper.window);
        keepInFrontOfParent(helper);
    } else if (command == "hide") {
        gtk_widget_hide(helper.window);
    } else if (command == "answer") {
        unsigned long long id = 0;
        char verdict[16] = {};
        if (std::sscanf(rest.c_str(), "%llu %15s", &id, verdict) != 2) {
            std::fprintf(stderr, "tavitvelora-webview: bad answer \"%s\"\n", rest.c_str());
            return;
        }
        const auto it = helper.asked.find(id);
        if (it == helper.asked.end()) {
            std::fprintf(stderr, "tavitvelora-webview: answer to unknown request %llu\n", id);
            return;
        }
        if (WebKitPolicyDecision* decision = it->second) {
            if (std::strcmp(verdict, "allow") == 0) {
                webkit_policy_decision_use(decision);
            } else {
                helper.refusedRedirect = helper.refusedRedirect || helper.redirects[id];
                webkit_policy_decision_ignore(decision);
            }
            g_object_unref(decision);
        }
        helper.asked.erase(it);
        helper.redirects.erase(id);
    } else {
        std::fprintf(stderr, "tavitvelora-webview: unknown command \"%s\"\n", command.c_str());
    }
}

gboolean onInput(GIOChannel* channel, GIOCondition condition, gpointer data) {
    auto* helper = static_cast<Helper*>(data);
    if (condition & (G_IO_IN | G_IO_PRI)) {
        gchar* text = nullptr;
        gsize length = 0;
        const GIOStatus status = g_io_channel_read_line(channel, &text, &length, nullptr, nullptr);
        if (status == G_IO_STATUS_NORMAL && text) {
            std::string line(text, length);
            g_free(text);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
                line.pop_back();
            }
            handleLine(*helper, line);
            return TRUE;
        }
        g_free(text);
        if (status == G_IO_STATUS_AGAIN) {
            return TRUE;
        }
    }
    // The app is gone or closed the view.
    gtk_main_quit();
    return FALSE;
}

} // namespace

int main(int argc, char** argv) {
    Helper helper;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--parent") == 0 && i + 1 < argc) {
            helper.parent = std::strtoul(argv[++i], nullptr, 10);
        }
    }
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "tavitvelora-webview: no display\n");
        return 3;
    }
    helper.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(helper.window), FALSE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(helper.window), TRUE);
    gtk_window_set_skip_pager_hint(GTK_WINDOW(helper.window), TRUE);
    gtk_window_set_title(GTK_WINDOW(helper.window), "Tavit Velora catalogue");
    // The keyboard stays with the app's window, so that its Back key (Escape) still closes the page; the page is
    // used by pointer and touch only.
    gtk_window_set_accept_focus(GTK_WINDOW(helper.window), FALSE);
    gtk_window_set_focus_on_map(GTK_WINDOW(helper.window), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(helper.window), 640, 480);

    helper.view = WEBKIT_WEB_VIEW(webkit_web_view_new());
    WebKitSettings* settings = webkit_web_view_get_settings(helper.view);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    gtk_container_add(GTK_CONTAINER(helper.window), GTK_WIDGET(helper.view));
    g_signal_connect(helper.view, "decide-policy", G_CALLBACK(onDecidePolicy), &helper);
    g_signal_connect(helper.view, "load-changed", G_CALLBACK(onLoadChanged), &helper);
    g_signal_connect(helper.view, "load-failed", G_CALLBACK(onLoadFailed), &helper);
    // Realised (but not shown) now, so that placement and loading work before the first show.
    gtk_widget_realize(helper.window);

    helper.input = g_io_channel_unix_new(0);
    g_io_channel_set_encoding(helper.input, nullptr, nullptr); // addresses are bytes, whatever they hold
    g_io_add_watch(helper.input, GIOCondition(G_IO_IN | G_IO_PRI | G_IO_HUP | G_IO_ERR), onInput, &helper);
    send("ready");
    gtk_main();

    for (auto& [id, decision] : helper.asked) {
        if (decision) {
            webkit_policy_decision_ignore(decision);
            g_object_unref(decision);
        }
    }
    g_io_channel_unref(helper.input);
    gtk_widget_destroy(helper.window);
    return 0;
}
