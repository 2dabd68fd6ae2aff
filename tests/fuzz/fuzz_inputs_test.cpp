// The fuzz targets' seeds and every input that once broke a target, run through the very
// function libFuzzer calls: a property broken or a crash ends the test program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/fuzz_target.h"

namespace {

namespace fs = std::filesystem;

class FuzzInputs : public ::testing::TestWithParam<FuzzTarget> {
 protected:
  // Runs the target on every file of fuzz/<target>/<folder>; the number of files run.
  size_t RunFolder(const char* folder) {
    const fs::path path = fs::path(PILOT_FUZZ_DIR) / GetParam().name / folder;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(path))
      if (entry.is_regular_file() && entry.path().filename() != ".gitkeep")
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      SCOPED_TRACE(file.string());
      std::ifstream in(file, std::ios::binary);
      const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
      EXPECT_EQ(GetParam().run(bytes.data(), bytes.size()), 0);
    }
    return files.size();
  }
};

TEST_P(FuzzInputs, Seeds) { EXPECT_GT(RunFolder("corpus"), 0u) << "every target has seeds"; }

TEST_P(FuzzInputs, Regressions) { RunFolder("regressions"); }

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, ::testing::ValuesIn(FuzzTargets()),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
