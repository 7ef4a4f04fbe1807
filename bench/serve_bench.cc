// Serving overhead: the host's request path for the page script against a bare
// one-shot Brotli decode of the same stream into a buffer of the known size.
// Both allocate a fresh output buffer per call, as a served response must.
#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/host_config.h"
#include "core/page_bundle.h"
#include "core/serve.h"

namespace {

// The bundle's one script file, or nullptr if it has none or several.
const av::BundleFile* ScriptFile(const av::PageBundle& bundle) {
  const av::BundleFile* script = nullptr;
  for (const av::BundleFile& file : bundle.files()) {
    if (!file.path.ends_with(".js")) continue;
    if (script != nullptr) return nullptr;
    script = &file;
  }
  return script;
}

void BM_ServePageRequest(benchmark::State& state) {
  const av::PageBundle bundle = av::PageBundle::Compiled();
  const av::BundleFile* script = ScriptFile(bundle);
  // Serving does not depend on the page's API base.
  const av::Result<av::HostConfig> config = av::BuildHostConfig("");
  if (script == nullptr || !config.ok()) {
    state.SkipWithError("the bundle has no single script, or the configuration failed");
    return;
  }
  const std::optional<std::string> expected = bundle.Lookup(script->path);
  const std::string url = std::string(av::kPageOrigin) + std::string(script->path);
  const std::string& policy = config.value().content_security_policy;
  for (auto _ : state) {
    av::ServeResponse response = av::ServePageRequest(bundle, policy, url);
    benchmark::DoNotOptimize(response.body.data());
    if (response.status != 200 || !expected || response.body.size() != expected->size()) {
      state.SkipWithError("the script was not served whole");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * script->brotli.size()));
}

void BM_BareBrotliDecompress(benchmark::State& state) {
  const av::PageBundle bundle = av::PageBundle::Compiled();
  const av::BundleFile* script = ScriptFile(bundle);
  const std::optional<std::string> decoded = script ? bundle.Lookup(script->path) : std::nullopt;
  if (!decoded) {
    state.SkipWithError("the bundle has no single, decodable script");
    return;
  }
  const std::size_t known_size = decoded->size();
  for (auto _ : state) {
    auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(known_size);
    std::size_t size = known_size;
    const BrotliDecoderResult result =
        BrotliDecoderDecompress(script->brotli.size(), script->brotli.data(), &size, buffer.get());
    benchmark::DoNotOptimize(buffer.get());
    if (result != BROTLI_DECODER_RESULT_SUCCESS || size != known_size) {
      state.SkipWithError("the bare decode failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * script->brotli.size()));
}

BENCHMARK(BM_ServePageRequest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBrotliDecompress)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
