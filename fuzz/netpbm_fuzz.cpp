// netpbm_fuzz.cpp - the Netpbm reader on any bytes. A file it accepts must
// come back as exactly width x height RGB pixels within the size limit; one
// it refuses must leave no pixels behind. The reader is handed the bytes in a
// buffer of their exact size, so AddressSanitizer sees any read past them.
#include "fuzz_check.h"
#include "glim_internal.h"

#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::vector<unsigned char> bytes(data, data + size);
  glim::detail::NetpbmImage img;
  const glim::detail::NetpbmStatus status =
      glim::detail::parse_netpbm(std::span<const unsigned char>(bytes.data(), bytes.size()), img);
  if (status == glim::detail::NetpbmStatus::Ok) {
    FUZZ_CHECK(img.width > 0 && img.height > 0);
    FUZZ_CHECK(static_cast<long long>(img.width) * img.height <= glim::detail::kMaxImagePixels);
    FUZZ_CHECK(img.rgb.size() == static_cast<size_t>(img.width) * img.height * 3);
  } else {
    FUZZ_CHECK(img.rgb.empty());
  }
  return 0;
}
