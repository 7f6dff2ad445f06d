#include "ftp/ftp_rows_win.h"

#include <commctrl.h>

#include <algorithm>

#include "ftp/ftp_server_win.h"
#include "wingui/listview_win.h"

namespace sx {

namespace {

// Counted from 0, so this is the seventh column.
constexpr int kServiceColumn = 6;

bool isFtpRow(HWND list, int row) { return cellText(list, row, kServiceColumn) == "FTP"; }

LPARAM rowData(HWND list, int row) {
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  return SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) ? item.lParam : 0;
}

// The FTP row of connection id; an HTTP row that happens to carry the same number is not it.
int findFtpRow(HWND list, int id) {
  LVFINDINFOW find{};
  find.flags = LVFI_PARAM;
  find.lParam = static_cast<LPARAM>(id);
  for (int row = -1;;) {
    row = static_cast<int>(SendMessageW(list, LVM_FINDITEMW, row, reinterpret_cast<LPARAM>(&find)));
    if (row < 0 || isFtpRow(list, row)) return row;
  }
}

void setIfChanged(HWND list, int row, int column, const std::string& text) {
  if (cellText(list, row, column) != text) setCellText(list, row, column, text);
}

}  // namespace

void showFtpRows(HWND list, const std::vector<FtpStatus>& connections) {
  for (const FtpStatus& status : connections) {
    const std::array<std::string, 7> columns = ftpStatusColumns(status);
    int row = findFtpRow(list, status.id);
    if (row < 0) row = insertRow(list, -1, columns[0], static_cast<LPARAM>(status.id));
    if (row < 0) continue;
    for (int column = 0; column < 7; ++column) setIfChanged(list, row, column, columns[column]);
  }
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = count - 1; row >= 0; --row) {
    if (!isFtpRow(list, row)) continue;
    const LPARAM id = rowData(list, row);
    const bool live = std::any_of(connections.begin(), connections.end(),
                                  [id](const FtpStatus& status) { return static_cast<LPARAM>(status.id) == id; });
    if (!live) SendMessageW(list, LVM_DELETEITEM, row, 0);
  }
}

// The snapshot is copied under the server's lock, which is free again before the list view is
// touched.
void listFtpConnections(HWND list) { showFtpRows(list, ftpConnectionStatus()); }

}  // namespace sx
