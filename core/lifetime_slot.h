// A process-wide object that exists between open() and close(): the shared locks are made when
// the main window starts and deleted at exit, after the last thread that takes them has ended.
#pragma once
#include <memory>

namespace sx {

template <class T>
class LifetimeSlot {
 public:
  T* get() const { return object_.get(); }
  void open() {
    if (!object_) object_ = std::make_unique<T>();
  }
  void close() { object_.reset(); }

 private:
  std::unique_ptr<T> object_;
};

}  // namespace sx
