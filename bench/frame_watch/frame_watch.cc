// frame_watch OUT_FILE
//
// Notes when frames reach the screen of this X display. The probed page keeps
// a small square in its top left corner and gives it another colour in every
// frame it times (bench/probe/probe.js); this program waits for damage on the
// root window, reads the square's colour and appends "<wall-clock ms> <tag>"
// to OUT_FILE, one line a damage. So a frame's instant is when its pixels are
// on the screen, whichever thread or process painted and composited them.
//
// The tag is the square's colour read as three bits, one a channel (each
// near 0 or 255, so that a browser's colour correction cannot change it);
// black and white are no tag. Until the square is found, every damage makes
// a search of the screen's top left corner for the page's first colour
// (tag 5, magenta); once found, a damage that leaves no tag there starts the
// search again, for any tag, as when the window has moved.
//
// Writes OUT_FILE.ready once it listens. Ends on SIGTERM or when the display
// closes.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace {

// Where a window without a window manager puts the page: the top left.
constexpr int kSearchSize = 256;
// The square is 6 px; a tag is read where four pixels of it agree.
constexpr int kSpan = 3;
constexpr int kFirstTag = 5;

double WallClockMs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The tag a pixel shows, or -1 where it shows none.
int TagOf(unsigned long pixel) {
  int tag = 0;
  for (int bit = 0; bit < 3; ++bit) {
    const unsigned long channel = (pixel >> (16 - 8 * bit)) & 0xffU;
    if (channel >= 190) {
      tag |= 1 << bit;
    } else if (channel > 70) {
      return -1;
    }
  }
  return tag == 0 || tag == 7 ? -1 : tag;
}

struct Spot {
  int x = -1;
  int y = -1;
  bool found() const { return x >= 0; }
};

// Finds a square of one tag (of `wanted`, or of any when wanted is -1) in the
// top left corner of the screen; returns its tag and sets `spot`, or -1.
int Search(Display* display, Window root, int width, int height, int wanted, Spot* spot) {
  const int w = width < kSearchSize ? width : kSearchSize;
  const int h = height < kSearchSize ? height : kSearchSize;
  XImage* image = XGetImage(display, root, 0, 0, w, h, AllPlanes, ZPixmap);
  if (image == nullptr) return -1;
  int found = -1;
  for (int y = 0; y + kSpan < h && found < 0; ++y) {
    for (int x = 0; x + kSpan < w; ++x) {
      const int tag = TagOf(XGetPixel(image, x, y));
      if (tag < 0 || (wanted >= 0 && tag != wanted)) continue;
      if (TagOf(XGetPixel(image, x + kSpan, y)) == tag &&
          TagOf(XGetPixel(image, x, y + kSpan)) == tag &&
          TagOf(XGetPixel(image, x + kSpan, y + kSpan)) == tag) {
        *spot = Spot{x + 1, y + 1};
        found = tag;
        break;
      }
    }
  }
  XDestroyImage(image);
  return found;
}

int ReadTag(Display* display, Window root, const Spot& spot) {
  XImage* image = XGetImage(display, root, spot.x, spot.y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return -1;
  const int tag = TagOf(XGetPixel(image, 0, 0));
  XDestroyImage(image);
  return tag;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: frame_watch OUT_FILE\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "frame_watch: cannot open the display\n");
    return 1;
  }
  int event_base = 0;
  int error_base = 0;
  if (!XDamageQueryExtension(display, &event_base, &error_base)) {
    std::fprintf(stderr, "frame_watch: the X server has no DAMAGE extension\n");
    return 1;
  }
  std::FILE* out = std::fopen(argv[1], "a");
  if (out == nullptr) {
    std::perror("frame_watch: cannot open the output file");
    return 1;
  }
  std::setvbuf(out, nullptr, _IOLBF, 0);
  const Window root = DefaultRootWindow(display);
  XWindowAttributes screen{};
  XGetWindowAttributes(display, root, &screen);
  const Damage damage = XDamageCreate(display, root, XDamageReportNonEmpty);
  XSync(display, False);
  std::FILE* ready = std::fopen((std::string(argv[1]) + ".ready").c_str(), "w");
  if (ready != nullptr) std::fclose(ready);

  Spot spot;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != event_base + XDamageNotify) continue;
    const double at_ms = WallClockMs();
    // Emptied before the read, so that drawing after the read raises the next event.
    XDamageSubtract(display, damage, None, None);
    int tag = spot.found() ? ReadTag(display, root, spot) : -1;
    if (tag < 0) {
      tag =
          Search(display, root, screen.width, screen.height, spot.found() ? -1 : kFirstTag, &spot);
    }
    if (tag >= 0) std::fprintf(out, "%.3f %d\n", at_ms, tag);
  }
}
