// The one answer a native command gives the page.
#pragma once

#include <string>
#include <utility>

namespace av {

struct Reply {
  bool ok = false;
  std::string text;  // ok: the result as JSON text; otherwise the failure text

  static Reply Json(std::string json) { return Reply{true, std::move(json)}; }
  static Reply Failure(std::string message) { return Reply{false, std::move(message)}; }
};

}  // namespace av
