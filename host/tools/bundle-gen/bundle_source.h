// The C++ source that bundle-gen writes: the page bundle and the window icon
// as constants, defining PageBundle::Compiled() and CompiledWindowIcon().
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/result.h"
#include "page_folder.h"

namespace av {

// Compresses each file, hashes each script (.js, .mjs) into the bundle-wide
// list and gives each page (.html) an empty list of its own.
Result<std::string> RenderBundleSource(const std::vector<PageFile>& files);

// `rgba` must hold width * height * 4 bytes.
std::string RenderIconSource(int width, int height, std::span<const std::uint8_t> rgba);

// `text` as a C++ string literal: printable ASCII stays, everything else
// (and the quote and backslash) becomes an escape.
std::string CppStringLiteral(std::string_view text);

}  // namespace av
