#include "serving/password_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serving/sha256.h"

namespace {

std::string hex(const sx::Sha256Digest& d) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : d) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

TEST(Sha256, PublishedVectors) {
  EXPECT_EQ(hex(sx::sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 56 bytes: the length no longer fits the first block.
  EXPECT_EQ(hex(sx::sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(hex(sx::sha256(std::string(1000, 'a'))), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
  EXPECT_EQ(hex(sx::hmacSha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  EXPECT_EQ(hex(sx::hmacSha256(std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First")),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
  EXPECT_EQ(hex(sx::pbkdf2Sha256("passwd", "salt", 1)), "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
  EXPECT_EQ(hex(sx::pbkdf2Sha256("password", "salt", 4096)),
            "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
}

TEST(PasswordHash, SaltedAndComparedByEquality) {
  std::string a = sx::hashPassword("비밀번호1");
  std::string b = sx::hashPassword("비밀번호1");
  EXPECT_NE(a, b);  // a fresh salt every time
  EXPECT_TRUE(sx::isPasswordHash(a));
  EXPECT_TRUE(sx::passwordMatches(a, "비밀번호1"));
  EXPECT_TRUE(sx::passwordMatches(b, "비밀번호1"));
  EXPECT_FALSE(sx::passwordMatches(a, "비밀번호2"));
  EXPECT_FALSE(sx::passwordMatches(a, ""));
  EXPECT_TRUE(sx::passwordMatches(sx::hashPassword(""), ""));
  // Texts that are not hashes never match, not even their own text.
  for (const char* stored : {"", "plain", "abc=", "AAAA"}) {
    EXPECT_FALSE(sx::isPasswordHash(stored)) << stored;
    EXPECT_FALSE(sx::passwordMatches(stored, stored)) << stored;
  }
  std::string altered = a;
  altered[10] = altered[10] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(sx::passwordMatches(altered, "비밀번호1"));
}

// Matches are remembered (clients send their password with every request); a remembered match
// lets in neither another password nor the old password once the stored hash has changed.
TEST(PasswordHash, RememberedMatchesStayExact) {
  const std::string first = sx::hashPassword("옛비밀번호");
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(sx::passwordMatches(first, "옛비밀번호"));
    EXPECT_FALSE(sx::passwordMatches(first, "옛비밀번호 "));
    EXPECT_FALSE(sx::passwordMatches(first, "옛비밀"));
  }
  const std::string changed = sx::hashPassword("새비밀번호");
  EXPECT_FALSE(sx::passwordMatches(changed, "옛비밀번호"));
  EXPECT_TRUE(sx::passwordMatches(changed, "새비밀번호"));
  // More accounts than remembered places: the oldest are forgotten, every answer stays right.
  std::vector<std::string> many;
  for (int i = 0; i < 70; ++i) {
    std::string salt(16, 's');
    salt[0] = static_cast<char>('a' + i % 26);
    salt[1] = static_cast<char>('a' + i / 26);
    many.push_back(sx::hashPassword("p" + std::to_string(i), salt, 2));
  }
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 70; ++i) {
      EXPECT_TRUE(sx::passwordMatches(many[i], "p" + std::to_string(i))) << i;
      EXPECT_FALSE(sx::passwordMatches(many[i], "p" + std::to_string(i + 1))) << i;
    }
  EXPECT_TRUE(sx::passwordMatches(first, "옛비밀번호"));
}

}  // namespace
