#include "platform/media/decode_ahead.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/picture_fixtures.h"

namespace zor {
namespace {

using test::EncodePicture;
using test::PictureFile;

std::vector<uint8_t> Gradient(PictureFile kind, uint32_t w, uint32_t h) {
  std::vector<uint32_t> argb(size_t(w) * h);
  for (size_t i = 0; i < argb.size(); ++i) argb[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
  return EncodePicture(kind, w, h, argb, false);
}

// The contents as a string: source size, then every level's size and bytes.
std::string Flatten(const std::optional<TextureImage>& image) {
  if (!image) return "none";
  std::string out = std::to_string(image->source.width) + "x" + std::to_string(image->source.height);
  for (const Image& level : image->levels) {
    out += " " + std::to_string(level.width) + "x" + std::to_string(level.height) + ":";
    out.append(reinterpret_cast<const char*>(level.bits.data()), level.bits.size());
  }
  return out;
}

// Whatever the threads and the bound, the contents come back in the jobs'
// order, each as the loading thread would have decoded it, failures included.
TEST(DecodeAhead, ContentsComeBackInOrderAsDecodedOneByOne) {
  const std::vector<uint8_t> big = Gradient(PictureFile::Png, 301, 203), jpeg = Gradient(PictureFile::Jpeg, 33, 17),
                             small = Gradient(PictureFile::Png, 4, 4), broken = {1, 2, 3, 4, 5, 6};
  TextureRequest mips;
  mips.mip_levels = 0;
  std::vector<DecodeAhead::Job> jobs = {
      {big, {}}, {broken, {}}, {jpeg, mips}, {{}, {}}, {small, {}}, {jpeg, {}}, {big, mips}, {small, mips}};
  std::vector<std::string> expected;
  for (const DecodeAhead::Job& job : jobs) expected.push_back(Flatten(LoadTextureImage(job.bytes, job.request)));

  for (const unsigned threads : {1u, 3u, 8u}) {
    for (const size_t bound : {size_t(1), DecodeAhead::kDefaultBytesInFlight}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, " << bound << " bytes");
      DecodeAhead pool(threads, bound);
      // Half the jobs before the first is taken, the rest while they are taken.
      for (size_t i = 0; i < jobs.size() / 2; ++i) pool.Add(jobs[i]);
      for (size_t i = 0; i < jobs.size(); ++i) {
        if (i + jobs.size() / 2 < jobs.size()) pool.Add(jobs[i + jobs.size() / 2]);
        EXPECT_EQ(Flatten(pool.TakeNext()), expected[i]) << i;
      }
    }
  }
}

// Fetched bytes are decoded as given bytes would be and handed back with the
// contents; what a fetch throws is thrown when its job is taken, and the jobs
// after it go on.
TEST(DecodeAhead, FetchedBytesComeBackWithTheirContents) {
  const std::vector<uint8_t> png = Gradient(PictureFile::Png, 37, 21), jpeg = Gradient(PictureFile::Jpeg, 19, 9);
  const auto fetching = [](const std::vector<uint8_t>& bytes) {
    return DecodeAhead::Job{{}, {}, [bytes] { return bytes; }};
  };
  for (const unsigned threads : {1u, 8u}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    DecodeAhead pool(threads);
    pool.Add(fetching(png));
    pool.Add({{}, {}, []() -> std::vector<uint8_t> { throw std::runtime_error("unreadable"); }});
    pool.Add({jpeg, {}});
    pool.Add(fetching(jpeg));
    std::vector<uint8_t> fetched = {9};
    EXPECT_EQ(Flatten(pool.TakeNext(&fetched)), Flatten(LoadTextureImage(png, {})));
    EXPECT_EQ(fetched, png);
    EXPECT_THROW(pool.TakeNext(&fetched), std::runtime_error);
    fetched = {9};
    EXPECT_EQ(Flatten(pool.TakeNext(&fetched)), Flatten(LoadTextureImage(jpeg, {})));
    EXPECT_TRUE(fetched.empty());  // bytes given, nothing fetched
    EXPECT_EQ(Flatten(pool.TakeNext(&fetched)), Flatten(LoadTextureImage(jpeg, {})));
    EXPECT_EQ(fetched, jpeg);
  }
}

// A pool given up half way (a load that fails) ends: running decodes finish,
// workers waiting for room and jobs not started are let go.
TEST(DecodeAhead, PoolGivenUpHalfWayEnds) {
  const std::vector<uint8_t> picture = Gradient(PictureFile::Png, 64, 64);
  DecodeAhead pool(4, 1);
  for (int i = 0; i < 200; ++i) pool.Add({picture, {}});
  EXPECT_TRUE(pool.TakeNext());
}

TEST(DecodeAhead, ThreadsFollowTheProcessorsUnlessChosen) {
  EXPECT_GE(DecodeThreads(), 1u);
  SetDecodeThreads(3);
  EXPECT_EQ(DecodeThreads(), 3u);
  SetDecodeThreads(0);
  EXPECT_LE(DecodeThreads(), std::max(std::thread::hardware_concurrency(), 1u));
}

}  // namespace
}  // namespace zor
