// Runs every fuzz entry over the committed regression corpus (inputs that
// once crashed or hung a reader) and over seeds made by the fixture writers.
#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FuzzEntries.h"
#include "PrintFileFixtures.h"
#include "TempDir.h"

namespace {

std::vector<std::string> corpusFiles(const std::string& name)
{
    std::string dir = std::string(FUZZ_CORPUS_DIR) + "/" + name;
    std::vector<std::string> files;
    for (const auto& f : listDir(dir))
        files.push_back(dir + "/" + f);
    std::sort(files.begin(), files.end());
    return files;
}

int run(const FuzzEntry& e, const std::string& bytes)
{
    return e.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

TEST(FuzzRegression, CommittedCorpusRunsClean)
{
    for (size_t i = 0; i < kFuzzEntryCount; ++i) {
        for (const auto& file : corpusFiles(kFuzzEntries[i].name)) {
            SCOPED_TRACE(file);
            EXPECT_EQ(0, run(kFuzzEntries[i], readFile(file)));
        }
    }
}

TEST(FuzzRegression, EntriesAcceptValidAndTruncatedFiles)
{
    fixtures::SvgxFile svgx = fixtures::SvgxFile::withLayers(4);
    fixtures::QslFile qsl;
    std::string inputs[] = {fixtures::buildSvgx(svgx), fixtures::buildQsl(qsl)};
    for (size_t i = 0; i < kFuzzEntryCount; ++i) {
        for (const std::string& whole : inputs) {
            // Every cut of a valid file is a corrupt file a reader must survive.
            for (size_t cut = 0; cut <= whole.size(); cut += std::max<size_t>(1, whole.size() / 97)) {
                EXPECT_EQ(0, run(kFuzzEntries[i], whole.substr(0, cut)));
            }
        }
    }
}
