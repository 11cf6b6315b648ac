#include "run/file_name.h"

#include "records/channel.h"
#include "records/fatal_stop.h"

namespace torvalen {

std::string_view instruction_file_name(const std::string& name, int line, int channel) {
  const std::string_view trimmed = trim_right(name);
  if (trimmed.empty() || trimmed.find('\0') != std::string_view::npos) {
    // A free-form read stops at a slash, so an unquoted path on a free-form
    // line can leave the name unset; say how to mend it.
    fatal_stop(fatal::kFileNameUnset,
               "the file name on instruction line " + std::to_string(line) +
                   " is blank or was not read (quote a name that holds a slash)",
               FatalPlace{channel, {}});
  }
  return trimmed;
}

}  // namespace torvalen
