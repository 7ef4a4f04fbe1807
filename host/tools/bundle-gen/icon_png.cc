/*
 * Decodes a PNG file with libpng's simplified API in two steps, header first and pixels second,
 * and turns a failure of either into an Error naming the file.
 */
#include "icon_png.h"

#include <png.h>

#include <cstring>

namespace av {

Result<RgbaImage> ReadPngAsRgba(const std::filesystem::path& file) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) {
    return Error{"cannot read " + file.string() + ": " + image.message};
  }
  // The 8-bit formats of libpng's simplified API are sRGB with straight alpha.
  image.format = PNG_FORMAT_RGBA;
  RgbaImage rgba;
  rgba.width = static_cast<int>(image.width);
  rgba.height = static_cast<int>(image.height);
  // The size macro uses the format set above: a 2x3 image needs 2 * 3 * 4 = 24 bytes.
  rgba.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.pixels.data(), 0, nullptr)) {
    std::string message = image.message;
    png_image_free(&image);
    return Error{"cannot decode " + file.string() + ": " + message};
  }
  return rgba;
}

}  // namespace av
