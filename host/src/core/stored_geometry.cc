/*
 * Keeps a window's size, position, zoom and background in a JSON file. Loading reads a bounded
 * regular file, parses it strictly and falls back to defaults with a message when it is corrupt;
 * saving formats the state and replaces the file as a whole. Parsing checks types and coarse
 * limits only, so a loaded state still has to go through ClampStoredGeometry to fit a given screen
 * and the zoom range.
 */
#include "core/stored_geometry.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/small_file.h"

namespace av {
namespace {

// The state is a few numbers: anything larger is not the host's file.
constexpr std::size_t kMaxStoredGeometryBytes = std::size_t{64} * 1024;

// The steps people know from browsers, from half to double size.
constexpr std::array<double, 11> kZoomSteps = {0.5, 0.67, 0.75, 0.8,  0.9, 1.0,
                                               1.1, 1.25, 1.5,  1.75, 2.0};
// Zoom levels closer than this count as the same step.
constexpr double kZoomSlack = 0.005;
// Far beyond any screen, near enough to add without overflow.
constexpr int kMaxCoordinate = 1 << 20;

// A missing member gives `fallback`, while one of the wrong type or range is an error. A number
// such as 800.0 is refused too, since the parser stores it as floating point.
Result<int> ReadInt(const nlohmann::json& object, const char* name, int fallback, int low,
                    int high) {
  auto member = object.find(name);
  if (member == object.end()) {
    return fallback;
  }
  if (!member->is_number_integer()) {
    return Error{std::string(name) + " is not an integer"};
  }
  // Compared as long long before the cast, so that a value too wide for int is refused and not cut
  // down to one that seems to fit.
  const auto value = member->get<long long>();
  if (value < low || value > high) {
    return Error{std::string(name) + " is out of range"};
  }
  return static_cast<int>(value);
}

bool IsHexColour(const std::string& text) {
  // The length is tested first, so text[0] and the range after it exist.
  return text.size() == 7 && text[0] == '#' &&
         std::all_of(text.begin() + 1, text.end(), [](char c) { return g_ascii_isxdigit(c); });
}

}  // namespace

double ZoomIn(double zoom) {
  for (double step : kZoomSteps) {
    // The slack keeps a level that is almost a step from landing on that same step: 1.097 goes to
    // 1.25, not 1.1, because 1.1 is not above 1.102.
    if (step > zoom + kZoomSlack) {
      return step;
    }
  }
  return kMaxZoom;
}

double ZoomOut(double zoom) {
  // Walks from the largest step down, so the first match is the nearest one below: 1.2 gives 1.1.
  // At or below the smallest step nothing matches and kMinZoom is returned.
  for (auto step = kZoomSteps.rbegin(); step != kZoomSteps.rend(); ++step) {
    if (*step < zoom - kZoomSlack) {
      return *step;
    }
  }
  return kMinZoom;
}

Result<StoredGeometry> ParseStoredGeometry(std::string_view text) {
  // With exceptions off, malformed text yields a discarded value, which is not an object and so
  // fails the next check.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) {
    return Error{"not a JSON object"};
  }
  StoredGeometry state;
  Result<int> width = ReadInt(json, "width", state.width, 1, kMaxCoordinate);
  Result<int> height = ReadInt(json, "height", state.height, 1, kMaxCoordinate);
  for (const Result<int>* read : {&width, &height}) {
    if (!read->ok()) {
      return read->error();
    }
  }
  state.width = width.value();
  state.height = height.value();
  for (auto [name, field] : {std::pair{"x", &state.x}, std::pair{"y", &state.y}}) {
    // Tested here because ReadInt's fallback of 0 could not be told from a stored 0; a missing
    // coordinate leaves the optional empty.
    if (json.contains(name)) {
      Result<int> value = ReadInt(json, name, 0, -kMaxCoordinate, kMaxCoordinate);
      if (!value.ok()) {
        return value.error();
      }
      *field = value.value();
    }
  }
  if (auto maximized = json.find("maximized"); maximized != json.end()) {
    if (!maximized->is_boolean()) {
      return Error{"maximized is not true or false"};
    }
    state.maximized = maximized->get<bool>();
  }
  if (auto zoom = json.find("zoom"); zoom != json.end()) {
    if (!zoom->is_number() || !std::isfinite(zoom->get<double>())) {
      return Error{"zoom is not a number"};
    }
    state.zoom = zoom->get<double>();
  }
  if (auto background = json.find("background"); background != json.end()) {
    if (!background->is_string() || !IsHexColour(background->get<std::string>())) {
      return Error{"background is not a #rrggbb colour"};
    }
    state.background = background->get<std::string>();
  }
  return state;
}

std::string FormatStoredGeometry(const StoredGeometry& state) {
  // The ordered type writes members in the order they are added, not sorted by name.
  nlohmann::ordered_json json = {{"width", state.width}, {"height", state.height}};
  // A position is written only when whole; a lone x or y is dropped, as it is when clamping.
  if (state.x && state.y) {
    json["x"] = *state.x;
    json["y"] = *state.y;
  }
  json["maximized"] = state.maximized;
  json["zoom"] = state.zoom;
  if (state.background) {
    json["background"] = *state.background;
  }
  return json.dump(2) + "\n";
}

StoredGeometry ClampStoredGeometry(StoredGeometry state, const ScreenArea& area, int min_width,
                                   int min_height) {
  // std::clamp needs its lower bound not to exceed its upper one, hence the std::max. With a
  // minimum of 400 on an area 300 wide, both bounds are 400 and the window stays wider than the
  // area. Sizes come first because the position limits below use them: 800 wide on an area from 0
  // to 1920 allows x up to 1120, so 3000 becomes 1120.
  state.width = std::clamp(state.width, min_width, std::max(min_width, area.width));
  state.height = std::clamp(state.height, min_height, std::max(min_height, area.height));
  if (state.x && state.y) {
    // A window larger than the area starts at its corner.
    state.x = std::clamp(*state.x, area.x, std::max(area.x, area.x + area.width - state.width));
    state.y = std::clamp(*state.y, area.y, std::max(area.y, area.y + area.height - state.height));
  } else {
    state.x.reset();
    state.y.reset();
  }
  state.zoom = std::clamp(state.zoom, kMinZoom, kMaxZoom);
  return state;
}

namespace {

// The state in the file at `path`: none if nothing is there, an error with
// the reason if what is there is not a state file.
Result<std::optional<StoredGeometry>> ReadStoredGeometryFile(const std::string& path) {
  Result<std::optional<std::string>> contents = ReadSmallRegularFile(path, kMaxStoredGeometryBytes);
  if (!contents.ok()) {
    return contents.error();
  }
  // Nothing at the path is an ordinary first start, kept apart from an error so that callers stay
  // silent about it.
  if (!contents.value()) {
    return std::optional<StoredGeometry>{};
  }
  Result<StoredGeometry> state = ParseStoredGeometry(*contents.value());
  if (!state.ok()) {
    return state.error();
  }
  return std::optional<StoredGeometry>{std::move(state).value()};
}

void SayCorrupt(const std::string& path, const Error& error, const char* instead) {
  g_printerr("window state: %s is corrupt (%s); using %s\n", path.c_str(), error.message.c_str(),
             instead);
}

}  // namespace

StoredGeometry LoadStoredGeometry(const std::string& path) {
  Result<std::optional<StoredGeometry>> state = ReadStoredGeometryFile(path);
  if (!state.ok()) {
    SayCorrupt(path, state.error(), "the defaults");
    return StoredGeometry{};
  }
  return state.value().value_or(StoredGeometry{});
}

// Prefers a valid state at `path`. Otherwise a valid one at `former_path` is used and copied to
// `path`, and with neither the defaults apply. A corrupt file is reported and left in place,
// unless a valid state from the former place is saved over it.
StoredGeometry LoadMovedStoredGeometry(const std::string& path, const std::string& former_path) {
  Result<std::optional<StoredGeometry>> current = ReadStoredGeometryFile(path);
  if (current.ok() && current.value()) {
    // Moved before: what is left at the former place is stale.
    g_remove(former_path.c_str());
    return *current.value();
  }
  Result<std::optional<StoredGeometry>> former = ReadStoredGeometryFile(former_path);
  if (!former.ok() || !former.value()) {
    if (!current.ok()) {
      SayCorrupt(path, current.error(), "the defaults");
    }
    if (!former.ok()) {
      SayCorrupt(former_path, former.error(), "the defaults");
    }
    return StoredGeometry{};
  }
  // Reported only now, when it is known that the former file, and not the defaults, takes its
  // place.
  if (!current.ok()) {
    SayCorrupt(path, current.error(), former_path.c_str());
  }
  StoredGeometry state = *former.value();
  // Saved before the former file is removed, so that a failed save loses nothing: the state is
  // still used and the next load tries the move again.
  if (Status saved = SaveStoredGeometry(path, state); !saved.ok()) {
    g_printerr("window state: cannot move %s (%s); it stays where it is\n", former_path.c_str(),
               saved.error().message.c_str());
    return state;
  }
  g_remove(former_path.c_str());
  return state;
}

Status SaveStoredGeometry(const std::string& path, const StoredGeometry& state) {
  gchar* folder = g_path_get_dirname(path.c_str());
  // Creates missing parents too, open to the owner only, and succeeds if the folder already
  // exists.
  const int made = g_mkdir_with_parents(folder, 0700);
  g_free(folder);
  if (made != 0) {
    return Error{"cannot create the folder of " + path + ": " + g_strerror(errno)};
  }
  const std::string text = FormatStoredGeometry(state);
  GError* error = nullptr;
  // CONSISTENT: written to a temporary file, synced, then renamed over.
  if (!g_file_set_contents_full(path.c_str(), text.data(), static_cast<gssize>(text.size()),
                                G_FILE_SET_CONTENTS_CONSISTENT, 0600, &error)) {
    // The message is copied into the Error before g_error_free releases it.
    Error failed{"cannot write " + path + ": " + error->message};
    g_error_free(error);
    return failed;
  }
  return Status::Ok();
}

}  // namespace av
