// Encrypted credentials ("Val"): two name=value pairs scrambled with a key from a nonce, as the
// remote client sends them for a secure login or password change and the server reads them.
// Obscuring, not encryption; the nonce lets the server refuse a replayed text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace sx {

// The nonce of now: the local time in seconds (cut to 32 bits); it grows with every second.
uint32_t credentialsNonceNow();

// "Val" text of the pairs (values URL-encoded), Base64 with "+" and "=" percent-escaped.
std::string encodeCredentials(uint32_t nonce, std::string_view firstName, std::string_view firstValue,
                              std::string_view secondName, std::string_view secondValue);

// The nonce and the two values (URL-decoded, cut to 15 characters). Fewer than 4 decoded bytes
// give nonce 0 and empty values; a name that is absent gives an empty value.
uint32_t decodeCredentials(std::string_view val, std::string_view firstName, std::string& firstValue,
                           std::string_view secondName, std::string& secondValue);

}  // namespace sx
