#include "records/log_view.h"

#include <unistd.h>

#include <algorithm>

#include "records/write_all.h"

namespace torvalen {
namespace {

static_assert(std::atomic<const char*>::is_always_lock_free &&
              std::atomic<long long>::is_always_lock_free &&
              std::atomic<size_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

// Constant-initialised: the handler may read it before anything else ran.
constinit LogView view;

void (*step_for_testing)() = nullptr;

}  // namespace

LogView& log_view() noexcept { return view; }

void LogView::set_step_for_testing(void (*step)()) noexcept { step_for_testing = step; }

void LogView::step() const noexcept {
  if (step_for_testing != nullptr) step_for_testing();
}

void LogView::show(int fd, const char* store, size_t completed, long long written) noexcept {
  regular_.store(is_regular_file(fd));
  base_.store(store);
  completed_.store(completed);
  written_.store(written);
  writing_.store(false);
  fd_.store(fd);  // last: the handler reads nothing before it
  step();
}

void LogView::withdraw() noexcept {
  fd_.store(-1);
  step();
}

void LogView::complete(size_t completed) noexcept {
  completed_.store(completed);
  step();
}

void LogView::begin_store_write() noexcept {
  // The store's bytes are shown already.
  writing_.store(true);
  step();
}

void LogView::begin_record_write(const char* data, size_t size) noexcept {
  // The store is written and shows nothing, so the new base shows nothing
  // until its size is set.
  base_.store(data);
  step();
  completed_.store(size);
  step();
  writing_.store(true);
  step();
}

void LogView::end_write(long long written, const char* store) noexcept {
  step();  // the bytes are in the file, and the view still shows them
  // In this order, a signal in between finds nothing to write again.
  completed_.store(0);
  step();
  written_.store(written);
  step();
  base_.store(store);
  step();
  writing_.store(false);
  step();
}

void LogView::write_pending(std::string_view record) const noexcept {
  const int fd = fd_.load();
  if (fd < 0) return;
  const char* const base = base_.load();
  const size_t completed = completed_.load();
  size_t start = 0;  // the first byte at base not in the file yet
  RoomWait wait;
  if (regular_.load()) {
    // A write the signal cut into got as far as the file's offset says.
    const long long done = static_cast<long long>(::lseek(fd, 0, SEEK_CUR)) - written_.load();
    start = done < 0 ? completed : std::min(static_cast<size_t>(done), completed);
  } else if (writing_.load()) {
    // A pipe or a terminal: how far the cut write got is unknown, so the
    // message starts a record of its own instead of being glued to a part
    // of one.
    start = completed;
    if (!write_all(fd, "\r\n", 2, &wait)) return;
  }
  if (write_all(fd, base + start, completed - start, &wait)) {
    (void)write_all(fd, record.data(), record.size(), &wait);
  }
}

}  // namespace torvalen
