// Random tags of the four formats exchanged with mutagen both ways: mutagen
// writes a tag and orva must read the same items, orva writes one and
// mutagen must read the same items with the audio around it untouched.
// Every case comes from its own seed, printed with any failure:
//   ORVA_TAG_DIFF_SEED=<seed> ORVA_TAG_DIFF_CASES=1
// makes that case alone again. ORVA_TAG_DIFF_CASES sets how many cases run
// (seeds from ORVA_TAG_DIFF_SEED on). Native only; python3-mutagen is a
// test prerequisite.
#include <gtest/gtest.h>

#if !defined(_WIN32)

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "tags/tests/mutagen_fixture.h"
#include "tags/tests/tag_interchange_case.h"
#include "tags/tests/tag_interchange_compare.h"
#include "tags/tests/tag_interchange_lines.h"
#include "tags/tests/tag_interchange_orva.h"

namespace tag_diff {
namespace {

constexpr uint64_t kDefaultSeed = 20260101;
constexpr uint64_t kDefaultCases = 240;
// Cases per run of the Python side: one interpreter start for many files.
constexpr uint64_t kBatch = 40;
constexpr size_t kMostLinesShown = 25;

uint64_t setting(const char* name, uint64_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 0) : fallback;
}

const char* extension(Format format) {
    switch (format) {
        case Format::kApe: return ".ape";
        case Format::kXiph: return ".vc";
        case Format::kId3v2: return ".mp3";
        case Format::kId3v1: return ".mp3";
    }
    return ".bin";
}

class TagInterchangeTest : public tag_test::MutagenTest {
protected:
    // Runs the Python side on the jobs file; false when it could not run.
    bool run_mutagen(const std::filesystem::path& jobs, const std::filesystem::path& results) {
        const std::string command =
            python + " '" + ORVA_TAG_INTERCHANGE_SCRIPT + "' '" + jobs.string() + "' '" + results.string() + "'";
        return std::system(command.c_str()) == 0;
    }

    void report(const Case& c, const std::vector<std::string>& failures) {
        std::ostringstream message;
        message << "ORVA_TAG_DIFF_SEED=" << c.seed << " ORVA_TAG_DIFF_CASES=1 (" << describe(c) << "):";
        for (size_t i = 0; i < failures.size() && i < kMostLinesShown; ++i) message << "\n  " << failures[i];
        if (failures.size() > kMostLinesShown) message << "\n  ... " << failures.size() - kMostLinesShown << " more";
        ADD_FAILURE() << message.str();
    }

    // Runs the cases of seeds first .. first + count - 1 in one batch.
    void run_batch(uint64_t first, uint64_t count) {
        const std::filesystem::path dir = folder.path() / ("batch" + std::to_string(first));
        std::filesystem::create_directories(dir);
        std::vector<Case> cases;
        std::vector<std::filesystem::path> files;
        std::vector<std::string> write_problems;
        std::ofstream jobs(dir / "jobs.txt");
        for (uint64_t i = 0; i < count; ++i) {
            cases.push_back(make_case(first + i));
            const Case& c = cases.back();
            files.push_back(dir / ("case" + std::to_string(i) + extension(c.format)));
            Bytes contents = c.audio;
            // Bytes after the comment block that mutagen puts in the middle.
            if (c.format == Format::kXiph && c.writer == Writer::kMutagen) tag_test::append(&contents, c.audio);
            write_file(files.back(), contents);
            write_problems.push_back(c.writer == Writer::kOrva ? orva_writes(instance, c, files.back()) : "");
            write_job(jobs, int(i), c, files.back());
        }
        jobs.close();
        ASSERT_TRUE(run_mutagen(dir / "jobs.txt", dir / "results.txt")) << "the mutagen side did not run";
        const std::map<int, Seen> results = read_results(dir / "results.txt");
        for (uint64_t i = 0; i < count; ++i) {
            const Case& c = cases[i];
            std::vector<std::string> failures;
            if (!write_problems[i].empty()) failures.push_back(write_problems[i]);
            const auto found = results.find(int(i));
            if (found == results.end()) {
                failures.push_back("no result from the mutagen side");
            } else {
                const Seen& mutagen = found->second;
                const Verdict verdict = c.writer == Writer::kMutagen
                                            ? compare(c, mutagen, orva_reads(instance, c, files[i]))
                                            : compare(c, seen_in_case(c), mutagen);
                failures.insert(failures.end(), verdict.failures.begin(), verdict.failures.end());
            }
            if (!failures.empty()) report(c, failures);
        }
        std::filesystem::remove_all(dir);
    }
};

TEST_F(TagInterchangeTest, RandomTagsOfEveryFormatReadTheSameInOrvaAndMutagen) {
    const uint64_t seed = setting("ORVA_TAG_DIFF_SEED", kDefaultSeed);
    const uint64_t cases = setting("ORVA_TAG_DIFF_CASES", kDefaultCases);
    for (uint64_t done = 0; done < cases; done += kBatch) {
        run_batch(seed + done, std::min(kBatch, cases - done));
        if (HasFatalFailure()) return;
    }
    std::cout << cases << " cases from seed " << seed << "\n";
}

}  // namespace
}  // namespace tag_diff

#endif  // !_WIN32
