#include "core/sha256_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace av {
namespace {

std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(Sha256StreamTest, KnownDigests) {
  struct Case {
    std::string input;
    std::string hex;
  };
  const Case kCases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : kCases) {
    Sha256Stream stream;
    // Fed in uneven pieces: the digest must not depend on how bytes arrive.
    for (std::size_t at = 0; at < c.input.size(); at += 4093) {
      std::string piece = c.input.substr(at, 4093);
      stream.Update(piece.data(), piece.size());
    }
    EXPECT_EQ(stream.bytes(), c.input.size());
    EXPECT_EQ(stream.FinishHex(), c.hex) << c.input.size() << " bytes";
    EXPECT_EQ(stream.bytes(), 0u) << "a finished stream starts over";
  }
}

TEST(Sha256PipelineTest, HashesWhatWasFedInOrderAndStartsOverOnReset) {
  Sha256Pipeline pipeline(/*max_queued=*/2);
  // Garbage that Reset() must forget, then enough chunks to fill the queue
  // many times over, in the buffers the pipeline hands back.
  std::vector<unsigned char> forgotten = Bytes("to be forgotten");
  pipeline.Feed(forgotten, forgotten.size());
  pipeline.Reset();
  Sha256Stream expected;
  for (std::size_t i = 0; i < 200; ++i) {
    // A recycled buffer comes back as it was; only the part fed counts.
    std::vector<unsigned char> chunk = pipeline.TakeBuffer();
    chunk.resize(std::max<std::size_t>(chunk.size(), 2000), 0xEE);
    std::size_t used = 1000 + i;
    std::fill_n(chunk.begin(), used, static_cast<unsigned char>(i));
    expected.Update(chunk.data(), used);
    pipeline.Feed(std::move(chunk), used);
  }
  pipeline.Feed({}, 0);
  EXPECT_EQ(pipeline.bytes(), expected.bytes());
  EXPECT_EQ(pipeline.FinishHex(), expected.FinishHex());
  EXPECT_EQ(pipeline.FinishHex(), Sha256Stream().FinishHex()) << "finishing starts over";
  // Work still queued when the pipeline goes must neither hang nor crash it.
  for (int i = 0; i < 4; ++i) {
    pipeline.Feed(std::vector<unsigned char>(std::size_t{1} << 20, 7), std::size_t{1} << 20);
  }
}

}  // namespace
}  // namespace av
