#include "image/PngWriter.h"

#include "image/PngImage.h"
#include "rtl/Errors.h"

TPngWriter::TPngWriter(std::filesystem::path AFile) : FFile(std::move(AFile)) {}

void TPngWriter::Write(const TPngImage&) { throw Exception("PNG writing is not built yet: " + FFile.string()); }
