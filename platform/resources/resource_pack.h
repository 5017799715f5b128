#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/zor_string.h"

namespace zor {

// A read-only set of resources looked up by (type, id) or (type, name), the
// way a Windows module's resources are. Two packs exist: the player's own,
// compiled into the executable, and the substitute for the editor's resource
// module, installed beside the executable as a file.
//
// Layout: "ZRPK", u32 version (1), u32 count, then per entry
//   u16 type length, type (ASCII), u8 kind (0 = id, 1 = name),
//   u32 id or (u16 length, UTF-8 name), u32 offset from the pack start, u32 size.
// Types and names compare without case.
class ResourcePack {
 public:
  using Bytes = std::span<const uint8_t>;

  // Null when the bytes are not a well-formed pack.
  static std::unique_ptr<ResourcePack> FromBytes(Bytes bytes);
  // Null when the file cannot be read or holds no well-formed pack; `why`,
  // when given, then says which: "cannot read it: <the system's reason>",
  // "it is not a regular file" or "it is not a resource pack".
  static std::unique_ptr<ResourcePack> FromFile(const std::string& path, std::string* why = nullptr);

  std::optional<Bytes> Find(std::string_view type, uint32_t id) const;
  std::optional<Bytes> Find(std::string_view type, std::u16string_view name) const;
  // String-table entry `id` (type "STRING", UTF-8 in the pack).
  std::optional<zor_string> String(uint32_t id) const;

 private:
  struct Entry {
    std::string type;        // upper case
    bool by_name = false;
    uint32_t id = 0;
    std::string name;        // upper case, UTF-8
    Bytes data;
  };
  std::vector<uint8_t> owned_;  // file packs keep their bytes here
  std::vector<Entry> entries_;

  static std::unique_ptr<ResourcePack> Parse(Bytes bytes, std::vector<uint8_t> owned);
};

// Writes a pack; used by the build tools and by tests.
struct ResourcePackEntry {
  std::string type;
  std::optional<uint32_t> id;
  std::string name;  // used when id is empty
  std::vector<uint8_t> data;
};
std::vector<uint8_t> WriteResourcePack(const std::vector<ResourcePackEntry>& entries);

// The player's own resources. The executable installs its compiled-in pack at
// start-up; tests may install one of their own. Null until installed.
void InstallOwnResources(ResourcePack::Bytes bytes);
const ResourcePack* OwnResources();

// The pack that stands in for a module named in a project. Only a path whose
// file-name part is "common_res.dll" (any case) maps to one: the file
// "common_res.pack" in the module folder. Every other path opens nothing.
// The folder defaults to the executable's; tests may point it elsewhere.
// A folder's pack is read once; one that could not be read is looked for
// again at the next question.
const ResourcePack* ModulePackFor(std::u16string_view module_path);
// Why the module folder's pack cannot be used, as "<its path>: <why>" (see
// ResourcePack::FromFile); nullopt when it can.
std::optional<std::string> ModulePackFailure();
// True when the path's file-name part is "common_res.dll", in any case.
bool IsCommonModulePath(std::u16string_view module_path);
void SetModulePackFolder(const std::string& folder);

}  // namespace zor
