// The dump of a keyed table: one record per key, its index and the key, in
// index order, written to a named file.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "records/free_form_line.h"

namespace torvalen {

// The channel a dump writes on; no other file of the run uses it.
inline constexpr int kTableDumpChannel = 992;

// Writes the records 1..filled to `file_name` with the format `format`; each
// record holds the index followed by the items `key_items(i, items)` appends.
void write_table_dump(std::string_view file_name, std::string_view format, int32_t filled,
                      const std::function<void(int32_t, std::vector<LineItem>&)>& key_items);

}  // namespace torvalen
