// The C interface's tracked windows (capi/layoutkeep.h).
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "capi/call_guard.h"
#include "capi/layout_handle.h"
#include "capi/layoutkeep.h"
#include "capi/tracked_window.h"

using namespace Lkp::capi;

namespace {

// Implements the C calls that start, save, query and stop the tracking of a window in a layout.
// Each entry point runs its body inside Call, checks its arguments with the Need helpers and
// refuses through Fail. The two tracking calls build a TrackedWindow, start it, pass it to the
// layout with Adopt and only then enter it in the HandleTable, so a refused request reaches
// neither. The per-thread token tlsWaiting outlives a call and blocks a second next-window request
// while the first still has no window.
constexpr std::uint32_t kTrackFlags =
    LKP_TRACK_POSITION_ONLY | LKP_TRACK_TITLE | LKP_TRACK_MONITOR_AWARE | LKP_TRACK_UPDATE_DEFAULT;

// Lower-case hex without padding: a handle of value 255 reads "0xff".
std::string HandleText(HWND hWnd) {
    std::ostringstream text;
    text << "0x" << std::hex << reinterpret_cast<std::uintptr_t>(hWnd);
    return text.str();
}

// Null options mean no flags and no default id. The returned struct is a copy, so the caller's is
// never changed.
lkp_track_options NeedOptions(const lkp_track_options* options) {
    lkp_track_options out{sizeof(lkp_track_options), 0, LKP_NO_ID};
    if (options != nullptr) {
        out = NeedSized(options, "options");
        NeedFlags(out.flags, kTrackFlags, "options->flags");
        // A default id without the flag is accepted; only the flag without an id is refused.
        if ((out.flags & LKP_TRACK_UPDATE_DEFAULT) != 0 && out.default_id == LKP_NO_ID) {
            Fail(LKP_ERR_RANGE, "LKP_TRACK_UPDATE_DEFAULT without a default id");
        }
    }
    return out;
}

// The id, not tracked by the layout yet.
LONG NeedUntrackedId(const Layout& layout, int32_t id) {
    if (id == LKP_NO_ID) {
        Fail(LKP_ERR_RANGE, "-1 is no window id");
    }
    if (const TrackedWindow* pOther = layout.FindTracked(static_cast<LONG>(id))) {
        Fail(LKP_ERR_TRACKED, "window id " + std::to_string(id) + " is tracked already" +
                                  (pOther->Handle() == nullptr ? " (waiting to be created)" : ""));
    }
    return static_cast<LONG>(id);
}

// The request that waits for this thread's next window, of any layout: only
// one may, or a second layout's request would lose the window to the first.
thread_local std::uintptr_t tlsWaiting = 0;

void NeedNoneWaiting() {
    // A nonzero token may be out of date. It blocks only while Lookup still finds its window and
    // that window has no handle; otherwise it is cleared below and the new request may go on.
    if (tlsWaiting == 0) return;
    const auto* pWaiting = Lookup<TrackedWindow>(reinterpret_cast<lkp_window*>(tlsWaiting));
    if (pWaiting != nullptr && pWaiting->Handle() == nullptr) {
        Fail(LKP_ERR_TRACKED, "a request for this thread's next window is waiting (window id " +
                                  std::to_string(pWaiting->Id()) + ")");
    }
    tlsWaiting = 0;
}

}  // namespace

extern "C" {

lkp_status lkp_track_next_window(lkp_layout* layout, int32_t id, const lkp_track_options* options,
                                 lkp_window** window) {
    return Call("lkp_track_next_window", [&] {
        // Cleared before any check, so a refused call leaves null in the caller's variable.
        if (window != nullptr) *window = nullptr;
        Layout& l = NeedLayout(layout);
        const lkp_track_options opts = NeedOptions(options);
        const LONG lId = NeedUntrackedId(l, id);
        NeedNoneWaiting();
        auto pTracked = std::make_unique<TrackedWindow>(l, lId, opts);
        // The object is still owned by pTracked here, so a refusal destroys it and the layout
        // never holds it.
        if (!pTracked->WaitForNextWindow()) {
            Fail(LKP_ERR_TRACKED, "the layout has a request waiting on this thread already");
        }
        TrackedWindow& tracked = l.Adopt(std::move(pTracked));
        HandleTable::Instance().Add(&tracked);
        tlsWaiting = tracked.Token();
        if (window != nullptr) *window = AsHandle<lkp_window>(tracked);
        return LKP_OK;
    });
}

lkp_status lkp_track_window(lkp_layout* layout, lkp_hwnd hwnd, int32_t id,
                            const lkp_track_options* options, lkp_window** window) {
    return Call("lkp_track_window", [&] {
        if (window != nullptr) *window = nullptr;
        Layout& l = NeedLayout(layout);
        const lkp_track_options opts = NeedOptions(options);
        // Tested ahead of the window, so an id of -1 is reported as such even when hwnd is null
        // too. Whether the id is taken is asked only after the window checks.
        if (id == LKP_NO_ID) {
            Fail(LKP_ERR_RANGE, "-1 is no window id");
        }
        const HWND hWnd = hwnd;
        if (hWnd == nullptr) {
            Fail(LKP_ERR_NULL, "hwnd is null");
        }
        if (IsWindow(hWnd) == FALSE) {
            Fail(LKP_ERR_NOT_WINDOW, HandleText(hWnd) + " is not a window");
        }
        if (GetWindowThreadProcessId(hWnd, nullptr) != l.Thread()) {
            Fail(LKP_ERR_THREAD,
                 "window " + HandleText(hWnd) + " belongs to another thread than the layout");
        }
        // Tracking the same window twice under one id is therefore reported as a tracked window,
        // not as a tracked id.
        if (const TrackedWindow* pOther = l.FindTracked(hWnd)) {
            Fail(LKP_ERR_TRACKED, "window " + HandleText(hWnd) + " is tracked already, as id " +
                                      std::to_string(pOther->Id()));
        }
        const LONG lId = NeedUntrackedId(l, id);
        auto pTracked = std::make_unique<TrackedWindow>(l, lId, opts);
        if (!pTracked->TrackExisting(hWnd)) {
            Fail(LKP_ERR_TRACKED,
                 "window " + HandleText(hWnd) + " is tracked already (by another layout or CWnd)");
        }
        TrackedWindow& tracked = l.Adopt(std::move(pTracked));
        HandleTable::Instance().Add(&tracked);
        if (window != nullptr) *window = AsHandle<lkp_window>(tracked);
        return LKP_OK;
    });
}

lkp_status lkp_window_save(lkp_window* window) {
    return Call("lkp_window_save", [&] {
        TrackedWindow& tracked = NeedWindow(window);
        if (tracked.Handle() == nullptr) {
            Fail(LKP_ERR_NOT_WINDOW, "the window is not created yet");
        }
        tracked.Save();
        return LKP_OK;
    });
}

lkp_status lkp_window_handle(lkp_window* window, lkp_hwnd* hwnd) {
    return Call("lkp_window_handle", [&] {
        HWND& out = Need(hwnd, "hwnd");
        // A bad window handle leaves null here; a window still waiting to be created gives null
        // with LKP_OK.
        out = nullptr;
        out = NeedWindow(window).Handle();
        return LKP_OK;
    });
}

lkp_status lkp_window_stop(lkp_window* window, uint32_t flags) {
    return Call("lkp_window_stop", [&] {
        TrackedWindow& tracked = NeedWindow(window);
        NeedFlags(flags, LKP_STOP_DISCARD, "flags");
        // Without LKP_STOP_DISCARD the argument is true. Stop must precede Drop, which ends the
        // layout's hold on the object, so tracked is not used after it.
        tracked.Stop((flags & LKP_STOP_DISCARD) == 0);
        tracked.GetLayout().Drop(&tracked);
        return LKP_OK;
    });
}

}  // extern "C"
