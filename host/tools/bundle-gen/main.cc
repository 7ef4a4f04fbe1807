// bundle-gen: turns build inputs into C++ constants.
//
//   bundle-gen page <page folder> <output.cc>
//       the page bundle: each file as a Brotli stream, with hash sources
//   bundle-gen icon <png> <width> <height> <output.cc>
//       the window icon as straight-alpha RGBA pixels
//
// The output is rewritten only when its text changes, so that an unchanged
// page or icon compiles nothing again.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "bundle_source.h"
#include "icon_png.h"
#include "page_folder.h"

namespace {

namespace fs = std::filesystem;

int Fail(const std::string& message) {
  std::cerr << "bundle-gen: " << message << '\n';
  return 1;
}

int WriteIfChanged(const fs::path& output, const std::string& text) {
  av::Result<std::string> current = av::ReadWholeFile(output);
  if (current.ok() && current.value() == text) {
    return 0;
  }
  fs::path temporary = output;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) {
      return Fail("cannot write " + temporary.string());
    }
  }
  std::error_code error;
  fs::rename(temporary, output, error);
  if (error) {
    return Fail("cannot replace " + output.string() + ": " + error.message());
  }
  return 0;
}

int GeneratePage(const fs::path& folder, const fs::path& output) {
  av::Result<std::vector<av::PageFile>> files = av::ReadPageFolder(folder);
  if (!files.ok()) {
    return Fail(files.error().message);
  }
  av::Result<std::string> source = av::RenderBundleSource(files.value());
  if (!source.ok()) {
    return Fail(source.error().message);
  }
  return WriteIfChanged(output, source.value());
}

int GenerateIcon(const fs::path& png, std::string_view width, std::string_view height,
                 const fs::path& output) {
  av::Result<av::RgbaImage> image = av::ReadPngAsRgba(png);
  if (!image.ok()) {
    return Fail(image.error().message);
  }
  const av::RgbaImage& rgba = image.value();
  if (std::to_string(rgba.width) != width || std::to_string(rgba.height) != height) {
    return Fail(png.string() + " is " + std::to_string(rgba.width) + "x" +
                std::to_string(rgba.height) + ", expected " + std::string(width) + "x" +
                std::string(height));
  }
  return WriteIfChanged(output, av::RenderIconSource(rgba.width, rgba.height, rgba.pixels));
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "page" && argc == 4) {
      return GeneratePage(argv[2], argv[3]);
    }
    if (mode == "icon" && argc == 6) {
      return GenerateIcon(argv[2], argv[3], argv[4], argv[5]);
    }
    return Fail(
        "usage: bundle-gen page <page folder> <output.cc>\n"
        "       bundle-gen icon <png> <width> <height> <output.cc>");
  } catch (const std::exception& error) {  // a file system or memory failure
    return Fail(error.what());
  }
}
