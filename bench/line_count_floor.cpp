// The floor of a whole process that reads a file: a static program (no libraries to map and
// bind at its start) that counts the file's line ends with the reading floor and prints them.

#include <cstdio>

#include "read_floor.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "użycie: line_count_floor PLIK\n");
        return 2;
    }
    const rach::bench::ReadCount count = rach::bench::ReadAndCountLines(argv[1]);
    if (count.lines < 0) {
        std::fprintf(stderr, "line_count_floor: nie można odczytać pliku %s\n", argv[1]);
        return 1;
    }
    std::printf("%ld %s\n", count.lines, argv[1]);
    return 0;
}
