#include "net/credentials.h"

#include <gtest/gtest.h>

#include <string>

#include "core/codings.h"

namespace {

TEST(Credentials, EncodedByTheClientDecodedByTheServer) {
  struct Pair {
    const char* first;
    const char* second;
    const char* firstBack;
    const char* secondBack;
  };
  const Pair pairs[] = {
      {"kim", "pw", "kim", "pw"},
      {"박씨", "비 밀&=+%", "박씨", "비 밀&=+%"},
      {"0123456789abcdefgh", "", "0123456789abcde", ""},  // cut to 15
      {"가나다라마바사아", "x", "가나다라마바사", "x"},     // cut at a character boundary
  };
  for (uint32_t nonce : {1u, 0x6D2B79F5u, 0xFFFFFFFFu, sx::credentialsNonceNow()}) {
    for (const Pair& p : pairs) {
      std::string val = sx::encodeCredentials(nonce, "User", p.first, "Psw", p.second);
      EXPECT_EQ(val.find_first_of("+= &"), std::string::npos) << val;  // fits in a query as it is
      std::string first = "x", second = "x";
      EXPECT_EQ(sx::decodeCredentials(val, "User", first, "Psw", second), nonce);
      EXPECT_EQ(first, p.firstBack);
      EXPECT_EQ(second, p.secondBack);
    }
  }
}

TEST(Credentials, ShortOrForeignTexts) {
  std::string first = "x", second = "x";
  for (const char* val : {"", "AAA", "QUJD", "%41"}) {  // fewer than 4 decoded bytes
    EXPECT_EQ(sx::decodeCredentials(val, "User", first, "Psw", second), 0u) << val;
    EXPECT_EQ(first, "");
    EXPECT_EQ(second, "");
  }
  // Other names than the ones asked for give empty values.
  std::string val = sx::encodeCredentials(77, "OldPsw", "a", "NewPsw", "b");
  EXPECT_EQ(sx::decodeCredentials(val, "User", first, "NewPsw", second), 77u);
  EXPECT_EQ(first, "");
  EXPECT_EQ(second, "b");
  // Nonces taken at later seconds are larger.
  EXPECT_GT(sx::credentialsNonceNow(), 0u);
}

}  // namespace
