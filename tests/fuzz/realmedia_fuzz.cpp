// RealMedia content fields come from untrusted files: every copy must stay inside its field and
// inside the bytes read.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "media/mpeg.h"

namespace {
void require(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Inputs lacking the mark are given one, so that the fuzzer works on the fields.
  std::string file(reinterpret_cast<const char*>(data), size);
  if (file.compare(0, 4, ".RMF") != 0) file.insert(0, ".RMF");
  sx::MemoryReader in(file);
  sx::RealMediaInfo info;
  require(sx::readRealMedia(in, info));
  for (const char* field : {info.title, info.author, info.copyright, info.abstract, info.keywords, info.audience})
    require(std::memchr(field, 0, sx::kRealMediaFieldSize) != nullptr);
  return 0;
}
