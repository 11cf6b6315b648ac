// The abstract base of the keyed tables: slot array, counts, the virtual
// operations every key kind binds, and the probing all kinds share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "tables/table_key.h"

namespace torvalen {

// Base of the five table kinds. FILLED keys are stored under the indices
// 1..FILLED, in insertion order; ID holds one entry per slot (ID[p - 1] for
// slot p), 0 for an empty slot, else the index of the key placed there.
// The virtual operations keep this order for every kind: DESTROY,
// DESTROY_TABLEABSTRACT_T, GETFILLED, GETSIZE, ADD, GET, GETINDEX,
// WRITETABLE. A key of another kind than the table's is never stored and
// never found: ADD reports index -1, not new; GETINDEX gives -1.
class TABLEABSTRAT_T {
 public:
  virtual ~TABLEABSTRAT_T() = default;

  // Releases the kind's arrays after the base cleanup.
  virtual void DESTROY() = 0;
  // FILLED = 0, SIZE = 0, slot array released.
  virtual void DESTROY_TABLEABSTRACT_T();
  virtual int32_t GETFILLED() const { return FILLED; }
  virtual int32_t GETSIZE() const { return SIZE; }
  // Finds or inserts `key`; writes its index and whether this call stored
  // it to the outputs the caller passes.
  virtual void ADD(const TableKey& key, int32_t* index = nullptr, bool* is_new = nullptr) = 0;
  // The key of `index`, valid until the table next changes.
  virtual void GET(int32_t index, TableKey& key) const = 0;
  // The index of `key`, or a negative value when it is absent.
  virtual int32_t GETINDEX(const TableKey& key) const = 0;
  // Writes every key with its index to the named file, in index order.
  virtual void WRITETABLE(std::string_view file_name) const = 0;

  // A copy of the slot array: slot p (1..SIZE) at [p - 1].
  virtual std::vector<int32_t> slots() const { return ID; }

 protected:
  // A table holds no arrays until a kind's constructor gives it its slots.
  TABLEABSTRAT_T() = default;
  // Builds SIZE = ROUNDINGUPPOWER2(capacity) empty slots; a capacity above
  // 2^30 has no usable size and stops the run.
  explicit TABLEABSTRAT_T(int32_t capacity);
  // For a kind that keeps the slot array in a form of its own: sets SIZE as
  // above and leaves ID empty.
  struct OwnSlotArray {};
  TABLEABSTRAT_T(int32_t capacity, OwnSlotArray) : SIZE(size_for_capacity(capacity)) {}
  TABLEABSTRAT_T(const TABLEABSTRAT_T&) = default;
  TABLEABSTRAT_T& operator=(const TABLEABSTRAT_T&) = default;
  // A moved-from table is left as declared: no keys, no slots. (The
  // formatter takes the upper-case name for a macro and splits the line.)
  // clang-format off
  TABLEABSTRAT_T(TABLEABSTRAT_T&& other) noexcept
      : FILLED(std::exchange(other.FILLED, 0)),
        SIZE(std::exchange(other.SIZE, 0)),
        ID(std::exchange(other.ID, {})) {}
  // clang-format on
  TABLEABSTRAT_T& operator=(TABLEABSTRAT_T&& other) noexcept {
    FILLED = std::exchange(other.FILLED, 0);
    SIZE = std::exchange(other.SIZE, 0);
    ID = std::exchange(other.ID, {});
    return *this;
  }

  // Where one series of probes ended: the slot (1..SIZE) holding the key or
  // the empty slot for it (`empty`), or slot 0 when every probe met another
  // key or there was no probe.
  struct ProbeEnd {
    int32_t slot;
    bool empty;
  };

  // One series of probes: probe i hashes the key with i plus the slot of the
  // probe before (305419895 before the first), and the series stops after
  // min(SIZE, 5000) - 1 probes. `hash(initval)` hashes the key,
  // `matches(index)` says whether the key stored under index equals it.
  template <class Hash, class Matches>
  ProbeEnd probe_series(Hash&& hash, Matches&& matches) const {
    const int32_t probes = std::min(SIZE, 5000) - 1;
    const uint32_t mask = static_cast<uint32_t>(SIZE) - 1u;
    int32_t position = kProbeStart;
    for (int32_t i = 1; i <= probes; ++i) {
      const uint32_t h = static_cast<uint32_t>(hash(i + position));
      position = static_cast<int32_t>(h & mask) + 1;
      const int32_t occupant = ID[static_cast<size_t>(position) - 1];
      if (occupant == 0) return {position, true};
      if (matches(occupant)) return {position, false};
    }
    return {0, false};
  }

  // ADD as every kind runs it: load test, a series, growth and a second
  // series, then the collision stop. `store(index)` writes the new key as
  // STORED entry `index`; `grow()` is the kind's INCREASE_SIZE.
  template <class Hash, class Matches, class Store, class Grow>
  void add_key(Hash&& hash, Matches&& matches, Store&& store, Grow&& grow, int32_t* index,
               bool* is_new) {
    if (load_exceeded()) grow();
    for (int series = 1; series <= 2; ++series) {
      const ProbeEnd end = probe_series(hash, matches);
      if (end.slot != 0) {
        int32_t& occupant = ID[static_cast<size_t>(end.slot) - 1];
        if (end.empty) {
          ++FILLED;
          occupant = FILLED;
          store(FILLED);
        }
        if (index != nullptr) *index = occupant;
        if (is_new != nullptr) *is_new = end.empty;
        return;
      }
      if (series == 1) grow();
    }
    stop_too_many_collisions();
  }

  // FILLED > 0.8 x SIZE, in single precision as the growth rule has it.
  bool load_exceeded() const {
    return static_cast<float>(FILLED) > static_cast<float>(SIZE) * 0.8f;
  }
  // The capacity a table grows to: 1.5 x SIZE in single precision, cut.
  int32_t grown_capacity() const { return static_cast<int32_t>(static_cast<float>(SIZE) * 1.5f); }

  // ROUNDINGUPPOWER2(capacity); a capacity above 2^30 stops the run.
  static int32_t size_for_capacity(int32_t capacity);

  [[noreturn]] static void stop_too_many_collisions();
  // Allocation failures of the arrays end the run as every other one does.
  [[noreturn]] static void stop_no_memory();

  // Whether `p` points into `store`: such a key would not survive growth.
  template <class T>
  static bool lies_in(const T* p, const std::vector<T>& store) {
    return !store.empty() && std::less_equal<const T*>()(store.data(), p) &&
           std::less<const T*>()(p, store.data() + store.size());
  }

  static constexpr int32_t kProbeStart = 305419895;  // 0x12345677
  static constexpr int32_t kDefaultCapacity = 5000;

  int32_t FILLED = 0;
  int32_t SIZE = 0;
  std::vector<int32_t> ID;
};

}  // namespace torvalen
