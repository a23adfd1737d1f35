// The floor of the whole-program comparison: writes the bytes of a finished
// out.txt again, one write(2) per row and nothing else, into out.txt of the
// working folder. The rows are taken from the file given, read into memory in
// one piece before the first row is written; with --prepare-only the program
// reads and splits the rows but writes nothing, so that the cost of that
// preparation can be measured apart and taken off the floor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: floor_writer EXPECTED_OUT_TXT [--prepare-only]\n");
        return 2;
    }
    const bool prepareOnly = argc > 2 && std::strcmp(argv[2], "--prepare-only") == 0;

    const int in = open(argv[1], O_RDONLY);
    struct stat status {};
    if (in < 0 || fstat(in, &status) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<char> table(static_cast<std::size_t>(status.st_size));
    std::size_t filled = 0;
    while (filled < table.size()) {
        const ssize_t got = read(in, table.data() + filled, table.size() - filled);
        if (got <= 0) {
            std::perror(argv[1]);
            return 1;
        }
        filled += static_cast<std::size_t>(got);
    }
    close(in);

    const int out = prepareOnly ? -1 : open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const char* row = table.data();
    const char* const end = table.data() + table.size();
    std::size_t rows = 0;
    while (row < end) {
        const auto* lineEnd = static_cast<const char*>(std::memchr(row, '\n', static_cast<std::size_t>(end - row)));
        const char* next = lineEnd != nullptr ? lineEnd + 1 : end;
        if (!prepareOnly && write(out, row, static_cast<std::size_t>(next - row)) != next - row) {
            std::perror("out.txt");
            return 1;
        }
        ++rows;
        row = next;
    }
    if (!prepareOnly) close(out);
    return rows > 0 ? 0 : 1;
}
