#include "net/credentials.h"

#include "core/codings.h"
#include "core/cp949.h"
#include "core/format.h"
#include "core/scramble.h"
#include "core/strings.h"
#include "core/time_text.h"

namespace sx {

namespace {

constexpr uint32_t kNonceMask = 0x6D2B79F5u;
constexpr size_t kValueLimit = 15;

std::string keyText(uint32_t number) {
  char text[16];
  formatText(text, "%u", number);
  return text;
}

std::string valueOf(std::string_view query, std::string_view name) {
  std::string value = decodedQueryValue(query, name, query.size());
  value.resize(boundaryLength(value, kValueLimit));
  return value;
}

}  // namespace

uint32_t credentialsNonceNow() { return static_cast<uint32_t>(secondsOf(currentLocalTime())); }

std::string encodeCredentials(uint32_t nonce, std::string_view firstName, std::string_view firstValue,
                              std::string_view secondName, std::string_view secondValue) {
  uint32_t number = nonce ^ kNonceMask;
  std::string query(firstName);
  query += '=';
  query += urlEncode(firstValue, false);
  query += '&';
  query += secondName;
  query += '=';
  query += urlEncode(secondValue, false);
  xorScramble(query.data(), query.size(), keyText(number));
  std::string block;
  // Lowest byte first: 0x01020304 goes out as 04 03 02 01, and the decoder rebuilds it from index
  // 3 down.
  for (int i = 0; i < 4; ++i) block += static_cast<char>(number >> (8 * i));
  block += query;
  return base64Encode(block, 0, true);
}

uint32_t decodeCredentials(std::string_view val, std::string_view firstName, std::string& firstValue,
                           std::string_view secondName, std::string& secondValue) {
  firstValue.clear();
  secondValue.clear();
  std::string bytes = base64Decode(val);
  if (bytes.size() < 4) return 0;
  uint32_t number = 0;
  for (int i = 3; i >= 0; --i) number = number << 8 | static_cast<unsigned char>(bytes[i]);
  std::string query = bytes.substr(4);
  xorScramble(query.data(), query.size(), keyText(number));
  // The query ends at a NUL, as the text it was made from did.
  query.resize(std::char_traits<char>::length(query.c_str()));
  firstValue = valueOf(query, firstName);
  secondValue = valueOf(query, secondName);
  // XOR with the same mask undoes the masking.
  return number ^ kNonceMask;
}

}  // namespace sx
