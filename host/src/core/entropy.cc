#include "core/entropy.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace av {

Status FillFromEntropy(std::span<std::uint8_t> out) {
  // getrandom() never returns fewer than 256 bytes once the pool is ready, so
  // one request is enough; a larger ask would need a loop we do not want.
  if (out.size() > 256) {
    return Error{"entropy request of " + std::to_string(out.size()) + " bytes exceeds 256"};
  }
  ssize_t got = getrandom(out.data(), out.size(), 0);
  if (got < 0) {
    int err = errno;
    return Error{std::string("getrandom failed: ") + std::strerror(err)};
  }
  if (static_cast<std::size_t>(got) != out.size()) {
    return Error{"getrandom returned " + std::to_string(got) + " of " + std::to_string(out.size()) +
                 " bytes"};
  }
  return Status::Ok();
}

}  // namespace av
