// The fixed texts of the fatal conditions, in a unit of their own so that a
// build replacing the stop (the fuzz targets) still links the one table.
#include "records/fatal_stop.h"

namespace torvalen {

std::string_view fatal_text(int number) {
  switch (number) {
    case fatal::kUsage: return "no instruction file named";
    case fatal::kFileNameUnset: return "file name not set";
    case fatal::kBadInstruction: return "instruction value not usable";
    case fatal::kPedigreeLoop: return "individual is its own ancestor";
    case fatal::kReferenceTooSmall: return "too few individuals in the reference population";
    case fatal::kNotRewindable: return "file read more than once cannot be rewound";
    case fatal::kFileChanged: return "file changed while it was read";
    case fatal::kFileNamedTwice: return "same file named twice";
    case fatal::kNotPlainText: return "file is not plain text";
    case fatal::kReadFailure: return "read failure";
    case fatal::kPermissionDenied: return "permission to access file denied";
    case fatal::kEndOfFile: return "end-of-file during read";
    case fatal::kFileNotFound: return "file not found";
    case fatal::kOpenFailure: return "open failure";
    case fatal::kWriteError: return "error during write";
    case fatal::kNoMemory: return "insufficient virtual memory";
    case fatal::kSyntaxError: return "syntax error in input value";
    case fatal::kConversionError: return "input conversion error";
    case fatal::kTooManyCollisions: return "too many collisions";
    default: return "fatal error";
  }
}

}  // namespace torvalen
