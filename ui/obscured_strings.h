// The addresses the program carries in obscured form (its update site and companion programs;
// deployment settings). They are unscrambled once at start-up. What the program fetches without
// being asked (banner, version check) takes its address from net/own_addresses.h, empty by
// default, never from here.
#pragma once
#include <string_view>

namespace sx {

enum class Obscured { BannerAddress, ProgramAddress, UpdaterAddress, TagEditorAddress, CutterAddress,
                      CopierAddress, Count };

// Unscrambles every string in place; later calls do nothing.
void unscrambleObscuredStrings();
// The string as it is now (still scrambled before unscrambleObscuredStrings).
const char* obscuredString(Obscured which);

// The file-name part of an address: the text after its last "/".
std::string_view addressFileName(std::string_view address);

}  // namespace sx
