// The FTP group of the server settings dialog, apart from its windows: the fields with their
// limits, the rules between them, the check of typed values and what OK stores.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ftp/ftp_settings.h"

namespace sx {

class Settings;

// What the fields show; the time-out in minutes.
struct FtpSettingsForm {
  int controlPort = 21;
  int dataPortStart = 720;
  int timeoutMinutes = 10;
  int maxConnections = 10;
};

enum class FtpField { ControlPort, DataPortStart, TimeoutMinutes, MaxConnections };

struct FtpFieldLimits {
  FtpField field;
  const char* label;
  int low, high;
};

// The four edit fields in the dialog's order, with the ranges of their spin controls.
std::span<const FtpFieldLimits> ftpFieldLimits();

FtpSettingsForm ftpSettingsForm(const FtpSettings& settings);
// The read-only range end: start + count - 1.
std::string ftpDataPortEndText(int dataPortStart, int maxConnections);
// Editing the control port moves the range start right behind it (never past the field's limit).
int ftpDataPortAfterControl(int controlPort);

// A field's typed text as its number: digits only (blanks around are allowed) within its limits;
// else the Korean message for the operator in message.
std::optional<int> readFtpField(FtpField field, std::string_view text, std::string* message);

// OK: the four keys of "Config", the time-out as minutes x 60000.
bool storeFtpSettingsForm(Settings& settings, const FtpSettingsForm& form);

// Shown three seconds after a port was edited.
inline constexpr char kFtpPortNotice[] =
    "21번 이외의 포트번호를 사용하는 경우 사용자에게 알려주어야 하며\n"
    "변경한 포트번호는 이 프로그램을 종료하고 다시 실행해야 적용됩니다";

}  // namespace sx
