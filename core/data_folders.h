// The program's data folders: the temporary folder and the folders of the web hosting folder.
// Every folder returned ends with "\".
#pragma once
#include <string>
#include <string_view>

namespace sx {

// The system's temporary folder + "SONARIX\".
std::string temporaryFolder();

// The folder data lives under: the WebHostingFolder setting when it is not empty (a name is
// put after its last "\", so a configured folder ends with "\"), else the executable's folder.
std::string dataBaseFolder(std::string_view webHostingFolder);
std::string songHistoryFolder(std::string_view webHostingFolder);  // "SongHistory\"
std::string userHistoryFolder(std::string_view webHostingFolder);  // "UserHistory\"
std::string httpfsFolder(std::string_view webHostingFolder);       // "HTTPFS\"
std::string songTextFolder(std::string_view webHostingFolder);     // "SONGTEXT\"

// Creates the temporary folder and the four data folders; false when one could not be made.
bool makeDataFolders(std::string_view webHostingFolder);
// Deletes the temporary folder with everything in it (at exit).
bool removeTemporaryFolder();

}  // namespace sx
