// Exact layouts of single numbers, shared by the free-form and formatted
// writers: rounding is to nearest with ties to even on the binary value.
#pragma once

#include <cstdint>
#include <string>

namespace torvalen {

// Iw: right-aligned in `width` columns; asterisks when it does not fit.
// Width 0 is I0: as few columns as the value needs.
void append_integer(std::string& out, int64_t value, int width);

// Fw.d: rounded to `decimals` places, right-aligned in `width` columns, a
// leading zero only when there is room; asterisks when it does not fit.
void append_fixed(std::string& out, double value, int width, int decimals);

// A real as a free-form line writes it: 24 columns, fixed form with 15
// significant digits and 5 trailing blanks for 0.1 <= |x| < 1e15, else
// the exponent form d.dddddddddddddddE+ddd.
void append_free_real(std::string& out, double value);

// A real in a minimal-width general form (the g0 descriptor).
void append_general_real(std::string& out, double value);

}  // namespace torvalen
