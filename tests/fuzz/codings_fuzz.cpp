// Decoders of outside input: URL escapes from requests, Base64 parameter blocks, UTF-8 texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/codings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);

  std::string text(input);
  size_t decoded = sx::urlDecode(text.data());
  if (decoded > size) std::abort();

  std::string bytes = sx::base64Decode(input);
  if (bytes.size() > size * 3 / 4 + 1) std::abort();
  unsigned char small[8];
  long n = sx::base64Decode(small, sizeof small, input);
  if (n > static_cast<long>(sizeof small) || (n >= 0 && bytes.compare(0, n, reinterpret_cast<char*>(small), n) != 0))
    std::abort();
  // Whatever was decoded encodes and decodes back to itself.
  if (sx::base64Decode(sx::base64Encode(bytes, 76, true)) != bytes) std::abort();

  std::u16string wide = sx::utf8ToWide(input);
  if (wide.size() > size) std::abort();
  // Valid UTF-8 survives the way back; the result of any input is valid.
  std::string utf8 = sx::wideToUtf8(wide);
  if (sx::utf8ToWide(utf8) != wide) std::abort();
  (void)sx::looksUtf8(input);

  char encoded[64];
  sx::urlEncode(encoded, sizeof encoded, input, true);
  return 0;
}
