/* A stand-in for libXinerama.so.1 that gives Wine several monitors on one
 * X screen. scripts/wine-env builds it and puts its folder first on the
 * LD_LIBRARY_PATH of the Wine server and every Wine program; Wine's X11
 * driver, told not to use XRandR (UseXRandR = N in the prefix), then takes
 * its monitors from here.
 *
 *   LKP_XINERAMA_HEADS="1920x1080+1280+0,1280x1024+0+0" wine64 program.exe
 *
 * LKP_XINERAMA_HEADS lists the heads as X geometries in root-window
 * coordinates, separated by commas; Wine makes the first one its primary
 * monitor and puts that one's corner at (0, 0). Without the variable, or
 * with a head that does not parse, the extension is reported missing and
 * Wine shows the whole X screen as one monitor.
 *
 * Only what Wine and Xlib clients ask is provided; nothing is sent to the
 * X server. The screen list is allocated with malloc, as XFree (free) expects.
 */
#include <stdlib.h>

typedef int Bool;
typedef int Status;
typedef struct _XDisplay Display;

/* The layout of <X11/extensions/Xinerama.h>. */
typedef struct {
    int screen_number;
    short x_org;
    short y_org;
    short width;
    short height;
} XineramaScreenInfo;

enum { kMaxHeads = 16 };

/* Parses "WxH+X+Y" at *p; moves *p past it. 0 when it does not parse. */
static int parse_head(const char** p, XineramaScreenInfo* head) {
    long v[4];
    int i;
    const char* s = *p;
    for (i = 0; i < 4; ++i) {
        char* end;
        if (i > 0) {
            const char sep = i == 1 ? 'x' : '+';
            if (*s != sep) return 0;
            ++s;
        }
        if (*s < '0' || *s > '9') return 0;
        v[i] = strtol(s, &end, 10);
        if (v[i] > 32767) return 0;
        s = end;
    }
    if (v[0] <= 0 || v[1] <= 0) return 0;
    head->width = (short)v[0];
    head->height = (short)v[1];
    head->x_org = (short)v[2];
    head->y_org = (short)v[3];
    *p = s;
    return 1;
}

/* The heads of LKP_XINERAMA_HEADS into heads[kMaxHeads]; how many (0: none). */
static int read_heads(XineramaScreenInfo* heads) {
    const char* s = getenv("LKP_XINERAMA_HEADS");
    int n = 0;
    if (s == NULL || *s == '\0') return 0;
    for (;;) {
        if (n == kMaxHeads || !parse_head(&s, &heads[n])) return 0;
        heads[n].screen_number = n;
        ++n;
        if (*s == '\0') return n;
        if (*s != ',') return 0;
        ++s;
    }
}

Bool XineramaQueryExtension(Display* dpy, int* event_base, int* error_base) {
    XineramaScreenInfo heads[kMaxHeads];
    (void)dpy;
    if (event_base != NULL) *event_base = 0;
    if (error_base != NULL) *error_base = 0;
    return read_heads(heads) > 0;
}

Status XineramaQueryVersion(Display* dpy, int* major, int* minor) {
    (void)dpy;
    if (major != NULL) *major = 1;
    if (minor != NULL) *minor = 1;
    return 1;
}

Bool XineramaIsActive(Display* dpy) {
    XineramaScreenInfo heads[kMaxHeads];
    (void)dpy;
    return read_heads(heads) > 0;
}

XineramaScreenInfo* XineramaQueryScreens(Display* dpy, int* number) {
    XineramaScreenInfo heads[kMaxHeads];
    XineramaScreenInfo* out;
    int i;
    const int n = read_heads(heads);
    (void)dpy;
    if (number != NULL) *number = 0;
    if (n == 0 || (out = malloc(sizeof(XineramaScreenInfo) * (size_t)n)) == NULL) return NULL;
    for (i = 0; i < n; ++i) out[i] = heads[i];
    if (number != NULL) *number = n;
    return out;
}
