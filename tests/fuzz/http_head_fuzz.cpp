// Arbitrary bytes as an answer, fed in pieces: the head reader must agree with itself however
// the bytes are cut, stay inside its area, and the body must fit the buffer it was given.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/http_exchange.h"
#include "net/http_head.h"
#include "net/http_request.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Hands out the input in pieces of the sizes its first byte picks, then closes.
class PieceSource : public sx::ReplySource {
 public:
  PieceSource(std::string_view bytes, unsigned piece) : bytes_(bytes), piece_(piece ? piece : 1) {}
  sx::Received receive(char* buffer, size_t size, uint32_t timeoutMs) override {
    clock_ += timeoutMs > 0 ? 1 : 0;
    if (bytes_.empty()) return {sx::Received::Kind::Closed, 0};
    size_t n = bytes_.size() < size ? bytes_.size() : size;
    if (n > piece_) n = piece_;
    for (size_t i = 0; i < n; ++i) buffer[i] = bytes_[i];
    bytes_.remove_prefix(n);
    return {sx::Received::Kind::Data, n};
  }
  uint32_t ticks() override { return clock_; }

 private:
  std::string_view bytes_;
  size_t piece_;
  uint32_t clock_ = 0xFFFFFFF0u;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  unsigned piece = data[0] % 32;
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

  size_t bodyStart = 0;
  sx::HeadScan whole = sx::scanHead(input, true, &bodyStart);
  if (whole == sx::HeadScan::Complete) check(bodyStart <= sx::kHeadArea && bodyStart <= input.size());

  sx::HttpHead head;
  int parsed = sx::parseHead(input.substr(0, whole == sx::HeadScan::Complete ? bodyStart : 0), head);
  check(parsed == 0 || parsed == sx::kHttpNotHttp);
  if (parsed == 0) check(head.status >= 100 && head.status <= 999);
  check(head.contentLength >= 0 && head.contentLength <= sx::kMaxContentLength);

  // Fed in pieces, the same head and the same body start are found.
  PieceSource source(input, piece);
  sx::HttpHead pieced;
  std::string body;
  sx::Received::Kind ended;
  int result = sx::readHead(source, sx::HttpTimeouts{}, "", pieced, body, ended);
  if (whole == sx::HeadScan::NotHttp) check(result == sx::kHttpNotHttp);
  if (whole == sx::HeadScan::Complete && result == 0) {
    check(pieced.status == head.status && pieced.contentLength == head.contentLength);
    check(body.size() <= input.size());
  }

  PieceSource again(input, piece);
  char buffer[64];
  size_t capacity = 1 + piece;
  int code = sx::exchangePage(again, sx::HttpTimeouts{}, "", buffer, capacity);
  check(capacity <= piece && buffer[capacity] == '\0');
  check(code != 0);
  return 0;
}
