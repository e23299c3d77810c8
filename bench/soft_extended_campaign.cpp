// The software extended type against the x87 on many random operand pairs per
// operation, both kinds (network-sized values and any encoding): run by hand, once per
// change of the type. Usage: soft_extended_campaign [pairs per operation and kind
// (default 50 000 000, so 100 M pairs per operation) [numbers of the first and the last
// operation]].
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "../tests/numbers/soft_extended_oracle.h"

int main(int argc, char** argv)
{
    const long pairs = argc > 1 ? std::atol(argv[1]) : 50000000;
    const int first = argc > 2 ? std::atoi(argv[2]) : 0;
    const int last = argc > 3 ? std::atoi(argv[3]) : oracle::kOperationCount - 1;
    long total = 0;
    for (int op = first; op <= last; ++op) {
        for (const bool network : {true, false}) {
            const auto start = std::chrono::steady_clock::now();
            const long differences =
                oracle::Campaign(static_cast<oracle::Operation>(op), network, pairs, 7000 + 2 * op + network);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("%-13s %-9s %ld pairs, %ld differ (%.0f s)\n", oracle::Name(static_cast<oracle::Operation>(op)),
                        network ? "network" : "any bits", pairs, differences, seconds);
            std::fflush(stdout);
            total += differences;
        }
    }
    std::printf("%ld differences in all\n", total);
    return total == 0 ? 0 : 1;
}
