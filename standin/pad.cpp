// Copies a program and pads it with random bytes up to a given size, so that
// stand-ins are as large and as incompressible as real model programs.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <vector>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::cerr << "usage: standin_pad <program> <output> <size>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<char> program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Catches an input that could not be opened, whose stream is then failed.
    if (!in.eof() && !in) {
        std::cerr << "standin_pad: cannot read " << argv[1] << '\n';
        return 1;
    }
    // An unparsable size reads as 0, and a size below the program's length adds no padding, since
    // the program is never cut.
    const unsigned long long size = std::strtoull(argv[3], nullptr, 10);

    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(program.data(), std::streamsize(program.size()));

    std::mt19937_64 random(std::random_device{}());
    std::vector<std::uint64_t> block(8192);
    // Each pass fills 64 KiB with fresh random words and writes at most what is left: a
    // 100,000-byte program padded to 200,000 takes 65,536 bytes, then 34,464.
    for (unsigned long long written = program.size(); written < size;) {
        for (auto &word : block)
            word = random();
        const unsigned long long chunk = std::min<unsigned long long>(size - written, block.size() * 8);
        out.write(reinterpret_cast<const char *>(block.data()), std::streamsize(chunk));
        written += chunk;
    }
    // Closing flushes what is still buffered, so a failed write may show only after it.
    out.close();
    if (!out) {
        std::cerr << "standin_pad: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
