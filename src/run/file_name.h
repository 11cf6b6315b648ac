// The name of a file as an instruction line gave it, checked before the file
// is opened: a name left blank, or never set by its line, opens nothing.
#pragma once

#include <string>
#include <string_view>

namespace torvalen {

// `name` without its trailing blanks. A blank name, or one still holding the
// NUL characters it started with, stops the run naming instruction `line`
// and the channel the file was to be opened on.
std::string_view instruction_file_name(const std::string& name, int line, int channel);

}  // namespace torvalen
