// Forward passes per second, our exponential against the C library's per call, the
// cost of bringing the 80-bit weights up to date from the pairs (and back), and the
// time to read a full 10000-sample database. (The long check of the exponential
// against its oracle is exp_check.)
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>

#include "numbers/exponential.h"
#include "model/network.h"
#include "model/pairweights.h"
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

// The cost of keeping the 80-bit weights current during a run: the step writes its
// pairs back before every drawing, and takes them again after an 80-bit step.
void BM_StorePairs(benchmark::State& state)
{
    rng::RandSeed(1);
    network::RandomizeWeights();
    static network::PairWeights pairs;
    pairs.Load();
    for (auto _ : state) {
        pairs.Store();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StorePairs);

void BM_LoadPairs(benchmark::State& state)
{
    rng::RandSeed(1);
    network::RandomizeWeights();
    static network::PairWeights pairs;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pairs.Load());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LoadPairs);

// Arguments as the network's sums give them: mostly within a few units of 0.
void ExpArguments(Extended (&arguments)[1024])
{
    std::mt19937_64 random(5);
    for (Extended& x : arguments) {
        x = numbers::Ldexp(static_cast<Extended>(static_cast<double>(random() >> 11) * 0x1p-53 - 0.5), static_cast<int>(random() % 8));
    }
}

template <typename Exponential>
void BM_Exp(benchmark::State& state, Exponential exponential)
{
    Extended arguments[1024];
    ExpArguments(arguments);
    for (auto _ : state) {
        for (const Extended x : arguments) {
            benchmark::DoNotOptimize(exponential(x));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK_CAPTURE(BM_Exp, own, [](Extended x) { return numbers::Exp(x); });
#if SZ_X87_LONG_DOUBLE && !SZ_SOFT_EXTENDED
// glibc's expl (within an ulp, not correctly rounded): the speed to match.
BENCHMARK_CAPTURE(BM_Exp, library, [](long double x) { return std::exp(x); });
#endif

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
