// A window manager of the tests' own, for the ways a real one can fail the
// game: it maps, places and focuses windows as asked, with no frames, and
// says it does full screen; what it does with a full-screen request is the
// test's choice:
//   fakewm            answers each at once
//   fakewm never      never answers one
//   fakewm after MS   answers each MS milliseconds later
// While an answer waits it asks the X server a question every 10 ms, and
// tells on standard output how long the longest took: the game may hold the
// server for a round trip, not while a window manager makes up its mind.
#include <xcb/xcb.h>

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

// Runs as the display's window manager: it takes over the root window, announces the full-screen
// support it offers, then loops over X events, due answers and a timed probe of the server. A
// client message asking for full screen is not acted on where it is read; it is queued, and the
// main loop carries it out once its due time has come. The window table remembers which windows
// are full screen and the geometry to give them back. Everything runs on one thread and one
// connection, which must be open, with the atoms interned, before the handlers run.
enum { MaxWindows = 64, MaxPending = 256 };

static xcb_connection_t *c;
static xcb_screen_t *screen;
static xcb_atom_t netWmState, netFullScreen, netActive, netSupported, netCheck, netName, utf8;

// A window of 0 marks a free slot. The position and size are those from before full screen, so
// they mean something only while full is set.
struct Managed {
    xcb_window_t window;
    int full;
    int16_t x, y;
    uint16_t width, height;
};
static struct Managed managed[MaxWindows];

// Both times are in nowMs milliseconds: asked is when the request was read, due is asked plus the
// delay.
struct Pending {
    xcb_window_t window;
    int full;
    long long due, asked;
};
static struct Pending pending[MaxPending];
static int pendingCount;

// The monotonic clock keeps delays right when the wall clock is set. 2 s and 345678901 ns give
// 2345.
static long long nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

// Creates the atom if the server lacks it, at the cost of one round trip; a failed reply gives
// XCB_ATOM_NONE.
static xcb_atom_t atom(const char *name)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, strlen(name), name), NULL);
    xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

// Looks through the whole table before using the first free slot, so a known window never gets a
// second entry. Returns NULL when the window is unknown and make is 0, or the table is full.
static struct Managed *find(xcb_window_t w, int make)
{
    Managed *freeSlot = NULL;
    for (int i = 0; i < MaxWindows; ++i) {
        if (managed[i].window == w)
            return &managed[i];
        if (!managed[i].window && !freeSlot)
            freeSlot = &managed[i];
    }
    if (make && freeSlot) {
        // A slot may be left over from a destroyed window; clearing it makes the new one start as
        // windowed.
        memset(freeSlot, 0, sizeof *freeSlot);
        freeSlot->window = w;
        return freeSlot;
    }
    return NULL;
}

static void answer(xcb_window_t w, int full)
{
    struct Managed *m = find(w, 1);
    if (!m || m->full == full)
        return;
    if (full) {
        // Must be read before the resize below, or the old place would be lost. No reply means the
        // window is gone, and its state stays as it was.
        xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), NULL);
        if (!g)
            return;
        m->x = g->x, m->y = g->y, m->width = g->width, m->height = g->height;
        free(g);
        const uint32_t v[] = {0, 0, screen->width_in_pixels, screen->height_in_pixels, 0};
        xcb_configure_window(c, w,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                                 | XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_BORDER_WIDTH,
                             v);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netWmState, XCB_ATOM_ATOM, 32, 1, &netFullScreen);
    } else {
        const uint32_t v[] = {(uint32_t)m->x, (uint32_t)m->y, m->width, m->height};
        xcb_configure_window(c, w,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                                 | XCB_CONFIG_WINDOW_HEIGHT,
                             v);
        // An empty list of states tells the client that it is windowed again.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netWmState, XCB_ATOM_ATOM, 32, 0, NULL);
    }
    m->full = full;
}

// The redirect on the root holds back a client's own move or resize until it is made here. X wants
// the values packed in the order of the mask bits: a request for y and height alone puts y in v[0]
// and height in v[1]. Stacking and sibling bits are dropped.
static void configureRequest(const xcb_configure_request_event_t *e)
{
    uint32_t v[7];
    int n = 0;
    const uint16_t mask = e->value_mask
                          & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                             | XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_BORDER_WIDTH);
    if (mask & XCB_CONFIG_WINDOW_X)
        v[n++] = (uint32_t)e->x;
    if (mask & XCB_CONFIG_WINDOW_Y)
        v[n++] = (uint32_t)e->y;
    if (mask & XCB_CONFIG_WINDOW_WIDTH)
        v[n++] = e->width;
    if (mask & XCB_CONFIG_WINDOW_HEIGHT)
        v[n++] = e->height;
    if (mask & XCB_CONFIG_WINDOW_BORDER_WIDTH)
        v[n++] = e->border_width;
    xcb_configure_window(c, e->window, mask, v);
}

// The window must already be mapped, since X refuses focus to one that is not viewable.
static void activate(xcb_window_t w)
{
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, w, XCB_CURRENT_TIME);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, netActive, XCB_ATOM_WINDOW, 32, 1, &w);
}

static void clientMessage(const xcb_client_message_event_t *e, int mode, long long delay)
{
    if (e->type == netActive) {
        activate(e->window);
        return;
    }
    if (e->type != netWmState || e->format != 32)
        return;
    const uint32_t *d = e->data.data32;
    // One message can change two states, so full screen may stand in either place.
    if (d[1] != netFullScreen && d[2] != netFullScreen)
        return;
    const struct Managed *m = find(e->window, 1);
    // The first word is 0 to remove, 1 to add, 2 to toggle. A toggle on a window now full gives 0.
    const int full = d[0] == 2 ? !(m && m->full) : d[0] == 1;
    if (mode == 'n' || pendingCount == MaxPending)
        return;
    const long long now = nowMs();
    pending[pendingCount++] = Pending{e->window, full, now + delay, now};
}

int main(int argc, char **argv)
{
    // "after" without a number falls through to answering at once.
    const int mode = argc > 1 && !strcmp(argv[1], "never") ? 'n' : argc > 2 && !strcmp(argv[1], "after") ? 'a' : 'i';
    const long long delay = mode == 'a' ? atoll(argv[2]) : 0;
    // Line buffering lets a test reading through a pipe see each answer as it is printed.
    setvbuf(stdout, NULL, _IOLBF, 0);
    c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "fakewm: no X server\n");
        return 1;
    }
    screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // X lets only one client redirect the root's children, so an error here means that another
    // holds the place.
    if (xcb_request_check(c, xcb_change_window_attributes_checked(c, screen->root, XCB_CW_EVENT_MASK, &events))) {
        fprintf(stderr, "fakewm: another window manager runs\n");
        return 1;
    }
    netWmState = atom("_NET_WM_STATE");
    netFullScreen = atom("_NET_WM_STATE_FULLSCREEN");
    netActive = atom("_NET_ACTIVE_WINDOW");
    netSupported = atom("_NET_SUPPORTED");
    netCheck = atom("_NET_SUPPORTING_WM_CHECK");
    netName = atom("_NET_WM_NAME");
    utf8 = atom("UTF8_STRING");
    const xcb_window_t check = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, check, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, NULL);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, check, netName, utf8, 8, 6, "fakewm");
    // The window names itself, and the root names it too below; clients compare the two to tell a
    // running window manager from a stale property.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, check, netCheck, XCB_ATOM_WINDOW, 32, 1, &check);
    const xcb_atom_t supported[] = {netWmState, netFullScreen, netActive, netCheck};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, netSupported, XCB_ATOM_ATOM, 32, 4, supported);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, netCheck, XCB_ATOM_WINDOW, 32, 1, &check);
    xcb_flush(c);

    long long longest = 0;
    pollfd fd = {xcb_get_file_descriptor(c), POLLIN, 0};
    for (;;) {
        xcb_generic_event_t *e;
        while ((e = xcb_poll_for_event(c))) {
            // The top bit marks events sent by another client, as full-screen requests are;
            // without the mask they would match no case.
            switch (e->response_type & ~0x80) {
            case XCB_MAP_REQUEST: {
                const xcb_window_t w = (reinterpret_cast<xcb_map_request_event_t *>(e))->window;
                xcb_map_window(c, w);
                find(w, 1);
                activate(w);
                break;
            }
            case XCB_CONFIGURE_REQUEST:
                configureRequest(reinterpret_cast<xcb_configure_request_event_t *>(e));
                break;
            case XCB_CLIENT_MESSAGE:
                clientMessage(reinterpret_cast<xcb_client_message_event_t *>(e), mode, delay);
                break;
            case XCB_DESTROY_NOTIFY: {
                struct Managed *m = find((reinterpret_cast<xcb_destroy_notify_event_t *>(e))->window, 0);
                if (m)
                    m->window = XCB_WINDOW_NONE;
                break;
            }
            }
            free(e);
        }
        if (xcb_connection_has_error(c))
            return 0;
        const long long now = nowMs();
        // Closes the gaps in place, keeping the order: with three waiting and only the middle one
        // due, the third moves to index 1 and kept ends at 2.
        int kept = 0;
        for (int i = 0; i < pendingCount; ++i) {
            if (pending[i].due <= now) {
                answer(pending[i].window, pending[i].full);
                printf("answered 0x%x %s after %lld ms; the longest round trip meanwhile %lld ms\n",
                       pending[i].window, pending[i].full ? "full" : "windowed", now - pending[i].asked, longest);
            } else {
                pending[kept++] = pending[i];
            }
        }
        pendingCount = kept;
        // Requests that overlap share one maximum, which starts afresh only when none waits.
        if (!pendingCount)
            longest = 0;
        xcb_flush(c);
        if (pendingCount) {
            // Another client's question, timed: held up only while the game
            // holds the server.
            const long long asked = nowMs();
            free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
            const long long took = nowMs() - asked;
            if (took > longest)
                longest = took;
        }
        // While an answer waits, wakes at least every 10 ms to check due times and probe again;
        // otherwise sleeps until the server sends something.
        poll(&fd, 1, pendingCount ? 10 : -1);
    }
}
