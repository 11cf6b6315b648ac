// A pipe filled to the brim, as a reader that stopped reading leaves it:
// a write to it blocks, as to a real one, until the test reads.
#pragma once

#include <string>

namespace torvalen::testing {

class FullPipe {
 public:
  // Throws std::runtime_error when the pipe cannot be made.
  FullPipe();
  ~FullPipe();
  FullPipe(const FullPipe&) = delete;
  FullPipe& operator=(const FullPipe&) = delete;

  int read_end() const { return read_end_; }
  int write_end() const { return write_end_; }
  // A name another opening of the write end can take, in this process or
  // in a child forked from it.
  std::string path() const;
  // The bytes written to fill it, all 'x'.
  size_t filled() const { return filled_; }
  // Frees `bytes` of room by reading them.
  void free_room(size_t bytes);
  // Closes this object's write end: the reader then sees the end of the
  // pipe once every other writer has closed too.
  void close_write_end();
  // What the pipe holds now, read without waiting.
  std::string drain();
  // Everything up to the end of the pipe, waiting for it at most `seconds`.
  std::string read_to_end(int seconds);

 private:
  int read_end_ = -1;
  int write_end_ = -1;
  size_t filled_ = 0;
};

}  // namespace torvalen::testing
