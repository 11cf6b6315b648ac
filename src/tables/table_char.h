// The text-keyed table: every distinct text key of KEYLEN characters gets a
// stable index 1, 2, 3, ... in insertion order (the program's ID table).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/huge_page_allocator.h"
#include "tables/modhashfun.h"
#include "tables/table_abstract.h"
#include "tables/text_key_store.h"

namespace torvalen {

// Text keys compared with trailing blanks ignored. A key longer than KEYLEN
// is cut to KEYLEN before it is hashed or compared, so it is found again.
// STORED holds the keys in index order, KEYLEN characters each, blank-filled.
// The slot array ID is kept as one 64-bit word per slot: the slot's ID entry
// (0 or an index) in the low half and, for an occupied slot, the key's hash
// with the default start value above it. A probe that meets another key
// then almost never reads that key's text, and growth rebuilds the words
// from STORED without moving a key.
class TABLECHAR_T final : public TABLEABSTRAT_T {
 public:
  // Declared, not constructed: no keys, no slots.
  TABLECHAR_T() = default;
  // An empty table for keys of `keylen` characters with
  // ROUNDINGUPPOWER2(capacity) slots (8192 without a capacity).
  explicit TABLECHAR_T(int32_t keylen, std::optional<int32_t> capacity = std::nullopt);
  TABLECHAR_T(const TABLECHAR_T&) = default;
  TABLECHAR_T& operator=(const TABLECHAR_T&) = default;
  TABLECHAR_T(TABLECHAR_T&& other) noexcept;
  TABLECHAR_T& operator=(TABLECHAR_T&& other) noexcept;
  ~TABLECHAR_T() override = default;

  void DESTROY() override;
  // FILLED = 0, SIZE = 0, the slot words released.
  void DESTROY_TABLEABSTRACT_T() override;

  // Finds or inserts `key`. May grow the table; indices never change.
  void ADD(std::string_view key, int32_t* index = nullptr, bool* is_new = nullptr);
  // The KEYLEN characters stored under `index`, trailing blanks included;
  // blanks for an index outside 1..FILLED. The characters of a stored key
  // never move, so the view stays valid while the table lives.
  std::string_view GET(int32_t index) const;
  // The key's index; -2 when the search meets an empty slot, -1 when every
  // probe meets another key or the table has fewer than 2 slots.
  int32_t GETINDEX(std::string_view key) const;
  void WRITETABLE(std::string_view file_name) const override;

  void ADD(const TableKey& key, int32_t* index = nullptr, bool* is_new = nullptr) override;
  void GET(int32_t index, TableKey& key) const override;
  int32_t GETINDEX(const TableKey& key) const override;

  std::vector<int32_t> slots() const override;

  // A key made ready for lookups in a table of its KEYLEN: cut, its words
  // worked out and the hash of its first probe taken once, however often it
  // is probed or prefetched; the hashes of two later probes are kept too
  // once a prefetch has worked them out. It views the caller's text, which
  // must stay unchanged while the prepared key is used.
  class PreparedKey {
   public:
    PreparedKey() = default;
    // The cut key `cut_key` and, when known already, its first hash.
    explicit PreparedKey(std::string_view cut_key)
        : text_(cut_key), words_(cut_key), first_(hash_text(words_, kHashInitval)) {}
    PreparedKey(std::string_view cut_key, uint32_t first)
        : text_(cut_key), words_(cut_key), first_(first) {}
    // HASHCHAR of the key with start value `initval`.
    uint32_t hash(uint32_t initval) const {
      for (int k = 0; k < 2; ++k) {
        if (kept_initval_[k] == initval) return kept_hash_[k];
      }
      return hash_text(words_, initval);
    }
    // The same, kept for later calls with this start value (the two last
    // kept ones are kept). A later probe's start value is at least 3, so 0
    // marks an empty place.
    uint32_t hash_and_keep(uint32_t initval) {
      const int k = next_kept_;
      next_kept_ = 1 - k;
      kept_initval_[k] = initval;
      kept_hash_[k] = hash_text(words_, initval);
      return kept_hash_[k];
    }
    // The hash of probe 1 (the default start value): the fingerprint.
    uint32_t first() const { return first_; }
    std::string_view text() const { return text_; }

   private:
    std::string_view text_;
    TextWords words_{std::string_view()};
    uint32_t first_ = 0;
    int next_kept_ = 0;
    uint32_t kept_initval_[2] = {0, 0};
    uint32_t kept_hash_[2] = {0, 0};
  };
  PreparedKey prepare(std::string_view key) const { return PreparedKey(cut(key)); }
  void ADD(const PreparedKey& key, int32_t* index = nullptr, bool* is_new = nullptr);
  int32_t GETINDEX(const PreparedKey& key) const;

  // Asks the memory system for the slots of the key's first two probes, so
  // that an ADD or GETINDEX of it some keys later finds them at hand; the
  // key keeps the second probe's hash.
  void prefetch_slot(PreparedKey& key) const;
  // Follows the key's probes over those slots, asked for a while before:
  // when one holds a key of the same fingerprint, asks for that key's text;
  // when both hold other keys, asks for the third probe's slot and keeps its
  // hash. A pass over many keys calls prefetch_slot some keys ahead, this
  // one about half as far ahead. Neither changes the table.
  void prefetch_stored(PreparedKey& key) const;

  int32_t keylen() const { return KEYLEN; }
  // Bytes the table's arrays hold.
  size_t memory_bytes() const;

 private:
  // Where one series of probes ended (as ProbeEnd). With `kMatch` false the
  // key is known to differ from every stored one and only the empty slot
  // is looked for.
  template <bool kMatch>
  ProbeEnd probe_series(const PreparedKey& key) const;
  // The key as it is stored and hashed: cut to KEYLEN, trailing blanks off.
  std::string_view cut(std::string_view key) const;
  // Whether STORED entry `index` equals the cut key `key`.
  bool stored_equals(int32_t index, const PreparedKey& key) const;
  // Rebuilds the slot words at 1.5 times the size, every key under its
  // index, STORED untouched.
  void INCREASE_SIZE();
  // ADD of STORED entry `index`, whose first hash is `first`, to the table
  // being rebuilt, where FILLED keys are placed so far and the entry
  // differs from all of them.
  void add_stored(int32_t index, uint32_t first);
  // The cut key of STORED entry `index`.
  std::string_view stored_key(int32_t index) const;

  int32_t KEYLEN = 0;
  TextKeyStore STORED;
  std::vector<uint64_t, HugePageAllocator<uint64_t>> SLOTWORDS;
  std::string blanks_;  // KEYLEN blanks, the key of an index out of range
};

// A new text-keyed table, as the constructor above builds it.
inline TABLECHAR_T CONSTRUCTOR_TABLECHAR_T(int32_t keylen,
                                           std::optional<int32_t> capacity = std::nullopt) {
  return TABLECHAR_T(keylen, capacity);
}

}  // namespace torvalen
