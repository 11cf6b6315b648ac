/*
 * Writes a table's dump on the dump channel: for each index 1..filled, one record holding the
 * index and then whatever items the callback appends for it.
 */
#include "tables/table_dump.h"

#include "records/channel.h"
#include "records/formatted_line.h"

namespace torvalen {

void write_table_dump(std::string_view file_name, std::string_view format, int32_t filled,
                      const std::function<void(int32_t, std::vector<LineItem>&)>& key_items) {
  const Format record(format);
  OutputChannel channel(kTableDumpChannel, file_name);
  std::vector<LineItem> items;
  for (int32_t i = 1; i <= filled; ++i) {
    // The item vector is reused across records, so it must be emptied before each one.
    items.clear();
    items.emplace_back(i);
    key_items(i, items);
    record.write(channel, items);
  }
  channel.close();
}

}  // namespace torvalen
