// A folder of the tests' own files, removed afterwards, the names in it, and the sample text they share.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace tooltest {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder()
        : path_(fs::temp_directory_path() / ("dcdtool_test_" + std::to_string(::getpid()) + "_" + std::to_string(next_++)))
    {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Writes bytes to the file name under the folder (making its folders) and gives its path.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const fs::path file = path_ / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& Path() const { return path_; }

private:
    static inline int next_ = 0;
    fs::path path_;
};

// The names in folder, hidden ones too, sorted.
inline std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One sample: the label, a line break, then seven rows of six cells, each followed by
// the line break.
inline std::string Sample(char label, const std::string& cells, const std::string& eol)
{
    std::string text(1, label);
    text += eol;
    for (int row = 0; row < 7; ++row) {
        text += cells.substr(static_cast<std::size_t>(row) * 6, 6) + eol;
    }
    return text;
}

inline const std::string kCellsA = "..##..#...#.#...#...##....#....#...######.";
inline const std::string kCellsB = "######......######......######......######";

}  // namespace tooltest
