// The HTTP client's portable pieces: URLs, request bytes, the head reader, dates, and one
// exchange over a scripted byte source (chunks, closes, failures and silence).
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "core/settings.h"
#include "net/address_text.h"
#include "net/http_checks.h"
#include "net/http_date.h"
#include "net/http_exchange.h"
#include "net/http_request.h"
#include "net/socket_error_text.h"
#include "tests/support/temp_folder.h"

namespace {

using sx::Received;

TEST(SplitUrl, HostPortAndPath) {
  struct Case {
    const char* url;
    const char* host;
    int port;
    // Tells "h/" (a path that is present but empty) from "h" (no path at all); planFetch treats a
    // URL without a path differently.
    bool hasPath;
    const char* path;
  };
  const Case cases[] = {
      {"http://example.test/a/b.mp3", "example.test", 80, true, "a/b.mp3"},
      {"ftp://h:8080/x?y=1", "h", 8080, true, "x?y=1"},
      {"h:8080", "h", 8080, false, ""},
      {"http://h", "h", 80, false, ""},
      {"h/", "h", 80, true, ""},
      {"h:/p", "h", 0, true, "p"},
      {"h:99999/p", "h", 0, true, "p"},
      {"h:80x/p", "h", 0, true, "p"},
      {"a://b://c/d", "b", 0, true, "/c/d"},  // only the first "://" is a scheme
  };
  for (const Case& c : cases) {
    sx::SplitUrl split = sx::splitUrl(c.url);
    EXPECT_EQ(split.host, c.host) << c.url;
    EXPECT_EQ(split.port, c.port) << c.url;
    // Fatal on purpose: the dereference below needs the optional to hold a value whenever the case
    // expects one.
    ASSERT_EQ(split.path.has_value(), c.hasPath) << c.url;
    if (c.hasPath) {
      EXPECT_EQ(*split.path, c.path) << c.url;
    }
  }
  // An overlong host is cut to kUrlHostLimit and flagged, so a caller has to look at hostTooLong
  // before using the shortened name.
  sx::SplitUrl longHost = sx::splitUrl(std::string(600, 'h') + "/x");
  EXPECT_TRUE(longHost.hostTooLong);
  EXPECT_EQ(longHost.host.size(), sx::kUrlHostLimit);
}

// Port 80 is left out of the Host header and other ports are written. A Range header appears only
// for an offset above 0, and 5000000000 shows that the offset is not squeezed into 32 bits. Blank,
// CR, LF and 0x7F become %20, %0D, %0A and %7F, while the colon in the path stays as it is.
TEST(BuildRequest, ExactBytes) {
  struct Case {
    const char* host;
    int port;
    const char* path;
    int64_t offset;
    const char* bytes;
  };
  const Case cases[] = {
      {"h", 80, "a.mp3", 0,
       "GET /a.mp3 HTTP/1.0\r\nHost: h\r\nUser-Agent: Sonarix/3.21\r\nAccept: */*\r\n\r\n"},
      {"h", 8080, "a.mp3", 0,
       "GET /a.mp3 HTTP/1.0\r\nHost: h:8080\r\nUser-Agent: Sonarix/3.21\r\nAccept: */*\r\n\r\n"},
      {"h", 80, "a.mp3", 1234,
       "GET /a.mp3 HTTP/1.0\r\nHost: h\r\nUser-Agent: Sonarix/3.21\r\nAccept: */*\r\nRange: bytes=1234-\r\n\r\n"},
      {"h", 8080, "", 5000000000,
       "GET / HTTP/1.0\r\nHost: h:8080\r\nUser-Agent: Sonarix/3.21\r\nAccept: */*\r\nRange: bytes=5000000000-\r\n\r\n"},
      // Blanks and control bytes cannot end the request line or add a header.
      {"h", 80, "a b\r\nX: 1\x7f", 0,
       "GET /a%20b%0D%0AX:%201%7F HTTP/1.0\r\nHost: h\r\nUser-Agent: Sonarix/3.21\r\nAccept: */*\r\n\r\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(sx::buildRequest(c.host, c.port, c.path, c.offset, out), 0) << c.path;
    EXPECT_EQ(out, c.bytes);
  }
}

// A host that is empty or holds blanks or line ends, a port outside 1..65535 and an overlong path
// give kHttpBadRequest. Nothing is shortened to make it fit, since a cut path would ask for a
// different file.
TEST(BuildRequest, RefusesRatherThanCuts) {
  struct Case {
    std::string host;
    int port;
    std::string path;
  };
  const Case cases[] = {
      {"", 80, "x"},          {"h\r\nX: y", 80, "x"}, {"h h", 80, "x"},
      {"h", 0, "x"},          {"h", 65536, "x"},      {"h", 80, std::string(1000, 'p')},
  };
  for (const Case& c : cases) {
    // Starts non-empty so that the check below proves a refusal clears the output and leaves no
    // stale request to be sent.
    std::string out = "left";
    EXPECT_EQ(sx::buildRequest(c.host, c.port, c.path, 0, out), sx::kHttpBadRequest) << c.host << c.port;
    EXPECT_TRUE(out.empty());
  }
  std::string out;
  // The accepting side of the limits: the highest port and a 900-byte path still pass, while 65536
  // and 1000 bytes above do not.
  EXPECT_EQ(sx::buildRequest("h", 65535, std::string(900, 'p'), 0, out), 0);
}

// Header names are matched with their exact case. The length is a 64-bit value, as 3000000000
// would not fit a signed 32-bit one.
TEST(HeadReader, StatusAndHeaders) {
  sx::HttpHead head;
  ASSERT_EQ(sx::parseHead("HTTP/1.1 206 Partial\r\nServer: Sonarix/3.21\r\nContent-Length: 3000000000\r\n"
                          "Content-Range: bytes 10-20/30\r\nLast-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n"
                          "Location: http://h/x\r\ncontent-length: 5\r\n\r\n",
                          head),
            0);
  EXPECT_EQ(head.status, 206);
  EXPECT_EQ(head.contentLength, 3000000000);  // the lower-case line is not the header
  EXPECT_EQ(head.server, "Sonarix/3.21");
  EXPECT_EQ(head.contentRange, "bytes 10-20/30");
  EXPECT_EQ(head.location, "http://h/x");
  ASSERT_TRUE(head.hasLastModified);
  EXPECT_EQ(head.lastModified.year, 1994);

  struct LengthCase {
    const char* value;
    int64_t length;
  };
  // A length counts only when the whole value is a number in range. A sign, trailing letters,
  // overflow or an empty value give 0, which the exchange treats as no length given; a trailing
  // blank is allowed.
  const LengthCase lengths[] = {{"0", 0}, {"-5", 0}, {"12abc", 0}, {"99999999999999999999", 0},
                                {"", 0},  {"17", 17}, {"17 ", 17}};
  for (const LengthCase& c : lengths) {
    // The lines end in a bare LF here, which parseHead has to accept as well as CR LF.
    ASSERT_EQ(sx::parseHead(std::string("HTTP/1.0 200 OK\nContent-Length: ") + c.value + "\n\n", head), 0);
    EXPECT_EQ(head.contentLength, c.length) << c.value;
  }
  // The protocol name must be in upper case and the status must be three digits other than 000. A
  // missing status, four digits or letters refuse the whole head.
  for (const char* bad : {"FOO", "http/1.0 200 OK\r\n", "HTTP/1.0\r\n", "HTTP/1.0 2000 OK\r\n", "HTTP/1.0 000 OK\r\n", "HTTP/1.0 abc\r\n", ""})
    EXPECT_EQ(sx::parseHead(bad, head), sx::kHttpNotHttp) << bad;
}

TEST(HeadReader, BlankLineOverEveryLineEnd) {
  struct Case {
    const char* bytes;
    // True when no more bytes will come, so scanHead must decide on what it has.
    bool final;
    sx::HeadScan scan;
    size_t bodyStart;
  };
  // The status line is 15 bytes, so CR LF twice puts the body at 19 and two single line ends put
  // it at 17. LF CR also counts as one line end, hence 19 for the fourth case. With final set, an
  // unfinished head ends where the bytes end: 15 + 2 + 4 = 21. "HT" can still grow into HTTP and
  // waits, while "HX" cannot and is refused at once.
  const Case cases[] = {
      {"HTTP/1.0 200 OK\r\n\r\nbody", false, sx::HeadScan::Complete, 19},
      {"HTTP/1.0 200 OK\n\nbody", false, sx::HeadScan::Complete, 17},
      {"HTTP/1.0 200 OK\r\rbody", false, sx::HeadScan::Complete, 17},
      {"HTTP/1.0 200 OK\n\r\n\rbody", false, sx::HeadScan::Complete, 19},
      {"HTTP/1.0 200 OK\r\nA: b\r\n", false, sx::HeadScan::NeedMore, 0},
      {"HTTP/1.0 200 OK\r\n\r", false, sx::HeadScan::NeedMore, 0},  // the LF may follow
      {"HTTP/1.0 200 OK\r\n\r", true, sx::HeadScan::Complete, 18},
      {"HTTP/1.0 200 OK\r\nA: b", true, sx::HeadScan::Complete, 21},
      {"HT", false, sx::HeadScan::NeedMore, 0},
      {"HX", false, sx::HeadScan::NotHttp, 0},
      {"FOO", true, sx::HeadScan::NotHttp, 0},
  };
  for (const Case& c : cases) {
    size_t bodyStart = 0;
    EXPECT_EQ(sx::scanHead(c.bytes, c.final, &bodyStart), c.scan) << c.bytes;
    // The body position has a meaning only for a complete head, so it is not compared for the
    // other outcomes.
    if (c.scan == sx::HeadScan::Complete) {
      EXPECT_EQ(bodyStart, c.bodyStart) << c.bytes;
    }
  }
  // A head that fills the area without a blank line is taken as it is.
  std::string full = "HTTP/1.0 200 OK\r\nX: " + std::string(600, 'x');
  size_t bodyStart = 0;
  // The text is 620 bytes long, but the body is reported to start at kHeadArea, so a peer that
  // never sends a blank line cannot keep the reader collecting head bytes.
  EXPECT_EQ(sx::scanHead(full, false, &bodyStart), sx::HeadScan::Complete);
  EXPECT_EQ(bodyStart, sx::kHeadArea);
}

// Parsing takes the day with or without a leading zero and ignores letter case, while formatting
// writes the day without the zero. Text that went through both is therefore equal as a moment but
// not always byte for byte.
TEST(HttpDate, FormatsAndParsesTheRfc1123Form) {
  sx::CalendarTime time;
  ASSERT_TRUE(sx::parseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT", time));
  // The last field is the weekday with Sunday as 0; the epoch below is a Thursday and carries 4.
  EXPECT_EQ(time, (sx::CalendarTime{1994, 11, 6, 8, 49, 37, 0}));
  EXPECT_EQ(sx::formatHttpDate(time), "Sun, 6 Nov 1994 08:49:37 GMT");
  EXPECT_TRUE(sx::parseHttpDate("sun, 6 nov 1994 08:49:37 gmt", time));
  // Month 0 has no name, so the formatter writes nothing between its two blanks instead of reading
  // outside its names.
  sx::CalendarTime noMonth{1994, 0, 6, 8, 49, 37, 0};
  EXPECT_EQ(sx::formatHttpDate(noMonth), "Sun, 6  1994 08:49:37 GMT");
  // Refused are other zones, the two older HTTP date forms, unknown day or month names, a 31st of
  // November, hour 24, missing seconds or zone, trailing text and text that is too short.
  for (const char* bad : {"Sun, 06 Nov 1994 08:49:37 UTC", "Sunday, 06-Nov-94 08:49:37 GMT",
                          "Sun Nov  6 08:49:37 1994", "Xyz, 06 Nov 1994 08:49:37 GMT", "Sun, 06 Nox 1994 08:49:37 GMT",
                          "Sun, 31 Nov 1994 08:49:37 GMT", "Sun, 06 Nov 1994 24:00:00 GMT", "Sun, 06 Nov 1994 08:49 GMT",
                          "Sun, 06 Nov 1994 08:49:37", "Sun, 06 Nov 1994 08:49:37 GMT x", "Su"}) {
    // Dirties the value first, so that the comparison with an empty CalendarTime proves a failed
    // parse resets the output.
    time.year = 7;
    EXPECT_FALSE(sx::parseHttpDate(bad, time)) << bad;
    EXPECT_EQ(time, sx::CalendarTime{}) << bad;
  }
}

// Seeded times formatted by Python's email.utils must parse to the same moment, and ours must
// read back there to the same seconds.
TEST(HttpDate, RoundTripsWithPython) {
#ifdef _WIN32
  GTEST_SKIP() << "Python is run from the native build";
#endif
  // The fixed seed gives the same stamps on each run, so a failure can be repeated.
  std::mt19937_64 random(42);
  // Chosen edges: the epoch, the 1994 date used above, 29 February 2000 and the last second of
  // 2099. The modulus keeps the random stamps within the same span.
  std::vector<int64_t> stamps = {0, 784111777, 951782400, 4102444799};
  for (int i = 0; i < 200; ++i) stamps.push_back(static_cast<int64_t>(random() % 4102444800ull));
  // Stamps count from 1970 while calendarOfSeconds counts on the scale of secondsOf. Adding the
  // value of 1970 on that scale converts between them without assuming where it starts.
  const int64_t epoch = sx::secondsOf(sx::CalendarTime{1970, 1, 1, 0, 0, 0, 4});
  std::string command =
      "python3 -c \"import sys, email.utils as u\n"
      "for arg in sys.argv[1:]:\n"
      "  stamp, text = arg.split('|')\n"
      "  back = int(u.parsedate_to_datetime(text).timestamp())\n"
      "  print(stamp, back, u.formatdate(int(stamp), usegmt=True), sep='|')\n\"";
  // Each argument is wrapped in single quotes because the date holds blanks and the separator "|"
  // would otherwise start a shell pipe.
  for (int64_t stamp : stamps)
    command += " '" + std::to_string(stamp) + "|" + sx::formatHttpDate(sx::calendarOfSeconds(epoch + stamp)) + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[256];
  size_t lines = 0;
  while (fgets(line, sizeof line, pipe)) {
    std::string text(line);
    // A reply line is stamp, our date as Python read it in seconds, then Python's own date, parted
    // by bars; the two finds mark the borders.
    size_t bar1 = text.find('|'), bar2 = text.find('|', bar1 + 1);
    ASSERT_NE(bar2, std::string::npos) << text;
    int64_t stamp = std::stoll(text.substr(0, bar1));
    EXPECT_EQ(std::stoll(text.substr(bar1 + 1, bar2 - bar1 - 1)), stamp) << "python read ours wrong: " << text;
    sx::CalendarTime parsed;
    std::string theirs = text.substr(bar2 + 1);
    // Drops the newline that fgets keeps, since parseHttpDate refuses text after the zone.
    theirs.pop_back();
    ASSERT_TRUE(sx::parseHttpDate(theirs, parsed)) << theirs;
    EXPECT_EQ(parsed, sx::calendarOfSeconds(epoch + stamp)) << theirs;
    ++lines;
  }
  // A Python that failed to start would print nothing and the loop would pass without a check, so
  // the exit code and the line count are both needed.
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(lines, stamps.size());
}

// With the same key in both directions the dotted text comes back unchanged, over the default key
// and keys with the high bits set, where a signed shift or an overflow would show.
TEST(AddressText, ObscureAndRevealAreInverse) {
  std::mt19937 random(7);
  const sx::AddressObscuring keys[] = {sx::AddressObscuring{}, {0, 0}, {0xFFFFFFFFu, 0x80000000u}};
  for (const sx::AddressObscuring& key : keys) {
    for (int i = 0; i < 5000; ++i) {
      uint32_t address = i < 2 ? (i ? 0xFFFFFFFFu : 0u) : static_cast<uint32_t>(random());
      std::string dotted = sx::formatAddress(address);
      EXPECT_EQ(sx::revealAddress(sx::obscureAddress(dotted, key), key), dotted);
    }
  }
  // The address is held in network order, meaning its first byte in memory is the first octet.
  // Copying bytes builds the value without depending on the machine's byte order.
  const unsigned char bytes[4] = {127, 0, 0, 1};
  uint32_t loopback;
  std::copy(bytes, bytes + 4, reinterpret_cast<unsigned char*>(&loopback));
  EXPECT_EQ(sx::formatAddress(loopback), "127.0.0.1");
  // Octets are limited to 0..255; a missing dot repeats the number before.
  struct Case {
    const char* text;
    const char* revealed;
  };
  // In "10.20" the 20 fills the third and fourth places too, empty text gives four zeros, and a
  // fifth number is ignored.
  const Case cases[] = {{"300.1.2.999", "255.1.2.255"}, {"10.20", "10.20.20.20"}, {"", "0.0.0.0"},
                        {"1.2.3.4.5", "1.2.3.4"}};
  for (const Case& c : cases) EXPECT_EQ(sx::revealAddress(sx::obscureAddress(c.text)), c.revealed) << c.text;
  // The same octets in another order must give another result, so an octet's position matters as
  // well as its value.
  EXPECT_NE(sx::obscureAddress("1.2.3.4"), sx::obscureAddress("1.3.2.4"));
}

// The echo host is empty until set (nothing is contacted), and a mask and constant set by the
// user are the ones both directions use.
TEST(AddressText, SettingsGiveTheEchoHostAndTheObscuringKey) {
  sxtest::TempFolder dir("net_settings");
  sx::Settings settings(dir.file("net.INI"));
  EXPECT_EQ(sx::addressEchoHost(settings), "");
  // With nothing stored, both values fall back to those of a default AddressObscuring, the key
  // used when obscureAddress is called without one.
  sx::AddressObscuring defaults = sx::loadAddressObscuring(settings);
  EXPECT_EQ(defaults.mask, sx::AddressObscuring{}.mask);
  EXPECT_EQ(defaults.constant, sx::AddressObscuring{}.constant);
  ASSERT_TRUE(settings.writeText("Config", "AddressEchoHost", "127.0.0.1:8080"));
  ASSERT_TRUE(settings.writeText("Config", "AddressMask", "12345"));
  ASSERT_TRUE(settings.writeText("Config", "AddressBase", "-7"));
  EXPECT_EQ(sx::addressEchoHost(settings), "127.0.0.1:8080");
  sx::AddressObscuring key = sx::loadAddressObscuring(settings);
  EXPECT_EQ(key.mask, 12345u);
  // The negative text is read as signed and kept as its 32-bit pattern: 2^32 - 7 is 0xFFFFFFF9.
  EXPECT_EQ(key.constant, 0xFFFFFFF9u);
  EXPECT_NE(sx::obscureAddress("10.1.2.3", key), sx::obscureAddress("10.1.2.3"));
  EXPECT_EQ(sx::revealAddress(sx::obscureAddress("10.1.2.3", key), key), "10.1.2.3");
}

// The port shows up only in the text for 10048. Codes 10060 and 10061 share one text, 11004 puts
// the label in quotes, and a code without an entry gets a general text with its number.
TEST(SocketErrorText, KoreanTable) {
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {
      {10048, "bind(): 8080포트는 실행되어 있는 프로그램이 사용중입니다"},
      {10060, "bind(): 응답이 없습니다"},
      {10061, "bind(): 응답이 없습니다"},
      {11001, "bind(): 인터넷에 연결되지 않았습니다"},
      {11004, "'bind()': 없는 도메인이거나 만료가 된 것 같습니다"},
      {10054, "bind() 에서 10054번 오류가 발생했습니다"},
  };
  for (const Case& c : cases) EXPECT_EQ(sx::socketErrorText("bind()", 8080, c.code), c.text);
  // A long label from outside is cut on a character boundary, keeping the fixed text whole.
  std::string label = "x";
  for (int i = 0; i < 100; ++i) label += "가";
  std::string text = sx::socketErrorText(label, 0, 11004);
  // kSocketErrorTextSize counts the terminator, so the text itself may be at most one byte
  // shorter.
  EXPECT_LE(text.size(), sx::kSocketErrorTextSize - 1);
  EXPECT_EQ(text.substr(text.size() - std::string("': 없는 도메인이거나 만료가 된 것 같습니다").size()),
            "': 없는 도메인이거나 만료가 된 것 같습니다");
  // Subtracting the text that the bare label "x" would give leaves the bytes kept from the
  // repeated character. The check counts two bytes to a character, so an odd rest would mean one
  // was cut in half.
  EXPECT_EQ((text.size() - std::string("'x': 없는 도메인이거나 만료가 된 것 같습니다").size()) % 2, 0u);
}

// A peer played from a script: each step is bytes, a close, a failure, or silence.
class ScriptedSource : public sx::ReplySource {
 public:
  struct Step {
    Received::Kind kind;
    std::string bytes;
  };
  explicit ScriptedSource(std::deque<Step> steps) : steps_(std::move(steps)) {}
  // Serves the front step and keeps what did not fit for the next call, so one long step can take
  // several reads. An exhausted script behaves like silence, not like a close, which exposes a
  // reader that asks for more than it needs.
  Received receive(char* buffer, size_t size, uint32_t timeoutMs) override {
    ++calls;
    if (steps_.empty() || steps_.front().kind == Received::Kind::TimedOut) {
      // Silence moves the scripted clock by the whole timeout instead of sleeping, so long waits
      // cost no real time.
      clock_ += timeoutMs;
      if (!steps_.empty()) steps_.pop_front();
      lastTimeout = timeoutMs;
      return {Received::Kind::TimedOut, 0};
    }
    // Every answer other than silence costs 5 ticks, which lets a test see that time already used
    // is taken off a shared wait.
    clock_ += 5;
    Step& step = steps_.front();
    if (step.kind != Received::Kind::Data) {
      // Copied before the pop, because step refers to the element that is about to be removed.
      Received::Kind kind = step.kind;
      steps_.pop_front();
      return {kind, 0};
    }
    size_t n = std::min(size, step.bytes.size());
    std::copy(step.bytes.begin(), step.bytes.begin() + static_cast<long>(n), buffer);
    step.bytes.erase(0, n);
    if (step.bytes.empty()) steps_.pop_front();
    return {Received::Kind::Data, n};
  }
  uint32_t ticks() override { return clock_; }
  int calls = 0;
  uint32_t lastTimeout = 0;

 private:
  std::deque<Step> steps_;
  // Only 256 ticks are left before the wrap. After a wait of 1000 the clock reads 744, and
  // unsigned subtraction still gives 1000, while comparing the two readings directly would go
  // wrong.
  uint32_t clock_ = 0xFFFFFF00u;  // wraps during the exchange
};

ScriptedSource::Step data(std::string bytes) { return {Received::Kind::Data, std::move(bytes)}; }
const ScriptedSource::Step kClose{Received::Kind::Closed, ""};
const ScriptedSource::Step kFail{Received::Kind::Failed, ""};
const ScriptedSource::Step kSilence{Received::Kind::TimedOut, ""};

// A close without a length is a normal end and returns the status, but a failure there gives 486,
// as does a close before the stated length. More bytes than stated give 210, a full buffer 485,
// silence after some bytes 408, no bytes at all 484, and a reply that is not HTTP 412. The bytes
// received so far are handed over in the failing cases too.
TEST(PageExchange, ResultCodes) {
  struct Case {
    const char* name;
    std::deque<ScriptedSource::Step> steps;
    size_t size;  // the caller's size, terminator included
    int result;
    std::string body;
  };
  const std::string ok = "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\n";
  // A size of 6 holds five body bytes and the terminator, so "abc" plus "defgh" ends as "abcde"
  // with 485. In the case of the later long body, 3 + 8 bytes exceed the stated 5 and are kept.
  const Case cases[] = {
      {"length met", {data(ok + "hel"), data("lo")}, 64, 200, "hello"},
      {"head split across two sends", {data("HTTP/1.0 200 OK\r\nContent-Le"), data("ngth: 5\r\n\r"), data("\nhello")},
       64, 200, "hello"},
      {"404 with body", {data("HTTP/1.1 404 Not Found\r\n\r\nmissing"), kClose}, 64, 404, "missing"},
      {"not http", {data("FOO"), kClose}, 64, 412, ""},
      {"short body", {data(ok + "hel"), kClose}, 64, 486, "hel"},
      {"long body", {data(ok + "hello!")}, 64, 210, "hello!"},
      {"long body later", {data(ok + "hel"), data("lo there")}, 64, 210, "hello there"},
      {"zero length is no length", {data("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\nabc"), kClose}, 64, 200, "abc"},
      {"failure without length", {data("HTTP/1.0 200 OK\r\n\r\nabc"), kFail}, 64, 486, "abc"},
      {"huge length", {data("HTTP/1.0 200 OK\r\nContent-Length: 3000000000\r\n\r\nabc"), kClose}, 64, 486, "abc"},
      {"huge length fills the buffer", {data("HTTP/1.0 200 OK\r\nContent-Length: 3000000000\r\n\r\nabc"), data("defgh")},
       6, 485, "abcde"},
      {"first chunk over the buffer", {data(ok + "hello")}, 3, 485, "he"},
      {"silent body", {data(ok + "he"), kSilence}, 64, 408, "he"},
      {"silent peer", {kSilence}, 64, 484, ""},
      {"closed at once", {kClose}, 64, 484, ""},
      {"head cut by close", {data("HTTP/1.0 301 Moved\r\nLocation: /x"), kClose}, 64, 301, ""},
  };
  for (const Case& c : cases) {
    ScriptedSource source(c.steps);
    // Filled with '#' so that the terminator check cannot pass on a zero that was there before the
    // call.
    std::vector<char> buffer(c.size, '#');
    // Goes in as the room in the buffer and comes back as the body length without the terminator.
    size_t size = c.size;
    EXPECT_EQ(sx::exchangePage(source, sx::HttpTimeouts{}, "", buffer.data(), size), c.result) << c.name;
    EXPECT_EQ(std::string(buffer.data(), size), c.body) << c.name;
    EXPECT_EQ(buffer[size], '\0') << c.name;
  }
}

TEST(PageExchange, WaitsAreBounded) {
  // A head that trickles in shares one first wait, and its end is the exchange's end.
  ScriptedSource trickle({data("HTTP/1.0 200 OK\r\n"), kSilence, data("late")});
  size_t size = 64;
  char buffer[64];
  // The first value bounds the wait for the whole head, the second each wait for body bytes.
  sx::HttpTimeouts timeouts{1000, 3000};
  EXPECT_EQ(sx::exchangePage(trickle, timeouts, "", buffer, size), 408);
  // The first receive used 5 ticks of the 1000, so the second may wait only 995; a fresh wait per
  // receive would let a slow peer stretch the head without end.
  EXPECT_EQ(trickle.lastTimeout, 1000u - 5);
  // Two calls mean that the step after the silence was not asked for.
  EXPECT_EQ(trickle.calls, 2);

  ScriptedSource body({data("HTTP/1.0 200 OK\r\n\r\n"), data("a"), kSilence});
  // The earlier call overwrote size with a body length, so the capacity has to be set again.
  size = 64;
  EXPECT_EQ(sx::exchangePage(body, timeouts, "", buffer, size), 408);
  // Unlike the head, the body gets the full wait again after each arrival, here after "a".
  EXPECT_EQ(body.lastTimeout, 3000u);

  // Without a buffer the status is the result and the body is not read.
  ScriptedSource statusOnly({data("HTTP/1.0 403 Forbidden\r\n\r\nlots"), kSilence});
  size = 0;
  EXPECT_EQ(sx::exchangePage(statusOnly, timeouts, "", nullptr, size), 403);
  // The single receive delivered the head, and no second one followed for the body.
  EXPECT_EQ(statusOnly.calls, 1);

  // The connecting dialog's first bytes come first.
  ScriptedSource rest({data("lo"), kClose});
  size = 64;
  // The text passed in holds the head and three of the five body bytes; the source adds "lo", and
  // the two parts must count together towards the length.
  EXPECT_EQ(sx::exchangePage(rest, timeouts, "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhel", buffer, size), 200);
  EXPECT_EQ(std::string(buffer, size), "hello");
}

// A URL with a path has its request built and the raw text ignored. Without a path the raw text is
// the request, sent unchanged, but the cases on port 80 and port 0 are refused with 400, as is
// empty raw text. Host and port are filled in even on refusal.
TEST(PageExchange, PlansTheRequest) {
  struct Case {
    const char* url;
    const char* raw;
    int result;
    const char* host;
    int port;
    const char* request;
  };
  const Case cases[] = {
      {"http://h", "", 400, "h", 80, ""},
      {"http://h", "GET / HTTP/1.0\r\n\r\n", 400, "h", 80, ""},
      {"h:8080", "RAW TEXT\r\n\r\n", 0, "h", 8080, "RAW TEXT\r\n\r\n"},
      {"h:8080", "", 400, "h", 8080, ""},
      {"h:0", "RAW", 400, "h", 0, ""},
      {"http://h:8080/a", "ignored", 0, "h", 8080,
       "GET /a HTTP/1.0\r\nHost: h:8080\r\nUser-Agent: Sonarix/3.21\r\nAccept: */*\r\n\r\n"},
  };
  for (const Case& c : cases) {
    sx::PlannedRequest plan = sx::planFetch(c.url, c.raw);
    EXPECT_EQ(plan.result, c.result) << c.url;
    EXPECT_EQ(plan.host, c.host) << c.url;
    EXPECT_EQ(plan.port, c.port) << c.url;
    EXPECT_EQ(plan.request, c.request) << c.url;
  }
}

// Only a 200 answer and an existing local file can differ. The times may be one second apart
// either way, because HTTP dates carry whole seconds while file times are finer; two seconds count
// as a change.
TEST(RemoteCopy, DiffersOnSizeOrTime) {
  sx::HttpHead head;
  head.contentLength = 100;
  ASSERT_TRUE(sx::parseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT", head.lastModified));
  uint64_t fileTime = 0;
  ASSERT_TRUE(sx::fileTimeOfCalendar(head.lastModified, fileTime));
  const uint64_t second = sx::kFileTimePerSecond;
  struct Case {
    int status;
    bool local;
    uint64_t size;
    uint64_t time;
    bool differs;
  };
  const Case cases[] = {
      {200, true, 100, fileTime, false},          {200, true, 100, fileTime + second, false},
      {200, true, 100, fileTime - second, false}, {200, true, 100, fileTime + 2 * second, true},
      {200, true, 100, fileTime - 2 * second, true}, {200, true, 101, fileTime, true},
      {404, true, 1, 0, false},                   {200, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    // Left empty when the case has no local file, which is how remoteCopyDiffers learns that there
    // is nothing to compare.
    std::optional<sx::LocalFileFacts> local;
    if (c.local) local = sx::LocalFileFacts{c.size, c.time};
    EXPECT_EQ(sx::remoteCopyDiffers(c.status, head, local), c.differs) << c.size << " " << c.time;
  }
}

// Blanks and line ends around the address are trimmed, but other text after it refuses the whole
// body. An octet of 256 is refused here, whereas revealAddress limits it to 255.
TEST(PublicAddress, OnlyADottedAddressIsAccepted) {
  struct Case {
    const char* body;
    bool ok;
    const char* address;
  };
  const Case cases[] = {{"203.0.113.7", true, "203.0.113.7"}, {" 203.0.113.7\r\n", true, "203.0.113.7"},
                        {"<html>", false, ""},               {"203.0.113.7; rm", false, ""},
                        {"1.2.3.256", false, ""},            {"", false, ""}};
  for (const Case& c : cases) {
    // An old value shows that a refusal clears the address instead of leaving the previous one
    // standing.
    std::string address = "old";
    EXPECT_EQ(sx::acceptEchoedAddress(c.body, address), c.ok) << c.body;
    EXPECT_EQ(address, c.address) << c.body;
  }
}

}  // namespace
