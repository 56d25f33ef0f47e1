// Runs a fuzz target (LLVMFuzzerTestOneInput) as a short, bounded, reproducible test: every seed
// file of the corpus folder given as the first argument, then seeded random mutations of them.
// A crash or sanitizer report ends the process and fails the test. Long runs use libFuzzer
// instead (scripts/fuzz).
//
// DALVENOR_FUZZ_RUNS (default 4000) bounds the mutations, DALVENOR_FUZZ_SECONDS (default 20)
// the time, DALVENOR_FUZZ_SEED (default 1) picks the sequence.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
// Optional, as with libFuzzer: a target's one-time set-up, run before the first input.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace {

constexpr size_t kMaxInputBytes = 64 * 1024;

long EnvNumber(const char *name, long fallback)
{
    const char *text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return (end && *end == 0 && value >= 0) ? value : fallback;
}

std::vector<std::string> ReadCorpus(const char *folder)
{
    std::vector<std::string> seeds;
    if (!folder)
        return seeds;
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto &file : files) {
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.size() > kMaxInputBytes)
            bytes.resize(kMaxInputBytes);
        seeds.push_back(std::move(bytes));
    }
    return seeds;
}

// Bytes that matter to the text and binary formats we parse: brackets, quotes, separators,
// escapes, digits, lengths at their boundaries.
const std::string kInteresting = std::string("{}[]\":,\\0123456789-+.eE \r\n\t/") + '\0' + '\x7f'
                                 + '\x80' + '\xff' + '\x7e' + '\x88' + '\x81' + '\x8a' + '\x89';

std::string Mutate(std::string input, const std::vector<std::string> &seeds, std::mt19937_64 &rng)
{
    auto pick = [&](size_t bound) { return bound ? size_t(rng() % bound) : size_t(0); };
    const int steps = 1 + int(pick(4));
    for (int step = 0; step < steps; ++step) {
        switch (pick(8)) {
        case 0: // flip a bit
            if (!input.empty())
                input[pick(input.size())] ^= char(1u << pick(8));
            break;
        case 1: // set a byte
            if (!input.empty())
                input[pick(input.size())] = char(rng());
            break;
        case 2: // insert an interesting byte
            input.insert(input.begin() + long(pick(input.size() + 1)),
                         kInteresting[pick(kInteresting.size())]);
            break;
        case 3: // erase a run
            if (!input.empty()) {
                const size_t at = pick(input.size());
                input.erase(at, 1 + pick(std::min<size_t>(16, input.size() - at)));
            }
            break;
        case 4: // duplicate a run (grows nesting and repeated structures)
            if (!input.empty()) {
                const size_t at = pick(input.size());
                const std::string run = input.substr(at, 1 + pick(32));
                for (size_t i = 0, n = 1 + pick(64); i < n && input.size() < kMaxInputBytes; ++i)
                    input.insert(at, run);
            }
            break;
        case 5: // splice with another seed
            if (!seeds.empty()) {
                const std::string &other = seeds[pick(seeds.size())];
                const size_t cut = pick(input.size() + 1);
                input = input.substr(0, cut) + other.substr(pick(other.size() + 1));
            }
            break;
        case 6: // truncate
            input.resize(pick(input.size() + 1));
            break;
        default: // overwrite with an interesting byte
            if (!input.empty())
                input[pick(input.size())] = kInteresting[pick(kInteresting.size())];
            break;
        }
    }
    if (input.size() > kMaxInputBytes)
        input.resize(kMaxInputBytes);
    return input;
}

void Run(const std::string &input)
{
    // A private copy so the target cannot read past the input unnoticed.
    std::vector<uint8_t> bytes(input.begin(), input.end());
    LLVMFuzzerTestOneInput(bytes.empty() ? nullptr : bytes.data(), bytes.size());
}

// The code under test keeps settings, logs and histories under the user's folders: the run gets
// a home folder of its own, so that it never shares them with another test program running
// beside it, nor with the user's own. Removed when the run ends.
class TOwnHome
{
public:
    TOwnHome()
    {
        const char *temp = std::getenv("TMPDIR");
        std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/dalvenor-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        FPath = pattern;
        setenv("HOME", FPath.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_CACHE_HOME");
    }
    ~TOwnHome()
    {
        std::error_code ignored;
        if (!FPath.empty())
            std::filesystem::remove_all(FPath, ignored);
    }
    TOwnHome(const TOwnHome &) = delete;
    TOwnHome &operator=(const TOwnHome &) = delete;

private:
    std::string FPath;
};

} // namespace

int main(int argc, char **argv)
{
    const TOwnHome home;
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::string> seeds = ReadCorpus(argc > 1 ? argv[1] : nullptr);
    if (seeds.empty())
        seeds.emplace_back();
    const long runs = EnvNumber("DALVENOR_FUZZ_RUNS", 4000);
    const long seconds = EnvNumber("DALVENOR_FUZZ_SECONDS", 20);
    std::mt19937_64 rng(uint64_t(EnvNumber("DALVENOR_FUZZ_SEED", 1)));

    for (const std::string &seed : seeds)
        Run(seed);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    long done = 0;
    for (; done < runs && std::chrono::steady_clock::now() < deadline; ++done)
        Run(Mutate(seeds[size_t(rng() % seeds.size())], seeds, rng));
    std::printf("fuzz: %zu seeds, %ld mutated inputs, no crash\n", seeds.size(), done);
    return 0;
}
