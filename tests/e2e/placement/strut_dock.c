/* A panel for the tests: a dock window along one edge of the screen that reserves that edge
 * (_NET_WM_STRUT_PARTIAL), so that the window manager takes it out of the work area.
 *   strut_dock top|bottom|left|right THICKNESS
 * Prints "ready" once the window is mapped and stays until it is killed. */
#include <xcb/xcb.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t found = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return found;
}

int main(int argc, char** argv) {
    static const char* edges[] = {"left", "right", "top", "bottom"};
    int edge = -1;
    for (int i = 0; argc == 3 && i < 4; ++i) {
        if (strcmp(argv[1], edges[i]) == 0) {
            edge = i;
        }
    }
    const int thickness = argc == 3 ? atoi(argv[2]) : 0;
    if (edge < 0 || thickness <= 0) {
        fprintf(stderr, "usage: strut_dock top|bottom|left|right THICKNESS\n");
        return 64;
    }
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "strut_dock: no X display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const int w = screen->width_in_pixels, h = screen->height_in_pixels;
    int x = 0, y = 0, width = w, height = h;
    /* left, right, top, bottom, then the start and end of each along its edge */
    uint32_t strut[12] = {0};
    strut[edge] = (uint32_t)thickness;
    if (edge < 2) {
        width = thickness;
        x = edge == 1 ? w - thickness : 0;
        strut[4 + 2 * edge + 1] = (uint32_t)h - 1;
    } else {
        height = thickness;
        y = edge == 3 ? h - thickness : 0;
        strut[4 + 2 * edge + 1] = (uint32_t)w - 1;
    }
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {0x404040, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, (int16_t)x, (int16_t)y,
                      (uint16_t)width, (uint16_t)height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const xcb_atom_t dock = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &dock);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_STRUT_PARTIAL"),
                        XCB_ATOM_CARDINAL, 32, 12, strut);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_STRUT"),
                        XCB_ATOM_CARDINAL, 32, 4, strut);
    xcb_map_window(c, window);
    xcb_flush(c);
    xcb_generic_event_t* event;
    while ((event = xcb_wait_for_event(c)) != NULL) {
        const int type = event->response_type & 0x7F;
        free(event);
        if (type == XCB_MAP_NOTIFY) {
            printf("ready\n");
            fflush(stdout);
        }
    }
    xcb_disconnect(c);
    return 0;
}
