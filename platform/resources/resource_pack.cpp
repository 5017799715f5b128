/*
 * Reads and writes resource packs, single files that hold a directory followed by the data it
 * points to, and keeps the packs the program uses. Parsing checks every directory entry against
 * the pack's bounds and then stores views rather than copies, so whoever holds the bytes must
 * outlive the pack. Lookups are linear and ignore case, because types and names are upper-cased
 * both when parsed and when asked for. The program's own pack is installed from memory, while the
 * module pack is loaded from a folder on first use and then cached.
 */
#include "platform/resources/resource_pack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>

namespace zor {
namespace {

constexpr char kMagic[4] = {'Z', 'R', 'P', 'K'};
constexpr uint32_t kVersion = 1;

std::string Upper(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char matters: toupper is undefined for the negative values a plain char
  // may hold.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Bounded little-endian cursor over the pack bytes.
class Cursor {
 public:
  explicit Cursor(ResourcePack::Bytes b) : b_(b) {}
  bool Take(void* dst, size_t n) {
    // Written as a subtraction because pos_ never exceeds the size, while pos_ + n could overflow.
    if (n > b_.size() - pos_) return false;
    std::memcpy(dst, b_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  template <class T>
  bool Read(T& v) {
    uint8_t raw[sizeof(T)];
    if (!Take(raw, sizeof(T))) return false;
    v = 0;
    // Assembles the value byte by byte, lowest first, so the result does not depend on the
    // machine's byte order.
    for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(static_cast<T>(raw[i]) << (8 * i));
    return true;
  }
  bool ReadText(std::string& s, uint16_t n) {
    s.resize(n);
    return Take(s.data(), n);
  }

 private:
  ResourcePack::Bytes b_;
  size_t pos_ = 0;
};

template <class T>
void Put(std::vector<uint8_t>& out, T v) {
  for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

template <class Range>
void PutBytes(std::vector<uint8_t>& out, const Range& bytes) {
  const size_t at = out.size();
  out.resize(at + bytes.size());
  // An empty range may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!bytes.empty()) std::memcpy(out.data() + at, bytes.data(), bytes.size());
}

// The whole content of the file open on `fd`; nullopt with `why` set
// when it cannot be read.
std::optional<std::vector<uint8_t>> ReadWholeFile(int fd, std::string& why) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = std::string("cannot read it: ") + std::strerror(errno);
    return std::nullopt;
  }
  // A pipe or a device could hold the start for ever, or never end; a
  // folder is left to read(), which says what it is.
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    why = "it is not a regular file";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max<off_t>(st.st_size, 0)));
  size_t got = 0;
  for (;;) {
    // Also keeps every read's length above zero; otherwise a full buffer would make read return 0
    // and look like the end of the file.
    if (got == bytes.size()) bytes.resize(got + 4096);  // it may have grown since fstat
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::string("cannot read it: ") + std::strerror(errno);
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

// Backs the views inside g_own, so the two must be replaced together.
std::vector<uint8_t> g_own_bytes;
std::unique_ptr<ResourcePack> g_own;
std::string g_module_folder;

std::string ExecutableFolder() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return ".";
  // readlink adds no terminating NUL, so the string is built from the returned length.
  std::string p(buf, static_cast<size_t>(n));
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? "." : p.substr(0, slash);
}

// A folder's module pack, or why there is none.
struct ModulePack {
  std::unique_ptr<ResourcePack> pack;
  std::string failure;
};
std::map<std::string, ModulePack> g_module_packs;

// A pack that could not be read is looked for again at the next question:
// it may have been put in place since.
const ModulePack& ModulePackInFolder() {
  const std::string folder = g_module_folder.empty() ? ExecutableFolder() : g_module_folder;
  // Creates an empty slot the first time a folder is seen. References into a std::map stay valid
  // as others are added, so returning one is fine until the map is cleared.
  ModulePack& module = g_module_packs[folder];
  if (!module.pack) {
    const std::string path = folder + "/common_res.pack";
    std::string why;
    module.pack = ResourcePack::FromFile(path, &why);
    module.failure = module.pack ? "" : path + ": " + why;
  }
  return module;
}

}  // namespace

// Nothing is copied here: the caller's bytes must stay in place for as long as the pack is used.
std::unique_ptr<ResourcePack> ResourcePack::FromBytes(Bytes bytes) { return Parse(bytes, {}); }

std::unique_ptr<ResourcePack> ResourcePack::FromFile(const std::string& path, std::string* why) {
  std::string reason;
  std::optional<std::vector<uint8_t>> owned;
  // O_NONBLOCK keeps open from waiting for a writer when the path is a pipe; ReadWholeFile then
  // turns it down by its type.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    reason = std::string("cannot read it: ") + std::strerror(errno);
  } else {
    owned = ReadWholeFile(fd, reason);
    ::close(fd);
  }
  std::unique_ptr<ResourcePack> pack;
  if (owned) {
    pack = Parse(Bytes(*owned), std::move(*owned));
    if (!pack) reason = "it is not a resource pack";
  }
  // The reason is written only on failure; on success the caller's string is left as it was.
  if (!pack && why) *why = reason;
  return pack;
}

std::unique_ptr<ResourcePack> ResourcePack::Parse(Bytes bytes, std::vector<uint8_t> owned) {
  auto pack = std::unique_ptr<ResourcePack>(new ResourcePack());
  pack->owned_ = std::move(owned);
  // Points the view at the vector the pack now owns, since the entries must refer to memory that
  // lives as long as the pack. It also makes it irrelevant whether the caller's view was formed
  // before or after the vector was moved.
  if (!pack->owned_.empty()) bytes = Bytes(pack->owned_);
  Cursor c(bytes);
  char magic[4];
  uint32_t version = 0, count = 0;
  if (!c.Take(magic, 4) || std::memcmp(magic, kMagic, 4) != 0 || !c.Read(version) || version != kVersion ||
      !c.Read(count))
    return nullptr;
  // The count is not used to reserve memory; a count that is too large simply fails at the first
  // read past the end.
  for (uint32_t i = 0; i < count; ++i) {
    Entry e;
    uint16_t len = 0;
    uint8_t kind = 0;
    uint32_t offset = 0, size = 0;
    if (!c.Read(len) || !c.ReadText(e.type, len) || !c.Read(kind) || kind > 1) return nullptr;
    e.by_name = kind == 1;
    if (e.by_name) {
      if (!c.Read(len) || !c.ReadText(e.name, len)) return nullptr;
    } else if (!c.Read(e.id)) {
      return nullptr;
    }
    // Offsets are measured from the start of the pack. Testing the offset first keeps the
    // subtraction from wrapping: in a pack of 100 bytes, offset 90 with size 20 fails because only
    // 10 remain.
    if (!c.Read(offset) || !c.Read(size) || offset > bytes.size() || size > bytes.size() - offset) return nullptr;
    e.type = Upper(e.type);
    e.name = Upper(e.name);
    e.data = bytes.subspan(offset, size);
    pack->entries_.push_back(std::move(e));
  }
  return pack;
}

// Entries stored by name are never matched here, and if an id occurs twice for a type, the first
// one wins.
std::optional<ResourcePack::Bytes> ResourcePack::Find(std::string_view type, uint32_t id) const {
  const std::string t = Upper(type);
  for (const Entry& e : entries_)
    if (!e.by_name && e.id == id && e.type == t) return e.data;
  return std::nullopt;
}

std::optional<ResourcePack::Bytes> ResourcePack::Find(std::string_view type, std::u16string_view name) const {
  const std::string t = Upper(type), n = Upper(ToUtf8(name));
  for (const Entry& e : entries_)
    if (e.by_name && e.name == n && e.type == t) return e.data;
  return std::nullopt;
}

std::optional<zor_string> ResourcePack::String(uint32_t id) const {
  const auto bytes = Find("STRING", id);
  if (!bytes) return std::nullopt;
  return FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::vector<uint8_t> WriteResourcePack(const std::vector<ResourcePackEntry>& entries) {
  std::vector<uint8_t> head;
  PutBytes(head, std::string_view(kMagic, 4));
  Put(head, kVersion);
  Put(head, static_cast<uint32_t>(entries.size()));
  // The directory's full length has to be known before the first entry is written, because offsets
  // count from the start of the pack. A lone "STRING" entry with an id takes 2 + 6 + 1 + 4 + 8 =
  // 21 bytes after the 12-byte header, so its data starts at 33.
  size_t dir_size = head.size();
  for (const auto& e : entries)
    dir_size += 2 + e.type.size() + 1 + (e.id ? 4 : 2 + e.name.size()) + 8;
  std::vector<uint8_t> data;
  for (const auto& e : entries) {
    Put(head, static_cast<uint16_t>(e.type.size()));
    PutBytes(head, e.type);
    // Tests whether an id is present, not its value, so id 0 is still written as an id.
    head.push_back(e.id ? 0 : 1);
    if (e.id) {
      Put(head, *e.id);
    } else {
      Put(head, static_cast<uint16_t>(e.name.size()));
      PutBytes(head, e.name);
    }
    Put(head, static_cast<uint32_t>(dir_size + data.size()));
    Put(head, static_cast<uint32_t>(e.data.size()));
    PutBytes(data, e.data);
  }
  PutBytes(head, data);
  return head;
}

// Replaces the previous pack, so pointers from OwnResources and views found through them end here.
// Bytes that do not parse leave no pack installed.
void InstallOwnResources(ResourcePack::Bytes bytes) {
  g_own_bytes.assign(bytes.begin(), bytes.end());
  g_own = ResourcePack::FromBytes(ResourcePack::Bytes(g_own_bytes));
}

const ResourcePack* OwnResources() { return g_own.get(); }

void SetModulePackFolder(const std::string& folder) {
  g_module_folder = folder;
  // Destroys the cached packs, so pointers handed out by ModulePackFor must not be used
  // afterwards. An empty folder goes back to the executable's own.
  g_module_packs.clear();
}

bool IsCommonModulePath(std::u16string_view module_path) {
  // Accepts either slash, so "C:\data\Common_Res.dll" and "data/common_res.dll" both match.
  const size_t cut = module_path.find_last_of(u"\\/");
  const std::u16string_view file = cut == std::u16string_view::npos ? module_path : module_path.substr(cut + 1);
  return Upper(ToUtf8(file)) == "COMMON_RES.DLL";
}

const ResourcePack* ModulePackFor(std::u16string_view module_path) {
  if (!IsCommonModulePath(module_path)) return nullptr;
  // Only the file name of module_path counts; the pack comes from the configured folder, not from
  // the path's own.
  return ModulePackInFolder().pack.get();
}

std::optional<std::string> ModulePackFailure() {
  // Tries the load itself, so it can be asked before ModulePackFor, and it reports the latest
  // attempt.
  const ModulePack& module = ModulePackInFolder();
  if (module.pack) return std::nullopt;
  return module.failure;
}

}  // namespace zor
