// Writes the benchmarks' generated database of 10000 samples to the file named, for
// the benchmark scripts (bench/trainer_against.sh).
#include <cstdio>

#include "random_database.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_random_database FILE.dcd\n");
        return 2;
    }
    if (!bench::WriteRandomDatabase(argv[1])) {
        std::fprintf(stderr, "write_random_database: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
