// The platform this build was made for, as the page is told it.
#pragma once

#include <string_view>

namespace av {

#if defined(__linux__)
inline constexpr std::string_view kBuildOs = "linux";
#else
#error "unknown operating system: name it for the page"
#endif

#if defined(__x86_64__)
inline constexpr std::string_view kBuildArch = "x86_64";
#elif defined(__aarch64__)
inline constexpr std::string_view kBuildArch = "aarch64";
#else
#error "unknown processor architecture: name it for the page"
#endif

}  // namespace av
