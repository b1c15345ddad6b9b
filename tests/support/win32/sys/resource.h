#pragma once
// Resource limits do not exist on Windows; the tests that set them are filtered out there.
struct rlimit {
    unsigned long long rlim_cur, rlim_max;
};
#define RLIMIT_FSIZE 1
inline int setrlimit(int, const rlimit*) { return -1; }
