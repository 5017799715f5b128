#pragma once
#include <exception>
#include <string>

#include "core/zor_string.h"

namespace zor {

// The loader's error: one wide-string message. Whoever opens a project turns any
// of these into its single refusal message.
class TQ_Error : public std::exception {
 public:
  explicit TQ_Error(zor_string message) : message_(std::move(message)), utf8_(ToUtf8(message_)) {}
  const zor_string& Message() const { return message_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  zor_string message_;
  std::string utf8_;
};

// The object stream cannot be read on: it ends early, announces more bytes than
// it holds, names a class no registry knows, or nests deeper than any project does.
class StreamFormatError : public TQ_Error {
 public:
  explicit StreamFormatError(const std::string& detail) : TQ_Error(FromUtf8("Wrong file format: " + detail)) {}
};

// A load given up because the user asked the player to quit meanwhile
// (TQ_IOF_Archive::SetInterruption): not a refusal of the project.
class LoadInterrupted : public std::exception {
 public:
  const char* what() const noexcept override { return "the load was interrupted"; }
};

}  // namespace zor
