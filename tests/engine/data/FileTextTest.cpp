#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FileText.h"
#include "ShippedData.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A file written over is exactly the new text, whether the old one was
// longer, shorter or as long; a file that cannot be written is told.
// Catches the tail of a longer report left behind by writing in place.
TEST(WriteFileText, OverwritesExactly)
{
    const fs::path path = fs::path(testing::TempDir()) / "tharsel-write-file-text.txt";
    for (const std::string& old : {std::string(5000, 'x'), std::string("ab"), std::string("12345")}) {
        Write(path, old);
        ASSERT_TRUE(WriteFileText(path.string(), "hello"));
        EXPECT_EQ(ReadTextFile(path.string()), "hello") << old.size();
    }
    fs::remove(path);
    EXPECT_FALSE(WriteFileText((fs::path(testing::TempDir()) / "no-such-dir" / "x").string(), "x"));
}

}  // namespace
