/*
 * Builds the text of a socket error from the table row with its code, or from a general text that
 * shows the code. The row is filled twice: once with an empty label to measure the fixed part,
 * then with the label cut to the room left.
 */
#include "net/socket_error_text.h"

#include "core/cp949.h"
#include "core/format.h"

namespace sx {

namespace {

enum class Fill { LabelNumber, Label, LabelCode };

struct ErrorText {
  int code;
  const char* format;
  Fill fill;
};

const ErrorText kTexts[] = {
    {kErrorAddressInUse, "%s: %d포트는 실행되어 있는 프로그램이 사용중입니다", Fill::LabelNumber},
    {kErrorTimedOut, "%s: 응답이 없습니다", Fill::Label},
    {kErrorRefused, "%s: 응답이 없습니다", Fill::Label},
    {kErrorHostNotFound, "%s: 인터넷에 연결되지 않았습니다", Fill::Label},
    {kErrorNoData, "'%s': 없는 도메인이거나 만료가 된 것 같습니다", Fill::Label},
};
const ErrorText kOtherText = {0, "%s 에서 %d번 오류가 발생했습니다", Fill::LabelCode};

std::string fill(const ErrorText& text, const std::string& label, int number, int code) {
  switch (text.fill) {
    case Fill::LabelNumber: return formatString(kSocketErrorTextSize * 2, text.format, label, number);
    case Fill::Label: return formatString(kSocketErrorTextSize * 2, text.format, label);
    case Fill::LabelCode: break;
  }
  return formatString(kSocketErrorTextSize * 2, text.format, label, code);
}

}  // namespace

std::string socketErrorText(std::string_view label, int number, int code) {
  const ErrorText* text = &kOtherText;
  for (const ErrorText& row : kTexts)
    if (row.code == code) text = &row;
  size_t limit = kSocketErrorTextSize - 1;
  size_t rest = fill(*text, std::string(), number, code).size();
  // A fixed part of 40 bytes leaves 127 - 40 = 87 for the label. One of 127 or more leaves 0;
  // without the test the unsigned subtraction would wrap to a huge size.
  size_t room = rest < limit ? limit - rest : 0;
  std::string cut(label.substr(0, boundaryLength(label, room)));
  return fill(*text, cut, number, code);
}

}  // namespace sx
