#include "net/download_transfer_win.h"

#include <thread>

#include "core/run_state.h"
#include "net/download_transfer.h"
#include "net/power_off.h"
#include "net/winsock_win.h"

namespace sx {

namespace {

class SocketLink : public TransferLink {
 public:
  bool open(std::string_view host, int port, std::string_view request) override {
    close();
    socket_ = WinSocket::connect(host, port);
    if (socket_.isOpen() && sendWhole(socket_, request, kSendStallMs) == StreamEnd::Done) return true;
    close();
    return false;
  }
  void close() override { socket_.close(); }
  Received receive(char* buffer, size_t size, uint32_t timeoutMs) override {
    return socket_.receive(buffer, size, timeoutMs);
  }
  uint32_t ticks() override { return socket_.ticks(); }

 private:
  WinSocket socket_;
};

}  // namespace

void startTransferThread(DownloadQueue& queue, std::shared_ptr<DownloadItem> item, TransferControl control) {
  ++runState().activeTransferThreads;
  std::thread([&queue, item = std::move(item), control] {
    {
      SocketLink link;
      const int status = runTransfer(*item, queue, link, control);
      if (status == kDownloadComplete || status == kDownloadCompleteNotRenamed) powerOff().transferFinished();
    }
    // Cleared after the inner block has destroyed the link, because from here on the item may be
    // claimed for another run.
    item->running = false;
    --runState().activeTransferThreads;
  }).detach();
}

}  // namespace sx
