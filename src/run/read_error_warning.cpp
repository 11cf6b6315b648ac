#include "run/read_error_warning.h"

#include <cstdint>

#include "records/free_form_line.h"

namespace torvalen {

void warn_read_error(const InputChannel& channel, OutputChannel& log) {
  const LineItem items[] = {std::string_view(" Read error ends reading of the file. Check "),
                            trim_right(channel.path()), std::string_view(" at line "),
                            static_cast<int32_t>(channel.records_read())};
  write_free_form(OutputChannel::console(), items);
  write_free_form(log, items);
}

}  // namespace torvalen
