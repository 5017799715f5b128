/*
 * Lays out stored bytes for tests and wraps them in archives for reading from memory, reading from
 * a file or writing. The reading archives hold a stream that points at the source beside them, so
 * the source must outlive the archive, and it gets its bytes only after the archive is built.
 */
#include "tests/support/byte_fixture.h"

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

namespace zor::test {

ByteFixture& ByteFixture::Wide(std::u16string_view text) {
  WideHeader(static_cast<uint32_t>(text.size()));
  // The header counts UTF-16 units, and each takes two bytes.
  return Raw(text.data(), text.size() * 2);
}

ByteFixture& ByteFixture::WideHeader(uint32_t length) {
  AppendWideStringHeader(bytes_, length);
  return *this;
}

ByteFixture& ByteFixture::NamedData(std::string_view bytes, std::u16string_view path) {
  return U32(static_cast<uint32_t>(bytes.size())).Bytes(bytes).Wide(path);
}

ByteFixture& ByteFixture::IdNamedData(uint32_t id, std::u16string_view module, std::string_view bytes,
                                      std::u16string_view path) {
  return U32(id).Wide(module).NamedData(bytes, path);
}

namespace {
std::unique_ptr<TQ_IOF_Virtual> StreamOver(ResourceBuffer& source) {
  return std::make_unique<TQ_IOF_R<ResourceBuffer>>(&source);
}

std::string WriteTempFile(const std::string& bytes) {
  char name[] = "/tmp/zor_fixture_XXXXXX";
  // mkstemp creates the file and fills in its unique name; the descriptor is closed because the
  // stream opens the file by name.
  const int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return name;
}
}  // namespace

MemoryArchive::MemoryArchive(const std::string& b) : bytes(b), archive(StreamOver(source)) {
  // The source points into the member copy, not the argument, so a temporary string may be passed.
  source.SetMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

FileArchive::FileArchive(const std::string& bytes) : path(WriteTempFile(bytes)), archive(StreamOver(source)) {
  source.Open(path);
}

FileArchive::~FileArchive() {
  source.Close();
  std::remove(path.c_str());
}

std::string Saved(const TQ_IOF_Item& item) {
  WriteArchive w;
  w.archive.WriteObject(item);
  return w.Bytes();
}

// The archive owns the stream; the raw pointer is kept for Bytes() and is declared first so that
// it is set before the archive takes it over.
WriteArchive::WriteArchive()
    : stream(new TQ_IOF_W), archive(std::unique_ptr<TQ_IOF_Virtual>(stream)) {}

}  // namespace zor::test
