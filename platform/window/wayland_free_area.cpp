/*
 * Finds out how much room a Wayland compositor leaves for windows by creating a maximized toplevel
 * that never gets a buffer. The listeners write what the compositor sends into a Probe on the
 * stack of ask(), which drives them through blocking round trips. The registry must answer first,
 * because the surface is made from the globals it announces. The result is kept for the rest of
 * the run.
 */
#include "platform/window/wayland_free_area.h"

// Generated from wayland-protocols' xdg-shell.xml by wayland-scanner at build time.
#include <xdg-shell-client-protocol.h>

#include <wayland-client.h>

#include <QGuiApplication>

#include <algorithm>
#include <cstring>
#include <memory>

namespace tavo::window {
namespace {

// What the probe learns of the compositor, and the objects it needs for it.
struct Probe {
    wl_compositor* compositor = nullptr;
    xdg_wm_base* shell = nullptr;
    QSize bounds;    // configure_bounds, where sent
    QSize maximized; // the maximized toplevel's first configure
    // Set by the xdg_surface configure, which closes a configure sequence, so the toplevel's sizes
    // have already been stored by then.
    bool configured = false;
};

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
    auto& probe = *static_cast<Probe*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        probe.compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        // Version 4 is the first that sends bounds. The cap also keeps out events from newer
        // versions, such as the capabilities of version 5; an older compositor gets its own lower
        // version.
        probe.shell = static_cast<xdg_wm_base*>(wl_registry_bind(
            registry, name, &xdg_wm_base_interface, std::min<std::uint32_t>(version, 4)));
    }
}

void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistry{onGlobal, onGlobalRemove};

// A client that leaves pings unanswered may be treated as hung.
void onPing(void*, xdg_wm_base* shell, std::uint32_t serial) {
    xdg_wm_base_pong(shell, serial);
}

const xdg_wm_base_listener kShell{onPing};

void onSurfaceConfigure(void* data, xdg_surface*, std::uint32_t) {
    static_cast<Probe*>(data)->configured = true;
}

const xdg_surface_listener kSurface{onSurfaceConfigure};

void onToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                         wl_array*) {
    static_cast<Probe*>(data)->maximized = QSize(width, height);
}

void onClose(void*, xdg_toplevel*) {}

void onBounds(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height) {
    static_cast<Probe*>(data)->bounds = QSize(width, height);
}

void onCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener kToplevel{onToplevelConfigure, onClose, onBounds, onCapabilities};

template <typename T, void (*destroy)(T*)> struct Destroyer {
    void operator()(T* object) const {
        if (object) {
            destroy(object);
        }
    }
};
// Ties each Wayland object to its destroy function, so that every early return in ask() releases
// what exists so far, in reverse order of declaration and with the connection last.
template <typename T, void (*destroy)(T*)> using Owned = std::unique_ptr<T, Destroyer<T, destroy>>;

std::optional<QSize> ask() {
    Owned<wl_display, wl_display_disconnect> display(wl_display_connect(nullptr));
    if (!display) {
        return std::nullopt;
    }
    Probe probe;
    Owned<wl_registry, wl_registry_destroy> registry(wl_display_get_registry(display.get()));
    wl_registry_add_listener(registry.get(), &kRegistry, &probe);
    // When this returns, the globals have been announced and onGlobal has filled in the probe.
    wl_display_roundtrip(display.get());
    // Both are owned before the test, so that one found without the other is still released.
    Owned<wl_compositor, wl_compositor_destroy> compositor(probe.compositor);
    Owned<xdg_wm_base, xdg_wm_base_destroy> shell(probe.shell);
    if (!compositor || !shell) {
        return std::nullopt;
    }
    xdg_wm_base_add_listener(shell.get(), &kShell, &probe);
    Owned<wl_surface, wl_surface_destroy> surface(wl_compositor_create_surface(compositor.get()));
    Owned<xdg_surface, xdg_surface_destroy> shellSurface(
        xdg_wm_base_get_xdg_surface(shell.get(), surface.get()));
    xdg_surface_add_listener(shellSurface.get(), &kSurface, &probe);
    Owned<xdg_toplevel, xdg_toplevel_destroy> toplevel(
        xdg_surface_get_toplevel(shellSurface.get()));
    xdg_toplevel_add_listener(toplevel.get(), &kToplevel, &probe);
    xdg_toplevel_set_maximized(toplevel.get());
    // The first commit without a buffer asks for the first configure; nothing is shown.
    wl_surface_commit(surface.get());
    // A compositor answers the first commit with a configure: one round trip, a few at most.
    for (int trip = 0; trip < 4 && !probe.configured; ++trip) {
        // A negative result means the connection failed, so no configure can follow.
        if (wl_display_roundtrip(display.get()) < 0) {
            return std::nullopt;
        }
    }
    // xdg-shell wants the toplevel destroyed before its xdg_surface, and that before the
    // wl_surface. The reverse order of declaration would do the same, but here it happens before
    // the final round trip, which lets the compositor process the removal.
    toplevel.reset();
    shellSurface.reset();
    surface.reset();
    wl_display_roundtrip(display.get());
    // Bounds win over the maximized size. A size never sent is still QSize's default of -1 x -1
    // and fails the test just as 0 x 0 does: with no bounds and a maximized 1920 x 1040, the
    // latter is returned.
    for (const QSize& size : {probe.bounds, probe.maximized}) {
        if (size.width() > 0 && size.height() > 0) {
            return size;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QSize> waylandFreeSize() {
    // The static makes the blocking probe run on the first call only. An empty answer is kept too,
    // and panels changed later do not alter the size.
    static const std::optional<QSize> size =
        QGuiApplication::platformName() == QLatin1String("wayland") ? ask() : std::nullopt;
    return size;
}

} // namespace tavo::window
