/*
 * Routes opening, access and closing of the song-text cache through one file-local slot.
 */
#include "pages/song_text_cache.h"

#include "core/lifetime_slot.h"

namespace sx {

namespace {
LifetimeSlot<SongTextCache> slot;
}  // namespace

SongTextCache* songTextCache() { return slot.get(); }
void openSongTextCache() { slot.open(); }
void closeSongTextCache() { slot.close(); }

}  // namespace sx
