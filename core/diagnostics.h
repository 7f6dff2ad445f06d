// Developer diagnostics: a debug log file and lines of text drawn straight onto the screen.
#pragma once
#include <string>
#include <string_view>

#include "core/format.h"

namespace sx {

// Formatted diagnostics are cut to this many bytes (NUL included).
constexpr size_t kDiagnosticTextSize = 1024;

// The debug log file, "C:\DEBUG.TXT" unless changed (tests point it elsewhere).
void setDebugLogPath(std::string_view path);
std::string debugLogPath();

// Opens the log, appends the text and closes it again, so a crash loses nothing.
// A CR LF is added unless the text already ends with a line end. False when it cannot be written.
bool writeDebugLog(std::string_view text);

template <class... A>
bool debugLog(const char* format, const A&... args) {
  char text[kDiagnosticTextSize];
  formatText(text, sizeof text, format, args...);
  return writeDebugLog(text);
}

// screenTrace's y for "the line after the previous one".
constexpr int kNextTraceLine = -1;
constexpr int kTraceLineHeight = 16;

// The line after y: one line height further down, back to the top at the screen height.
int traceLineAfter(int y, int screenHeight);

// Draws the text at (x, y); y == kNextTraceLine takes the shared next-line position and moves it
// on. Returns the y used.
int writeScreenTrace(int x, int y, std::string_view text);

template <class... A>
int screenTrace(int x, int y, const char* format, const A&... args) {
  char text[kDiagnosticTextSize];
  formatText(text, sizeof text, format, args...);
  return writeScreenTrace(x, y, text);
}

// The platform side of writeScreenTrace (the screen's device context, or standard error in the
// native build).
int traceScreenHeight();
void drawTraceText(int x, int y, std::string_view text);

}  // namespace sx
