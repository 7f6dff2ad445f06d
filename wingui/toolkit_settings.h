// The settings store the dialog toolkit keeps positions, column widths and splitter sizes in.
#pragma once

namespace sx {

class Settings;

// The process-wide store (programSettings) unless another one was set.
Settings& toolkitSettings();
// Points the toolkit at store (tests use a file of their own); null goes back to the program's.
void setToolkitSettings(Settings* store);

}  // namespace sx
