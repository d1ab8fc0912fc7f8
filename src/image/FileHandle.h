#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

// A C stream, closed when its owner goes; the PNG reader and writer hand it to libpng.
struct TFileCloser {
  void operator()(std::FILE* AFile) const { std::fclose(AFile); }
};
using TFileHandle = std::unique_ptr<std::FILE, TFileCloser>;

// The file's name as error messages show it: "maps/level 1.png".
inline std::string Quoted(const std::filesystem::path& AFile) { return '"' + AFile.string() + '"'; }
