// The software extended type against the x87's long double: nanoseconds per operation
// on network-sized operands, alone and in the forward pass's dependent chain
// acc = w * x + acc. The plain operands follow a pattern a branch predictor learns (the
// signs of a pair always differ); the shuffled ones have signs and magnitudes at random,
// as the network's values do.
#include <benchmark/benchmark.h>

#include <vector>

#include "numbers/softextended.h"

namespace {

template <typename T>
std::vector<T> Operands(bool shuffled = false)
{
    std::vector<T> values;
    std::uint64_t state = 0x9e3779b97f4a7c15u;
    // so many shuffled ones that no predictor learns their sequence
    const int count = shuffled ? 1 << 16 : 1024;
    for (int i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const auto mantissa = static_cast<long double>(state >> 11) * 0x1p-53L + 0.5L;  // [0.5, 1.5)
        if (shuffled) {
            const int bits = static_cast<int>(state & 0xff);
            const long double scale = static_cast<long double>(std::uint64_t{1} << (bits & 15)) * 0x1p-12L;
            values.push_back(T((bits & 0x80 ? -mantissa : mantissa) * scale));  // 2^-13 to 2^4
        } else {
            values.push_back(T((i % 2 ? -mantissa : mantissa) * (i % 7 == 0 ? 64.0L : 0.03125L)));
        }
    }
    return values;
}

template <typename T, typename Op>
void Each(benchmark::State& state, Op op, bool shuffled = false)
{
    const std::vector<T> a = Operands<T>(shuffled);
    std::vector<T> b(a.rbegin(), a.rend());
    for (auto _ : state) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            T r = op(a[i], b[i]);
            benchmark::DoNotOptimize(r);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(a.size()));
}

template <typename T, bool Shuffled = false>
void Chain(benchmark::State& state)
{
    const std::vector<T> w = Operands<T>(Shuffled);
    for (auto _ : state) {
        T acc = T(0.0L);
        for (std::size_t i = 0; i + 1 < w.size(); ++i) {
            acc = w[i] * w[i + 1] + acc;
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(w.size() - 1));
}

using Soft = numbers::SoftExtended;
using Hard = long double;

}  // namespace

void BM_AddX87(benchmark::State& s) { Each<Hard>(s, [](Hard a, Hard b) { return a + b; }); }
BENCHMARK(BM_AddX87);
void BM_AddSoft(benchmark::State& s) { Each<Soft>(s, [](Soft a, Soft b) { return a + b; }); }
BENCHMARK(BM_AddSoft);
void BM_MultiplyX87(benchmark::State& s) { Each<Hard>(s, [](Hard a, Hard b) { return a * b; }); }
BENCHMARK(BM_MultiplyX87);
void BM_MultiplySoft(benchmark::State& s) { Each<Soft>(s, [](Soft a, Soft b) { return a * b; }); }
BENCHMARK(BM_MultiplySoft);
void BM_AddX87Shuffled(benchmark::State& s) { Each<Hard>(s, [](Hard a, Hard b) { return a + b; }, true); }
BENCHMARK(BM_AddX87Shuffled);
void BM_AddSoftShuffled(benchmark::State& s) { Each<Soft>(s, [](Soft a, Soft b) { return a + b; }, true); }
BENCHMARK(BM_AddSoftShuffled);
void BM_MultiplyX87Shuffled(benchmark::State& s) { Each<Hard>(s, [](Hard a, Hard b) { return a * b; }, true); }
BENCHMARK(BM_MultiplyX87Shuffled);
void BM_MultiplySoftShuffled(benchmark::State& s) { Each<Soft>(s, [](Soft a, Soft b) { return a * b; }, true); }
BENCHMARK(BM_MultiplySoftShuffled);
void BM_DivideX87(benchmark::State& s) { Each<Hard>(s, [](Hard a, Hard b) { return a / b; }); }
BENCHMARK(BM_DivideX87);
void BM_DivideSoft(benchmark::State& s) { Each<Soft>(s, [](Soft a, Soft b) { return a / b; }); }
BENCHMARK(BM_DivideSoft);
void BM_CompareX87(benchmark::State& s) { Each<Hard>(s, [](Hard a, Hard b) { return a < b ? a : b; }); }
BENCHMARK(BM_CompareX87);
void BM_CompareSoft(benchmark::State& s) { Each<Soft>(s, [](Soft a, Soft b) { return a < b ? a : b; }); }
BENCHMARK(BM_CompareSoft);
void BM_ToDoubleX87(benchmark::State& s) { Each<Hard>(s, [](Hard a, Hard) { return Hard(static_cast<double>(a)); }); }
BENCHMARK(BM_ToDoubleX87);
void BM_ToDoubleSoft(benchmark::State& s) { Each<Soft>(s, [](Soft a, Soft) { return Soft(static_cast<double>(a)); }); }
BENCHMARK(BM_ToDoubleSoft);
BENCHMARK_TEMPLATE(Chain, Hard);
BENCHMARK_TEMPLATE(Chain, Soft);
BENCHMARK_TEMPLATE(Chain, Hard, true);
BENCHMARK_TEMPLATE(Chain, Soft, true);

BENCHMARK_MAIN();
