// A scripted TCP peer on 127.0.0.1 for the socket and HTTP client tests: it accepts one
// connection, optionally reads the request head, then plays its steps (send, pause, close).
// It uses Winsock directly, being the other side of what the program's socket layer does.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace sxtest {

class LoopbackPeer {
 public:
  struct Step {
    enum Kind { Send, Pause, Close, ReadHead, Hold } kind;
    std::string bytes;
    DWORD ms = 0;
  };
  static Step send(std::string bytes) { return {Step::Send, std::move(bytes), 0}; }
  static Step pause(DWORD ms) { return {Step::Pause, "", ms}; }
  static Step close() { return {Step::Close, "", 0}; }
  static Step readHead() { return {Step::ReadHead, "", 0}; }
  // Keeps the connection open without reading until the test ends (or ms pass).
  static Step hold(DWORD ms = 60000) { return {Step::Hold, "", ms}; }

  explicit LoopbackPeer(std::vector<Step> steps) : steps_(std::move(steps)) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&in), sizeof in);
    listen(listener_, 4);
    int length = sizeof in;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&in), &length);
    port_ = ntohs(in.sin_port);
    stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this] { run(); });
  }
  ~LoopbackPeer() {
    SetEvent(stop_);
    closesocket(listener_);
    if (thread_.joinable()) thread_.join();
    CloseHandle(stop_);
    WSACleanup();
  }
  int port() const { return port_; }
  // The request head the peer read (after the thread is done with ReadHead).
  std::string request() {
    while (!headDone_.load() && WaitForSingleObject(stop_, 10) == WAIT_TIMEOUT) {
    }
    return request_;
  }

 private:
  void run() {
    SOCKET s = accept(listener_, nullptr, nullptr);
    if (s == INVALID_SOCKET) {
      headDone_ = true;
      return;
    }
    for (const Step& step : steps_) {
      if (step.kind == Step::Send) {
        ::send(s, step.bytes.data(), static_cast<int>(step.bytes.size()), 0);
      } else if (step.kind == Step::Pause) {
        if (WaitForSingleObject(stop_, step.ms) == WAIT_OBJECT_0) break;
      } else if (step.kind == Step::Close) {
        break;
      } else if (step.kind == Step::ReadHead) {
        char c;
        while (request_.find("\r\n\r\n") == std::string::npos && recv(s, &c, 1, 0) == 1) request_ += c;
        headDone_ = true;
      } else if (step.kind == Step::Hold) {
        WaitForSingleObject(stop_, step.ms);
      }
    }
    headDone_ = true;
    closesocket(s);
  }

  std::vector<Step> steps_;
  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  HANDLE stop_ = nullptr;
  std::thread thread_;
  std::string request_;
  std::atomic<bool> headDone_{false};
};

}  // namespace sxtest
