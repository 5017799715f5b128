#pragma once
#include <exception>
#include <string>

namespace zor {

// Why a project was refused, in one line for standard error, from what its
// load threw: "<path>: <reason>" for a file, "the built-in project: <reason>"
// when `path` is null. The message box keeps its one fixed text; this line
// tells a user, or a script, a folder from an unreadable file, a cut file or
// a file of another kind. Line breaks show as spaces, other control
// characters as '?', and a long reason is cut, so the line stays one line.
std::string RefusalReason(const std::exception_ptr& thrown, const char* path);

// `text` on one line: a line break as a space, other control characters as '?'.
std::string Printable(std::string text);

}  // namespace zor
