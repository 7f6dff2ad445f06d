/*
 * Checks how window positions and column widths become settings text and are read back. Table
 * tests cover the separate decisions: the name a window is stored under, whether a move needs
 * writing, where a dialog opens, and how width lists are parsed and compared. An empty optional
 * means nothing stored on the way in and nothing to write on the way out. The last test runs
 * saving and restoring against a settings file in a temporary folder.
 */
#include "wingui/window_positions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/settings.h"
#include "tests/support/temp_folder.h"

namespace {

using sx::Placement;
using sx::ScreenMetrics;
using sx::WindowRect;

TEST(WindowPositions, WindowName) {
  struct Case {
    std::optional<std::string_view> control;
    const char* title;
    const char* expected;
  };
  // The limit is 19 bytes, and a two-byte character is never halved. In the last row 환경설정, two
  // spaces and 가나다라 take 8 + 2 + 8 = 18 bytes; 마 would need bytes 19 and 20, so it is dropped
  // whole.
  const Case cases[] = {
      {"Sonarix", "MP3 파일 검색 프로그램 Ver 3.21", "Sonarix"},
      {std::nullopt, "Options", "Options"},                           // property sheet: its title
      {"", "Options", "Options"},                                     // empty name control: the title too
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "", "ABCDEFGHIJKLMNOPQRS"},       // 19 characters
      {std::nullopt, "환경설정  가나다라마바", "환경설정  가나다라"},  // 19 bytes would split 마
  };
  for (const auto& c : cases) EXPECT_EQ(sx::windowName(c.control, c.title), c.expected) << c.title;
}

TEST(WindowPositions, WhatAMoveStores) {
  const WindowRect r{10, 20, 300, 200};
  struct Case {
    const char* what;
    bool minimised, maximised, originOnly;
    std::optional<std::string_view> stored;
    std::optional<std::string> expected;
  };
  // The minimised and maximised rows store numbers that differ from r, so only the window state
  // can explain the missing write. With originOnly just left and top are compared, which is why 10
  // 20 5 5 counts as unchanged.
  const Case cases[] = {
      {"nothing stored", false, false, false, std::nullopt, "10 20 300 200"},
      {"same numbers", false, false, false, "10 20 300 200", std::nullopt},
      {"size changed", false, false, false, "10 20 300 201", "10 20 300 200"},
      {"only two stored", false, false, false, "10 20", "10 20 300 200"},
      {"minimised", true, false, false, "0 0 1 1", std::nullopt},
      {"maximised", false, true, false, "0 0 1 1", std::nullopt},
      {"titled window: left and top", false, false, true, std::nullopt, "10 20"},
      {"titled window: same place", false, false, true, "10 20", std::nullopt},
      {"titled window: size is not its concern", false, false, true, "10 20 5 5", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sx::positionToSave(c.minimised, c.maximised, r, c.originOnly, c.stored), c.expected) << c.what;
}

TEST(WindowPositions, WhereADialogOpens) {
  const ScreenMetrics screen{1024, 768, 20};
  const WindowRect templ{0, 0, 400, 300};
  // The template centred: (1024 - 400) / 2 = 312 and (768 - 300) / 2 = 234.
  const WindowRect centre{312, 234, 400, 300};
  struct Case {
    const char* what;
    std::optional<std::string_view> stored;
    bool resizable;
    Placement expected;
  };
  // The 20 in screen is the margin at the right and bottom: left 1004 = 1024 - 20 is refused and
  // 1003 accepted, and top 747 is just under 768 - 20. A refused position loses its stored size
  // too, so 1500 900 500 350 opens at the template's 400 by 300.
  const Case cases[] = {
      {"first opening", std::nullopt, true, {true, centre}},
      {"fixed dialog keeps its size", "100 50 900 700", false, {false, {100, 50, 400, 300}}},
      {"resizable takes the stored size", "100 50 500 350", true, {false, {100, 50, 500, 350}}},
      {"stored size clamped to the screen", "0 0 3000 2000", true, {false, {0, 0, 1024, 768}}},
      {"after a change of screen size", "1500 900 500 350", true, {true, centre}},
      {"caption just off the right edge", "1004 100", false, {true, centre}},
      {"caption just on the screen", "1003 747", false, {false, {1003, 747, 400, 300}}},
      {"far left", "-5000 100 500 350", true, {true, centre}},
      {"caption above the screen", "100 -20", false, {true, centre}},
      {"malformed: top stays unplaced", "100 x", false, {true, centre}},
      {"zero size ignored", "100 50 0 0", true, {false, {100, 50, 400, 300}}},
  };
  for (const auto& c : cases) {
    Placement p = sx::placementFor(c.stored, templ, c.resizable, screen);
    EXPECT_EQ(p.centred, c.expected.centred) << c.what;
    EXPECT_EQ(p.rect, c.expected.rect) << c.what;
  }
}

TEST(WindowPositions, ColumnWidths) {
  EXPECT_EQ(sx::columnWidthsKey("Sonarix", 104), "Sonarix104");
  struct ParseCase {
    const char* stored;
    int columns;
    std::vector<int> expected;
  };
  // Parsing stops at the first word that is not a number, so 70 in 50 x 70 does not slip into the
  // second column. The column count only caps the result; missing widths are not filled in.
  const ParseCase parse[] = {
      {"50 60 70", 3, {50, 60, 70}}, {"50 60 70 80", 2, {50, 60}}, {"50 60", 4, {50, 60}},
      {"50 x 70", 3, {50}},          {"", 3, {}},                  {"50", 0, {}},
  };
  for (const auto& c : parse) EXPECT_EQ(sx::parseColumnWidths(c.stored, c.columns), c.expected) << c.stored;

  struct SaveCase {
    std::optional<std::string_view> stored;
    std::vector<int> widths;
    std::optional<std::string> expected;
  };
  const SaveCase save[] = {
      {"50 60 70", {50, 60, 70}, std::nullopt},
      {"50 60 70 80", {50, 60, 70}, std::nullopt},  // extra stored numbers are not columns
      {"50 60 71", {50, 60, 70}, "50 60 70"},
      {"50 60", {50, 60, 70}, "50 60 70"},
      {std::nullopt, {50}, "50"},
      {"", {50}, "50"},
  };
  for (const auto& c : save) EXPECT_EQ(sx::columnWidthsToSave(c.stored, c.widths), c.expected);
}

// The order matters: the first restore needs an empty store, and the second save must repeat the
// first to report no change.
TEST(WindowPositions, ThroughTheStore) {
  sxtest::TempFolder dir("positions");
  sx::Settings s(dir.file("s.INI"));
  const ScreenMetrics screen{1024, 768, 20};
  const WindowRect templ{0, 0, 400, 300};

  EXPECT_TRUE(sx::restorePosition(s, "RefreshDrv", templ, true, screen).centred);
  EXPECT_TRUE(sx::savePosition(s, "RefreshDrv", false, false, {40, 30, 500, 400}, false));
  EXPECT_FALSE(sx::savePosition(s, "RefreshDrv", false, false, {40, 30, 500, 400}, false));  // unchanged
  EXPECT_EQ(s.value("DlgPos", "RefreshDrv"), "40 30 500 400");
  // The name is found although its case differs from the saved one.
  Placement p = sx::restorePosition(s, "refreshdrv", templ, true, screen);
  EXPECT_FALSE(p.centred);
  EXPECT_EQ(p.rect, (WindowRect{40, 30, 500, 400}));

  EXPECT_TRUE(sx::saveColumnWidths(s, "Sonarix", 104, {80, 120, 40}));
  EXPECT_FALSE(sx::saveColumnWidths(s, "Sonarix", 104, {80, 120, 40}));
  EXPECT_EQ(sx::restoreColumnWidths(s, "Sonarix", 104, 3), (std::vector<int>{80, 120, 40}));
  EXPECT_EQ(sx::restoreColumnWidths(s, "Sonarix", 105, 3), std::vector<int>{});
}

}  // namespace
