// For tests that make their own windows: a window that could not be created fails the test with
// the system's error, read before any other call can change it.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include "core/system_error_win.h"

#define ASSERT_WINDOW(window)                                                                          \
  do {                                                                                                 \
    const DWORD sxWindowError_ = GetLastError();                                                       \
    ASSERT_NE((window), nullptr) << #window " was not created: " << sx::systemErrorText(sxWindowError_); \
  } while (0)
