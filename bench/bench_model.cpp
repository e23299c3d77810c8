// Forward passes per second, our exponential against the library's per call, the
// cost of bringing the 80-bit weights up to date from the pairs (and back), and the
// time to read a full 10000-sample database. Before the benchmarks, a longer check of
// our exponential against the library's, bit for bit, than the unit tests make.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "model/exponential.h"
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

// The x87's exponential, which the software type reaches through a bridge.
#if SZ_X87_LONG_DOUBLE

// Arguments as the network's sums give them: mostly within a few units of 0.
void ExpArguments(long double (&arguments)[1024])
{
    std::mt19937_64 random(5);
    for (long double& x : arguments) {
        x = std::ldexp(static_cast<long double>(random() >> 11) * 0x1p-53L - 0.5L, static_cast<int>(random() % 8));
    }
}

template <typename Exponential>
void BM_Exp(benchmark::State& state, Exponential exponential)
{
    long double arguments[1024];
    ExpArguments(arguments);
    for (auto _ : state) {
        for (const long double x : arguments) {
            benchmark::DoNotOptimize(exponential(x));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK_CAPTURE(BM_Exp, own, [](long double x) { return network::Exp(x); });
BENCHMARK_CAPTURE(BM_Exp, library, [](long double x) { return std::exp(x); });

// Our exponential against std::exp on 64 million arguments: every binade from 2^-80 to
// 2^10 in both signs, with random mantissas. Returns the number of differences.
long LongExpCheck()
{
    std::mt19937_64 random(77);
    long differences = 0;
    long tried = 0;
    for (int round = 0; round < 350; ++round) {
        for (int binade = -80; binade <= 10; ++binade) {
            for (int n = 0; n < 1000; ++n) {
                const long double mantissa = 1.0L + static_cast<long double>(random() >> 1) * 0x1p-63L;
                for (const long double x : {std::ldexp(mantissa, binade), -std::ldexp(mantissa, binade)}) {
                    volatile long double argument = x;
                    const long double own = network::Exp(argument);
                    const long double library = std::exp(argument);
                    ++tried;
                    if (!SameBits(Extended(own), Extended(library)) && ++differences <= 5) {
                        std::printf("differs at %La: %La against %La\n", x, own, library);
                    }
                }
            }
        }
    }
    std::printf("our exponential (%s) against std::exp: %ld of %ld arguments differ\n",
                network::OwnExponentialInUse() ? "in use" : "NOT in use", differences, tried);
    return differences;
}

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

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
#if SZ_X87_LONG_DOUBLE
    const long differences = LongExpCheck();
#else
    const long differences = 0;
#endif
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return differences == 0 ? 0 : 1;
}
