// The stored window geometry: what the window keeps between runs (its size,
// position, maximised state, the page's zoom and the page's background
// colour), and reading and writing it as a small JSON file in the
// application's state folder. No GTK here; shell/gtk/geometry_binding.h
// applies it to a window.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "product_facts.h"

namespace av {

struct StoredGeometry {
  int width = product::kWindowWidth;
  int height = product::kWindowHeight;
  // Where the window manager put the frame's corner; absent means centred.
  std::optional<int> x = {};
  std::optional<int> y = {};
  bool maximized = false;
  double zoom = 1.0;
  // The page's background as "#rrggbb"; absent until the page reported one.
  std::optional<std::string> background = {};
};

// A screen rectangle in logical pixels.
struct ScreenArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The page zoom's range and steps.
inline constexpr double kMinZoom = 0.5;
inline constexpr double kMaxZoom = 2.0;

// The next zoom step above / below `zoom`, held within kMinZoom..kMaxZoom.
double ZoomIn(double zoom);
double ZoomOut(double zoom);

// Reads the JSON text of a state file. Members that are absent keep their
// defaults; unknown members are ignored. Errors (with a reason) for text
// that is not a JSON object, a member of the wrong type, a size or position
// that is not an integer in range, or a background that is not "#rrggbb".
Result<StoredGeometry> ParseStoredGeometry(std::string_view text);

// The JSON text of `state`, which ParseStoredGeometry() reads back unchanged.
std::string FormatStoredGeometry(const StoredGeometry& state);

// Fits `state` to `area` (the work area of the monitor the window will be
// on): the size between the minimum and the area's size, the position so
// that the whole window lies inside the area, the zoom within its range.
// A position is kept only when both coordinates are present.
StoredGeometry ClampStoredGeometry(StoredGeometry state, const ScreenArea& area, int min_width,
                                   int min_height);

// The state stored at `path`. A missing file gives the defaults silently;
// anything but a regular file of at most 64 KiB (a FIFO, a device, a link),
// an unreadable or a corrupt one gives the defaults and writes one line to
// standard error that names the file and the reason. Never blocks on what
// stands at `path`.
StoredGeometry LoadStoredGeometry(const std::string& path);

// The state for `path` when earlier versions kept it at `former_path`. A
// valid state at `path` is used, and a file still at `former_path` is stale:
// it is removed. Otherwise a valid state at `former_path` moves: it is
// written to `path` (replacing anything corrupt there), then the former file
// is removed; if the write fails, the former file stays and its state is
// still used, with one line on standard error. With no valid state at either
// place, the defaults, with a line for each corrupt file; a corrupt former
// file stays until a state is saved at `path`.
StoredGeometry LoadMovedStoredGeometry(const std::string& path, const std::string& former_path);

// Writes `state` to `path` atomically (a temporary file beside it, then a
// rename), creating its folder. Errors with a reason; the old file stays
// as it was then.
Status SaveStoredGeometry(const std::string& path, const StoredGeometry& state);

}  // namespace av
