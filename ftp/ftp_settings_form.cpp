/*
 * Turns stored FTP settings into the values a dialog shows, checks typed text against one table of
 * ranges, and writes accepted values back. The table kLimits serves both the spin ranges and the
 * check, so the two cannot drift apart. The time-out is milliseconds in storage and minutes in the
 * form, converted on the way in and again on the way out.
 */
#include "ftp/ftp_settings_form.h"

#include <algorithm>

#include "core/format.h"
#include "core/settings.h"

namespace sx {

namespace {

constexpr const char* kSection = "Config";
constexpr int kMinute = 60000;

// The page pairs these rows with its own control table by index, so both must keep the same order.
const FtpFieldLimits kLimits[] = {
    {FtpField::ControlPort, "제어포트", 2, 32767},
    {FtpField::DataPortStart, "Data포트", 1, 32767},
    {FtpField::TimeoutMinutes, "연결타임아웃", 1, 1440},
    {FtpField::MaxConnections, "동시접속수", 0, 1000},
};

// The search result is used without an end test, so a new FtpField value needs its row in kLimits
// first.
const FtpFieldLimits& limitsOf(FtpField field) {
  return *std::find_if(std::begin(kLimits), std::end(kLimits), [field](const FtpFieldLimits& l) { return l.field == field; });
}

}  // namespace

std::span<const FtpFieldLimits> ftpFieldLimits() { return kLimits; }

FtpSettingsForm ftpSettingsForm(const FtpSettings& settings) {
  FtpSettingsForm form;
  form.controlPort = settings.controlPort;
  // 90000 ms gives 120000 / 60000 = 2 minutes; 20000 ms gives 0, which the clamp raises to 1.
  form.dataPortStart = settings.dataPortStart;
  // A file may hold less than a minute; the field shows the nearest whole minute, at least one.
  form.timeoutMinutes = std::clamp((settings.idleTimeoutMs + kMinute / 2) / kMinute, 1, 1440);
  form.maxConnections = settings.maxConnections;
  return form;
}

std::string ftpDataPortEndText(int dataPortStart, int maxConnections) {
  return std::to_string(dataPortStart + maxConnections - 1);
}

int ftpDataPortAfterControl(int controlPort) {
  return std::min(controlPort + 1, limitsOf(FtpField::DataPortStart).high);
}

std::optional<int> readFtpField(FtpField field, std::string_view text, std::string* message) {
  const FtpFieldLimits& limits = limitsOf(field);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  long value = 0;
  // Nine digits at most keep the value within a 32-bit long; a sign or an inner blank fails the
  // digit test below.
  bool digits = !text.empty() && text.size() <= 9;
  for (char c : text) {
    if (c < '0' || c > '9') digits = false;
    if (digits) value = value * 10 + (c - '0');
  }
  if (digits && value >= limits.low && value <= limits.high) return static_cast<int>(value);
  if (message) *message = formatString(200, "%s: %d부터 %d까지의 숫자를 입력하세요", limits.label, limits.low, limits.high);
  return std::nullopt;
}

bool storeFtpSettingsForm(Settings& settings, const FtpSettingsForm& form) {
  // The chain stops at the first write that fails, so later keys are then not attempted.
  return settings.writeInts(kSection, "FtpCtrlPortNo", form.controlPort) &&
         settings.writeInts(kSection, "FtpStartDataPortNo", form.dataPortStart) &&
         settings.writeInts(kSection, "MaxFtpConnQty", form.maxConnections) &&
         settings.writeInts(kSection, "FtpConnTimeoutStr", form.timeoutMinutes * kMinute);
}

}  // namespace sx
