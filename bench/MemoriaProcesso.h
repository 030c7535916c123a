#pragma once

#include <fstream>
#include <string>

// The peak memory the benchmarks report: Linux's high-water mark of this process's resident set.
namespace talvora::bench {

// Peak resident set size of this process, in KiB (-1 when it cannot be read).
inline long picoMemoriaKiB() {
    std::ifstream status("/proc/self/status");
    std::string linha;
    while (std::getline(status, linha))
        if (linha.rfind("VmHWM:", 0) == 0)
            return std::stol(linha.substr(6));
    return -1;
}

// Lets the next measurement start from the present use rather than from an earlier peak.
inline void zerarPico() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace talvora::bench
