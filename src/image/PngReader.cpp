#include "image/PngReader.h"

#include "image/PngImage.h"
#include "rtl/Errors.h"

TPngReader::TPngReader(std::filesystem::path AFile) : FFile(std::move(AFile)) {}

void TPngReader::Read(TPngImage&) { throw Exception("PNG reading is not built yet: " + FFile.string()); }
