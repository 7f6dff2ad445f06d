// The data transfers of one FTP connection without the system: listings, RETR, STOR and APPE
// over a SocketStream, each returning the final reply exactly as the control connection sends
// it. The server opens the data connection, sends 150 and carries the reply out.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/fsys.h"
#include "ftp/ftp_meter.h"
#include "net/socket_stream.h"

namespace sx {

inline constexpr size_t kFtpListPiece = 10239;  // a listing goes out in pieces up to this size
// Files are read, sent, received and written in pieces this large: every socket call costs a
// round trip to the system's socket server, so few large calls move a file many times faster
// than pieces of 10 KB. The first reads are small, so the first bytes go out at once.
inline constexpr size_t kFtpTransferPiece = 4 * 1024 * 1024;
inline constexpr size_t kFtpFirstPiece = 64 * 1024;
inline constexpr uint32_t kFtpDataWaitMs = 10000;  // without progress, and for the data connection

struct FtpTransferEnd {
  std::string reply;
  bool complete = false;       // every byte went across
  bool receiveFailed = false;  // the data connection failed while receiving (the server logs it)
};

// The entries of a listing, handed one by one to visit until it returns false.
using FtpEntries = std::function<void(const std::function<bool(const FolderEntry&)>& visit)>;

// NLST (names) or LIST lines of entries.
FtpTransferEnd sendFtpListing(SocketStream& stream, FtpMeter& meter, const FtpEntries& entries, bool names);
// MLSD: the facts line of each entry LIST shows.
FtpTransferEnd sendFtpFacts(SocketStream& stream, FtpMeter& meter, const FtpEntries& entries);
// Each entry's line ("" passes over it), sent in bounded pieces.
FtpTransferEnd sendFtpLines(SocketStream& stream, FtpMeter& meter, const FtpEntries& entries,
                            const std::function<std::string(const FolderEntry&)>& lineOf);
// RETR of path from offset (a REST offset; negative: the whole file).
FtpTransferEnd sendFtpFile(SocketStream& stream, FtpMeter& meter, const std::string& path, int64_t offset);
// STOR (written over from a REST offset, or created anew when offset is negative) or APPE.
FtpTransferEnd receiveFtpFile(SocketStream& stream, FtpMeter& meter, const std::string& path, bool append,
                              int64_t offset);
// A STOR without REST: received into temporary (a new name in the same folder), which then
// replaces path in one step. An upload that does not complete leaves path as it was and removes
// temporary. (REST and APPE write into the file's own bytes in place, under the writer's claim.)
FtpTransferEnd receiveFtpUpload(SocketStream& stream, FtpMeter& meter, const std::string& path,
                                const std::string& temporary);
// A name beside path that no entry has: path, ".~", the tag and a number when that one is taken.
std::string ftpUploadName(const std::string& path, int tag);

}  // namespace sx
