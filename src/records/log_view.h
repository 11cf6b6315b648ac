// The log as the interrupt handler sees it: where the records the log has
// completed and the file does not hold yet lie, and how far the file got.
// The handler may run between any two instructions of the run, so the view
// lives in lock-free atomics, and each change is a store whose order leaves
// a true view at every point: whatever instruction a signal interrupts, the
// handler writes each pending record once.
#pragma once

#include <atomic>
#include <cstddef>
#include <string_view>

namespace torvalen {

class LogView {
 public:
  constexpr LogView() = default;
  LogView(const LogView&) = delete;
  LogView& operator=(const LogView&) = delete;

  // Shows the log open on `fd`: `completed` bytes at `store`, the log's
  // store of fixed place, follow the `written` bytes in the file.
  void show(int fd, const char* store, size_t completed, long long written) noexcept;
  // From here on the handler leaves the log alone (closed, or a write
  // failed).
  void withdraw() noexcept;
  // The store now holds `completed` bytes: a record has ended in it.
  void complete(size_t completed) noexcept;
  // The store's `completed` bytes go to the file now.
  void begin_store_write() noexcept;
  // `size` bytes of a record at `data`, which the store does not hold, go
  // to the file now; the store is empty.
  void begin_record_write(const char* data, size_t size) noexcept;
  // They went out: the file holds `written` bytes, and the empty `store` is
  // where the next records end.
  void end_write(long long written, const char* store) noexcept;

  // For the interrupt handler: writes the bytes pending in the view, then
  // `record` (line end included). Calls only write_all and lseek.
  void write_pending(std::string_view record) const noexcept;

  // For tests: `step` runs after each change of the view and after each
  // write of the log's bytes, so that a test can run the handler's write at
  // every point a signal could hit. Null (the default) for none.
  static void set_step_for_testing(void (*step)()) noexcept;

 private:
  void step() const noexcept;

  std::atomic<int> fd_{-1};
  // `completed` bytes at `base` are whole records the file may not hold
  // yet; the file held `written` bytes before base[0].
  std::atomic<const char*> base_{nullptr};
  std::atomic<size_t> completed_{0};
  std::atomic<long long> written_{0};
  // A regular file's offset tells how far a write the signal cut into got.
  std::atomic<bool> regular_{false};
  std::atomic<bool> writing_{false};
};

// The one view, of the channel marked as the log.
LogView& log_view() noexcept;

}  // namespace torvalen
