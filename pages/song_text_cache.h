// The song-text service's cache of titles, shared by the HTTP threads under its own lock.
#pragma once
#include <mutex>

namespace sx {

struct SongTextCache {
  std::mutex lock;
};

// Null before openSongTextCache (the main window's start) and after closeSongTextCache (the exit).
SongTextCache* songTextCache();
void openSongTextCache();
void closeSongTextCache();

}  // namespace sx
