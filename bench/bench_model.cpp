// Forward passes per second, and the time to read a full 10000-sample database.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "model/network.h"
#include "model/random.h"
#include "model/samples.h"
#include "random_database.h"

namespace {

void BM_CalculateNeuralNetwork(benchmark::State& state)
{
    rng::RandSeed(1);
    network::RandomizeWeights();
    for (int k = 1; k <= network::InputCount; ++k) {
        network::Inputs[k] = (k % 3 == 0) ? 1.0L : 0.0L;
    }
    for (auto _ : state) {
        network::CalculateNeuralNetwork();
        benchmark::DoNotOptimize(network::Outputs);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalculateNeuralNetwork);

// The generated database of 10000 samples, written once.
std::string TenThousandSampleFile()
{
    const auto path = std::filesystem::temp_directory_path() / "szamjegy-bench-10000.dcd";
    bench::WriteRandomDatabase(path.string());
    return path.string();
}

void BM_ReadSampleFile(benchmark::State& state)
{
    const std::string path = TenThousandSampleFile();
    for (auto _ : state) {
        samples::ReadSampleFile(path);
        benchmark::DoNotOptimize(samples::SampleCount);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadSampleFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
